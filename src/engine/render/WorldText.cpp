#include "engine/render/WorldText.h"

namespace tillwave
{
namespace
{

const RegisterComponents<WorldText> registered;

}

void WorldText::Describe(Fields<WorldText>& fields)
{
    fields.Inherit<Drawable>();
    fields.Add("text", &WorldText::text);
    fields.Add("font", &WorldText::font);
    fields.Add("size", &WorldText::size);
    fields.Add("maxWidth", &WorldText::maxWidth);
    fields.Add("color", &WorldText::color);
    fields.Add("outline", &WorldText::outline);
    fields.Add("outlineColor", &WorldText::outlineColor);
}

void WorldText::Draw(DrawList& list)
{
    const Asset<Font> face = font ? font : Font::Default();
    const std::u32string characters = Strings::ToCodePoints(text);

    float width = 0;
    for (const char32_t character : characters)
        width += face->Advance(character);
    const float em = maxWidth > 0 && width * size > maxWidth ? maxWidth / width : size;
    const float pixelsPerEm = em * list.PixelsPerUnit();

    const auto write = [&](Color tint, float thickness) {
        Vec2 pen = Vec2(-width, face->Descent() - face->Ascent()) / 2.0f;
        for (const char32_t character : characters)
        {
            const Glyph glyph = face->GlyphAt(character, pixelsPerEm, thickness);
            list.AddRect({(pen + glyph.Quad.Min) * em, (pen + glyph.Quad.Max) * em}, tint, glyph.Picture);
            pen.x += face->Advance(character);
        }
    };
    if (outline > 0)
        write(outlineColor.WithAlpha(outlineColor.A * color.A), outline);
    write(color, 0);
}

}
