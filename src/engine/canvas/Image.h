#pragma once

#include "engine/canvas/Graphic.h"
#include "engine/canvas/Layout.h"
#include "engine/render/Sprite.h"

namespace tillwave
{

/// Which part of an image its fill amount shows.
enum class Fill
{
    None,
    FromLeft,
    FromRight,
    FromBottom,
    FromTop,

    /// Both start at the top.
    Clockwise,
    CounterClockwise
};

std::vector<std::string_view> EnumNames(Fill);

/// A sprite on a canvas, or a plain colour without one. A sprite with a border is sliced.
class Image : public Graphic, public LayoutSource
{
public:
    static void Describe(Fields<Image>& fields);

    const Asset<Sprite>& GetSprite() const { return sprite; }
    void SetSprite(Asset<Sprite> value);

    void SetPixelSize(float value) { pixelSize = value; }

    float FillAmount() const { return amount; }
    void SetFillAmount(float value) { amount = Clamp01(value); }

    void Draw(DrawList& list, float alpha) override;
    LayoutSize Measure(Axis axis) override;
    void SetAnimated(AnimatorName channel, float value) override;

    bool PreserveAspect = false;

private:
    bool IsSliced() const;

    Asset<Sprite> sprite;
    bool tiled = false;

    /// Canvas units to one of the sprite's pixels, in borders and tiles.
    float pixelSize = 1;
    Fill fill = Fill::None;
    float amount = 1;
};

}
