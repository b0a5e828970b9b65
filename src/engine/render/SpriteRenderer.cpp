#include "engine/render/SpriteRenderer.h"

namespace tillwave
{
namespace
{

const RegisterComponents<SpriteRenderer> registered;

}

void SpriteRenderer::Describe(Fields<SpriteRenderer>& fields)
{
    fields.Inherit<Drawable>();
    fields.Add("sprite", &SpriteRenderer::sprite);
    fields.Add("color", &SpriteRenderer::color);
    fields.Add("look", &SpriteRenderer::look);
    fields.Add("size", &SpriteRenderer::size);
}

Vec2 SpriteRenderer::Size() const
{
    return size.value_or(sprite ? sprite->Size() / PIXELS_PER_UNIT : Vec2(0));
}

void SpriteRenderer::Draw(DrawList& list)
{
    if (!sprite)
        return;
    const Vec2 half = Size() / 2.0f;
    list.AddRect({-half, half}, color, sprite->RegionAt(list.PixelsPerUnit() * Size().x / sprite->Size().x), look);
}

}
