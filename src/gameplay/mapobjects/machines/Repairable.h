#pragma once

#include "engine/base/Fields.h"
#include "gameplay/mapobjects/IBreakdownable.h"
#include "gameplay/mapobjects/MapObjectBase.h"
#include "gameplay/mapobjects/WorkLoader.h"

namespace tillwave
{

class MapObjectComponentStayPoints;
class Player;

/// The side of a machine that breaks down and is repaired: by staff, or by a player with a free hand who stands in its
/// trigger zone. Nothing of it is stored.
class Repairable : public IBreakdownable
{
public:
    using OnlyRead = void;

    static void Describe(Fields<Repairable>& fields);

    virtual bool HasBreakdown() const = 0;

    Vec3 Position() const { return machine.Position(); }
    MapObjectComponentStayPoints& StaffStayPoints() const { return *staffStayPoints; }
    float BreakdownLoaderProgress() const { return loader.Progress(); }
    void ResetBreakdownProgress() { loader.Reset(); }

    /// One frame of a bot's work.
    void RepairAsStaff();

    void OnFixBreakdown();

protected:
    Repairable(MapObjectBase& machine, NavigationObjectType kind) : IBreakdownable(kind), machine(machine) {}

    void InitRepairs();
    void OnBreakdowned();

    /// One step of the player in the zone; true while they are at work.
    bool RepairAsPlayer(const Player& player);
    void PlayerLeft() { loader.PlayerLeft(); }

    virtual void ResetWear() = 0;
    virtual void ShowBroken(bool broken) = 0;
    virtual void PointOut(Object& place);

private:
    void ExplainFirstBreakdown();
    void TryShowPackWindow();

    // Authored
    Ref<MapObjectComponentStayPoints> staffStayPoints;
    WorkLoader loader;              ///< The animated object with a float "load".
    Ref<Object> tutorialArrowPoint; ///< The machine itself when left out.

    MapObjectBase& machine;
};

}
