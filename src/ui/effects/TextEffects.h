#pragma once

#include "engine/async/Promise.h"
#include "engine/canvas/UiRect.h"

/// Effects that change how the label beside them is drawn, but not its text.
namespace tillwave
{

class Label;

/// A smooth curve that is level at each of its keys, and beyond its ends.
struct FloatCurve
{
    /// `[time, value]`, in order of time.
    std::vector<Vec2> Keys;

    float Evaluate(float time) const;
    bool operator==(const FloatCurve&) const = default;
};

struct Gradient
{
    struct Key
    {
        float Time = 0;
        tillwave::Color Color;

        using OnlyRead = void;
        static void Describe(Fields<Key>& fields);
    };

    /// In order of time.
    std::vector<Key> Keys;

    /// White without keys.
    Color Evaluate(float time) const;
};

/// Bends a line of text along a curve, whose times from 0 to 1 run across a span.
class TextWarp : public UiComponent
{
public:
    static void Describe(Fields<TextWarp>& fields);

    void UpdateWarp();

    FloatCurve VertexCurve;

    /// The label's units to one of the curve's.
    float CurveScale = 1;

protected:
    explicit TextWarp(FloatCurve curve) : VertexCurve(std::move(curve)) {}

    void OnEnabled() override;

    /// Of the curve's keys only the second is watched.
    bool NeedsWarp() const;

    /// The least and the greatest x.
    virtual Vec2 Span() const = 0;

    Ref<Label> label;

private:
    float SecondKey() const { return VertexCurve.Keys.size() > 1 ? VertexCurve.Keys[1].y : 0; }

    float oldCurveScale = 0;
    float oldSecondKey = 0;
};

/// The curve spans the text itself.
class WarpTextUpdate : public TextWarp
{
public:
    WarpTextUpdate() : TextWarp({{{0, 0}, {0.25f, 2}, {0.5f, 0}, {0.75f, 2}, {1, 0}}}) {}

    /// Also watches for changes from a routine, which goes on while the component is disabled and rests briefly after
    /// each warp.
    Subscription WarpText();

private:
    void OnUpdate() override;
    Vec2 Span() const override;
};

/// The curve spans the rectangle, and changes made late in a frame are seen too.
class WarpTextUpdate2 : public TextWarp
{
public:
    WarpTextUpdate2() : TextWarp({{{0, 1}, {0.5f, 0}, {1, 1}}}) {}

    static void Describe(Fields<WarpTextUpdate2>& fields);

    /// Since the last call.
    bool IsTextChanged();

    bool ForceUpdate = false;

private:
    void OnLateUpdate() override;
    Vec2 Span() const override;

    std::string wasTextValue;
};

/// Runs a gradient across the characters.
class TextColorEvalute : public Component
{
public:
    static void Describe(Fields<TextColorEvalute>& fields);

    Gradient ColorGradient;
    float TimeMultiplier = 0.85f;

private:
    void OnCreated() override;
    void OnUpdate() override;
    void OnDisabled() override;

    /// The one beside it unless set.
    Ref<Label> target;

    /// How far along the gradient one unit to the right is.
    float evalute = -0.001f;
};

namespace TextUtils
{

const Gradient& GoldenGradient();

/// The shimmer starts at once; the promise resolves when the label has its golden style too.
Promise<> MakeGoldenShineText(Label& label);

/// The style stays.
void RemoveGoldenShineText(Label& label);

}

}
