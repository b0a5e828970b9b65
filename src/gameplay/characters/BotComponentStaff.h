#pragma once

#include "gameplay/characters/BotComponentMover.h"

namespace tillwave
{

struct Item;
class MapObjectStand;

/// Works the nearest cash desk that has nobody. Its animator gets the trigger "cash" at each sale.
class BotComponentCashier final : public BotComponentMover
{
    void CheckNoneState() override;
    void CheckOnMapObject() override;
};

/// Carries goods from the storages to the stands.
class BotComponentPorter final : public BotComponentMover
{
public:
    void Init(MapObjectBase& owner) override;
    void UpdateUpgrades();

    /// False while it visits a machine.
    bool IsWorking() const { return isWorking; }

private:
    void OnDestroyed() override;
    void CheckNoneState() override;
    void CheckOnMapObject() override;
    void OnMoveToToilet() override { isWorking = false; }
    bool CheckStayPointIsEmpty() const override { return false; }

    /// A random stand with room for `product`, or for anything when that is null.
    Ref<MapObjectStand> GetOptimalStand(const Item* product) const;

    bool isWorking = false;
};

/// Takes the trash of the VIP rooms to a can.
class BotComponentCleaner final : public BotComponentMover
{
public:
    void Init(MapObjectBase& owner) override;
    void GoAway() override;

private:
    void CheckNoneState() override;
    void CheckOnMapObject() override;
};

}
