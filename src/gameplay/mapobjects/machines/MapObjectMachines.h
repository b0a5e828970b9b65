#pragma once

#include "gameplay/characters/BotBubble.h"
#include "gameplay/mapobjects/desks/MapObjectWithCashAbstract.h"
#include "gameplay/mapobjects/machines/Repairable.h"

namespace tillwave
{

class Animator;

/// A machine that characters visit between sales. It takes a fee for each use and breaks down after a few.
class MapObjectCashboxPostPurchaseAbstract : public MapObjectWithCashAbstract, public Repairable
{
public:
    using MapObjectBase::OnlyRead;
    using MapObjectBase::Position;

    static void Describe(Fields<MapObjectCashboxPostPurchaseAbstract>& fields);

    void Init(tillwave::UserMapObject* data, MapBase& owner) override;

    /// What its visitors' bubbles show.
    BubbleType Need() const { return need; }

    bool HasBreakdown() const override { return currentUsageCount >= usageBeforeBreakdown; }
    bool IsWorking() const override { return !HasBreakdown(); }
    bool HasRoom() const override { return !HasBreakdown(); }

    /// With true when it breaks down, and false when it works again.
    Signal<bool> BusyStateChanged;

protected:
    MapObjectCashboxPostPurchaseAbstract(NavigationObjectType kind, BubbleType need)
        : Repairable(*this, kind), need(need)
    {
    }

    virtual void ShowPlayerAtWork(Player&, bool) {}

private:
    void Serve(CharacterBase& character) override;
    void ResetWear() override { currentUsageCount = 0; }
    void OnPlayerCollideStay(Player& player) override;
    void OnPlayerCollideExit(Player& player) override;

    int Fee() const;

    // Authored
    int usageBeforeBreakdown = 3;

    BubbleType need;
    int currentUsageCount = 0;
};

class MapObjectCashboxToilet final : public MapObjectCashboxPostPurchaseAbstract
{
public:
    MapObjectCashboxToilet() : MapObjectCashboxPostPurchaseAbstract(NavigationObjectType::Toilet, BubbleType::Poop) {}

    static void Describe(Fields<MapObjectCashboxToilet>& fields);

private:
    void ShowBroken(bool broken) override;

    // Authored
    Ref<Object> breakdownEffect; ///< Shown while it is broken.
};

class MapObjectCashboxSnackMachine final : public MapObjectCashboxPostPurchaseAbstract
{
public:
    MapObjectCashboxSnackMachine()
        : MapObjectCashboxPostPurchaseAbstract(NavigationObjectType::SnackMachine, BubbleType::Hunger)
    {
    }

    static void Describe(Fields<MapObjectCashboxSnackMachine>& fields);

private:
    void ShowBroken(bool broken) override;

    // Authored
    Ref<Animator> snackMachineAnimator; ///< Its flag "on" is set while the machine works.
};

class MapObjectCashboxWaterCooler final : public MapObjectCashboxPostPurchaseAbstract
{
public:
    MapObjectCashboxWaterCooler()
        : MapObjectCashboxPostPurchaseAbstract(NavigationObjectType::WaterCooler, BubbleType::NeedWater)
    {
    }

    static void Describe(Fields<MapObjectCashboxWaterCooler>& fields);

private:
    void ShowBroken(bool broken) override;
    void ShowPlayerAtWork(Player& player, bool working) override;

    // Authored
    Ref<Object> canUseEffect; ///< Shown while it works.
};

/// Runs dry over time, and slows everybody down until it is refilled.
class MapObjectClimateSystem final : public MapObjectBase, public Repairable
{
public:
    using MapObjectBase::OnlyRead;
    using MapObjectBase::Position;

    MapObjectClimateSystem() : Repairable(*this, NavigationObjectType::ClimateSystem) {}

    static void Describe(Fields<MapObjectClimateSystem>& fields);

    void Init(tillwave::UserMapObject* data, MapBase& owner) override;

    void SetTimeBeforeBreakdown(int seconds) { timeBeforeBreakdown = static_cast<float>(seconds); }

    /// It does not run down before this.
    void Activate() { isActive = true; }

    bool HasBreakdown() const override { return currentTime >= timeBeforeBreakdown; }

private:
    void OnUpdate() override;
    void OnPlayerCollideStay(Player& player) override { RepairAsPlayer(player); }
    void OnPlayerCollideExit(Player& player) override;
    void ResetWear() override { currentTime = 0; }
    void ShowBroken(bool broken) override;
    void PointOut(Object& place) override;

    // Authored
    Ref<Animator> systemAnimator; ///< With the flag "on" and the float "water", 1 when full.

    float timeBeforeBreakdown = 300;
    float currentTime = 0;
    bool isActive = false;
};

}
