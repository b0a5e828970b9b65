#pragma once

#include "engine/async/Lifetime.h"
#include "gameplay/mapobjects/IBreakdownable.h"

#include <map>
#include <vector>

namespace tillwave
{

class MapBase;
class PlayerNavigationView;

/// Decides which arrows show at the player's feet: one for each kind of thing that needs them and is out of view.
class NavigationController : public Lifetime
{
public:
    explicit NavigationController(MapBase& map) : map(map) {}

    /// Starts listening to the player and to everything that can ask for attention.
    void Init();
    void Update();

    /// Takes note of the staff packs that are owned.
    void RefillEmployeeInWork();

    void TryShowArrow(NavigationObjectType kind, Object& target);
    void StopShowArrow(NavigationObjectType kind, const Ref<Object>& target);

private:
    struct Need
    {
        /// In the order of arrival.
        std::vector<Ref<Object>> Targets;
        bool PackBought = false;
    };

    Ref<Object> ChooseTarget(NavigationObjectType kind, Need& need) const;

    MapBase& map;
    Ref<PlayerNavigationView> view;
    std::map<NavigationObjectType, Need> needs;
};

}
