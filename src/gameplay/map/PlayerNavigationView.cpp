/*
 * Draws the arrows that lead the player to targets. The view creates an arrow when a kind first
 * gets a target and then reuses it, hiding it for an empty target. Each arrow follows its own
 * target in the late update.
 */
#include "gameplay/map/PlayerNavigationView.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/scene/Template.h"
#include "foundation/Collections.h"

#include <utility>

namespace tillwave
{

namespace
{

const RegisterComponents<PlayerNavigationArrow, PlayerNavigationView> registered;

}

void PlayerNavigationArrow::Describe(Fields<PlayerNavigationArrow>& fields)
{
    fields.Add("iconSpriteRenderer", &PlayerNavigationArrow::iconSpriteRenderer);
    fields.Add("distanceText", &PlayerNavigationArrow::distanceText);
    fields.Add("distanceTextRoot", &PlayerNavigationArrow::distanceTextRoot);
    fields.Add("arrowSpriteRoot", &PlayerNavigationArrow::arrowSpriteRoot);
    fields.Add("distanceExtraPosition", &PlayerNavigationArrow::distanceExtraPosition);
}

void PlayerNavigationArrow::SetTarget(Ref<Object> place)
{
    target = std::move(place);
    SetActive(static_cast<bool>(target));
}

void PlayerNavigationArrow::SetIcon(Asset<Sprite> icon)
{
    iconSpriteRenderer->SetSprite(std::move(icon));
}

void PlayerNavigationArrow::OnLateUpdate()
{
    if (!target)
        return;
    const Vec3 place = target->Position();
    // The arrow's own height stands in for the target's, so it turns level and does not tilt up or
    // down.
    GetObject().LookAt({place.x, Position().y, place.z});

    // Metres are cut to whole numbers, so 7.9 shows as "7m", and the text is rebuilt only when
    // that number changes. The starting value of -1 matches no distance, so the first pass always
    // writes the text.
    if (const auto metres = static_cast<int>(glm::distance(place, Position()));
        std::exchange(shownMetres, metres) != metres)
        distanceText->SetText(std::to_string(metres) + "m");
    // Set again after the turn, so the label keeps its offset and angles whichever way the arrow
    // points.
    distanceTextRoot->SetPosition(arrowSpriteRoot->Position() + distanceExtraPosition);
    distanceTextRoot->SetRotation(Euler({0, 60, 0}));
}

void PlayerNavigationView::Describe(Fields<PlayerNavigationView>& fields)
{
    fields.Add("arrowPrefab", &PlayerNavigationView::arrowPrefab);
    fields.Add("arrowsContainer", &PlayerNavigationView::arrowsContainer);
    fields.Add("icons", &PlayerNavigationView::icons);
}

void PlayerNavigationView::SetShowArrow(NavigationObjectType kind, const Ref<Object>& target)
{
    Ref<PlayerNavigationArrow>& arrow = arrows[kind];
    // A kind that has never had a target gets no arrow, so hiding it needs no instance.
    if (!arrow && target)
    {
        arrow = arrowPrefab->Instantiate<PlayerNavigationArrow>(arrowsContainer.Get());
        arrow->SetIcon(Utils::GetValue(icons, kind));
    }
    if (arrow)
        arrow->SetTarget(target);
}

Ref<Object> PlayerNavigationView::Target(NavigationObjectType kind) const
{
    // A kind without an arrow gives the same empty result as one whose arrow is hidden.
    const Ref<PlayerNavigationArrow> arrow = Utils::GetValue(arrows, kind);
    return arrow ? arrow->Target() : nullptr;
}

}
