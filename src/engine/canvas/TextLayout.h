#pragma once

#include "engine/canvas/UiRect.h"
#include "engine/render/Font.h"

#include <array>
#include <string>
#include <vector>

namespace tillwave
{

/// A character of a text, with what its tags said about it.
struct StyledCharacter
{
    char32_t Code = 0;

    /// Times the text's size.
    float Scale = 1;
    std::optional<Color> Tint;
    bool Bold = false;
    bool Italic = false;
};

/// Understands `<color=#rrggbb>`, `<size=80%>`, `<b>`, `<i>`, their closing tags and `<br>`; anything else is text.
std::vector<StyledCharacter> ParseRichText(std::string_view text);
std::vector<StyledCharacter> ParsePlainText(std::string_view text);

/// A character where it is drawn. Effects may move the corners and change their colours.
struct GlyphQuad
{
    StyledCharacter Character;

    /// False for blanks.
    bool Visible = false;
    float Baseline = 0;

    /// Around the ink: bottom left, top left, top right, bottom right.
    std::array<Vec2, 4> Corners;
    std::array<Color, 4> Colors;
};

/// A text broken into lines at one font size.
class TextLayout
{
public:
    /// Breaks between words where a line would be longer than `maxWidth`, and within a word that fits no line.
    TextLayout(const std::vector<StyledCharacter>& characters, const Font& font, float fontSize, float lineSpacing,
               float maxWidth);

    Vec2 Size() const { return size; }
    bool BreaksWords() const { return breaksWords; }

    std::vector<GlyphQuad> Place(const Rect& box, Alignment alignment, Color color) const;

private:
    struct Line
    {
        std::size_t Begin = 0;
        std::size_t End = 0;
        float Width = 0;

        /// Down from the top of the text.
        float Baseline = 0;
    };

    float Step(std::size_t index) const;
    std::size_t EndOfLine(std::size_t begin, float maxWidth);
    void AddLine(std::size_t begin, std::size_t end, float lineSpacing);

    const std::vector<StyledCharacter>& characters;
    const Font& font;
    float fontSize;
    std::vector<Line> lines;
    Vec2 size{0};
    bool breaksWords = false;
};

}
