#pragma once

#include "engine/base/Math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/ext/vector_uint4_sized.hpp>

namespace tillwave
{

/// Red, green, blue and alpha.
using Pixel = glm::u8vec4;

/// From channels within 0..1.
inline Pixel ToPixel(Vec4 channels)
{
    return glm::clamp(channels, 0.0f, 1.0f) * 255.0f + 0.5f;
}

/// A picture in memory, top row first.
struct Bitmap
{
    int Width = 0;
    int Height = 0;
    std::vector<Pixel> Pixels;

    Bitmap() = default;
    Bitmap(int width, int height, Pixel fill = Pixel(0));

    /// Nothing unless the bytes are a PNG, JPEG or the like.
    static std::optional<Bitmap> Decode(std::string_view bytes);
    static std::optional<Bitmap> FromSvg(std::string_view text, int width, int height);

    std::string ToPng() const;
    Bitmap Resized(int width, int height) const;

    Pixel& At(int x, int y) { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
    Pixel At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

}
