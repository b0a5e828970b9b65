#pragma once

#include "engine/assets/Assets.h"
#include "gameplay/mapobjects/IBreakdownable.h"
#include "player/UserSettings.h"

#include <span>
#include <string_view>

namespace tillwave
{

class BasePrefabs;
class Template;
struct Item;

/// What tells one kind of machine, and the staff who repair it, from the other three.
struct RepairTrade
{
    static std::span<const RepairTrade> All();

    /// `kind` must be that of a machine.
    static const RepairTrade& Of(NavigationObjectType kind);

    const Item& Boost() const;

    NavigationObjectType Kind;
    std::string_view BoostCode;
    tillwave::Pack Pack;
    FirstEvent FirstBreakdown;
    FirstEvent FirstSpawn;
    LocationEvent Fix;
    Asset<Template> BasePrefabs::*BotPrefab;
    Asset<Template> BasePrefabs::*PromptPrefab;
};

}
