#pragma once

#include "engine/assets/Assets.h"
#include "engine/render/Atlas.h"

namespace tillwave
{

/// A picture to draw: an SVG file, which is sharp at any size, or a PNG.
class Sprite
{
public:
    static Asset<Sprite> Load(const std::string& key);

    /// Null unless the bytes are a PNG, JPEG or the like.
    static Asset<Sprite> FromBytes(std::string_view bytes, std::string name = {});
    static Asset<Sprite> FromBitmap(Bitmap bitmap, std::string name = {});

    /// Throws `ContentError` for text without an `<svg>` of some size.
    static Asset<Sprite> FromSvg(std::string text, std::string name = {});

    /// Its key, if it has one.
    const std::string& Name() const { return name; }

    /// In its own pixels.
    Vec2 Size() const { return size; }

    /// What does not stretch when it is sliced: left, bottom, right, top. The `<svg>` gives it as `data-border`, with
    /// these four numbers or one for all.
    Vec4 Border() const { return border; }

    /// For drawing it with `scale` screen pixels to each of its own.
    Region RegionAt(float scale) const;

    Bitmap ToBitmap() const;

private:
    static constexpr float MAX_SVG_SIZE = 1400;

    Bitmap Paint(glm::ivec2 pixels) const;

    std::string name;
    Vec2 size{0};
    Vec4 border{0};
    std::string svg;
    Bitmap bitmap;
    std::uint32_t source = Atlas::Get().NewSource();
};

}
