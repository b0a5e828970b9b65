/*
 * Reacts to whoever enters and leaves trigger zones. A window zone opens the window its subclass
 * chooses and closes it when the player leaves. The animation zone lists the objects inside and
 * plays a clip only when that list stops or starts being empty.
 */
#include "gameplay/mapobjects/MapObjectZones.h"

#include "engine/animation/Animator.h"
#include "hud/windows/UpgradesWindow.h"

#include <algorithm>
#include <utility>

namespace tillwave
{

namespace
{

const RegisterComponents<MapObjectHR, MapObjectUpgrades, MapObjectCollideAnimation> registered;

}

void MapObjectWindowZone::OnPlayerCollideEnter(Player& player)
{
    MapObjectBase::OnPlayerCollideEnter(player);
    screen = OpenWindow();
}

void MapObjectWindowZone::OnPlayerCollideExit(Player& player)
{
    MapObjectBase::OnPlayerCollideExit(player);
    // The member is emptied before Close, so the zone no longer refers to a window that is
    // closing.
    if (const Ref<AbstractWindow> window = std::exchange(screen, nullptr))
        window->Close();
}

Ref<AbstractWindow> MapObjectHR::OpenWindow() const
{
    return HRWindow::Of();
}

Ref<AbstractWindow> MapObjectUpgrades::OpenWindow() const
{
    return UpgradesWindow::Of();
}

void MapObjectCollideAnimation::Describe(Fields<MapObjectCollideAnimation>& fields)
{
    fields.Add("animationController", &MapObjectCollideAnimation::animationController);
}

void MapObjectCollideAnimation::OnTriggerEnter(Object& other)
{
    // Tested before the object is added: only the first arrival plays "on".
    if (collidedObjects.empty())
        animationController->Play("on");
    collidedObjects.emplace_back(other);
}

void MapObjectCollideAnimation::OnTriggerExit(Object& other)
{
    // Something must really have been removed; otherwise an exit by an unlisted object would play
    // "off" in a zone that is already empty.
    if (std::erase(collidedObjects, Ref(other)) > 0 && collidedObjects.empty())
        animationController->Play("off");
}

// References to destroyed objects compare equal to null and are cleared here. The count test makes
// "off" play once, not on each step while the zone is empty.
void MapObjectCollideAnimation::OnFixedUpdate()
{
    // Whoever is destroyed inside the zone never leaves it.
    if (std::erase(collidedObjects, nullptr) > 0 && collidedObjects.empty())
        animationController->Play("off");
}

}
