/*
 * Runs a boost from its appearance to its purchase or expiry. SetBoost picks the shop items on
 * sale and subscribes to the game clock, whose ticks count timeLeft down to Withdraw. A player who
 * stays in the zone opens the purchase window, and its callback withdraws the object and then runs
 * the action that Reward prepared. The subclasses change what that action grants and how the
 * object is disposed of. How far the offers have advanced is kept in the user's map data, so it
 * outlasts the single boost object.
 */
#include "gameplay/mapobjects/MapObjectBoost.h"

#include "core/Game.h"
#include "foundation/GameTime.h"
#include "foundation/Settings.h"
#include "gameplay/characters/BotComponentPremiumVisitor.h"
#include "gameplay/characters/BotComponentRepairStaff.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/MapBoostersSpawner.h"
#include "hud/HUDController.h"
#include "hud/windows/BoostBuyWindow.h"
#include "player/UserMap.h"
#include "player/static/StaticData.h"
#include "service/serverobjects/ServerMaps.h"
#include "ui/items/DropController.h"

#include <algorithm>
#include <array>

namespace tillwave
{

namespace
{

const RegisterComponents<MapObjectBoost, MapObjectBoostPremiumVisitor, MapObjectBoostPlumber, MapObjectBoostRobot,
                         MapObjectBoostSnackEmployee, MapObjectBoostClimateEmployee>
    registered;

constexpr float STAY_TO_OPEN = 0.5f;

/// A boost whose offers come from a list of the location's, one further each time its window has been opened.
struct OfferList
{
    std::string_view Boost;
    int (Settings::*Count)(int) const;
    Settings::Entry (Settings::*Entry)(int, int) const;
    int ServerMapData::*Index;

