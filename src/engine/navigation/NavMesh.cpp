/*
 * Bakes a mesh from the scene's colliders when a NavMesh is created, and connects agents to it.
 * Baked meshes share one list whose last entry is the current one, so destroying it brings back
 * the one before. The agents' methods only change their state and join or leave the crowd, whose
 * step does the walking.
 */
#include "engine/navigation/NavMesh.h"

#include "engine/navigation/NavCrowd.h"
#include "engine/scene/Scene.h"

namespace tillwave
{
namespace
{

const RegisterComponents<NavMesh, NavAgent> registered;

struct Meshes
{
    std::vector<NavMesh*> Baked;
};

}

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;

Ref<NavMesh> NavMesh::Current()
{
    const auto& baked = Process::Get<Meshes>().Baked;
    return baked.empty() ? nullptr : baked.back();
}

void NavMesh::OnCreated()
{
    std::vector<Footprint> obstacles;
    // Inactive colliders count too. Footprints are taken once, so later moves do not alter the
    // mesh.
    for (const Object* root : GetObject().GetScene().Roots())
        for (const Ref<Collider>& collider : root->GetAllInChildren<Collider>(Inactive::Include))
            if (collider->StopsBots())
                obstacles.push_back(collider->WorldFootprint());
    // Baking may throw, so the mesh is listed only afterwards.
    crowd = std::make_unique<NavCrowd>(BakeNavMesh(floors, obstacles, clearance));
    Process::Get<Meshes>().Baked.push_back(this);
}

void NavMesh::OnDestroyed()
{
    std::erase(Process::Get<Meshes>().Baked, this);
    crowd.reset();
}

std::optional<Vec3> NavMesh::Nearest(Vec3 point) const
{
    return crowd ? crowd->Nearest(point) : std::nullopt;
}

std::vector<Vec3> NavMesh::FindPath(Vec3 from, Vec3 to) const
{
    return crowd ? crowd->FindPath(from, to) : std::vector<Vec3>();
}

void NavAgent::SetDestination(Vec3 point)
{
    destination = point;
    // An agent keeps its mesh for as long as that exists, even when a newer one is current.
    if (!mesh)
        mesh = NavMesh::Current();
    // The destination is stored, but no path begins, and enabling the agent later does not start
    // one.
    if (!mesh || !mesh->crowd || !IsActiveAndEnabled())
        return;
    state = State::Pending;
    mesh->crowd->Join(*this);
}

void NavAgent::ResetPath()
{
    if (mesh && mesh->crowd)
        mesh->crowd->Leave(*this);
    state = State::Standing;
    velocity = Vec3(0);
    remainingDistance = 0;
}

void NavAgent::Warp(Vec3 point)
{
    // Comes first, or the crowd's next step would put the object back on its old route.
    ResetPath();
    GetObject().SetPosition(point);
}

void NavAgent::OnDisabled()
{
    // The crowd would otherwise go on moving a disabled agent.
    ResetPath();
}

}
