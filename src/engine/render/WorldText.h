#pragma once

#include "engine/render/Drawable.h"
#include "engine/render/Font.h"

namespace tillwave
{

/// One line of plain text in the world, centred on its object: a price, a sign, a distance.
class WorldText : public Drawable
{
public:
    static void Describe(Fields<WorldText>& fields);

    const std::string& Text() const { return text; }
    void SetText(std::string value) { text = std::move(value); }

    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }

    /// How wide and high it is drawn with its outline, in its object's units.
    Vec2 Size() const;

    void Draw(DrawList& list) override;

private:
    Asset<Font> Face() const { return font ? font : Font::Default(); }

    /// Its size, or less for a text wider than `maxWidth` ems of it.
    float Em(float width) const { return maxWidth > 0 && width * size > maxWidth ? maxWidth / width : size; }

    std::string text;
    Asset<Font> font;
    float size = 0.4f;

    /// A longer text is made smaller; 0 for no limit.
    float maxWidth = 0;
    Color color;

    /// In ems.
    float outline = 0;
    Color outlineColor = BLACK;
};

}
