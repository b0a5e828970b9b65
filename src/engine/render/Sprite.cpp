/*
 * Loads pictures from SVG or PNG and paints them at the size they are needed. A sprite holds
 * either SVG text or a bitmap, and an empty `svg` marks the second kind. RegionAt turns a scale
 * into a pixel size and calls Paint only when the atlas has no such variant yet; ToBitmap paints
 * at the sprite's own size without the atlas.
 */
#include "engine/render/Sprite.h"

#include <algorithm>

#include <fmt/core.h>

namespace tillwave
{
namespace
{

/// The numbers in an attribute of the `<svg>` element; none when it is missing or holds something else.
std::vector<float> RootAttribute(std::string_view svg, const std::string& attribute)
{
    const std::size_t start = std::min(svg.find("<svg"), svg.size());
    // Line breaks become spaces so that the space in `lead` matches at the start of a line too.
    // That space also keeps "width" from matching inside "stroke-width".
    const std::string tag =
        Strings::ReplaceAll(std::string(svg.substr(start, svg.find('>', start) - start)), "\n", " ");
    const std::string lead = " " + attribute + "=\"";
    const std::size_t found = tag.find(lead);
    if (found == std::string::npos)
        return {};

    const std::size_t from = found + lead.size();
    std::vector<float> numbers;
    for (const std::string& piece : Strings::Split(tag.substr(from, tag.find('"', from) - from), ' '))
        if (const std::optional<float> number = Strings::Parse<float>(piece))
            numbers.push_back(*number);
    return numbers;
}

// Width and height win over the view box; "0 0 24 16" gives 24 by 16. A zero size makes FromSvg
// throw.
Vec2 SvgSize(std::string_view svg)
{
    const std::vector<float> width = RootAttribute(svg, "width");
    const std::vector<float> height = RootAttribute(svg, "height");
    if (!width.empty() && !height.empty())
        return {width[0], height[0]};
    const std::vector<float> box = RootAttribute(svg, "viewBox");
    return box.size() == 4 ? Vec2(box[2], box[3]) : Vec2(0);
}

/// The picture made to fill `pixels` exactly: keeping its shape would leave the last row or column half clear.
std::string Stretched(std::string svg, Vec2 size, glm::ivec2 pixels)
{
    std::string attributes = fmt::format(R"( width="{}" height="{}" preserveAspectRatio="none")", pixels.x, pixels.y);
    // Without a view box the drawing would keep its old scale inside the new size.
    if (RootAttribute(svg, "viewBox").empty())
        attributes += fmt::format(R"( viewBox="0 0 {} {}")", size.x, size.y);

    // Of two attributes with one name, the rasteriser takes the later.
    return svg.insert(svg.rfind('"', svg.find('>', svg.find("<svg"))) + 1, attributes);
}

// Four numbers are taken in order; with any other count the first serves for all sides, and none
// means 0.
Vec4 SvgBorder(std::string_view svg)
{
    const std::vector<float> sides = RootAttribute(svg, "data-border");
    if (sides.size() == 4)
        return {sides[0], sides[1], sides[2], sides[3]};
    return Vec4(sides.empty() ? 0 : sides[0]);
}

}

// An SVG wins over a PNG with the same key. Neither gives null, but a PNG that cannot be decoded
// throws.
Asset<Sprite> Sprite::Load(const std::string& key)
{
    if (std::optional<std::string> text = Content::Read(key + ".svg"))
        return FromSvg(std::move(*text), key);

    const std::optional<std::string> bytes = Content::Read(key + ".png");
    if (!bytes)
        return nullptr;
    if (Asset<Sprite> sprite = FromBytes(*bytes, key))
        return sprite;
    throw ContentError(key + ".png", "not a picture");
}

Asset<Sprite> Sprite::FromBytes(std::string_view bytes, std::string name)
{
    std::optional<Bitmap> bitmap = Bitmap::Decode(bytes);
    return bitmap ? FromBitmap(std::move(*bitmap), std::move(name)) : nullptr;
}

Asset<Sprite> Sprite::FromBitmap(Bitmap bitmap, std::string name)
{
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    sprite->size = {bitmap.Width, bitmap.Height};
    sprite->bitmap = std::move(bitmap);
    return sprite;
}

Asset<Sprite> Sprite::FromSvg(std::string text, std::string name)
{
    auto sprite = std::make_shared<Sprite>();
    sprite->size = SvgSize(text);
    // Written as a negation so that NaN is refused as well.
    if (!(sprite->size.x > 0 && sprite->size.y > 0))
        throw ContentError(name + ".svg", "the <svg> has no width and height");
    sprite->name = std::move(name);
    sprite->border = SvgBorder(text);
    // Moved last, because the size and border are read from the text.
    sprite->svg = std::move(text);
    return sprite;
}

Region Sprite::RegionAt(float scale) const
{
    // Twice as coarse as the atlas's steps, so that a picture that grows or pulses is not painted at every one.
    const float longest = std::max(size.x, size.y);
    // The scale is raised until the longest side has 16 pixels: at 64 long, 0.1 becomes 0.25. Odd
    // steps then go up to the next even one, 5 to 6.
    const int step = (Atlas::StepFor(std::max(scale, 16 / longest)) + 1) & ~1;
    // A bitmap is not enlarged past its own pixels, while an SVG can be painted larger.
    const float limit = svg.empty() ? std::min(1.0f, Atlas::MAX_PICTURE_SIZE / longest) : MAX_SVG_SIZE / longest;
    const Vec2 wanted = glm::round(size * std::min(Atlas::ScaleOf(step), limit));
    const glm::ivec2 pixels = glm::max(wanted, Vec2(1));

    Atlas& atlas = Atlas::Get();
    // The proportions are fixed, so the longer side is enough to tell sizes apart.
    const auto variant = static_cast<std::uint64_t>(std::max(pixels.x, pixels.y));
    const Region* known = atlas.Find(source, variant);
    return known ? *known : atlas.Add(source, variant, Paint(pixels));
}

Bitmap Sprite::ToBitmap() const
{
    // Rounded up so that a fractional size such as 24.5 gets 25 pixels.
    return Paint(glm::ceil(size));
}

Bitmap Sprite::Paint(glm::ivec2 pixels) const
{
    // An SVG that yields no bitmap is replaced by one of a single pixel.
    if (!svg.empty())
        return Bitmap::FromSvg(Stretched(svg, size, pixels), pixels.x, pixels.y).value_or(Bitmap(1, 1));
    return pixels == glm::ivec2(size) ? bitmap : bitmap.Resized(pixels.x, pixels.y);
}

}
