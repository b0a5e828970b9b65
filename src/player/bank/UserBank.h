#pragma once

#include "engine/async/Promise.h"
#include "engine/async/Signal.h"
#include "player/Pack.h"
#include "player/bank/UserBankItem.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tillwave
{

class BasicButton;
class ButtonText;
class ButtonTextIcon;
class MetaPayment;
class Label;
struct AdOptions;
struct ServerUserBank;
struct UserBankPackItem;

/// What the player can buy for real money, what they have paid so far, and the road of a purchase: `Buy` stores a
/// record of what it is for and starts the store, which later reports back so that the record is confirmed or
/// cancelled, even after a restart.
class UserBank : public Lifetime
{
public:
    using Position = std::shared_ptr<UserBankItem>;

    UserBank();

    Signal<const Position&> OnBuySuccess;

    /// With the product id.
    Signal<const std::string&> OnEndedProccessingProduct;

    void Update(const std::shared_ptr<ServerUserBank>& data, bool byServer);

    /// Replaces the positions by those of a JSON object keyed by id.
    void Update(const RawJson& positions);

    const std::vector<Position>& All() const { return all; }

    // Every look-up gives null for what is missing.

    Position GetById(int id) const;
    Position GetByProductId(const std::string& productId) const;

    /// The ordinary positions that chiefly give this item, cheapest first.
    std::vector<Position> GetAllByItemId(int itemId) const;

    /// The staff packs come in one size for each of the first five shops, and a later shop is sold the fifth's. A pack
    /// that the table lacks is logged.
    Position GetPack(Pack pack, int locationId = 1) const;
    Position NoAdsBankItem() const { return GetPack(Pack::NoAds); }
    Position VipPackBankItem() const { return GetPack(Pack::Vip); }

    /// The store's catalogue. It outlives reloads, and has each product once.
    static const std::vector<BankItem>& BankItems();
    static const BankItem* GetBankItemById(const std::string& id);

    /// The weight of the largest purchase, and of all together.
    int UserBuyWeight() const { return userBuyWeight; }
    int UserBuyWeightSum() const { return userBuyWeightSum; }
    int FixedUserBuyWeightSum() const { return std::max(userBuyWeightSum, userBuyWeight); }
    int PayCount() const { return payCount; }
    int FixedPayCount() const { return payCount <= 0 && IsPayer() ? 1 : payCount; }
    std::int64_t LevelLastPay() const { return levelLastPay; }
    bool IsPayer() const { return userBuyWeight > 0; }
    const std::vector<int>& BoughtBankPos() const { return boughtBankPos; }
    bool IsPositionBought(int position) const;

    /// Names where the next purchase comes from, for the server's log, with the parameters of the log's last clip.
    void SetRef(const std::string& refName);
    void SetRefNull();

    void Buy(const Position& position, const std::shared_ptr<MetaPayment>& record);

    /// The store's reports. The first resolves also when the confirmation fails, which is logged.
    Promise<> ExecSuccessCallback(const std::string& productId, const ItemCounts& drop);
    Promise<> ExecErrorCallback(const std::string& productId, const Error& error = nullptr);
    void EndProccessingProduct(const std::string& productId) { OnEndedProccessingProduct.Emit(productId); }

    void BuyAd(const UserBankPackItem& pack, std::function<void(const ItemCounts&, const AdOptions&)> onComplete,
               Action onError);

    /// Makes the button show the price and run `onClick` alone; nothing happens without a button or a position.
    static void MakeBuyButton(Ref<BasicButton> button, Ref<Label> label, Ref<Image> image, const Position& position,
                              Action onClick);
    static void MakeBuyButton(Ref<ButtonText> button, Ref<Image> image, const Position& position, Action onClick);
    static void MakeBuyButton(Ref<ButtonTextIcon> button, const Position& position, Action onClick);

private:
    void SaveBankItemData(const Position& position);

    std::vector<Position> all;
    int userBuyWeight = 0;
    int userBuyWeightSum = 0;
    int payCount = 0;
    std::int64_t levelLastPay = 0;
    std::vector<int> boughtBankPos;
    std::optional<std::string> curRef;
    RawJson refParams;
};

}