    int Size(const MapBase& map) const { return (Game::Settings().*Count)(map.LocationId()); }
    // The stored index may exceed a shorter list: 5 with three offers reads 2. An empty list gives
    // -1, which the caller has to handle.
    int Position(const MapBase& map) const { return std::min(map.UserMap().ServerData().*Index, Size(map) - 1); }
};

constexpr std::array OFFER_LISTS{OfferList{Item::BOOST_MONEY, &Settings::GetMoneyBoostShopItemsCount,
                                           &Settings::GetMoneyBoostShopItems, &ServerMapData::BoostMoneyIndex},
                                 OfferList{Item::BOOST_PREMIUM_VISITOR, &Settings::GetPremiumVisitorBoostShopItemsCount,
                                           &Settings::GetPremiumVisitorBoostShopItems,
                                           &ServerMapData::BoostPremiumVisitorIndex}};

const OfferList* TableOf(const Item& boost)
{
    const auto found = std::ranges::find(OFFER_LISTS, boost.ModelId, &OfferList::Boost);
    return found == OFFER_LISTS.end() ? nullptr : &*found;
}

/// Both tables are read at the further of their two positions.
int GetMaxIndex(const MapBase& map)
{
    // Positions 1 and 3 give 3 for both boosts. The leading 0 absorbs the -1 of an empty list.
    return std::max({0, OFFER_LISTS[0].Position(map), OFFER_LISTS[1].Position(map)});
}

void ShowDrop(const ItemCount& reward)
{
    if (DropController* drops = Game::HUD().DropController())
        drops->DropItem(reward);
}

}

bool MapObjectBoost::CanOffer(const Item& boost, const MapBase& map)
{
    const OfferList* table = TableOf(boost);
    // A boost without a list can be offered anywhere. For one with a list this must hold before
    // SetBoost, whose index would be -1 on an empty list.
    return !table || table->Size(map) > 0;
}

void MapObjectBoost::AdvanceOffer(const Item& boost, const MapBase& map)
{
    if (const OfferList* table = TableOf(boost))
    {
        // A reference, so the step is written straight into the user's map data. With three offers
        // the index goes 0, 1, 2 and then stays at 2.
        int& index = map.UserMap().ServerData().*table->Index;
        index = std::min(index + 1, table->Size(map) - 1);
    }
}

void MapObjectBoost::SetBoost(const Item& item)
{
    boost = &item;
    timeLeft = item.LifeTime;

    const ShopItems& shop = Game::Static().Shop;
    if (const OfferList* table = TableOf(item))
    {
        // The shared index may come from the longer list, so it is cut to this one: index 3 in a
        // list of two reads entry 1.
        const int index = std::min(GetMaxIndex(Map()), table->Size(Map()) - 1);
        Settings::Entry entry = (Game::Settings().*table->Entry)(Map().LocationId(), index);
        money2ShopItem = shop.Get(entry["m2"]);
        adShopItem = shop.Get(entry["ad"]);
    }
    else
    {
        money2ShopItem = shop.GetByItemWithAd(&item, false);
        adShopItem = shop.GetByItemWithAd(&item, true);
    }
    GameTime::Subscribe(this, [this] { OnTime(); });
}

void MapObjectBoost::AttachTo(Object& holder)
{
    GetObject().SetParent(&holder);
    GetObject().SetLocalPosition(Vec3(0));
    GetObject().SetLocalRotation(NO_ROTATION);
}

void MapObjectBoost::Show()
{
    // Dereferences the boost unchecked, so SetBoost has to come first. Time that ran off before
    // the showing is given back here.
    timeLeft = boost->LifeTime;
    SetActive(true);
}

void MapObjectBoost::OnTime()
{
    // A lifetime of 3 ends on the third tick, when the count reaches 0.
    if (--timeLeft <= 0)
        Withdraw();
}

void MapObjectBoost::Withdraw()
{
    // Both the clock and a purchase lead here; an object already on its way out must not be
    // reported to the spawner again.
    if (GetObject().IsBeingDestroyed())
        return;
    // The spawner is told before Dispose, while the object and its boost can still be read.
    Map().BoostersSpawner().OnBoostDispose(*this, wasWindowOpened);
    Dispose();
}

void MapObjectBoost::OnPlayerCollideEnter(Player& player)
{
    // Without a boost the timer stays at 0, so staying in the zone opens nothing.
    if (!boost)
        return;
    MapObjectBase::OnPlayerCollideEnter(player);
    collideTimer = STAY_TO_OPEN;
}

void MapObjectBoost::OnPlayerCollideStay(Player&)
{
    // Zero also means that the window has opened: staying on does not open it twice, while a new
    // entry sets the timer again.
    if (collideTimer <= 0)
        return;
    collideTimer -= Time::Delta();
    if (collideTimer <= 0)
        OpenBoostWindow();
}

void MapObjectBoost::OpenBoostWindow()
{
    wasWindowOpened = true;
    // The reward is worked out now, not at the purchase, because the object may have expired while
    // the window was open. The weak `self` covers that case: the withdrawal is skipped and the
    // reward still runs.
    BoostBuyWindow::Of(*this, [self = Ref(this), reward = Reward()] {
        if (self)
            self->Withdraw();
        if (reward)
            reward();
    });
}

Action MapObjectBoost::Reward() const
{
    if (boost != Game::Static().Items.BoostMoney() || !money2ShopItem)
        return {};
    // Captures the amount by value, which keeps the action independent of this object.
    return [money = money2ShopItem->BuyItemCount()] { ShowDrop(money); };
}

void MapObjectBoostPremiumVisitor::SetVisitor(BotComponentPremiumVisitor& bot)
{
    visitor = bot;
}

void MapObjectBoostPremiumVisitor::Dispose()
{
    if (visitor)
        visitor->GoAway();
    MapObjectBoost::Dispose();
}

Action MapObjectBoostPremiumVisitor::Reward() const
{
    // The ad item stands in when there is no money2 item; with neither, the purchase has no extra
    // effect.
    const ShopItem* offer = Money2ShopItem() ? Money2ShopItem() : AdShopItem();
    if (!offer)
        return {};
    return [visitor = visitor, money = offer->BuyItemCount(), weight = offer->Weight, rate = offer->Rate] {
        // If the visitor is gone or does not accept the reward, the player gets the money
        // directly, so the purchase is not lost.
        if (visitor && visitor->ActivateReward(weight, rate))
            return;
        MapBase::Buy(*money.Item(), money.Count);
        ShowDrop(money);
    };
}

void MapObjectBoostStaff::Activate(BotComponentRepairStaff& bot)
{
    staff = bot;
    Show();
}

Action MapObjectBoostStaff::Reward() const
{
    // Captures the staff reference instead of `this`, as the base class asks of a reward.
    return Owner(staff).Bind([staff = staff] { staff->ActivateReward(); });
}

}
