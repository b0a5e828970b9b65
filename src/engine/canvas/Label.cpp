/*
 * Parses, lays out and draws text, keeping the result of each stage until something it depends on
 * changes. Setters drop what they make stale: new text discards the parsed characters and the
 * quads, a new colour just the quads. Quads lays the text out again when needed, at the size that
 * FittingSize finds, and Draw then paints the quads in up to three passes from back to front.
 * TextReveal uses the same quads to count the characters it types.
 */
#include "engine/canvas/Label.h"

#include <algorithm>

namespace tillwave
{

namespace
{

const RegisterComponents<Label, TextReveal> registered;

constexpr float UNLIMITED = std::numeric_limits<float>::infinity();

/// In ems, all round.
constexpr float BOLD_WEIGHT = 0.025f;

/// One of the layers that a text is drawn in.
struct Pass
{
    // In ems, while the offset is in canvas units.
    float Outline = 0;
    Vec2 Offset{0};

    /// The quads' own colours without it.
    std::optional<Color> Paint;
    float Alpha = 1;
};

/// The painted glyph is larger than its ink, so it is laid over the quad in proportion.
void AddGlyph(DrawList& list, const GlyphQuad& quad, const Rect& ink, const Glyph& glyph, const Pass& pass,
              const Look& look)
{
    const Vec2 right = quad.Corners[3] - quad.Corners[0];
    const Vec2 up = quad.Corners[1] - quad.Corners[0];
    std::array<DrawVertex, 4> vertices{{{.Share{0, 0}}, {.Share{0, 1}}, {.Share{1, 1}}, {.Share{1, 0}}}};
    for (std::size_t corner = 0; corner < vertices.size(); ++corner)
    {
        DrawVertex& vertex = vertices[corner];
        // Says where the painted corner lies in relation to the ink, with 0 and 1 at the ink's
        // edges. If the ink spans 0 to 1 and the painted glyph -0.1 to 1.1, the vertices land a
        // tenth of the quad's width outside it. Going along `right` and `up` keeps this true for
        // quads that were turned or stretched.
        const Vec2 within = (glyph.Quad.Min + glyph.Quad.Size() * vertex.Share - ink.Min) / ink.Size();
        vertex.Position = quad.Corners[0] + right * within.x + up * within.y + pass.Offset;
        vertex.Tint = pass.Paint.value_or(quad.Colors[corner]);
        vertex.Tint.A *= pass.Alpha;
    }
    list.AddQuad(vertices, glyph.Picture, look);
}

}

void TextStyle::Describe(Fields<TextStyle>& fields)
{
    fields.Add("outline", &TextStyle::Outline);
    fields.Add("outlineColor", &TextStyle::OutlineColor);
    fields.Add("shadow", &TextStyle::Shadow);
    fields.Add("shadowColor", &TextStyle::ShadowColor);
}

Asset<TextStyle> TextStyle::Load(const std::string& key)
{
    const std::string file = key + ".json";
    // A missing file gives null, which the label's "style" field turns into the default style.
    return Content::Find(file) ? std::make_shared<TextStyle>(Content::ReadRecord<TextStyle>(file)) : nullptr;
}

void Label::Describe(Fields<Label>& fields)
{
    fields.Inherit<Graphic>();
    fields.Add("text", &Label::text);
    fields.Add("font", &Label::font);
    fields.Add("size", &Label::fontSize);
    fields.Add("minSize", &Label::minSize);
    fields.Add("align", &Label::alignment);
    fields.Add("wrap", &Label::wrap);
    fields.Add("rich", &Label::rich);
    fields.Add("lineSpacing", &Label::lineSpacing);
    // The style is copied into the label, so the single fields below change this label and not the
    // shared asset.
    fields.Set<Asset<TextStyle>>(
        "style", [](Label& label, const Asset<TextStyle>& shared) { label.style = shared ? *shared : TextStyle(); });
    fields.Set<float>("outline", [](Label& label, float value) { label.style.Outline = value; });
    fields.Set<Color>("outlineColor", [](Label& label, Color value) { label.style.OutlineColor = value; });
    fields.Set<Vec2>("shadow", [](Label& label, Vec2 value) { label.style.Shadow = value; });
    fields.Set<Color>("shadowColor", [](Label& label, Color value) { label.style.ShadowColor = value; });
}

void Label::SetText(std::string value)
{
    if (value == text)
        return;
    text = std::move(value);
    Invalidate();
}

void Label::SetRich(bool value)
{
    if (std::exchange(rich, value) != value)
        Invalidate();
}

void Label::SetColor(Color value)
{
    // The quads are built at full alpha and Draw applies the real one, so fading needs no new
    // layout and keeps changes made to the quads. The comparison needs the old colour and so comes
    // before the base call.
    if (value.WithAlpha(1) != GetColor().WithAlpha(1))
        MarkChanged();
    Graphic::SetColor(value);
}

void Label::Invalidate()
{
    characters.reset();
    MarkChanged();
    Layout::MarkDirty(GetObject());
}

const Font& Label::GetFont()
{
    if (!font)
        font = Font::Default();
    return *font;
}

TextLayout Label::LayOut(float size, float maxWidth)
{
    if (!characters)
        characters = rich ? ParseRichText(text) : ParsePlainText(text);
    return {*characters, GetFont(), size, lineSpacing, wrap ? maxWidth : UNLIMITED};
}

float Label::FittingSize()
{
    const Vec2 room = GetRect().Size();
    // Half a unit of slack is allowed, and a size that would break a word in two does not fit.
    const auto fits = [&](float size) {
        const TextLayout layout = LayOut(size, room.x);
        return !layout.BreaksWords() && glm::all(glm::lessThanEqual(layout.Size(), room + 0.5f));
    };
    if (!minSize || *minSize >= fontSize || fits(fontSize))
        return fontSize;

    // Halves the range until it is at most 0.5 wide, laying the text out at each step: from 20 to
    // 40 that takes six layouts. `small` is the largest size found to fit, or the minimum, which
    // is returned even if the text does not fit at it.
    float small = *minSize;
    for (float large = fontSize; large - small > 0.5f;)
    {
        const float middle = (small + large) / 2;
        (fits(middle) ? small : large) = middle;
    }
    return small;
}

Vec2 Label::TextSize()
{
    return LayOut(FittingSize(), GetRect().Size().x).Size();
}

bool Label::IsChanged() const
{
    // An empty `quadsBox` differs from any rectangle, so MarkChanged and a resized rectangle both
    // show up here.
    return quadsBox != GetRect().LocalRect();
}

std::vector<GlyphQuad>& Label::Quads()
{
    return IsChanged() ? RebuildQuads() : quads;
}

std::vector<GlyphQuad>& Label::RebuildQuads()
{
    quadsBox = GetRect().LocalRect();
    drawnSize = FittingSize();
    // This overwrites any changes that callers made to the old quads.
    quads = LayOut(drawnSize, quadsBox->Width()).Place(*quadsBox, alignment, GetColor().WithAlpha(1));
    return quads;
}

void Label::Draw(DrawList& list, float alpha)
{
    const float opacity = Alpha() * alpha;
    if (opacity <= 0 || text.empty())
        return;

    // This has to come before `drawnSize` and `font` are used, since building the quads sets both.
    const std::span<const GlyphQuad> all = Quads();
    const float pixelsPerEm = drawnSize * list.PixelsPerUnit();
    const Look look = GetLook();
    const auto draw = [&](const Pass& pass) {
        for (const GlyphQuad& quad : all.first(std::min(all.size(), MaxVisibleCharacters)))
        {
            if (!quad.Visible)
                continue;
            const StyledCharacter& character = quad.Character;
            const Glyph glyph = font->GlyphAt(character.Code, pixelsPerEm * character.Scale,
                                              pass.Outline + (character.Bold ? BOLD_WEIGHT : 0));
            AddGlyph(list, quad, font->Bounds(character.Code), glyph, pass, look);
        }
    };

    // What lies behind the letters fades sooner, or it would show through them.
    const float behind = opacity * opacity;
    // The shadow is as thick as the outlined letters, and its offset grows with the text: 0.05 ems
    // at size 40 is 2 units. At an opacity of 0.5 it is drawn at 0.25.
    if (style.Shadow != Vec2(0))
        draw({style.Outline, style.Shadow * drawnSize, style.ShadowColor.value_or(style.OutlineColor), behind});
    if (style.Outline > 0)
        draw({style.Outline, Vec2(0), style.OutlineColor, behind});
    draw({.Alpha = opacity});
}

LayoutSize Label::Measure(Axis axis)
{
    // Asks for the full font size, not the shrunken one. The height is measured at the rectangle's
    // present width, so the width has to be settled first.
    return {.Preferred = LayOut(fontSize, axis == HORIZONTAL ? UNLIMITED : GetRect().Size().x).Size()[axis]};
}

void TextReveal::Describe(Fields<TextReveal>& fields)
{
    fields.Add("charactersPerSecond", &TextReveal::charactersPerSecond);
}

void TextReveal::ShowText(std::string text)
{
    // The object must have a Label beside this component.
    const Ref<Label> label = Get<Label>();
    label->SetText(std::move(text));
    label->MaxVisibleCharacters = 0;
    const auto count = static_cast<float>(label->Quads().size());
    const auto show = [label, count](float progress) {
        // 60 characters at 30 a second take two seconds, and halfway through 30 of them show. At
        // the end the limit is lifted altogether, so that a longer text set later is not cut off.
        label->MaxVisibleCharacters =
            progress < 1 ? static_cast<std::size_t>(count * progress) : std::numeric_limits<std::size_t>::max();
    };
    typing.Replace(Tween(label, count / charactersPerSecond, show).SetEase(Ease::Linear));
}

}
