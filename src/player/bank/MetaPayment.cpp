/*
 * Turns the stored record of a real-money purchase into its effects: items credited, packs marked
 * as bought, adverts switched off. The codec at the end picks the class from the record's "type"
 * and fills in its ids. UserBank then calls OnConfirm or OnCancel on the result. A pack record
 * that was read back has neither window holder nor completion callback, so each pack path must
 * work from the pack, the bank id and the drop alone.
 */
#include "player/bank/MetaPayment.h"

#include "core/Game.h"
#include "core/Locker.h"
#include "core/SoundManager.h"
#include "foundation/GameLogger.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/NavigationController.h"
#include "hud/HUDController.h"
#include "hud/INoAdsHolder.h"
#include "hud/windows/BankWindow.h"
#include "mobile/adverts/AdvertisingController.h"
#include "player/UserData.h"
#include "player/UserItems.h"
#include "player/UserSettings.h"
#include "player/bank/UserBank.h"
#include "player/static/StaticData.h"
#include "ui/items/DropController.h"
#include "ui/windows/WindowsController.h"

#include <array>
#include <stdexcept>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

namespace tillwave
{

namespace
{

// Ties a pack to its stored name and to the advert switch that OnConfirm calls after the grant.
struct PackFacts
{
    // Written into stored records and matched when they are read, so a changed name makes older
    // records of that pack fall back to DefaultMetaPayment.
    const char* Type;

