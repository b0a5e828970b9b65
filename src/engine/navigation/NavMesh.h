#pragma once

#include "engine/scene/Component.h"

#include <memory>
#include <optional>

namespace tillwave
{

/// Where the bots of a scene can walk: the floor rectangles less the scene's solid colliders, shown or not, as they
/// stand when this is created. The newest one is the one that agents use.
class NavMesh : public Component
{
public:
    NavMesh();
    ~NavMesh() override;

    static void Describe(Fields<NavMesh>& fields)
    {
        fields.Add("floors", &NavMesh::floors);
        fields.Add("clearance", &NavMesh::clearance);
    }

    static Ref<NavMesh> Current();

    /// The nearest place to stand, if there is one within a few steps.
    std::optional<Vec3> Nearest(Vec3 point) const;

    /// The corners of the way, both ends included. It ends as near to `to` as it can; empty when either is far off.
    std::vector<Vec3> FindPath(Vec3 from, Vec3 to) const;

private:
    friend class NavAgent;
    friend class NavCrowd;

    void OnCreated() override;
    void OnDestroyed() override;

    /// Each is [min x, min z, max x, max z] in the world, at height 0.
    std::vector<Rect> floors;

    /// How far the middle of a walker keeps from walls and furniture.
    float clearance = 0.25f;

    std::unique_ptr<class NavCrowd> crowd;
};

}
