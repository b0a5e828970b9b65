/*
 * Lets a map object announce through signals that it needs attention or has been dealt with, and
 * remembers which of the two was reported last.
 */
#pragma once

#include "engine/async/Signal.h"

#include <string_view>
#include <vector>

namespace tillwave
{

class Object;

/// What a navigation arrow can lead to.
enum class NavigationObjectType
{
    None,
    Toilet,
    WaterCooler,
    SnackMachine,
    ClimateSystem,
    Trash,
    Quest
};

// The names follow the order of the enumerators, so both lists must change together. The unnamed
// argument serves to pick the overload.
inline std::vector<std::string_view> EnumNames(NavigationObjectType)
{
    return {"None", "Toilet", "WaterCooler", "SnackMachine", "ClimateSystem", "Trash", "Quest"};
}

/// A map object that can ask for the player's attention.
class IBreakdownable
{
public:
    explicit IBreakdownable(NavigationObjectType kind) : navType(kind) {}
    virtual ~IBreakdownable() = default;

    NavigationObjectType NavType() const { return navType; }
    bool IsBreakdowned() const { return isBreakdowned; }

    Signal<NavigationObjectType, Object&> OnBreakdown;
    Signal<NavigationObjectType, Object&> OnFixedBreakdown;

protected:
    void ReportBreakdown(Object& self, bool broken)
    {
        // Stored before the signal goes out, so a listener that asks IsBreakdowned gets the new
        // state.
        isBreakdowned = broken;
        (broken ? OnBreakdown : OnFixedBreakdown).Emit(navType, self);
    }

private:
    NavigationObjectType navType;
    bool isBreakdowned = false;
};

}
