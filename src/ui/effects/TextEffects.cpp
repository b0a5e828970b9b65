/*
 * Reshapes and recolours the quads of a label's characters while its text stays as it is. A warp
 * rebuilds the quads, measures a span through the subclass, and then lifts and turns each
 * character along the curve. The two warps differ in that span and in when they look for changes.
 * The colour effect needs no change to react to, as it paints every corner each frame from a
 * moving gradient. Both rest on KeysAround(), which finds the keys to mix between.
 */
#include "ui/effects/TextEffects.h"

#include "core/assets/AssetsManager.h"
#include "engine/async/Schedule.h"
#include "engine/canvas/Label.h"

#include <algorithm>

namespace tillwave
{

namespace
{

const RegisterComponents<WarpTextUpdate, WarpTextUpdate2, TextColorEvalute> registered;

/// The step along a curve over which its slope is taken.
constexpr float SLOPE_STEP = 0.0001f;
// In seconds. At 60 frames a second, the routine skips the frame after a warp and may warp again
// in the one after that.
constexpr double REST_AFTER_WARP = 0.025;

/// How far each corner of a character is ahead in the gradient, which slants the shine.
constexpr std::array CORNER_LEADS{0.f, 0.15f, 0.1f, 0.f};

/// The keys on both sides of `time`, which are one and the same beyond the ends.
template <class Key, class TimeOf>
std::pair<Key, Key> KeysAround(const std::vector<Key>& keys, float time, TimeOf timeOf)
{
    // Needs at least one key and keys in order of time. A time that falls exactly on a key takes
    // it as the first of the pair: with keys at 0, 0.25 and 0.5, the time 0.25 gives those at 0.25
    // and 0.5.
    const auto after = std::ranges::upper_bound(keys, time, {}, timeOf);
    return {after == keys.begin() ? *after : *(after - 1), after == keys.end() ? keys.back() : *after};
}

}

float FloatCurve::Evaluate(float time) const
{
    if (Keys.empty())
        return 0;
    const auto [from, to] = KeysAround(Keys, time, [](Vec2 key) { return key.x; });
    // Smoothstep flattens the curve at each key. Between (0, 0) and (0.25, 2), the time 0.0625 is
    // a quarter of the way, which smoothstep turns into 0.15625, and so the value is 0.3125.
    return Mix(from.y, to.y, glm::smoothstep(0.f, 1.f, InverseLerp(from.x, to.x, time)));
}

void Gradient::Key::Describe(Fields<Key>& fields)
{
    fields.Add("time", &Key::Time);
    fields.Add("color", &Key::Color);
}

Color Gradient::Evaluate(float time) const
{
    if (Keys.empty())
        return WHITE;
    const auto [from, to] = KeysAround(Keys, time, &Key::Time);
    return Mix(from.Color, to.Color, InverseLerp(from.Time, to.Time, time));
}

void TextWarp::Describe(Fields<TextWarp>& fields)
{
    fields.Set<std::vector<Vec2>>("vertexCurve",
                                  [](TextWarp& warp, std::vector<Vec2> keys) { warp.VertexCurve = {std::move(keys)}; });
    fields.Add("curveScale", &TextWarp::CurveScale);
}

void TextWarp::OnEnabled()
{
    label = Get<Label>();
    // Makes NeedsWarp() true at the next check, so the warp is applied again after an activation
    // even if nothing else changed.
    if (label)
        label->MarkChanged();
}

bool TextWarp::NeedsWarp() const
{
    // The second key counts by its value alone; its time is not compared.
    return label && (label->IsChanged() || CurveScale != oldCurveScale || SecondKey() != oldSecondKey);
}

void TextWarp::UpdateWarp()
{
    if (!label)
        return;
    oldCurveScale = CurveScale;
    oldSecondKey = SecondKey();
    // Comes before Span(), which in WarpTextUpdate measures these same quads.
    std::vector<GlyphQuad>& quads = label->RebuildQuads();
    const Vec2 span = Span();
    const float width = span.y - span.x;
    // Also covers a text without visible characters, for which WarpTextUpdate::Span() returns its
    // limits the wrong way round.
    if (width <= 0)
        return;

    for (GlyphQuad& quad : quads)
    {
        // The point on the baseline under the character's centre, which is lifted and around which
        // the character turns.
        const Vec2 middle((quad.Corners[0].x + quad.Corners[2].x) / 2, quad.Baseline);
        const float along = (middle.x - span.x) / width;
        const float lift = VertexCurve.Evaluate(along) * CurveScale;
        const float rise = VertexCurve.Evaluate(along + SLOPE_STEP) * CurveScale - lift;
        // The curve's direction in the label's units: one unit of curve time is the whole width
        // across and the slope upwards. With a width of 200 and a slope of 40 this is (200, 40), a
        // turn of about 11 degrees.
        const Vec2 right = glm::normalize(Vec2(width, rise / SLOPE_STEP));
        // The columns are the new right and the new up, both of length 1, so characters turn
        // without being stretched.
        const glm::mat2 turn(right, Vec2(-right.y, right.x));
        for (Vec2& corner : quad.Corners)
            corner = middle + Vec2(0, lift) + turn * (corner - middle);
    }
}

Subscription WarpTextUpdate::WarpText()
{
    return Schedule::EachFrame(this, [this, restsUntil = 0.0]() mutable {
        if (Time::Now() < restsUntil || !NeedsWarp())
            return;
        UpdateWarp();
        restsUntil = Time::Now() + REST_AFTER_WARP;
    });
}

void WarpTextUpdate::OnUpdate()
{
    if (NeedsWarp())
        UpdateWarp();
}

Vec2 WarpTextUpdate::Span() const
{
    // Starts inside out, so that the first visible character sets both ends. Invisible ones are
    // left out and do not widen the span.
    Vec2 span(std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest());
    for (const GlyphQuad& quad : label->Quads())
        if (quad.Visible)
            span = {std::min(span.x, quad.Corners[0].x), std::max(span.y, quad.Corners[2].x)};
    return span;
}

void WarpTextUpdate2::Describe(Fields<WarpTextUpdate2>& fields)
{
    fields.Inherit<TextWarp>();
    fields.Add("forceUpdate", &WarpTextUpdate2::ForceUpdate);
}

bool WarpTextUpdate2::IsTextChanged()
{
    // Stores the current text and compares the former one with it. A call from elsewhere therefore
    // uses up the change before OnLateUpdate() can see it.
    return label && std::exchange(wasTextValue, label->Text()) != label->Text();
}

void WarpTextUpdate2::OnLateUpdate()
{
    // IsTextChanged() stands first because it has to run every frame to keep the remembered text
    // current; behind ForceUpdate it would be skipped.
    if (IsTextChanged() || ForceUpdate || NeedsWarp())
        UpdateWarp();
}

Vec2 WarpTextUpdate2::Span() const
{
    // Independent of the text, so the curve stays in place when the text grows. Characters beyond
    // the rectangle get the value of the nearest end key.
    const Rect rect = GetRect().LocalRect();
    return {rect.Min.x, rect.Max.x};
}

void TextColorEvalute::Describe(Fields<TextColorEvalute>& fields)
{
    fields.Add("target", &TextColorEvalute::target);
    fields.Set<std::vector<Gradient::Key>>(
        "colorGradient", [](TextColorEvalute& effect, auto keys) { effect.ColorGradient = {std::move(keys)}; });
    fields.Add("timeMultiplier", &TextColorEvalute::TimeMultiplier);
    fields.Add("evalute", &TextColorEvalute::evalute);
}

void TextColorEvalute::OnCreated()
{
    if (!target)
        target = Get<Label>();
}

void TextColorEvalute::OnUpdate()
{
    // The remainder is taken as a double, before the cast, so the shine does not get jerky as the
    // time grows.
    const auto phase = static_cast<float>(std::fmod(Time::Now() * TimeMultiplier, 1));
    for (GlyphQuad& quad : target->Quads())
        for (std::size_t corner = 0; corner < quad.Corners.size(); ++corner)
            quad.Colors[corner] =
                ColorGradient.Evaluate(glm::fract(phase + quad.Corners[corner].x * evalute + CORNER_LEADS[corner]));
}

void TextColorEvalute::OnDisabled()
{
    // Has the label renew its quads, which still carry the last painted colours.
    if (target)
        target->MarkChanged();
}

const Gradient& TextUtils::GoldenGradient()
{
    // The same gold at both ends hides the seam where the gradient wraps from 1 to 0.
    static const Gradient golden{{{0.4f, {0.93f, 1, 0}}, {0.55f, WHITE}, {0.7f, {0.93f, 1, 0}}}};
    return golden;
}

Promise<> TextUtils::MakeGoldenShineText(Label& label)
{
    // A repeated call reuses the component that is already there.
    label.GetObject().GetOrAdd<TextColorEvalute>().ColorGradient = GoldenGradient();
    return AssetsManager::Loader()
        .LoadAndCache<TextStyle>("Fonts/white_red")
        .Then([target = Ref(label)](const Asset<TextStyle>& style) {
            // The label may be gone when the style arrives, and a style that failed to load leaves
            // the current one in place.
            if (target && style)
                target->SetStyle(*style);
        });
}

void TextUtils::RemoveGoldenShineText(Label& label)
{
    if (const Ref<TextColorEvalute> shine = label.Get<TextColorEvalute>())
        shine->DestroyComponent();
}

}
