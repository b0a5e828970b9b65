#pragma once

#include "engine/render/Drawable.h"
#include "engine/render/Sprite.h"

namespace tillwave
{

/// A sprite in the world, centred on its object.
class SpriteRenderer : public Drawable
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

private:
    Asset<Sprite> sprite;
    Color color;
    Look look;
    std::optional<Vec2> size;
};

}
