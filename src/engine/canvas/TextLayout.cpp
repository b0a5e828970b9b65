/*
 * Turns a string into styled characters, breaks them into measured lines and computes the corners
 * at which each is drawn. The parse functions produce the characters, the constructor of
 * TextLayout fixes the lines and the size, and Place can then be called for different boxes
 * without breaking lines anew. The layout only refers to the characters and the font, so both must
 * outlive it. Line heights are counted downwards from the top of the text, and Place turns them
 * into coordinates that grow upwards.
 */
#include "engine/canvas/TextLayout.h"

#include "engine/base/Strings.h"

#include <algorithm>

namespace tillwave
{

namespace
{

constexpr float ITALIC_SLANT = 0.2f;

/// A line that is this much too long still fits, so that a text is not wrapped in the width it asked for.
constexpr float WIDTH_TOLERANCE = 0.01f;

bool IsBlank(char32_t code)
{
    return code == U' ' || code == U'\t' || code == U'\n' || code == U'\r';
}

/// The tags that are open while a text is read.
class OpenTags
{
public:
    /// False for what is not a tag.
    bool Apply(std::string_view tag)
    {
        // Bold and italic are switches, so one closing tag ends them however often they were
        // opened. Colours and sizes are stacks, and closing one brings back the one around it.
        if (tag == "b" || tag == "/b")
            bold = tag == "b";
        else if (tag == "i" || tag == "/i")
            italic = tag == "i";
        else if (tag == "/color")
            Pop(tints);
        else if (tag == "/size")
            Pop(scales);
        else if (tag.starts_with("color="))
            return Push(tints, Color::Parse(tag.substr(6)));
        else if (tag.starts_with("size=") && tag.ends_with('%'))
            return Push(scales, ScaleOf(tag.substr(5, tag.size() - 6)));
        else
            return false;
        return true;
    }

    StyledCharacter Style(char32_t code) const
    {
        // The innermost size counts alone: 80% within 50% is 0.8 and not 0.4.
        return {code, scales.empty() ? 1 : scales.back(), tints.empty() ? std::nullopt : std::optional(tints.back()),
                bold, italic};
    }

private:
    static std::optional<float> ScaleOf(std::string_view percent)
    {
        // The number is limited to 1..1000, so "80" gives 0.8 and "5000" gives 10. What is not a
        // number yields nothing, and the whole tag is then kept as text.
        const std::optional<int> number = Strings::Parse<int>(percent);
        return number ? std::optional(static_cast<float>(std::clamp(*number, 1, 1000)) / 100) : std::nullopt;
    }

    template <class T>
    static bool Push(std::vector<T>& stack, const std::optional<T>& value)
    {
        if (value)
            stack.push_back(*value);
        return value.has_value();
    }

    template <class T>
    static void Pop(std::vector<T>& stack)
    {
        // A closing tag with nothing open is still taken as a tag and does not show.
        if (!stack.empty())
            stack.pop_back();
    }

