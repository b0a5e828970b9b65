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

    void Draw(DrawList& list) override;

private:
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
