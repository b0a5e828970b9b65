#pragma once

#include "gameplay/mapobjects/MapObjectBase.h"

namespace tillwave
{

class AbstractWindow;
class Animator;

/// A trigger zone that keeps a window open while the player stands in it.
class MapObjectWindowZone : public MapObjectBase
{
private:
    virtual Ref<AbstractWindow> OpenWindow() const = 0;

    void OnPlayerCollideEnter(Player& player) override;
    void OnPlayerCollideExit(Player& player) override;

    Ref<AbstractWindow> screen;
};

/// Where porters are hired and trained.
class MapObjectHR final : public MapObjectWindowZone
{
    Ref<AbstractWindow> OpenWindow() const override;
};

/// Where the player's own upgrades are bought.
class MapObjectUpgrades final : public MapObjectWindowZone
{
    Ref<AbstractWindow> OpenWindow() const override;
};

/// Plays "on" when the first character enters its trigger zone and "off" when the last has left, as a door does.
class MapObjectCollideAnimation : public Component
{
public:
    static void Describe(Fields<MapObjectCollideAnimation>& fields);

private:
    void OnTriggerEnter(Object& other) override;
    void OnTriggerExit(Object& other) override;
    void OnFixedUpdate() override;

    // Authored
    Ref<Animator> animationController;

    std::vector<Ref<Object>> collidedObjects;
};

}