    std::vector<Color> tints;
    std::vector<float> scales;
    bool bold = false;
    bool italic = false;
};

}

std::vector<StyledCharacter> ParseRichText(std::string_view text)
{
    const std::u32string codes = Strings::ToCodePoints(text);
    std::vector<StyledCharacter> characters;
    OpenTags tags;
    for (std::size_t at = 0; at < codes.size(); ++at)
    {
        // A '<' without a later '>' leaves the tag empty, which Apply refuses, so the character
        // itself is kept.
        const std::size_t end = codes[at] == U'<' ? codes.find(U'>', at) : std::u32string::npos;
        const std::string tag =
            end == std::u32string::npos ? "" : Strings::FromCodePoints(codes.substr(at + 1, end - at - 1));
        // The line break carries the current style, so an empty line is as high as the size that
        // is open there.
        if (tag == "br")
            characters.push_back(tags.Style(U'\n'));
        if (tag == "br" || tags.Apply(tag))
            at = end;
        else
            characters.push_back(tags.Style(codes[at]));
    }
    return characters;
}

std::vector<StyledCharacter> ParsePlainText(std::string_view text)
{
    std::vector<StyledCharacter> characters;
    for (const char32_t code : Strings::ToCodePoints(text))
        characters.push_back({code});
    return characters;
}

TextLayout::TextLayout(const std::vector<StyledCharacter>& characters, const Font& font, float fontSize,
                       float lineSpacing, float maxWidth)
    : characters(characters), font(font), fontSize(fontSize)
{
    // EndOfLine returns an index beyond `begin` in every case, which is what makes this loop end.
    for (std::size_t begin = 0; begin < characters.size(); begin = lines.back().End)
        AddLine(begin, EndOfLine(begin, maxWidth + WIDTH_TOLERANCE), lineSpacing);
}

/// How far the pen moves for a character.
float TextLayout::Step(std::size_t index) const
{
    const StyledCharacter& character = characters[index];
    if (character.Code == U'\n' || character.Code == U'\r')
        return 0;
    // Kerning belongs to a pair, so the last character has none.
    const float kerning = index + 1 < characters.size() ? font.Kerning(character.Code, characters[index + 1].Code) : 0;
    return (font.Advance(character.Code) + kerning) * character.Scale * fontSize;
}

std::size_t TextLayout::EndOfLine(std::size_t begin, float maxWidth)
{
    std::size_t wordBegin = begin;
    float width = 0;
    for (std::size_t index = begin; index < characters.size(); ++index)
    {
        const char32_t code = characters[index].Code;
        if (code == U'\n')
            return index + 1;
        // With characters 10 wide and a limit of 35, "ab cd" passes the limit at 'c' and breaks
        // before it, at the last word's beginning. Blanks never cause a break; they hang over the
        // end.
        width += Step(index);
        if (IsBlank(code))
            wordBegin = index + 1;
        else if (width > maxWidth && index > begin)
        {
            // No blank was found in this line, so the word itself is cut before the character that
            // is too much. Requiring index > begin gives each line at least one character, even in
            // no width at all.
            breaksWords = breaksWords || wordBegin == begin;
            return wordBegin == begin ? index : wordBegin;
        }
    }
    return characters.size();
}

void TextLayout::AddLine(std::size_t begin, std::size_t end, float lineSpacing)
{
    Line line{begin, end};
    float pen = 0;
    float scale = 0;
    for (std::size_t index = begin; index < end; ++index)
    {
        pen += Step(index);
        scale = std::max(scale, characters[index].Scale);
        // Blanks at the end do not count, or centred and right-aligned lines would look shifted.
        if (!IsBlank(characters[index].Code))
            line.Width = pen;
    }
    // The largest character of the line sets its height.
    const float em = scale * fontSize;
    // Line spacing adds only between lines: 1.5 with a line height of 1.2 and an em of 20 puts 12
    // more above each line but the first.
    const float gap = lines.empty() ? 0 : (lineSpacing - 1) * font.LineHeight() * em;
    line.Baseline = size.y + gap + font.Ascent() * em;
    size = {std::max(size.x, line.Width), line.Baseline + font.Descent() * em};
    lines.push_back(line);
}

std::vector<GlyphQuad> TextLayout::Place(const Rect& box, Alignment alignment, Color color) const
{
    const Vec2 share = ShareOf(alignment);
    // This is the height of the text's upper edge: a text 40 high in a box of 0..100, centred, has
    // it at 30 + 40 = 70.
    const float top = box.Min.y + (box.Height() - size.y) * share.y + size.y;
    std::vector<GlyphQuad> quads;
    quads.reserve(characters.size());
    for (const Line& line : lines)
    {
        Vec2 pen(box.Min.x + (box.Width() - line.Width) * share.x, top - line.Baseline);
        for (std::size_t index = line.Begin; index < line.End; ++index)
        {
            const StyledCharacter& character = characters[index];
            // Blanks get a quad as well, only an invisible one, so quads and characters share
            // their indices.
            const Rect ink = IsBlank(character.Code) ? Rect() : font.Bounds(character.Code);
            const auto at = [&](float x, float y) {
                // The slant grows with the height above the baseline, so an italic character keeps
                // its foot in place.
                return pen + Vec2(character.Italic ? x + y * ITALIC_SLANT : x, y) * character.Scale * fontSize;
            };
            const Color tint = character.Tint.value_or(color);
            quads.push_back({character,
                             ink.Width() > 0 && ink.Height() > 0,
                             pen.y,
                             {at(ink.Min.x, ink.Min.y), at(ink.Min.x, ink.Max.y), at(ink.Max.x, ink.Max.y),
                              at(ink.Max.x, ink.Min.y)},
                             {tint, tint, tint, tint}});
            // The pen must advance by the same Step that measured the line, or the alignment would
            // not match its width.
            pen.x += Step(index);
        }
    }
    return quads;
}

}
