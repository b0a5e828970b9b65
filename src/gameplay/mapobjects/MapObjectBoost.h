#pragma once

#include "engine/async/Signal.h"
#include "gameplay/mapobjects/MapObjectBase.h"

namespace tillwave
{

class BotComponentPremiumVisitor;
class BotComponentRepairStaff;
struct Item;
struct ShopItem;

/// A booster on offer for a while: half a second in its trigger zone opens the window that sells it.
class MapObjectBoost : public MapObjectBase
{
public:
    /// Whether this location has something to offer for `boost`.
    static bool CanOffer(const Item& boost, const MapBase& map);

    /// Moves the money boost or the visitor on to its next, richer offer.
    static void AdvanceOffer(const Item& boost, const MapBase& map);

    /// Also starts its lifetime.
    void SetBoost(const Item& item);
    const Item* Boost() const { return boost; }

    // Either may be null.
    const ShopItem* AdShopItem() const { return adShopItem; }
    const ShopItem* Money2ShopItem() const { return money2ShopItem; }

    /// Seconds until it goes.
    int TimeLeft() const { return timeLeft; }

    /// Makes it the offer that a bot carries at `holder`.
    void AttachTo(Object& holder);

    /// A purchase made there takes effect even if this object is gone by then.
    void OpenBoostWindow();

protected:
    /// Shows it with its full lifetime.
    void Show();

    /// Once a second.
    virtual void OnTime();

    /// What a purchase does beyond starting the boost's time. The action does not refer to this object.
    virtual Action Reward() const;

private:
    void OnPlayerCollideEnter(Player& player) override;
    void OnPlayerCollideStay(Player& player) override;

    void Withdraw();

    const Item* boost = nullptr;
    const ShopItem* adShopItem = nullptr;
    const ShopItem* money2ShopItem = nullptr;
    int timeLeft = 0;
    bool wasWindowOpened = false;

    /// Seconds the player still has to stay; none once the window has opened.
    float collideTimer = 0;
};

/// The offer that the premium visitor carries.
class MapObjectBoostPremiumVisitor final : public MapObjectBoost
{
public:
    void SetVisitor(BotComponentPremiumVisitor& bot);
    void Activate() { Show(); }

    /// Also sends the visitor away.
    void Dispose() override;

private:
    Action Reward() const override;

    Ref<BotComponentPremiumVisitor> visitor;
};

/// The offer over one of the repair staff. It never runs out, and is only hidden while its bot works.
class MapObjectBoostStaff : public MapObjectBoost
{
public:
    void Activate(BotComponentRepairStaff& bot);
    void Dispose() override {}

private:
    void OnTime() override {}
    Action Reward() const override;

    Ref<BotComponentRepairStaff> staff;
};

class MapObjectBoostPlumber final : public MapObjectBoostStaff
{
};

class MapObjectBoostRobot final : public MapObjectBoostStaff
{
};

class MapObjectBoostSnackEmployee final : public MapObjectBoostStaff
{
};

class MapObjectBoostClimateEmployee final : public MapObjectBoostStaff
{
};

}
