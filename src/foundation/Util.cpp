/*
 * Works on whole trees of scene objects: visiting or destroying children, and setting alpha or
 * look on everything drawable below an object. Beside that it asks what UI lies under the pointer,
 * tells phones from tablets, and starts small UI effects. The tree setters share templates that
 * run once for each kind of drawable, so a new kind needs its own call in each setter.
 */
#include "foundation/Util.h"

#include "core/BasePrefabs.h"
#include "core/Game.h"
#include "engine/animation/skeleton/SkeletonGraphic.h"
#include "engine/async/Schedule.h"
#include "engine/base/Input.h"
#include "engine/base/Screen.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/UiTweens.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "foundation/MathUtils.h"
#include "foundation/Utils.h"
#include "foundation/animation/AbstractAnimationController.h"
#include "ui/text/FloatingText.h"

#include <algorithm>

namespace tillwave
{
namespace
{

// Tests every object under the pointer, not just the topmost, so a matching layer counts even when
// something covers it.
template <class Test>
bool IsPointerOverLayer(Test test)
{
    return std::ranges::any_of(EventSystem::HitTest(Input::PointerPosition()),
                               [&](const Ref<Object>& hit) { return test(hit->Layer()); });
}

template <class Tinted>
void SetAlphaOfAll(const Object& object, float alpha)
{
    for (const Ref<Tinted>& tinted : object.GetAllInChildren<Tinted>(Inactive::Include))
        ColorUtils::SetColor(*tinted, {.A = alpha});
}

template <class Flat>
void SetLookOfAll(const Object& object, Inactive inactive, const Look& look)
{
    for (const Ref<Flat>& flat : object.GetAllInChildren<Flat>(inactive))
        flat->SetLook(look);
}

}

void Util::ForeachChild(const Object& parent, const std::function<void(Object&)>& action)
{
    // Each ref is checked right before its call, since an earlier action may have destroyed a
    // later child.
    for (const Ref<Object>& child : parent.ChildRefs())
        if (child)
            action(*child);
}

Ref<Object> Util::DestroyAllChildren(const Ref<Object>& parent)
{
    if (parent)
        ForeachChild(*parent, &Object::Destroy);
    return parent;
}

bool Util::IsPointerOverUIObject(bool ignoreNonBlocking)
{
    return IsPointerOverLayer([&](int layer) { return !ignoreNonBlocking || layer != NON_BLOCKING_LAYER; });
}

bool Util::IsPointerOverBlockSwipeObject()
{
    return IsPointerOverLayer([](int layer) { return layer == BLOCK_SWIPE_LAYER; });
}

DeviceTypeChecker::DeviceType DeviceTypeChecker::GetDeviceType()
{
    constexpr float LARGEST_PHONE_INCHES = 6.5f;
    const Screen& screen = Screen::Get();
    const auto [shorter, longer] = std::minmax(screen.Width, screen.Height);
    // Either sign is enough. 2400 by 1080 is a phone by shape alone; 2048 by 1536 at 264 dpi
    // measures about 9.7 inches across and is a tablet.
    const bool isPhone = longer >= 2 * shorter || glm::length(screen.Size() / screen.Dpi) <= LARGEST_PHONE_INCHES;
    return isPhone ? DeviceType::Phone : DeviceType::Tablet;
}

// Inactive objects are included, so that they have the right alpha when shown later. Animation
// controllers keep an alpha of their own and must be told as well.
void Utils::SetAlpha(Object& object, float alpha)
{
    SetAlphaOfAll<SpriteRenderer>(object, alpha);
    SetAlphaOfAll<WorldText>(object, alpha);
    SetAlphaOfAll<Graphic>(object, alpha);
    for (const auto& controller : object.GetAllInChildren<AbstractAnimationController>(Inactive::Include))
        controller->SetAlpha(alpha);
}

void Utils::SetEnabled(Object& object, bool value, bool alpha, bool includeInactive)
{
    // Controls also work in scenes without the game.
    const FlatMaterials materials = Game::Exists() ? Game::BasePrefabs().Materials : FlatMaterials();
    // Refers into the local copy of the materials, so it must not outlive this call.
    const Look& disabled = alpha ? materials.DisableMaterialAlpha : materials.DisableMaterial;
    const Inactive inactive = includeInactive ? Inactive::Include : Inactive::Skip;
    SetLookOfAll<SpriteRenderer>(object, inactive, value ? materials.DefaultSpriteMaterial : disabled);
    // An image returns to an empty look, whereas sprites and skeletons have a default one among
    // the materials.
    SetLookOfAll<Image>(object, inactive, value ? Look() : disabled);
    SetLookOfAll<SkeletonGraphic>(object, inactive, value ? materials.DefaultSpineMaterial : disabled);
}

void Utils::ShowFloatingText(Object& parent, const std::string& text, bool fadeIn)
{
    const Ref<FloatingText> floating = Game::BasePrefabs().PrefabFloatingText->Instantiate<FloatingText>(&parent);
    floating->FadeIn = fadeIn;
    floating->SetText(text);
}

void Utils::ForceRebuildLayoutOnNextFrame(Object& rect)
{
    Schedule::AfterFrames(rect, 1, [&rect] { Layout::Rebuild(rect); });
}

Tween Utils::DOFade(Object& rect, float endAlpha, float duration, std::optional<float> startAlpha)
{
    CanvasGroup& group = rect.GetOrAdd<CanvasGroup>();
    // Set before the tween is made, so a given start value replaces the present alpha at once.
    // Without one the fade starts from the present alpha.
    group.Alpha = startAlpha.value_or(group.Alpha);
    return Tweens::Fade(group, endAlpha, duration);
}

}
