#pragma once

#include "engine/assets/Assets.h"
#include "engine/scene/Component.h"
#include "gameplay/mapobjects/IBreakdownable.h"

#include <map>

namespace tillwave
{

class Sprite;
class SpriteRenderer;
class Template;
class WorldText;

/// Turns its +Z towards a target and tells the distance.
class PlayerNavigationArrow : public Component
{
public:
    static void Describe(Fields<PlayerNavigationArrow>& fields);

    /// Shows the arrow, or hides it for no target.
    void SetTarget(Ref<Object> place);
    const Ref<Object>& Target() const { return target; }

    void SetIcon(Asset<Sprite> icon);

private:
    void OnLateUpdate() override;

    // Authored
    Ref<SpriteRenderer> iconSpriteRenderer;
    Ref<WorldText> distanceText;
    Ref<Object> distanceTextRoot; ///< Held beside `arrowSpriteRoot`, at the world angles (0, 60, 0).
    Ref<Object> arrowSpriteRoot;
    Vec3 distanceExtraPosition{0.3f, 0, -0.9f};

    Ref<Object> target;
    int shownMetres = -1;
};

/// The player's set of arrows, one for each kind of target.
class PlayerNavigationView : public Component
{
public:
    static void Describe(Fields<PlayerNavigationView>& fields);

    /// No target hides the arrow.
    void SetShowArrow(NavigationObjectType kind, const Ref<Object>& target);

    /// What the arrow of that kind points at; empty while it is hidden.
    Ref<Object> Target(NavigationObjectType kind) const;

private:
    // Authored
    Asset<Template> arrowPrefab; ///< With a `PlayerNavigationArrow` on top.
    Ref<Object> arrowsContainer;
    std::map<NavigationObjectType, Asset<Sprite>> icons; ///< By the kinds' names.

    std::map<NavigationObjectType, Ref<PlayerNavigationArrow>> arrows;
};

}
