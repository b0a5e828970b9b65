#pragma once

#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavBaker.h"

#include <DetourCrowd.h>

namespace tillwave
{

/// A baked mesh with the agents that are on their way over it.
class NavCrowd
{
public:
    explicit NavCrowd(BakedMesh baked);

    std::optional<Vec3> Nearest(Vec3 point) const;
    std::vector<Vec3> FindPath(Vec3 from, Vec3 to) const;

    /// Both may be repeated.
    void Join(NavAgent& agent);
    void Leave(NavAgent& agent);

private:
    struct Place
    {
        dtPolyRef Polygon = 0;
        Vec3 Point{0};
    };

    struct Route
    {
        std::vector<dtPolyRef> Polygons;
        Vec3 Start{0};
        Vec3 End{0};
    };

    struct Walker
    {
        NavAgent* Agent;

        /// Its number in the Detour crowd, while it is in there.
        int Seat = -1;
        Vec3 Goal{0};
        float HeldUpSeconds = 0;
    };

    std::optional<Place> Locate(Vec3 point) const;
    std::optional<Route> FindRoute(Vec3 from, Vec3 to) const;

    void Step();
    void SetOff(Walker& walker);
    void Steer(Walker& walker);
    void Follow(Walker& walker, float seconds);
    void Arrive(Walker& walker, float seconds);
    void Unseat(Walker& walker);

    BakedMesh mesh;
    dtCrowd crowd;
    dtNavMeshQuery query;
    dtQueryFilter filter;
    std::vector<Walker> walkers;
    Lifetime life;
};

}
