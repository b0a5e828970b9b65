#pragma once

#include "engine/canvas/Layout.h"

/// Components that keep a rectangle sized to another.
namespace tillwave
{

/// Scales its object, keeping its shape, until its rectangle covers the target's.
class RectScalerToFill : public UiComponent
{
public:
    static void Describe(Fields<RectScalerToFill>& fields);

    void ScaleToFill();

private:
    void OnUpdate() override { ScaleToFill(); }

    Ref<UiRect> target;
};

/// Scales its object, keeping its shape, until its rectangle just fits the target's.
class RectScalerToFit : public UiComponent
{
public:
    static void Describe(Fields<RectScalerToFit>& fields);

    void ScaleToFit();

private:
    void OnUpdate() override { ScaleToFit(); }

    Ref<UiRect> target;
};

/// Fits `self` into the target, but no smaller than lets `selfMax` cover it.
class RectScalerToFillWithMinZone : public UiComponent
{
public:
    static void Describe(Fields<RectScalerToFillWithMinZone>& fields);

    void ScaleToFill();

private:
    void OnUpdate() override { ScaleToFill(); }

    /// Its own rectangle unless set.
    Ref<UiRect> self;
    Ref<UiRect> selfMax;
    Ref<UiRect> target;
};

/// Makes the target the largest rectangle of its shape inside this one.
class ContentSizeScaler : public UiComponent
{
public:
    static void Describe(Fields<ContentSizeScaler>& fields);

    void Validate();
    void Validate(UiRect& newTarget);

private:
    void OnCreated() override;

    Vec2 center{0.5f};
    Ref<UiRect> target;
};

/// Ties a rectangle to anchors in a parent, shifted by half the difference of the parent's sides for `anchorToSquare`.
class TextSmartAnchors : public UiComponent
{
public:
    static void Describe(Fields<TextSmartAnchors>& fields);

    void SetScales();

private:
    void OnUpdate() override { SetScales(); }

    bool anchorToSquare = true;
    Ref<UiRect> parent;

    /// Its own rectangle unless set.
    Ref<UiRect> self;
    Vec2 anchorMin{0};
    Vec2 anchorMax{0};
};

/// Turns the places of the rectangles below it into anchors, so that they stretch with their parents from then on.
class ImageAnchorsScaler : public Component
{
public:
    static void Describe(Fields<ImageAnchorsScaler>& fields);

    void SetupAnchors();
    static void SetupRect(UiRect& rect);

private:
    bool includeSelf = false;
};

/// A layout element whose preferred size has an upper limit.
class LayoutElementWithMaxValuesNew : public LayoutElement
{
public:
    static void Describe(Fields<LayoutElementWithMaxValuesNew>& fields);

    LayoutSize Measure(Axis axis) override;
    int LayoutPriority() const override;

private:
    std::optional<float> maxWidth;

    /// Also what it prefers when no height is set.
    std::optional<float> maxHeight;
    bool ignoreOnGettingPreferedSize = false;
};

/// Has the column beside it laid out again, twice, shortly after each activation.
class FixContentSize : public Component
{
public:
    void Fix();

private:
    void OnEnabled() override { Fix(); }
    void OnDisabled() override { fixing.RenewLifetime(); }

    Lifetime fixing;
};

namespace RectFitter
{

/// Scales the target, keeping its shape, to fit `constraints` less `border`, and offsets it by its pivot.
/// Nothing happens when either is missing.
Ref<UiRect> FitRectTransformScale(const Ref<UiRect>& target, const Ref<UiRect>& constraints, float border);

}

namespace RectTransformUtils
{

UiRect& SetupAnchors(UiRect& target, Object& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 size);

}

}
