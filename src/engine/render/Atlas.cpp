/*
 * Packs pictures into square pages, in rows called shelves, and remembers where each one went by
 * source and variant. A caller that finds nothing adds the picture, which also queues a patch that
 * is not yet uploaded. Trim drops patches, shelves and regions together, since they refer to the
 * same pages.
 */
#include "engine/render/Atlas.h"

#include "engine/base/Process.h"

#include <algorithm>

namespace tillwave
{
namespace
{

constexpr float STEPS_PER_DOUBLING = 4;
constexpr int MAX_PAGES = 4;

Pixel Premultiplied(Pixel pixel)
{
    return {pixel.r * pixel.a / 255, pixel.g * pixel.a / 255, pixel.b * pixel.a / 255, pixel.a};
}

}

Atlas& Atlas::Get()
{
    return Process::Get<Atlas>();
}

int Atlas::StepFor(float scale)
{
    // Zero, negative and NaN scales fail the comparison and get the smallest one, so the logarithm
    // stays finite.
    const float sane = scale > 0.001f ? std::min(scale, 4096.0f) : 0.001f;
    // Rounds up, so 1.5 gives step 3, painted at about 1.68. The 0.01 keeps a scale that is a step
    // already, such as 2, from slipping to the next.
    return static_cast<int>(std::ceil(std::log2(sane) * STEPS_PER_DOUBLING - 0.01f));
}

float Atlas::ScaleOf(int step)
{
    return std::exp2(static_cast<float>(step) / STEPS_PER_DOUBLING);
}

const Region* Atlas::Find(std::uint32_t source, std::uint64_t variant) const
{
    const auto own = regions.find(source);
    if (own == regions.end())
        return nullptr;
    const auto found = own->second.find(variant);
    return found == own->second.end() ? nullptr : &found->second;
}

const Region& Atlas::Add(std::uint32_t source, std::uint64_t variant, const Bitmap& picture)
{
    Shelf& shelf = ShelfFor(picture.Width + 2, picture.Height + 2);
    const glm::ivec2 corner(shelf.Used + 1, shelf.Top + 1);
    shelf.Used += picture.Width + 2;

    // The edge is repeated all round, or filtering would blend the neighbours in.
    Patch& patch = patches.emplace_back(shelf.Page, corner - 1, Bitmap(picture.Width + 2, picture.Height + 2));
    for (int y = -1; y <= picture.Height; ++y)
        for (int x = -1; x <= picture.Width; ++x)
            patch.Picture.At(x + 1, y + 1) =
                Premultiplied(picture.At(std::clamp(x, 0, picture.Width - 1), std::clamp(y, 0, picture.Height - 1)));

    // Page rows run downwards, so the bottom edge has the larger y: a 30 by 20 picture at corner
    // (1, 1) spans (1, 21) to (31, 1), over 2048.
    const float side = PAGE_SIZE;
    return regions[source][variant] = {shelf.Page, Vec2(corner.x, corner.y + picture.Height) / side,
                                       Vec2(corner.x + picture.Width, corner.y) / side};
}

void Atlas::Trim()
{
    if (PageCount() <= MAX_PAGES)
        return;
    patches.clear();
    shelves.clear();
    regions.clear();
}

Atlas::Shelf& Atlas::ShelfFor(int width, int height)
{
    // A shelf may not be much too tall, or low pictures would waste it: height 22 takes shelves of
    // 22 to 41.
    for (Shelf& shelf : shelves)
        if (height <= shelf.Height && shelf.Height <= height * 3 / 2 + 8 && shelf.Used + width <= PAGE_SIZE)
            return shelf;

    const int rounded = (height + 7) / 8 * 8;
    // Without shelves the top counts as a full page, which forces page 0 to be opened.
    const int top = shelves.empty() ? PAGE_SIZE : shelves.back().Top + shelves.back().Height;
    const bool fits = top + rounded <= PAGE_SIZE;
    return shelves.emplace_back(fits ? Shelf{PageCount() - 1, top, rounded} : Shelf{PageCount(), 0, rounded});
}

}
