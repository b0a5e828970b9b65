/*
 * Scales, sizes or anchors one rectangle by the measure of another. The fill and fit scalers and
 * the text anchors work again on each update, so what they set on an object overrides earlier
 * changes to it. The content scaler runs at creation and when its own rectangle is resized, the
 * image anchors when SetupAnchors is called. Those with a target do nothing while it is missing.
 */
#include "ui/layout/RectScalers.h"

#include "engine/async/Schedule.h"
#include "engine/canvas/LayoutGroups.h"
#include "foundation/MathUtils.h"

namespace tillwave
{

namespace
{

const RegisterComponents<RectScalerToFill, RectScalerToFit, RectScalerToFillWithMinZone, ContentSizeScaler,
                         TextSmartAnchors, ImageAnchorsScaler, LayoutElementWithMaxValuesNew, FixContentSize>
    registered;

constexpr float NUDGE_DELAY = 0.2f;
constexpr float NUDGE = 0.0001f;

}

void RectScalerToFill::Describe(Fields<RectScalerToFill>& fields)
{
    fields.Add("target", &RectScalerToFill::target);
}

void RectScalerToFill::ScaleToFill()
{
    if (target)
        GetObject().SetLocalScale({MathUtils::GetScalesToFill(GetRect().Size(), target->Size(), true), 1});
}

void RectScalerToFit::Describe(Fields<RectScalerToFit>& fields)
{
    fields.Add("target", &RectScalerToFit::target);
}

void RectScalerToFit::ScaleToFit()
{
    if (target)
        GetObject().SetLocalScale({MathUtils::GetScalesToFit(GetRect().Size(), target->Size(), true), 1});
}

void RectScalerToFillWithMinZone::Describe(Fields<RectScalerToFillWithMinZone>& fields)
{
    fields.Add("self", &RectScalerToFillWithMinZone::self);
    fields.Add("selfMax", &RectScalerToFillWithMinZone::selfMax);
    fields.Add("target", &RectScalerToFillWithMinZone::target);
}

void RectScalerToFillWithMinZone::ScaleToFill()
{
    if (!selfMax || !target)
        return;
    const UiRect& scaled = self ? *self : GetRect();
    const Vec2 scale = MathUtils::GetScalesToFillWithMinZone(scaled.Size(), selfMax->Size(), target->Size());
    scaled.GetObject().SetLocalScale({scale, 1});
}

void ContentSizeScaler::Describe(Fields<ContentSizeScaler>& fields)
{
    fields.Add("center", &ContentSizeScaler::center);
    fields.Add("target", &ContentSizeScaler::target);
}

void ContentSizeScaler::OnCreated()
{
    GetRect().Resized.Add(this, [this] { Validate(); });
    Validate();
}

void ContentSizeScaler::Validate(UiRect& newTarget)
{
    target = newTarget;
    Validate();
}

void ContentSizeScaler::Validate()
{
    if (!target)
        return;
    // With both anchors at one point the size delta is the whole size, so scaling it sizes the
    // target itself. A 200 by 100 target in a 100 by 100 rectangle becomes 100 by 50, and the next
    // run starts from that.
    target->SetAnchors(center, center);
    target->SetPivot(center);

    // A size of nothing would lose the shape for good.
    const Vec2 fitted = target->SizeDelta() * MathUtils::GetScalesToFit(target->SizeDelta(), GetRect().Size(), true);
    if (fitted.x > 0 && fitted.y > 0)
        target->SetSizeDelta(fitted);
}

void TextSmartAnchors::Describe(Fields<TextSmartAnchors>& fields)
{
    fields.Add("anchorToSquare", &TextSmartAnchors::anchorToSquare);
    fields.Add("parent", &TextSmartAnchors::parent);
    fields.Add("self", &TextSmartAnchors::self);
    fields.Add("anchorMin", &TextSmartAnchors::anchorMin);
    fields.Add("anchorMax", &TextSmartAnchors::anchorMax);
}

void TextSmartAnchors::SetScales()
{
    if (!parent)
        return;
    UiRect& rect = self ? *self : GetRect();
    rect.GetObject().SetParent(&parent->GetObject());
    rect.GetObject().SetLocalScale(1);
    rect.SetAnchors(anchorMin, anchorMax);

    // The shift runs along the longer side and is negative: a parent of 300 by 100 gives (-100,
    // 0), one of 100 by 300 gives (0, -100). Equal offsets move the rectangle without changing its
    // size.
    const float excess = anchorToSquare ? (parent->Size().x - parent->Size().y) / 2 : 0;
    const Vec2 shift = excess > 0 ? Vec2(-excess, 0) : Vec2(0, excess);
    rect.SetOffsets(shift, shift);
}

void ImageAnchorsScaler::Describe(Fields<ImageAnchorsScaler>& fields)
{
    fields.Add("includeSelf", &ImageAnchorsScaler::includeSelf);
}

void ImageAnchorsScaler::SetupAnchors()
{
    for (const Ref<UiRect>& rect : GetAllInChildren<UiRect>())
        if (includeSelf || &rect->GetObject() != &GetObject())
            SetupRect(*rect);
}

void ImageAnchorsScaler::SetupRect(UiRect& rect)
{
    const Ref<UiRect> parent = rect.ParentRect();
    if (!parent || parent->Size().x == 0 || parent->Size().y == 0)
        return;
    // In a parent 200 wide whose own rectangle starts at -100, a child at 0 spanning -20 to 20 has
    // its origin at 100, so its anchors are 80 / 200 = 0.4 and 120 / 200 = 0.6. With zero offsets
    // the anchors alone then give the edges.
    const Vec2 origin = Vec2(rect.GetObject().LocalPosition()) - parent->LocalRect().Min;
    rect.SetAnchors((origin + rect.LocalRect().Min) / parent->Size(), (origin + rect.LocalRect().Max) / parent->Size());
    rect.SetOffsets(Vec2(0), Vec2(0));
}

void LayoutElementWithMaxValuesNew::Describe(Fields<LayoutElementWithMaxValuesNew>& fields)
{
    fields.Inherit<LayoutElement>();
    fields.Add("maxWidth", &LayoutElementWithMaxValuesNew::maxWidth);
    fields.Add("maxHeight", &LayoutElementWithMaxValuesNew::maxHeight);
    fields.Add("ignoreOnGettingPreferedSize", &LayoutElementWithMaxValuesNew::ignoreOnGettingPreferedSize);
}

LayoutSize LayoutElementWithMaxValuesNew::Measure(Axis axis)
{
    LayoutSize size = LayoutElement::Measure(axis);
    if (axis == HORIZONTAL && maxWidth)
        size.Preferred = std::min(size.Preferred, *maxWidth);
    // A negative preferred height means none is set, so the limit stands in: with a limit of 80,
    // -1 and 120 both become 80 and 50 stays. The minimum is not capped.
    if (axis == VERTICAL && maxHeight)
        size.Preferred = size.Preferred < 0 ? *maxHeight : std::min(size.Preferred, *maxHeight);
    return size;
}

int LayoutElementWithMaxValuesNew::LayoutPriority() const
{
    return ignoreOnGettingPreferedSize ? -1 : LayoutElement::LayoutPriority();
}

void FixContentSize::Fix()
{
    // Both calls are tied to `fixing`, which OnDisabled renews, so they do not outlive the
    // activation. Each changes the spacing by a hair, since it takes a new value to have the
    // column laid out again.
    for (const float delay : {NUDGE_DELAY, 2 * NUDGE_DELAY})
        Schedule::After(fixing, delay, [this] {
            if (const Ref<ColumnLayout> column = Get<ColumnLayout>())
                column->SetSpacing(column->Spacing() + NUDGE);
        });
}

Ref<UiRect> RectFitter::FitRectTransformScale(const Ref<UiRect>& target, const Ref<UiRect>& constraints, float border)
{
    if (!target || !constraints)
        return target;
    const Vec2 whole = constraints->Size();
    // The border comes off the width and the height once each, and only where that side is larger,
    // so the room stays above zero: 100 by 8 with a border of 10 leaves 90 by 8.
    const Vec2 room = whole - border * Vec2(whole.x > border, whole.y > border);
    const Vec2 scale = MathUtils::GetScalesToFit(target->Size(), room, true);
    target->GetObject().SetLocalScale({scale, 0});
    target->GetObject().SetLocalPosition({target->Size() * (target->Pivot() - 0.5f), 0});
    return target;
}

UiRect& RectTransformUtils::SetupAnchors(UiRect& target, Object& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 size)
{
    // Anchors are fractions of the parent, so the parent is set first. `size` is a size delta:
    // with the anchors apart, it adds to the span between them.
    target.GetObject().SetParent(&parent, Keep::LocalPose);
    target.SetAnchors(anchorMin, anchorMax);
    target.SetSizeDelta(size);
    return target;
}

}
