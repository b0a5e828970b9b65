/*
 * Turns flat floor rectangles and obstacles into a Detour mesh. FloorGrid opens the cells whose
 * centres lie on a floor, closes those too near an obstacle and writes the open ones into a Recast
 * heightfield. Recast derives regions, outlines and polygons from that, and ToDetour packs the
 * polygons into a single tile. Each stage reads the result of an earlier one, so their order is
 * fixed, and a failed check in Require ends the bake with an exception.
 */
#include "engine/navigation/NavBaker.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

namespace tillwave
{
namespace
{

constexpr float CELL = 0.1f;
constexpr int HEADROOM_CELLS = 10;
// A cell covers 0.01 square units: isolated patches under 0.25 square units are dropped, and
// regions under 4 are merged into a neighbour where possible.
constexpr int SMALLEST_ISLAND_CELLS = 25;
constexpr int SMALLEST_REGION_CELLS = 400;
constexpr float OUTLINE_ERROR_CELLS = 0.9f;

/// Paths are costed between the middles of edges, so long edges would make for detours.
constexpr int LONGEST_EDGE_CELLS = 30;

void Require(bool succeeded)
{
    if (!succeeded)
        throw std::runtime_error("Cannot build the navigation mesh");
}

/// Which cells of the floor's bounds can be stood on.
class FloorGrid
{
public:
    explicit FloorGrid(const std::vector<Rect>& floors) : bounds(floors.front())
    {
        for (const Rect& floor : floors)
            bounds = {glm::min(bounds.Min, floor.Min), glm::max(bounds.Max, floor.Max)};
        // Rounded up, so that a partly covered last cell still exists: 2.55 units take 26 cells.
        size = glm::ceil(bounds.Size() / CELL);
        Require(size.x > 0 && size.y > 0);
        open.resize(static_cast<std::size_t>(size.x) * size.y);
        for (const Rect& floor : floors)
            Mark(floor, true, [&](Vec2 point) { return floor.Contains(point); });
    }

    void Block(const Footprint& obstacle, float clearance)
    {
        // The sum of the half sizes is never less than the half diagonal, so the square holds the
        // obstacle however it is turned: half sizes 3 and 4 give 7, while the diagonal is 5.
        const Vec2 reach(obstacle.HalfSize.x + obstacle.HalfSize.y + obstacle.Radius + clearance);
        Mark({obstacle.Center - reach, obstacle.Center + reach}, false, [&](Vec2 point) {
            Vec2 normal;
            return obstacle.Distance(point, normal) < clearance;
        });
    }

    void Fill(rcContext& context, rcHeightfield& field) const
    {
        // One cell thick, with its top at height 0.
        const Vec3 min(bounds.Min.x, -CELL, bounds.Min.y);
        // The y of a floor rectangle is the z of the world.
        const Vec3 max(bounds.Max.x, HEADROOM_CELLS * CELL, bounds.Max.y);
        Require(rcCreateHeightfield(&context, field, size.x, size.y, &min.x, &max.x, CELL, CELL));
        for (int z = 0; z < size.y; ++z)
            for (int x = 0; x < size.x; ++x)
                if (open[z * size.x + x])
                    Require(rcAddSpan(&context, field, x, z, 0, 1, RC_WALKABLE_AREA, 0));
    }

private:
    template <class Test>
    void Mark(const Rect& area, bool isOpen, Test covers)
    {
        // Clamped to the grid, so an obstacle may stick out over the edge of the floor. One that
        // misses it altogether leaves an empty range.
        const glm::ivec2 first = glm::max(glm::ivec2((area.Min - bounds.Min) / CELL), 0);
        const glm::ivec2 last = glm::min(glm::ivec2((area.Max - bounds.Min) / CELL), size - 1);
        for (int z = first.y; z <= last.y; ++z)
            for (int x = first.x; x <= last.x; ++x)
                if (covers(bounds.Min + (Vec2(x, z) + 0.5f) * CELL))
                    open[z * size.x + x] = isOpen;
    }

    Rect bounds;
    glm::ivec2 size{0};
    std::vector<bool> open;
};

template <class T>
std::unique_ptr<T, void (*)(T*)> Hold(T* allocated, void (*release)(T*))
{
    Require(allocated != nullptr);
    return {allocated, release};
}

BakedMesh ToDetour(rcPolyMesh& polygons)
{
    Require(polygons.npolys > 0);
    // Recast leaves the flags at 0, and Detour's default filter passes over polygons that have no
    // flag set.
    std::fill_n(polygons.flags, polygons.npolys, 1);

    dtNavMeshCreateParams tile{};
    tile.verts = polygons.verts;
    tile.vertCount = polygons.nverts;
    tile.polys = polygons.polys;
    tile.polyFlags = polygons.flags;
    tile.polyAreas = polygons.areas;
    tile.polyCount = polygons.npolys;
    tile.nvp = polygons.nvp;
    std::copy_n(polygons.bmin, 3, tile.bmin);
    std::copy_n(polygons.bmax, 3, tile.bmax);
    // Has to match the cell size and height given to the heightfield, since Detour turns the
    // vertices back into world positions with it.
    tile.cs = tile.ch = CELL;
    tile.walkableHeight = tile.walkableClimb = HEADROOM_CELLS * CELL;
    tile.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    BakedMesh mesh = Hold(dtAllocNavMesh(), dtFreeNavMesh);
    Require(dtCreateNavMeshData(&tile, &data, &dataSize));
    // The flag hands `data` over to the mesh, which frees it along with the tile.
    Require(dtStatusSucceed(mesh->init(data, dataSize, DT_TILE_FREE_DATA)));
    return mesh;
}

}

BakedMesh BakeNavMesh(const std::vector<Rect>& floors, const std::vector<Footprint>& obstacles, float clearance)
{
    // FloorGrid starts its bounds from the first floor, so there has to be one.
    Require(!floors.empty());
    FloorGrid grid(floors);
    for (const Footprint& obstacle : obstacles)
        grid.Block(obstacle, clearance);

    rcContext context(false);
    const auto field = Hold(rcAllocHeightfield(), rcFreeHeightField);
    const auto compact = Hold(rcAllocCompactHeightfield(), rcFreeCompactHeightfield);
    const auto outlines = Hold(rcAllocContourSet(), rcFreeContourSet);
    const auto polygons = Hold(rcAllocPolyMesh(), rcFreePolyMesh);
    grid.Fill(context, *field);
    // The climb is 0 because the whole floor lies at one height.
    Require(rcBuildCompactHeightfield(&context, HEADROOM_CELLS, 0, *field, *compact));
    Require(rcBuildDistanceField(&context, *compact));
    Require(rcBuildRegions(&context, *compact, 0, SMALLEST_ISLAND_CELLS, SMALLEST_REGION_CELLS));
    Require(rcBuildContours(&context, *compact, OUTLINE_ERROR_CELLS, LONGEST_EDGE_CELLS, *outlines));
    Require(rcBuildPolyMesh(&context, *outlines, DT_VERTS_PER_POLYGON, *polygons));
    return ToDetour(*polygons);
}

}
