/*
 * Binds to one climate system of the map and turns its breakdown and repair into slow-motion
 * signals. Init must come after the map has listed its objects, since it searches that list once.
 */
#include "gameplay/map/ClimateController.h"

#include "gameplay/map/MapBase.h"
#include "gameplay/mapobjects/machines/MapObjectMachines.h"

#include <algorithm>

namespace tillwave
{

ClimateController::ClimateController(MapBase& map, int climateSystemTime, float slowPercents)
    : map(map), climateSystemTime(climateSystemTime), slowPercents(slowPercents)
{
}

void ClimateController::Init()
{
    const auto systems = map.GetMapObjects<MapObjectClimateSystem>(Inactive::Include);
    // Only an object with player data counts; without one, climateSystem stays empty and TryStart
    // does nothing.
    const auto bound = std::ranges::find_if(systems, [](const auto& each) { return each->UserMapObject() != nullptr; });
    if (bound == systems.end())
        return;

    climateSystem = *bound;
    climateSystem->SetTimeBeforeBreakdown(climateSystemTime);
    climateSystem->OnBreakdown.Add(this, [this](NavigationObjectType, Object&) { StartSlowMotion(); });
    climateSystem->OnFixedBreakdown.Add(this, [this](NavigationObjectType, Object&) { EndSlowMotion(); });
}

void ClimateController::TryStart()
{
    if (climateSystem)
        climateSystem->Activate();
}

void ClimateController::StartSlowMotion()
{
    // Set before the signal, so listeners that query IsInSlowMotion see the new state.
    isInSlowMotion = true;
    OnStartSlowMotion.Emit(slowPercents);
}

void ClimateController::EndSlowMotion()
{
    isInSlowMotion = false;
    OnEndSlowMotion.Emit();
}

}
