#pragma once

#include "engine/base/Math.h"
#include "engine/render/Bitmap.h"

#include <functional>
#include <unordered_map>

namespace tillwave
{

/// Where a picture lies in the atlas. Good for the frame being drawn: ask again in the next.
struct Region
{
    static constexpr int NO_PAGE = -1;

    /// A default region is plain white.
    int Page = NO_PAGE;

    /// Of the picture's bottom left and top right corners.
    Vec2 UvMin{0};
    Vec2 UvMax{0};

    /// For a point of the picture, from (0, 0) at the bottom left to (1, 1).
    Vec2 Uv(Vec2 share) const { return UvMin + (UvMax - UvMin) * share; }
};

/// The pages that sprites and glyphs share, so that a whole screen of them takes few draw calls. A picture is painted
/// when it is first drawn; a run that draws nothing paints nothing.
class Atlas
{
public:
    static constexpr int PAGE_SIZE = 2048;
    static constexpr int MAX_PICTURE_SIZE = PAGE_SIZE - 2;

    /// A picture with its border, as it goes onto a page. Colours are multiplied by their alpha.
    struct Patch
    {
        int Page;
        glm::ivec2 Corner;
        Bitmap Picture;
        bool IsUploaded = false;
    };

    static Atlas& Get();

    /// The next of a few sizes, about a fifth apart, at which things are painted.
    static int StepFor(float scale);
    static float ScaleOf(int step);

    /// A number for a sprite or font to tell its pictures from everybody else's.
    std::uint32_t NewSource() { return ++lastSource; }

    const Region* Find(std::uint32_t source, std::uint64_t variant) const;
    const Region& Add(std::uint32_t source, std::uint64_t variant, const Bitmap& picture);

    /// Starts afresh when it has grown too large. Only between frames.
    void Trim();

    int PageCount() const { return shelves.empty() ? 0 : shelves.back().Page + 1; }
    std::vector<Patch>& Patches() { return patches; }

private:
    struct Shelf
    {
        int Page;
        int Top;
        int Height;
        int Used = 0;
    };

    Shelf& ShelfFor(int width, int height);

    std::vector<Patch> patches;
    std::vector<Shelf> shelves;
    std::unordered_map<std::uint32_t, std::unordered_map<std::uint64_t, Region>> regions;
    std::uint32_t lastSource = 0;
};

}
