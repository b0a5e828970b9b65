#pragma once

#include "engine/canvas/UiRect.h"

/// Components that keep something sized to the screen.
namespace tillwave
{

class BoxCollider;
class Camera;

/// Scales flat content in the world, whose size a collider gives, to what a camera sees: once the game exists, and
/// whenever the screen changes.
class ScreenFitter : public Component
{
public:
    static void Describe(Fields<ScreenFitter>& fields);

    bool KeepAspectRatio = true;

    /// Covers the view instead of fitting inside it.
    bool ExpandWithAspect = true;

protected:
    /// Its own object unless another is set.
    Object& Target() const { return target ? *target : GetObject(); }

    /// At a scale of 1.
    Vec2 ContentSize() const;
    Vec2 ScaleFor(Vec2 view) const;

private:
    Ref<Object> target;
    Ref<BoxCollider> sizeCollider;
};

/// For an orthographic camera; it also centres the content.
class ScaleToFitScreen : public ScreenFitter
{
public:
    static void Describe(Fields<ScaleToFitScreen>& fields);

    void OnScreenResize();
    void InitOnce();

    /// Whether either flag differs from what it was created with.
    bool ChangedVal() const { return createdWith != std::pair(KeepAspectRatio, ExpandWithAspect); }

private:
    void OnCreated() override;

    /// The main camera unless set.
    Ref<Camera> cam;
    std::pair<bool, bool> createdWith;
    Subscription resized;
};

/// For the main camera, whatever its kind, with the content at `CAM_DIST`.
class ScaleToFitScreenAnyCam : public ScreenFitter
{
public:
    static constexpr float CAM_DIST = 10;

    struct ResizeBounds
    {
        Vec2 Collider;
        Vec2 WorldNeed;
    };

    static void Describe(Fields<ScaleToFitScreenAnyCam>& fields);

    void Resize();
    ResizeBounds GetResizeBounds() const;

private:
    void OnStarted() override;

    float addBorder = 0.2f;
};

/// Scales its object with the height of its canvas.
class FixedScreenScaler : public Component
{
public:
    void CalculateScale(bool force);

private:
    void OnCreated() override { CalculateScale(true); }
    void OnUpdate() override { CalculateScale(false); }

    Vec2 previousSize{0};
};

/// Keeps the camera beside it at another's orthographic size.
class OrthographicCamScaler : public Component
{
public:
    static void Describe(Fields<OrthographicCamScaler>& fields);

private:
    void OnUpdate() override;

    Ref<Camera> targetCam;
};

/// Gives its rectangle the desired size, but no more than the screen's pixels plus twice the margins.
class BasePopupLayout : public UiComponent
{
public:
    static void Describe(Fields<BasePopupLayout>& fields);

private:
    void OnUpdate() override;

    float desiredWithd = 0;
    float desiredHeight = 0;
    float xMargins = 0;
    float yMargins = 0;
};

class NotificationLayout : public BasePopupLayout
{
};

}
