#pragma once

#include "engine/assets/Assets.h"
#include "gameplay/mapobjects/IBreakdownable.h"

#include <span>

namespace tillwave
{

class AbstractWindow;
class BasePrefabs;
struct Item;
class Items;
class Template;
class UserSettings;

/// Everything that tells one kind of machine, and the staff who repair it, from the other three.
struct RepairTrade
{
    static std::span<const RepairTrade> All();
    static const RepairTrade& Of(NavigationObjectType kind);

    NavigationObjectType Kind;
};

}
