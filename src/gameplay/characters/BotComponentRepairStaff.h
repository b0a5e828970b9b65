#pragma once

#include "gameplay/characters/BotComponentMover.h"
#include "gameplay/mapobjects/IBreakdownable.h"

namespace tillwave
{

class MapObjectBoostStaff;
class Repairable;
struct RepairTrade;

/// Repairs one kind of machine while its boost runs or its pack is owned, and otherwise waits at its start point with
/// an offer over its head. It needs an empty slot to work.
class BotComponentRepairStaff : public BotComponentMover
{
public:
    static void Describe(Fields<BotComponentRepairStaff>& fields);

    void Init(MapObjectBase& owner) override;

    /// Takes the offer that it will carry.
    void Prepare(MapObjectBoostStaff& prompt);

    bool IsActive() const { return isActive; }

    /// Starts working, unless it does already.
    void ActivateReward();

    /// Finishes the repair under way at once and goes back to wait.
    void DeactivateReward();

protected:
    explicit BotComponentRepairStaff(NavigationObjectType kind);

    virtual void SetWorkAnimation(bool working) = 0;
    virtual void SetSitAnimation(bool) {}

private:
    void CheckNoneState() override;
    void CheckOnMapObject() override;

    bool TryGoToBreakdown();
    void GoToStartPoint();
    void OnStartPoint();

    // Authored
    Ref<Object> pointBoost; ///< Where the offer sits.

    const RepairTrade& trade;
    std::vector<Ref<Repairable>> machines;
    Ref<MapObjectBoostStaff> boost;
    bool isActive = false;
};

class BotComponentPlumber final : public BotComponentRepairStaff
{
public:
    BotComponentPlumber() : BotComponentRepairStaff(NavigationObjectType::Toilet) {}

private:
    void SetWorkAnimation(bool working) override { Character().SetAnimationFlag("work_toilet", working); }
    void SetSitAnimation(bool sitting) override { Character().SetAnimationFlag("sit", sitting); }
};

class BotComponentSnackEmployee final : public BotComponentRepairStaff
{
public:
    BotComponentSnackEmployee() : BotComponentRepairStaff(NavigationObjectType::SnackMachine) {}

private:
    void SetWorkAnimation(bool working) override { Character().SetAnimationFlag("work_snack_machine", working); }
};

class BotComponentClimateEmployee final : public BotComponentRepairStaff
{
public:
    BotComponentClimateEmployee() : BotComponentRepairStaff(NavigationObjectType::ClimateSystem) {}

private:
    void SetWorkAnimation(bool working) override { Character().SetAnimationFlag("work_climate_machine", working); }
    void SetSitAnimation(bool sitting) override { Character().SetAnimationFlag("sit", sitting); }
};

/// Its animator gets the trigger "water" once for each repair.
class BotComponentRobot final : public BotComponentRepairStaff
{
public:
    BotComponentRobot() : BotComponentRepairStaff(NavigationObjectType::WaterCooler) {}

private:
    void SetWorkAnimation(bool working) override;

    bool isWaterAnimationPlayed = false;
};

}
