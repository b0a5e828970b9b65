#pragma once

#include "engine/assets/Assets.h"
#include "engine/render/Atlas.h"

namespace tillwave
{

struct Glyph
{
    /// From the pen's place on the baseline, y up; without an area for a blank.
    Rect Quad;
    Region Picture;
};

/// A typeface with its fallbacks. All lengths are in ems: multiply by the font size. They do not depend on the size at
/// which glyphs are painted, so text can be laid out without painting any.
class Font
{
public:
    /// The JSON file lists font files, the preferred one first.
    static Asset<Font> Load(const std::string& key);
    static Asset<Font> Default();

    ~Font();

    /// Above and below the baseline, both positive, and centred on the capitals.
    float Ascent() const;
    float Descent() const;
    float LineHeight() const { return Ascent() + Descent(); }

    bool Has(char32_t character) const;
    float Advance(char32_t character) const;
    float Kerning(char32_t left, char32_t right) const;

    /// The box around the character's ink.
    Rect Bounds(char32_t character) const;

    /// White, for drawing with `pixelsPerEm`. With an `outline` it is that much fatter all round: draw those of a whole
    /// text first, then the plain ones over them.
    Glyph GlyphAt(char32_t character, float pixelsPerEm, float outline = 0) const;

private:
    struct Faces;

    explicit Font(std::unique_ptr<Faces> faces);

    std::unique_ptr<Faces> faces;
};

}
