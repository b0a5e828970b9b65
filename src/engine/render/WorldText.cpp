/*
 * Draws a line of text glyph by glyph, centred on its object. Widths are summed in ems, and `Em`
 * gives the object units to an em, fewer when the text would pass `maxWidth`. `Size` and `Draw`
 * measure the same way, so they agree on the scale.
 */
#include "engine/render/WorldText.h"

namespace tillwave
{
namespace
{

const RegisterComponents<WorldText> registered;

float WidthInEms(const Font& face, const std::u32string& characters)
{
    float width = 0;
    for (const char32_t character : characters)
        width += face.Advance(character);
    return width;
}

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

Vec2 WorldText::Size() const
{
    const Asset<Font> face = Face();
    const float width = WidthInEms(*face, Strings::ToCodePoints(text));
    return (Vec2(width, face->Ascent() - face->Descent()) + 2 * outline) * Em(width);
}

void WorldText::Draw(DrawList& list)
{
    const Asset<Font> face = Face();
    const std::u32string characters = Strings::ToCodePoints(text);
    const float width = WidthInEms(*face, characters);
    // At size 0.4 and `maxWidth` 2, a text of 10 ems would take 4 units, so the em becomes 0.2.
    const float em = Em(width);
    const float pixelsPerEm = em * list.PixelsPerUnit();

    const auto write = [&](Color tint, float thickness) {
        Vec2 pen = Vec2(-width, face->Descent() - face->Ascent()) / 2.0f;
        for (const char32_t character : characters)
        {
            // The glyph is asked for at its size on screen, while pen and quad stay in ems until
            // the rectangle is added.
            const Glyph glyph = face->GlyphAt(character, pixelsPerEm, thickness);
            list.AddRect({(pen + glyph.Quad.Min) * em, (pen + glyph.Quad.Max) * em}, tint, glyph.Picture);
            pen.x += face->Advance(character);
        }
    };
    // Multiplying the alphas lets the outline fade along with the text.
    if (outline > 0)
        write(outlineColor.WithAlpha(outlineColor.A * color.A), outline);
    write(color, 0);
}

}
