#pragma once

#include "player/static/StaticBank.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tillwave
{

class Image;
class IStoreProduct;

/// A position that this player can buy for real money.
class UserBankItem
{
public:
    static constexpr const char* PATH = "img/Bank/";

    UserBankItem() = default;
    UserBankItem(int id, const StaticBankItem& position);
    UserBankItem(int id, std::string prefix) : Id(id), prefix(std::move(prefix)) {}

    int Id = 0;
    int Tier = 0;
    int Sort = 0;
    int WeighUsd = 0;
    std::string Icon;
    std::string UniversalPosition;

    /// What it gives; the packs read these by position.
    ItemCounts BuyItems;
    StaticBankItemSnData SnData;
    std::vector<int> CloseActionIds;

    // Only a position sent by the server has these.

    int Count = 0;
    int Bonus = 0;
    ItemCounts BonusItems;
    int Best = 0;
    std::string OfferId;
    std::string TranslKey;
    int Time = 0;

    std::optional<ItemCount> BuyItemCount() const;
    int WasCount() const { return SnData.OldValue; }
    int SalePrc() const { return SnData.Sale; }
    int Period() const { return SnData.Period; }
    bool IsBest() const { return Best == 2; }
    bool IsHit() const { return Best == 1; }
    bool IsSubscription() const { return Time > 0; }
    bool CanCloseAction(int actionId) const;

    std::string Position() const;
    std::string Prefix() const;
    std::string PrefixOld() const;
    std::string ProductId() const { return Prefix() + Position(); }

    /// Empty without an old prefix.
    std::string OldProductId() const;

    /// Null while the store does not know it.
    std::shared_ptr<const IStoreProduct> Product() const;
    std::shared_ptr<const IStoreProduct> ProductOld() const;

    /// The price in the social network's own money.
    float SnMoney() const { return snMoney; }

    /// The price as the buy button shows it.
    std::string Label() const;
    std::string OldLabel() const;

    /// The old price, when there is one and it differs.
    std::optional<std::string> TryGetOldBankItemPriceString() const;

    std::string Name() const { return Text("bank_"); }
    std::string Description() const { return Text("bank_desc_"); }

    /// Prices are written out, without the picture of `GetIcon`.
    static bool CurrencyIsText();

    /// Shows the sign of the network's money.
    static void GetIcon(Image& image);

    static void Describe(Fields<UserBankItem>& fields);

private:
    std::string Text(const std::string& keyPrefix) const;

    std::optional<std::string> prefix;
    std::optional<std::string> prefixOld;
    float snMoney = 0;
};

/// A product to register with the store.
class BankItem
{
public:
    BankItem() = default;

    /// An id that is not real gets the settings' prefix.
    BankItem(std::string id, bool isReal) : id(std::move(id)), isReal(isReal) {}

    static BankItem Of(const UserBankItem& position);
    static std::optional<BankItem> OfOldPos(const UserBankItem& position);

    std::string Id() const;
    void SetId(std::string newId, bool real);

    int Tier = 0;
    std::string WstoreCode;
    bool IsSubscription = false;

    static void Describe(Fields<BankItem>& fields);

private:
    std::string id;
    bool isReal = false;
};

}
