/*
 * Measures characters and paints their glyphs with FreeType. Measuring works in the font's own
 * units, scaled to ems, and is cached per character, so layout paints nothing. `GlyphAt` paints a
 * character when the atlas lacks it at the wanted size and outline, and remembers its quad beside
 * it. Both caches live in `Faces`, so even the const methods of `Font` may change them.
 */
#include "engine/render/Font.h"

#include "engine/base/Process.h"

#include <algorithm>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

namespace tillwave
{
namespace
{

constexpr float LINE_HEIGHT = 1.2f;
// Sizes outside these limits are painted at the limit and stretched when drawn.
constexpr float MIN_PIXELS_PER_EM = 8;
constexpr float MAX_PIXELS_PER_EM = 256;

/// FreeType counts in 64ths of a pixel.
constexpr float SUBPIXELS = 64;

struct FontFile
{
    std::vector<std::string> Files;
    // Extra boldness in ems, given to the first font that loads but not to its fallbacks.
    float Weight = 0;

    static void Describe(Fields<FontFile>& fields)
    {
        fields.Add("files", &FontFile::Files);
        fields.Add("weight", &FontFile::Weight);
    }
};

struct Character
{
    FT_Face Face = nullptr;
    // 0 is the font's glyph for a missing character.
    FT_UInt Index = 0;
    float Weight = 0;
    float Advance = 0;
    Rect Bounds;
};

/// The glyph in white with a clear margin, and where its bottom left corner lies, in pixels.
std::pair<Bitmap, Vec2> Paint(FT_Library library, const Character& character, float pixelsPerEm, float outline)
{
    // At 32 pixels per em, 0.05 em is 102.4 subpixels, rounded to 102.
    const auto subpixels = [&](float ems) { return std::lround(ems * pixelsPerEm * SUBPIXELS); };
    FT_Glyph glyph = nullptr;
    // At 72 dots per inch a point is a pixel, so the size is given directly in pixels per em.
    FT_Set_Char_Size(character.Face, 0, subpixels(1), 72, 72);
    // Without hinting the shape keeps the proportions that `Measure` reads.
    if (FT_Load_Glyph(character.Face, character.Index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        return {Bitmap(1, 1), Vec2(0)};
    // This changes the face's own outline, so it must come before `FT_Get_Glyph` copies it.
    FT_Outline_Embolden(&character.Face->glyph->outline, subpixels(character.Weight));
    FT_Get_Glyph(character.Face->glyph, &glyph);

    if (FT_Stroker stroker = nullptr; outline > 0 && FT_Stroker_New(library, &stroker) == 0)
    {
        FT_Stroker_Set(stroker, subpixels(outline), FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        // Takes the outer border only, which makes the glyph a fatter filled shape, and frees the
        // glyph it replaces.
        FT_Glyph_StrokeBorder(&glyph, stroker, false, true);
        FT_Stroker_Done(stroker);
    }

    std::pair<Bitmap, Vec2> painted{Bitmap(1, 1), Vec2(0)};
    // On success the bitmap takes the place of the outline in `glyph`, which is what allows the
    // cast. Either way one glyph is left to free at the end.
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, true) == 0)
    {
        const auto& rendered = *reinterpret_cast<FT_BitmapGlyph>(glyph);
        const glm::ivec2 size(rendered.bitmap.width, rendered.bitmap.rows);
        // One pixel is added on each side, so the corner moves out by one. FreeType gives the top
        // row's height: with top 20 and 24 rows the bottom is at -4, and with the margin at -5.
        painted = {Bitmap(size.x + 2, size.y + 2), Vec2(rendered.left - 1, rendered.top - size.y - 1)};
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                painted.first.At(x + 1, y + 1) = {255, 255, 255, rendered.bitmap.buffer[y * rendered.bitmap.pitch + x]};
    }
    FT_Done_Glyph(glyph);
    return painted;
}

}

struct Font::Faces
{
    Faces() { FT_Init_FreeType(&Library); }
    // This also frees the faces opened from the library.
    ~Faces() { FT_Done_FreeType(Library); }
    Faces(const Faces&) = delete;
    Faces& operator=(const Faces&) = delete;

    const Character& Find(char32_t code)
    {
        // References into an `unordered_map` outlive later insertions, so `Kerning` can hold two
        // of them at once.
        const auto [entry, isNew] = Characters.try_emplace(code);
        if (isNew)
            entry->second = Measure(code);
        return entry->second;
    }

