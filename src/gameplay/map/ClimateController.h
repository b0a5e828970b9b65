#pragma once

#include "engine/async/Signal.h"

namespace tillwave
{

class MapBase;
class MapObjectClimateSystem;

/// Slows the characters of a location down while its climate system is broken.
class ClimateController : public Lifetime
{
public:
    ClimateController(MapBase& map, int climateSystemTime, float slowPercents);

    /// Finds the climate system among the map's objects, if the location has one.
    void Init();
    void TryStart();

    bool IsInSlowMotion() const { return isInSlowMotion; }

    /// The share of their speed that characters lose.
    float SlowPercents() const { return slowPercents; }

    Signal<float> OnStartSlowMotion;
    Signal<> OnEndSlowMotion;

private:
    void StartSlowMotion();
    void EndSlowMotion();

    MapBase& map;
    int climateSystemTime;
    float slowPercents;
    Ref<MapObjectClimateSystem> climateSystem;
    bool isInSlowMotion = false;
};

}