    /// Switches off the adverts that the pack makes pointless.
    void (AdvertisingController::*DisableAdverts)();
};

/// In the order of `Pack`.
constexpr std::array<PackFacts, ALL_PACKS.size()> PACKS{{
    {"noads", &AdvertisingController::Disable},
    {"vip_pack", &AdvertisingController::DisableSpeedBoost},
    {"cleaner_pack", &AdvertisingController::DisableCleanerBoost},
    {"plumber_pack", &AdvertisingController::DisablePlumberBoost},
    {"robot_pack", &AdvertisingController::DisableRobotBoost},
    {"snack_employee_pack", &AdvertisingController::DisableSnackEmployeeBoost},
    {"climate_employee_pack", &AdvertisingController::DisableClimateEmployeeBoost},
}};

// The enum value is the index, so a new pack needs its row at the matching place in the table.
const PackFacts& FactsOf(Pack pack)
{
    return PACKS.at(static_cast<std::size_t>(pack));
}

/// Throws when the position is too short: the purchase then fails, and the bank does not count it.
int CountAt(const ItemCounts& items, std::size_t index)
{
    if (index >= items.size())
        throw std::out_of_range(fmt::format("A pack's bank position has no item {}", index));
    return items[index].Count;
}

/// Lets money that is on the counter already fly to it.
void Show(const Item* money, int count)
{
    // Purely visual: the callers have already credited the money, so nothing is lost when there is
    // no drop controller or the count is 0.
    if (DropController* drops = Game::HUD().DropController(); drops && count > 0)
        drops->DropItems({ItemCount(money, count)});
}

std::shared_ptr<MetaPayment> RecordOfType(const std::string& type)
{
    // For example, "robot_pack" matches the Robot row and gives a PackMetaPayment for Robot, still
    // without ids, holder or callback.
    for (const Pack pack : ALL_PACKS)
        if (type == FactsOf(pack).Type)
            return std::make_shared<PackMetaPayment>(pack);
    GameLogger::Error(fmt::format("Payment type ({}) missing in meta payment", type));
    // Keeps the unknown name, so that writing the record again stores the same type.
    return std::make_shared<DefaultMetaPayment>(type);
}

}

// Without a position the record starts with an empty product id and bank id 0; for a stored record
// the codec fills both in afterwards.
MetaPayment::MetaPayment(const std::shared_ptr<UserBankItem>& position)
    : ProductId(position ? position->ProductId() : ""), BankId(position ? position->Id : 0)
{
}

std::shared_ptr<UserBankItem> MetaPayment::BankItem() const
{
    // The bank is reached only once the user and its parts exist; until then the answer is null,
    // as for an unknown id.
    return Game::HasUser() && Game::User().HasParts() ? Game::User().Bank().GetById(BankId) : nullptr;
}

void MetaPayment::Describe(Fields<MetaPayment>& fields)
{
    // Comes from a virtual method, not from a field, which is why the codec has to look at this
    // key itself before it can create the object.
    fields.Get("type", &MetaPayment::Type);
    fields.Add("product_id", &MetaPayment::ProductId, Write::Always);
    fields.Add("bank_id", &MetaPayment::BankId, Write::Always);
}

ShopMetaPayment::ShopMetaPayment(const std::shared_ptr<UserBankItem>& position, bool needScreenReward)
    : MetaPayment(position), needScreenReward(needScreenReward)
{
}

Promise<> ShopMetaPayment::OnConfirm(const ItemCounts& drop)
{
    GameLogger::Debug("[Bank] BuySuccess");
    if (const Ref<BankWindow> window = Game::Windows().GetOpenWindow<BankWindow>())
        window->OnPaymentSuccess();
    Game::User().Items().AddAndShow(drop);
    return Promise<>::Resolved();
}

Promise<> ShopMetaPayment::OnCancel()
{
    GameLogger::Debug("[Bank] FailedToBuy (Error)");
    // UserBank::Buy also comes here when it has no position to sell, so the lock is released on
    // that path too.
    Game::Locker().Unlock("bankBuy");
    return Promise<>::Resolved();
}

void ShopMetaPayment::Describe(Fields<ShopMetaPayment>& fields)
{
    fields.Inherit<MetaPayment>();
    fields.Add("screen", &ShopMetaPayment::needScreenReward, Write::Always);
}

PackMetaPayment::PackMetaPayment(Pack pack, Ref<INoAdsHolder> holder, const std::shared_ptr<UserBankItem>& position,
                                 Action complete)
    : MetaPayment(position), pack(pack), holder(std::move(holder)), complete(std::move(complete))
{
}

std::string PackMetaPayment::Type() const
{
    return FactsOf(pack).Type;
}

Promise<> PackMetaPayment::OnConfirm(const ItemCounts& drop)
{
    const std::shared_ptr<UserBankItem> position = BankItem();
    // The position's own list decides the grant, since the Grant methods read items by index. The
    // drop stands in for it when the position is gone, and must then have the same order.
    const ItemCounts& items = position ? position->BuyItems : drop;

    // The payment command has stored the whole drop, the pack's own marker items too, and the counters take it over
    // as stored; only its money is shown flying.
    Game::User().Items().AddItems(drop);
    Game::Sound().PlayPurchase();
    try
    {
        if (pack == Pack::NoAds)
            GrantNoAds(items);
        else if (pack == Pack::Vip)
            GrantVip(items);
        else
            GrantStaff(items);
    }
    catch (const std::out_of_range& missing)
    {
        // Turns a missing item into a rejected promise. The advert switch and the callback below
        // are then skipped, and so is the bank's report of the purchase.
        return Promise<>::Rejected(MakeError(missing.what()));
    }

    (Game::AdvertisingController().*FactsOf(pack).DisableAdverts)();
    // Empty for records read from the profile, because a callback cannot be stored.
    if (complete)
        complete();
    return Promise<>::Resolved();
}

void PackMetaPayment::GrantNoAds(const ItemCounts& items) const
{
    // The money is the second item here, so a position with a single item is rejected before the
    // pack is marked as bought.
    Show(Game::Static().Items.Money2(), CountAt(items, 1));
    Game::User().Settings().SetBought(Pack::NoAds);
}

void PackMetaPayment::GrantVip(const ItemCounts& items) const
{
    UserSettings& settings = Game::User().Settings();
    Show(Game::Static().Items.Money2(), CountAt(items, 0));
    // With counts 500, 1, 1, 1 the player sees 500 fly and gets both marks; with 500, 1, 1, 0 only
    // NoAds is marked.
    if (CountAt(items, 1) > 0)
        settings.SetBought(Pack::NoAds);
    if (CountAt(items, 2) > 0 && CountAt(items, 3) > 0)
        settings.SetBought(Pack::Vip);

    if (holder)
    {
        holder->HidePack(Pack::Vip);
        holder->HidePack(Pack::NoAds);
    }
}

void PackMetaPayment::GrantStaff(const ItemCounts& items) const
{
    // The first item stands for the pack itself and the second is its money, the reverse of the
    // VIP order.
    if (CountAt(items, 0) > 0)
    {
        Game::User().Settings().SetBought(pack);
        // There may be no map when the purchase is confirmed, and the cleaner pack needs no refill
        // of employees.
        if (const Ref<MapBase> map = Game::CurrentMap().Value(); map && pack != Pack::Cleaner)
            map->NavigationController().RefillEmployeeInWork();
    }
    Show(Game::Static().Items.Money1(), CountAt(items, 1));
    if (holder)
        holder->HidePack(pack);
}

Promise<> DefaultMetaPayment::OnConfirm(const ItemCounts& drop)
{
    Game::User().Items().AddItems(drop);
    return Promise<>::Resolved();
}

void Codec<std::shared_ptr<MetaPayment>>::Read(const Json& json, std::shared_ptr<MetaPayment>& record)
{
    const std::string type = json.contains("type") ? FromJson<std::string>(json["type"]) : "";
    if (type == ShopMetaPayment::TYPE)
    {
        record = std::make_shared<ShopMetaPayment>(FromJson<ShopMetaPayment>(json));
        return;
    }
    // The class has to be settled first; reading then fills in the product and bank ids that all
    // records share.
    record = RecordOfType(type);
    ReadJson(json, *record);
}

void Codec<std::shared_ptr<MetaPayment>>::Write(Json& json, const std::shared_ptr<MetaPayment>& record)
{
    // The shop record has a field of its own and needs its own description. The other classes are
    // written through the base, where the type name is enough to restore them.
    if (const auto* shop = dynamic_cast<const ShopMetaPayment*>(record.get()))
        WriteJson(json, *shop);
    else if (record)
        WriteJson(json, *record);
    else
        json = nullptr;
}

void MetaPaymentWrapper::Describe(Fields<MetaPaymentWrapper>& fields)
{
    fields.Add("meta", &MetaPaymentWrapper::MetaPayment, Write::Always);
}

}
