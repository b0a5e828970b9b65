#pragma once

#include "engine/animation/Animator.h"
#include "engine/render/Drawable.h"
#include "engine/render/Sprite.h"

namespace tillwave
{

/// A sprite in the world, centred on its object. Clips can drive its "alpha" and its "fill".
class SpriteRenderer : public Drawable, public IAnimatable
{
public:
    /// Of a sprite that is given no size.
    static constexpr float PIXELS_PER_UNIT = 100;

    static void Describe(Fields<SpriteRenderer>& fields);

    const Asset<Sprite>& GetSprite() const { return sprite; }
    void SetSprite(Asset<Sprite> value) { sprite = std::move(value); }

    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }

    const Look& GetLook() const { return look; }
    void SetLook(const Look& value) { look = value; }

    /// Before the object's scale.
    Vec2 Size() const;
    void SetSize(Vec2 value) { size = value; }

    void Draw(DrawList& list) override;
    void SetAnimated(AnimatorName channel, float value) override;

private:
    Asset<Sprite> sprite;
    Color color;
    Look look;
    std::optional<Vec2> size;

    /// The share that shows: from the bottom up, or clockwise from the top when `radial`.
    float fill = 1;
    bool radial = false;
};

}