    Character Measure(char32_t code) const
    {
        // An index of 0 means the face lacks the character, so the first face that has it wins.
        const auto holder = std::ranges::find_if(All, [&](FT_Face face) { return FT_Get_Char_Index(face, code); });
        // When no face has it, the first one supplies its missing glyph, and `Has` answers false.
        const FT_Face face = holder == All.end() ? All.front() : *holder;
        Character character{face, FT_Get_Char_Index(face, code), face == All.front() ? Weight : 0};
        if (FT_Load_Glyph(face, character.Index, FT_LOAD_NO_SCALE) != 0)
            return character;

        const FT_Glyph_Metrics& metrics = face->glyph->metrics;
        const float em = face->units_per_EM;
        // The bearing is the height of the top edge, so the bottom is that less the height: 700 -
        // 710 in an em of 1000 is -0.01.
        const Vec2 corner = Vec2(metrics.horiBearingX, metrics.horiBearingY - metrics.height) / em;
        // A weight of 0.04 widens the ink by 0.04 but the advance by only 0.02.
        character.Advance = static_cast<float>(metrics.horiAdvance) / em + character.Weight / 2;
        // A blank keeps bounds without an area, by which `GlyphAt` knows it has nothing to paint.
        if (metrics.width > 0)
            character.Bounds = {corner, corner + Vec2(metrics.width, metrics.height) / em + character.Weight};
        return character;
    }

    FT_Library Library = nullptr;
    std::vector<FT_Face> All;
    float Weight = 0;
    std::unordered_map<char32_t, Character> Characters;
    // Where each painted variant lies, in ems, under the same key as its picture in the atlas.
    std::unordered_map<std::uint64_t, Rect> Quads;
    std::uint32_t Source = Atlas::Get().NewSource();
};

Font::Font(std::unique_ptr<Faces> faces) : faces(std::move(faces)) {}

Font::~Font() = default;

Asset<Font> Font::Load(const std::string& key)
{
    const std::string file = key + ".json";
    if (!Content::Find(file))
        return nullptr;

    const auto description = Content::ReadRecord<FontFile>(file);
    auto faces = std::make_unique<Faces>();
    faces->Weight = description.Weight;
    // Fonts that cannot be opened are skipped, and the order of the rest stays the order of
    // preference.
    for (const std::string& path : description.Files)
        if (FT_Face face = nullptr; FT_New_Face(faces->Library, path.c_str(), 0, &face) == 0)
            faces->All.push_back(face);
    if (faces->All.empty())
        throw ContentError(file, "files: none of the fonts is installed");
    return Asset<Font>(new Font(std::move(faces)));
}

Asset<Font> Font::Default()
{
    struct Held
    {
        Asset<Font> Loaded = Assets::Load<Font>("Fonts/default");
    };

    const Asset<Font>& font = Process::Get<Held>().Loaded;
    if (!font)
        throw ContentError("Fonts/default.json", "cannot be loaded");
    return font;
}

float Font::Ascent() const
{
    // Leaves equal space above a capital and below the baseline. If H is 0.7 high, the ascent is
    // 0.95 and the descent 0.25, with 0.25 left over the H.
    return (LINE_HEIGHT + Bounds(U'H').Max.y) / 2;
}

float Font::Descent() const
{
    return LINE_HEIGHT - Ascent();
}

bool Font::Has(char32_t character) const
{
    return faces->Find(character).Index != 0;
}

float Font::Advance(char32_t character) const
{
    return faces->Find(character).Advance;
}

float Font::Kerning(char32_t left, char32_t right) const
{
    const Character& first = faces->Find(left);
    const Character& second = faces->Find(right);
    FT_Vector kerning{};
    // Glyph indices mean nothing in another face, so a pair from two fonts has no kerning.
    if (first.Face == second.Face)
        FT_Get_Kerning(first.Face, first.Index, second.Index, FT_KERNING_UNSCALED, &kerning);
    return static_cast<float>(kerning.x) / first.Face->units_per_EM;
}

Rect Font::Bounds(char32_t character) const
{
    return faces->Find(character).Bounds;
}

Glyph Font::GlyphAt(char32_t code, float pixelsPerEm, float outline) const
{
    const Character& character = faces->Find(code);
    if (character.Bounds.Width() == 0)
        return {};

    const int step = Atlas::StepFor(std::clamp(pixelsPerEm, MIN_PIXELS_PER_EM, MAX_PIXELS_PER_EM));
    // The outline is rounded before painting as well as for the key, so that one key stands for
    // one picture.
    const int hundredths = RoundToInt(Clamp01(outline) * 100);
    // The character takes the upper 32 bits, the step starts at bit 8 and the outline, at most
    // 100, fits below it. Step 5 with an outline of 0.08 gives 5 * 256 + 8 = 1288 in the lower
    // half.
    const std::uint64_t variant = std::uint64_t{code} << 32 | static_cast<std::uint64_t>(step << 8 | hundredths);

    Atlas& atlas = Atlas::Get();
    if (const Region* known = atlas.Find(faces->Source, variant))
        return {faces->Quads[variant], *known};

    const float scale = Atlas::ScaleOf(step);
    const auto [picture, corner] = Paint(faces->Library, character, scale, static_cast<float>(hundredths) / 100);
    // Divided by the scale it was painted at, not the size asked for. The clear margin is part of
    // the quad, as it is of the picture.
    const Rect quad{corner / scale, (corner + Vec2(picture.Width, picture.Height)) / scale};
    return {faces->Quads[variant] = quad, atlas.Add(faces->Source, variant, picture)};
}

}
