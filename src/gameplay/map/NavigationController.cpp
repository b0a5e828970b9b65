/*
 * Keeps a list of targets for each kind of need and turns it into one arrow at most per kind.
 * Signals from the player and from things that break down add and remove targets; the choice among
 * them is made anew in every `Update`, which hands it to the view. `Init` has to run first, since
 * without the view `Update` does nothing.
 */
#include "gameplay/map/NavigationController.h"

#include "core/Game.h"
#include "engine/render/Camera.h"
#include "foundation/Collections.h"
#include "gameplay/characters/Player.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/Nearest.h"
#include "gameplay/map/PlayerNavigationView.h"
#include "gameplay/mapobjects/machines/RepairTrade.h"
#include "player/UserData.h"
#include "player/static/StaticData.h"

#include <algorithm>

namespace tillwave
{

namespace
{

/// The share of the screen on each side that does not count as in view.
constexpr float VIEWPORT_BORDER = 0.22f;

bool IsInViewport(const Ref<Object>& target)
{
    // Both axes must lie strictly between 0.22 and 0.78: a target at (0.5, 0.5) is in view, one at
    // (0.5, 0.8) is not.
    const Vec3 point = Game::MainCamera()->WorldToViewport(target->Position());
    return std::min(point.x, point.y) > VIEWPORT_BORDER && std::max(point.x, point.y) < 1 - VIEWPORT_BORDER;
}

}

void NavigationController::Init()
{
    const auto show = [this](NavigationObjectType kind, Object& target) { TryShowArrow(kind, target); };
    const auto hide = [this](NavigationObjectType kind, const Ref<Object>& target) { StopShowArrow(kind, target); };

    RefillEmployeeInWork();
    view = map.Player()->GetInChildren<PlayerNavigationView>();
    map.Player()->OnShowArrow.Add(this, show);
    map.Player()->OnHideArrow.Add(this, hide);

    for (const Ref<MapObjectBase>& object : map.GetMapObjects(Inactive::Include))
    {
        const auto source = object.As<IBreakdownable>();
        if (!source)
            continue;
        source->OnBreakdown.Add(this, show);
        source->OnFixedBreakdown.Add(this, hide);
        // Something that broke before the subscription will not raise its signal again for that,
        // so its present state is read as well.
        if (source->IsBreakdowned())
            TryShowArrow(source->NavType(), object->GetObject());
    }
}

void NavigationController::RefillEmployeeInWork()
{
    const UserSettings& settings = Game::User().Settings();
    for (const RepairTrade& trade : RepairTrade::All())
        needs[trade.Kind].PackBought |= settings.IsBought(trade.Pack);
    needs[NavigationObjectType::Trash].PackBought |= settings.CleanerPackBought();
}

void NavigationController::TryShowArrow(NavigationObjectType kind, Object& target)
{
    Utils::AddOnce(needs[kind].Targets, Ref(target));
}

void NavigationController::StopShowArrow(NavigationObjectType kind, const Ref<Object>& target)
{
    std::erase(needs[kind].Targets, target);
}

void NavigationController::Update()
{
    if (view)
        for (auto& [kind, need] : needs)
            view->SetShowArrow(kind, ChooseTarget(kind, need));
}

Ref<Object> NavigationController::ChooseTarget(NavigationObjectType kind, Need& need) const
{
    // Empty references go first, because the code below calls through the targets that remain.
    std::erase(need.Targets, nullptr);
    if (need.Targets.empty() || need.PackBought)
        return nullptr;

    if (kind == NavigationObjectType::Quest)
    {
        // Once seen, a quest target has been found.
        std::erase_if(need.Targets, IsInViewport);
        // If every target was in view the list is now empty, and the empty result hides the arrow.
        return Nearest(need.Targets, map.Player()->Position());
    }

    const Item& boost =
        kind == NavigationObjectType::Trash ? *Game::Static().Items.BoostCleaner() : RepairTrade::Of(kind).Boost();
    // The target that has waited longest is used even if a later one is nearer. While it is in
    // view the arrow stays hidden and does not move on to the next.
    return map.BoostTimeLeft(boost) > 0 || IsInViewport(need.Targets.front()) ? nullptr : need.Targets.front();
}

}
