#pragma once

#include "engine/async/Tween.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/Layout.h"
#include "engine/canvas/TextLayout.h"

#include <limits>

namespace tillwave
{

/// What is drawn around and behind the letters, with lengths in ems. It can be a JSON file of its own.
struct TextStyle
{
    float Outline = 0;
    Color OutlineColor = BLACK;

    /// The offset of a copy behind the text, in the outline's colour unless it has its own.
    Vec2 Shadow{0};
    std::optional<Color> ShadowColor;

    static void Describe(Fields<TextStyle>& fields);
    static Asset<TextStyle> Load(const std::string& key);
};

/// Rich text on a canvas. It is laid out only when it is drawn or somebody asks for its size or its glyphs.
class Label : public Graphic, public LayoutSource
{
public:
    Label() { TakesHits = false; }

    static void Describe(Fields<Label>& fields);

    const std::string& Text() const { return text; }
    void SetText(std::string value);

    const TextStyle& Style() const { return style; }
    void SetStyle(const TextStyle& value) { style = value; }

    void SetRich(bool value);
    void SetColor(Color value) override;

    /// What the text takes up in the rectangle as that is now, after wrapping and shrinking.
    Vec2 TextSize();

    /// One for each character, in the object's space. Changes to them last until the text is laid out again.
    std::vector<GlyphQuad>& Quads();
    std::vector<GlyphQuad>& RebuildQuads();

    /// Whether the quads are out of date.
    bool IsChanged() const;
    void MarkChanged() { quadsBox.reset(); }

    void Draw(DrawList& list, float alpha) override;
    LayoutSize Measure(Axis axis) override;

    /// Only so many characters are drawn.
    std::size_t MaxVisibleCharacters = std::numeric_limits<std::size_t>::max();

private:
    void Invalidate();
    const Font& GetFont();
    TextLayout LayOut(float size, float maxWidth);
    float FittingSize();

    std::string text;
    Asset<Font> font;
    float fontSize = 40;

    /// The least size to which it shrinks to fit its rectangle.
    std::optional<float> minSize;
    Alignment alignment = Alignment::Center;
    bool wrap = false;
    bool rich = true;
    float lineSpacing = 1;
    TextStyle style;

    std::optional<std::vector<StyledCharacter>> characters;
    std::vector<GlyphQuad> quads;
    std::optional<Rect> quadsBox;
    float drawnSize = 0;
};

/// Types a text into the label beside it, a character at a time.
class TextReveal : public Component
{
public:
    static void Describe(Fields<TextReveal>& fields);

    void ShowText(std::string text);

private:
    float charactersPerSecond = 30;
    Tween typing;
};

}
