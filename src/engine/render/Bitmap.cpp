/*
 * Converts between plain RGBA pixels and image files by way of SDL surfaces and memory streams.
 * Decoding loads a surface and copies it into a bitmap, while saving and resizing work on surfaces
 * that borrow a bitmap's pixels. Smart pointers release surfaces and streams, and a failed load
 * travels as a null surface until Copy turns it into an empty result.
 */
#include "engine/render/Bitmap.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include <SDL_image.h>

namespace tillwave
{
namespace
{

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
using Stream = std::unique_ptr<SDL_RWops, decltype(&SDL_RWclose)>;

Surface Own(SDL_Surface* surface)
{
    return {surface, &SDL_FreeSurface};
}

Stream ReadFrom(std::string_view bytes)
{
    // Borrows the bytes, which must outlive the stream. SDL gives null for zero bytes, so callers
    // check it.
    return {SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), &SDL_RWclose};
}

/// A surface over the bitmap's own pixels.
Surface View(const Bitmap& bitmap)
{
    return Own(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Pixel*>(bitmap.Pixels.data()), bitmap.Width, bitmap.Height,
                                                  32, bitmap.Width * 4, SDL_PIXELFORMAT_RGBA32));
}

std::optional<Bitmap> Copy(const Surface& source)
{
    // Loaded surfaces can have a palette or no alpha, so they are converted to the layout of Pixel
    // first.
    const Surface surface = Own(source ? SDL_ConvertSurfaceFormat(source.get(), SDL_PIXELFORMAT_RGBA32, 0) : nullptr);
    if (!surface || surface->w == 0 || surface->h == 0)
        return std::nullopt;

    Bitmap bitmap(surface->w, surface->h);
    // Row by row, because a surface may pad its rows: the pitch is in bytes and can exceed four
    // times the width.
    for (int y = 0; y < bitmap.Height; ++y)
        std::copy_n(static_cast<const Pixel*>(surface->pixels) + y * (surface->pitch / 4), bitmap.Width,
                    &bitmap.At(0, y));
    return bitmap;
}

}

// The width is widened before multiplying, so the product does not overflow an int.
Bitmap::Bitmap(int width, int height, Pixel fill)
    : Width(width), Height(height), Pixels(static_cast<std::size_t>(width) * height, fill)
{
}

std::optional<Bitmap> Bitmap::Decode(std::string_view bytes)
{
    const Stream stream = ReadFrom(bytes);
    // The 0 leaves closing to `stream`; otherwise it would be closed twice.
    return stream ? Copy(Own(IMG_Load_RW(stream.get(), 0))) : std::nullopt;
}

std::optional<Bitmap> Bitmap::FromSvg(std::string_view text, int width, int height)
{
    const Stream stream = ReadFrom(text);
    return stream ? Copy(Own(IMG_LoadSizedSVG_RW(stream.get(), width, height))) : std::nullopt;
}

std::string Bitmap::ToPng() const
{
    // Room for pixels that do not compress at all.
    std::string bytes(Pixels.size() * 5 + static_cast<std::size_t>(Height) + 1024, '\0');
    const Stream stream(SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size())), &SDL_RWclose);
    if (IMG_SavePNG_RW(View(*this).get(), stream.get(), 0) != 0)
        throw std::runtime_error(std::string("Cannot make a PNG: ") + SDL_GetError());
    // The stream's position is the number of bytes written, so this cuts off the unused room.
    bytes.resize(static_cast<std::size_t>(SDL_RWtell(stream.get())));
    return bytes;
}

// Halves repeatedly before the last stretch: 100 to 20 goes through 50 and 25. Halves round up, so
// each inner call is within the limit and stretches directly.
Bitmap Bitmap::Resized(int width, int height) const
{
    // Linear filtering skips pixels beyond a half.
    if (Width > 2 * width || Height > 2 * height)
        return Resized(std::max(width, (Width + 1) / 2), std::max(height, (Height + 1) / 2)).Resized(width, height);

    Bitmap resized(width, height);
    SDL_SoftStretchLinear(View(*this).get(), nullptr, View(resized).get(), nullptr);
    return resized;
}

}
