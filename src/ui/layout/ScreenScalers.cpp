/*
 * Sizes objects to the screen or to a camera's view. The two fitters share a base that measures
 * the content and turns a view's size into a scale; each works out its own view and writes the
 * result to `Target()`. They run again when `Game::OnScreenResize` fires, while the canvas scaler,
 * the camera scaler and the popup layout read their inputs in `OnUpdate`.
 */
#include "ui/layout/ScreenScalers.h"

#include "core/Game.h"
#include "engine/base/Screen.h"
#include "engine/canvas/Canvas.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "foundation/MathUtils.h"
#include "foundation/ObservableUtils.h"

#include <fmt/core.h>

namespace tillwave
{

namespace
{

const RegisterComponents<ScaleToFitScreen, ScaleToFitScreenAnyCam, FixedScreenScaler, OrthographicCamScaler,
                         BasePopupLayout, NotificationLayout>
    registered;

}

void ScreenFitter::Describe(Fields<ScreenFitter>& fields)
{
    fields.Add("target", &ScreenFitter::target);
    fields.Add("sizeCollider", &ScreenFitter::sizeCollider);
    fields.Add("keepAspectRatio", &ScreenFitter::KeepAspectRatio);
    fields.Add("expandWithAspect", &ScreenFitter::ExpandWithAspect);
}

// Multiplies the collider's size by the scales from its object up to the root, with 1 in place of
// the target's own, so that fitting again gives the same answer. A size of 4 under scales of 0.5,
// 3 (the target) and 2 comes to 4 * 0.5 * 1 * 2 = 4.
Vec2 ScreenFitter::ContentSize() const
{
    // A scale of 0, which an earlier fitting may have left, must not be divided by.
    Vec3 size = sizeCollider->Size();
    for (const Object* step = &sizeCollider->GetObject(); step; step = step->Parent())
        size *= step == &Target() ? Vec3(1) : glm::abs(step->LocalScale());
    return size;
}

Vec2 ScreenFitter::ScaleFor(Vec2 view) const
{
    return ExpandWithAspect ? MathUtils::GetScalesToFill(ContentSize(), view, KeepAspectRatio)
                            : MathUtils::GetScalesToFit(ContentSize(), view, KeepAspectRatio);
}

void ScaleToFitScreen::Describe(Fields<ScaleToFitScreen>& fields)
{
    fields.Inherit<ScreenFitter>();
    fields.Add("cam", &ScaleToFitScreen::cam);
}

void ScaleToFitScreen::OnCreated()
{
    // Taken before anything can change the flags, as `ChangedVal` compares against it.
    createdWith = {KeepAspectRatio, ExpandWithAspect};
    ObservableUtils::DoOnceWhenPredicateTrue(this, Game::Exists, [this] { InitOnce(); });
}

void ScaleToFitScreen::InitOnce()
{
    resized.Replace(Game::OnScreenResize().Add(this, [this] { OnScreenResize(); }));
    OnScreenResize();
}

void ScaleToFitScreen::OnScreenResize()
{
    const Ref<Camera> camera = cam ? cam : Camera::Main();
    if (!camera)
        return;
    // The orthographic size is half the view's height: 5 with an aspect of 1.6 gives a view 16
    // wide and 10 high.
    const float height = 2 * camera->OrthographicSize;
    Target().SetPosition({Vec2(camera->ViewportToWorld({0.5f, 0.5f, 0})), 0});
    Target().SetLocalScale({ScaleFor({height * camera->Aspect(), height}), 1});
}

void ScaleToFitScreenAnyCam::Describe(Fields<ScaleToFitScreenAnyCam>& fields)
{
    fields.Inherit<ScreenFitter>();
    fields.Add("addBorder", &ScaleToFitScreenAnyCam::addBorder);
}

void ScaleToFitScreenAnyCam::OnStarted()
{
    // Unlike `ScaleToFitScreen`, this does not wait for the game: without one it fits a single
    // time and follows no later change.
    if (Game::Exists())
        Game::OnScreenResize().Add(this, [this] { Resize(); });
    Resize();
}

ScaleToFitScreenAnyCam::ResizeBounds ScaleToFitScreenAnyCam::GetResizeBounds() const
{
    const Camera& camera = *Camera::Main();
    // The far corner less the near one, with only x and y kept, so the camera has to look along z.
    // `addBorder` then goes once onto each axis: 0.2 leaves 0.1 a side around centred content.
    const Vec2 view = camera.ViewportToWorld({1, 1, CAM_DIST}) - camera.ViewportToWorld({0, 0, CAM_DIST});
    return {ContentSize(), view + addBorder};
}

void ScaleToFitScreenAnyCam::Resize()
{
    const auto [content, needed] = GetResizeBounds();
    const Vec2 scale = ScaleFor(needed);
    Log::Debug(fmt::format("ScaleToFit {} resized, size collider: {} {}\nsizeTargetWorld: {} {}\n"
                           "scaleFactor: ({}, {}), camAspect: {}",
                           Name(), content.x, content.y, needed.x, needed.y, scale.x, scale.y, needed.x / needed.y));
    Target().SetLocalScale({scale, 1});
}

void FixedScreenScaler::CalculateScale(bool force)
{
    const Ref<Canvas> canvas = Canvas::RootOf(GetObject());
    const Ref<CanvasScaler> scaler = canvas ? canvas->Get<CanvasScaler>() : nullptr;
    if (!scaler)
        return;
    const Vec2 size = canvas->GetRect().Size();
    // The exchange stands first so that the size is stored even when forced. A canvas 1620 high
    // against a reference of 1080 gives a scale of 1.5; z stays as it was.
    if (std::exchange(previousSize, size) != size || force)
        GetObject().SetLocalScale({Vec2(size.y / scaler->ReferenceResolution.y), GetObject().LocalScale().z});
}

void OrthographicCamScaler::Describe(Fields<OrthographicCamScaler>& fields)
{
    fields.Add("targetCam", &OrthographicCamScaler::targetCam);
}

void OrthographicCamScaler::OnUpdate()
{
    if (targetCam)
        Get<Camera>()->OrthographicSize = targetCam->OrthographicSize;
}

void BasePopupLayout::Describe(Fields<BasePopupLayout>& fields)
{
    fields.Add("desiredWithd", &BasePopupLayout::desiredWithd);
    fields.Add("desiredHeight", &BasePopupLayout::desiredHeight);
    fields.Add("xMargins", &BasePopupLayout::xMargins);
    fields.Add("yMargins", &BasePopupLayout::yMargins);
}

void BasePopupLayout::OnUpdate()
{
    // Negative margins leave a gap: -50 on a screen 1000 wide allows 900.
    const Vec2 room = Screen::Get().Size() + 2.f * Vec2(xMargins, yMargins);
    GetRect().SetSizeDelta(glm::min(Vec2(desiredWithd, desiredHeight), room));
    GetRect().SetAnchoredPosition({0, yMargins});
}

}
