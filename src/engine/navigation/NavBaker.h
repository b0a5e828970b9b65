#pragma once

#include "engine/physics/Collider.h"

#include <memory>

class dtNavMesh;

namespace tillwave
{

using BakedMesh = std::unique_ptr<dtNavMesh, void (*)(dtNavMesh*)>;

/// Builds the mesh of a flat floor less its obstacles. Throws when nothing walkable is left.
BakedMesh BakeNavMesh(const std::vector<Rect>& floors, const std::vector<Footprint>& obstacles, float clearance);

}
