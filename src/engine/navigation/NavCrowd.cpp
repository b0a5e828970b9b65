/*
 * Moves agents over a baked mesh, in one Step per run of the agents' phase. SetOff turns a Pending
 * agent into a Walking one by finding its route and seating it in the Detour crowd. Steer sets the
 * crowd's parameters before its update, and Follow copies the outcome to the object afterwards.
 * Near the goal the agent gives up its seat and Arrive walks it the rest of the way, until it is
 * Standing and Step drops it. Walkers hold plain pointers, so an agent must leave before it is
 * destroyed.
 */
#include "engine/navigation/NavCrowd.h"

#include "engine/Engine.h"
#include "engine/base/Time.h"

#include <glm/gtc/type_ptr.hpp>

namespace tillwave
{
namespace
{

constexpr int MAX_WALKERS = 256;
constexpr float MAX_RADIUS = 0.5f;
constexpr int MAX_SEARCH_NODES = 2048;

/// One less than a crowd's corridor holds.
constexpr int MAX_ROUTE_POLYGONS = 255;

/// The last stretch is walked in a straight line and heeds nobody, or those who share a goal would circle it.
constexpr float LAST_STRETCH = 0.9f;

/// A walker that has been held up this long pushes through.
constexpr float PATIENCE_SECONDS = 0.5f;
constexpr float NOTICE_RANGE = 1.3f;

// The mesh lies at height 0, so points are searched for and compared there, while MoveOnFloor
// keeps the object's own height.
Vec3 Flat(Vec3 point)
{
    return {point.x, 0, point.z};
}

void MoveOnFloor(const NavAgent& agent, Vec3 to)
{
    agent.GetObject().SetPosition({to.x, agent.Position().y, to.z});
}

}

NavCrowd::NavCrowd(BakedMesh baked) : mesh(std::move(baked))
{
    // Crowd and query keep plain pointers to the mesh. It is declared before them, and so
    // destroyed after them.
    if (!crowd.init(MAX_WALKERS, MAX_RADIUS, mesh.get()) || dtStatusFailed(query.init(mesh.get(), MAX_SEARCH_NODES)))
        throw std::bad_alloc();

    // A coarse search for a free velocity is enough for shoppers, at a quarter of the cost.
    dtObstacleAvoidanceParams avoidance = *crowd.getObstacleAvoidanceParams(0);
    avoidance.velBias = 0.5f;
    avoidance.horizTime = 1;
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 2;
    crowd.setObstacleAvoidanceParams(0, &avoidance);

    Engine::On(Phase::Agents).Add(life, [this] { Step(); });
}

std::optional<NavCrowd::Place> NavCrowd::Locate(Vec3 point) const
{
    point = Flat(point);
    // A small box is tried first, then a large one: a point 2 units off the mesh is found by the
    // second, one 6 units off by neither.
    for (const float reach : {0.5f, 4.0f})
    {
        Place place;
        const Vec3 extents(reach, 1, reach);
        query.findNearestPoly(&point.x, &extents.x, &filter, &place.Polygon, &place.Point.x);

        // A polygon is found by its bounds, so one beyond the reach need not be the nearest.
        if (place.Polygon && glm::distance(Flat(place.Point), point) <= reach)
            return Place{place.Polygon, Flat(place.Point)};
    }
    return std::nullopt;
}

std::optional<Vec3> NavCrowd::Nearest(Vec3 point) const
{
    const std::optional<Place> place = Locate(point);
    return place ? std::optional(place->Point) : std::nullopt;
}

std::optional<NavCrowd::Route> NavCrowd::FindRoute(Vec3 from, Vec3 to) const
{
    const std::optional<Place> start = Locate(from);
    const std::optional<Place> end = Locate(to);
    if (!start || !end)
        return std::nullopt;

    Route route{std::vector<dtPolyRef>(MAX_ROUTE_POLYGONS), start->Point, end->Point};
    int count = 0;
    query.findPath(start->Polygon, end->Polygon, &route.Start.x, &route.End.x, &filter, route.Polygons.data(), &count,
                   MAX_ROUTE_POLYGONS);
    if (count == 0)
        return std::nullopt;
    route.Polygons.resize(count);
    // If the goal cannot be reached, or the buffer is full, findPath yields a route that stops
    // short. The end then moves to the point of its last polygon that is closest to the goal.
    if (route.Polygons.back() != end->Polygon)
        query.closestPointOnPoly(route.Polygons.back(), &end->Point.x, &route.End.x, nullptr);
    return route;
}

std::vector<Vec3> NavCrowd::FindPath(Vec3 from, Vec3 to) const
{
    const std::optional<Route> route = FindRoute(from, to);
    if (!route)
        return {};
    // Room for the start, the end and one turn per polygon: 3 polygons get 5 corners. The first
    // corner returned is the start, snapped to the mesh.
    std::vector<Vec3> corners(route->Polygons.size() + 2);
    int count = 0;
    query.findStraightPath(&route->Start.x, &route->End.x, route->Polygons.data(),
                           static_cast<int>(route->Polygons.size()), &corners.front().x, nullptr, nullptr, &count,
                           static_cast<int>(corners.size()));
    corners.resize(count);
    return corners;
}

void NavCrowd::Join(NavAgent& agent)
{
    // A repeated call keeps the walker as it is, and SetOff gives up its old seat.
    if (std::ranges::find(walkers, &agent, &Walker::Agent) == walkers.end())
        walkers.push_back({&agent});
}

void NavCrowd::Leave(NavAgent& agent)
{
    const auto walker = std::ranges::find(walkers, &agent, &Walker::Agent);
    if (walker == walkers.end())
        return;
    // Erasing the walker alone would leave its seat taken in the crowd.
    Unseat(*walker);
    walkers.erase(walker);
}

void NavCrowd::Unseat(Walker& walker)
{
    // The number is cleared as it is read, so a second call cannot remove an agent that has been
    // given the same seat since.
    if (const int seat = std::exchange(walker.Seat, -1); seat >= 0)
        crowd.removeAgent(seat);
}

void NavCrowd::Step()
{
    using State = NavAgent::State;
    const float seconds = Time::Delta();
    // Arrive divides by the elapsed time, so it must be above zero. Pending paths wait until time
    // moves again.
    if (walkers.empty() || seconds <= 0)
        return;

    for (Walker& walker : walkers)
    {
        if (walker.Agent->state == State::Pending)
            SetOff(walker);
        // Not an else: a walker that has just set off needs its speed before this frame's update.
        if (walker.Agent->state == State::Walking)
            Steer(walker);
    }
    crowd.update(seconds, nullptr);
    for (Walker& walker : walkers)
    {
        if (walker.Agent->state == State::Walking)
            Follow(walker, seconds);
        else if (walker.Agent->state == State::Arriving)
            Arrive(walker, seconds);
    }

    // Goes over a copy, because ResetPath calls Leave, which erases from `walkers`.
    for (const Walker& walker : std::vector(walkers))
        if (walker.Agent->state == State::Standing)
            walker.Agent->ResetPath();
}

void NavCrowd::SetOff(Walker& walker)
{
    NavAgent& agent = *walker.Agent;
    Unseat(walker);
    const std::optional<Route> route = FindRoute(agent.Position(), agent.destination);
    if (!route)
    {
        // Only marked here, since Step is still going over `walkers`; its last loop does the
        // removal.
        agent.state = NavAgent::State::Standing;
        return;
    }

    const dtCrowdAgentParams unsteered{.radius = agent.radius, .height = 2};
    walker.Seat = crowd.addAgent(&route->Start.x, &unsteered);
    // With the crowd full the agent stays Pending, and the next step tries again.
    if (walker.Seat < 0)
        return;

    // The crowd would take several frames to find the route itself.
    dtCrowdAgent& seated = *crowd.getEditableAgent(walker.Seat);
    seated.corridor.reset(route->Polygons.front(), &route->Start.x);
    seated.corridor.setCorridor(&route->End.x, route->Polygons.data(), static_cast<int>(route->Polygons.size()));
    seated.state = DT_CROWDAGENT_STATE_WALKING;
    seated.targetState = DT_CROWDAGENT_TARGET_VALID;
    // The route's own last polygon, even if the destination lies elsewhere: Detour plans anew when
    // a corridor is about to end on a polygon other than its target.
    seated.targetRef = route->Polygons.back();
    std::copy_n(&route->End.x, 3, seated.targetPos);
    // A change of destination in mid-walk keeps its momentum. From rest, speed 2 at acceleration
    // 16 would take 0.125 seconds to regain.
    std::copy_n(&agent.velocity.x, 3, seated.vel);

    walker.Goal = Flat(route->End);
    walker.HeldUpSeconds = 0;
    agent.state = NavAgent::State::Walking;
}

void NavCrowd::Steer(Walker& walker)
{
    const NavAgent& agent = *walker.Agent;
    dtCrowdAgent& seated = *crowd.getEditableAgent(walker.Seat);
    const bool givesWay = walker.HeldUpSeconds < PATIENCE_SECONDS;
    seated.params.maxSpeed = agent.speed;
    seated.params.maxAcceleration = agent.acceleration;
    // Detour avoids and pushes apart only neighbours within this range, so 0.01 lets an impatient
    // walker pass through others. The neighbour count used below is that of the previous update.
    seated.params.collisionQueryRange = givesWay ? NOTICE_RANGE : 0.01f;
    seated.params.pathOptimizationRange = 8;
    seated.params.updateFlags =
        DT_CROWD_OPTIMIZE_VIS | (givesWay && seated.nneis > 0 ? DT_CROWD_OBSTACLE_AVOIDANCE : 0);
}

void NavCrowd::Follow(Walker& walker, float seconds)
{
    NavAgent& agent = *walker.Agent;
    const dtCrowdAgent& seated = *crowd.getAgent(walker.Seat);
    const Vec3 before = Flat(agent.Position());
    const Vec3 place = Flat(glm::make_vec3(seated.npos));
    MoveOnFloor(agent, place);
    agent.velocity = Flat(glm::make_vec3(seated.vel));

    Vec3 last = place;
    agent.remainingDistance = 0;
    for (int corner = 0; corner <= seated.ncorners; ++corner)
    {
        // The extra round adds the leg from the last known corner to the goal: a corner 3 units
        // ahead and a goal 4 beyond it give 7. The crowd knows just the next few corners, so a
        // long winding route comes out too short.
        const Vec3 next =
            corner < seated.ncorners ? Flat(glm::make_vec3(&seated.cornerVerts[corner * 3])) : walker.Goal;
        agent.remainingDistance += glm::distance(std::exchange(last, next), next);
    }

    // Once its patience is gone it stays bold for a while, long enough to get past.
    const float progress = glm::dot(place - before, Normalized(glm::make_vec3(seated.dvel)));
    // Held up means under 30% of full speed in the direction the path wants: at speed 2 and 0.02
    // seconds, less than 0.012 of a possible 0.04.
    const bool isHeldUp = progress < 0.3f * agent.speed * seconds;
    const bool wasPatient = walker.HeldUpSeconds < PATIENCE_SECONDS;
    walker.HeldUpSeconds =
        std::clamp(walker.HeldUpSeconds + (isHeldUp ? seconds : -seconds), 0.0f, 3 * PATIENCE_SECONDS);
    // Reaching 0.5 seconds jumps to 1.5, so it takes a further second of good progress before the
    // walker gives way again.
    if (wasPatient && walker.HeldUpSeconds >= PATIENCE_SECONDS)
        walker.HeldUpSeconds = 3 * PATIENCE_SECONDS;

    // A stopping distance above the last stretch ends the walk in the crowd earlier. Without a
    // seat the agent is no longer there for others to avoid.
    if (seated.ncorners == 0 || agent.remainingDistance <= std::max(LAST_STRETCH, agent.stoppingDistance))
    {
        Unseat(walker);
        agent.state = NavAgent::State::Arriving;
    }
}

void NavCrowd::Arrive(Walker& walker, float seconds)
{
    NavAgent& agent = *walker.Agent;
    const Vec3 before = Flat(agent.Position());
    const Vec3 place = MoveTowards(before, walker.Goal, agent.speed * seconds);
    MoveOnFloor(agent, place);
    agent.velocity = (place - before) / seconds;
    agent.remainingDistance = glm::distance(place, walker.Goal);
    // With a stopping distance of 0 this holds only exactly on the goal, so the move above has to
    // end on it and not pass it.
    if (agent.remainingDistance <= agent.stoppingDistance)
        agent.state = NavAgent::State::Standing;
}

}
