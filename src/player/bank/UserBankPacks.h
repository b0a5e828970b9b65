#pragma once

#include "player/static/StaticBank.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tillwave
{

class UserBank;
class UserBankItem;

namespace UserBankPackItemType
{

enum : int
{
    TYPE_NONE,
    TYPE_PACK,
    TYPE_PACK_REAL,
    TYPE_OFFER,
    TYPE_ADVERT
};

int GetTypeByString(std::string_view text);

}

/// One tile of the bank window: a real-money position, a row of the shop, or a reward for an advert.
struct UserBankPackItem
{
    static constexpr int BOOKMARK_COIN = 1;
    static constexpr int BOOKMARK_BANK = 2;
    static constexpr int BOOKMARK_OTHER = 3;

    UserBankPackItem() = default;
    UserBankPackItem(const StaticBankPack& pack, const UserBank& bank);

    int Id = 0;
    int Type = UserBankPackItemType::TYPE_NONE;

    /// Built from the static table.
    bool General = false;
    std::string Icon;
    ItemCounts Items;
    std::optional<ItemCount> Price;

    /// What is sold; 0 for none.
    int BankPos = 0;
    int ShopPos = 0;
    int AdvertId = 0;
    int OfferId = 0;
    std::string OldProductId;

    int Sale = 0;
    std::string SaleKey;
    int Bookmark = 0;
    int Group = 0;
    int Pos = 0;
    int Sort = 0;
    int SortAll = 0;

    int StartLevel = 0;
    int EndLevel = 0;

    /// -1 for an open end.
    int StartWeight = -1;
    int EndWeight = -1;
    std::vector<int> PosMustBeBought;
    std::vector<int> PosMustNotBeBought;

    /// Null for a tile that is not sold for real money.
    std::shared_ptr<UserBankItem> BankItem() const;
    std::optional<ItemCount> MainItemCount() const;

    bool IsAd() const { return Type == UserBankPackItemType::TYPE_ADVERT; }
    bool NeedMoreDetailedBtn() const { return more > 0; }
    bool NeedCustomIcon() const { return !Icon.empty(); }
    std::string IconPath() const { return "img/icons/" + Icon; }
    std::string Name() const;
    std::string Desc() const;

    bool IsValidLevel(int level) const { return StartLevel <= level && level <= EndLevel; }
    bool IsValidWeight(int userWeight) const;
    bool IsValidByBoughtPositions() const;
    static bool IsEqual(const UserBankPackItem* a, const UserBankPackItem* b);

    static void Describe(Fields<UserBankPackItem>& fields);

private:
    std::shared_ptr<UserBankItem> PositionIn(const UserBank& bank) const;

    int more = 0;
};

/// The bank's tiles, in the order of the static table.
class UserBankPacks
{
public:
    explicit UserBankPacks(const UserBank& bank);

    const std::vector<UserBankPackItem>& All() const { return all; }
    const UserBankPackItem* GetById(int id) const;
    void Free() { all.clear(); }

private:
    std::vector<UserBankPackItem> all;
};

}
