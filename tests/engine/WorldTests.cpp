/*
 * Runs the simulated parts of the engine over time: trigger reports, character movement, path
 * following and animation. Each test spawns a small world from JSON, lets a TestEngine advance it
 * with Wait or WaitUntil, and then checks positions and events. Witness turns the trigger and
 * animation hooks into one string, so a single comparison covers which events came and in what
 * order.
 */
#include "engine/animation/Animator.h"
#include "engine/base/Time.h"
#include "engine/navigation/NavAgent.h"
#include "engine/physics/Collider.h"
#include "support/TestEngine.h"

#include <gmock/gmock.h>

namespace tillwave
{
namespace
{

class Witness : public Component
{
public:
    std::string Events;
    int Stays = 0;

private:
    void OnTriggerEnter(Object&) override { Events += "enter "; }
    void OnTriggerStay(Object&) override { ++Stays; }
    void OnTriggerExit(Object&) override { Events += "exit "; }
    void OnAnimationEvent(const std::string& name) override { Events += name + " "; }
};

TEST(Trigger, ReportsAMotionlessBodyEachStepAndEntersAnewWhenEnabledAroundIt)
{
    TestEngine engine;
    // The 45 degree turn points the six-unit length at (2, 0, 2), which is 2.83 from the centre
    // and inside the half-length of 3. The later place (-2, 0, 2) is just as far away but across
    // the narrow side; it still lies within the axis-aligned bounds, so the turned shape itself
    // must be tested.
    Object& zone = engine.Spawn(R"({"rotation": [0, 45, 0], "BoxCollider": {"size": [1, 1, 6], "trigger": true}})");
    const Witness& witness = zone.Add<Witness>();
    Object& figure = engine.Spawn(R"({"position": [2, 0, 2], "CharacterController": {}})");
    engine.Wait(1);
    // The step that reports the enter adds no stay, which makes 49 stays out of 50 steps.
    EXPECT_EQ(witness.Stays, 49);

    zone.SetActive(false);
    // Switching the zone off reports no exit, and switching it on again around the figure reports
    // a second enter.
    zone.SetActive(true);
    engine.Wait(0.1f);
    figure.SetPosition({-2, 0, 2});
    engine.Wait(0.1f);
    EXPECT_EQ(witness.Events, "enter enter exit ");
}

TEST(CharacterController, SlidesAlongAThinWallAndGetsOutOfFurnitureThatAppears)
{
    TestEngine engine;
    engine.Spawn(R"({"position": [0, 0, 2], "BoxCollider": {"size": [20, 1, 0.05]}})");
    const auto figure = engine.Spawn(R"({"CharacterController": {"radius": 0.3}})").Get<CharacterController>();
    // The single step is far longer than the wall is thick, so the path has to be swept. The near
    // face is at 2 - 0.025 = 1.975, and a radius of 0.3 stops the centre at 1.675 while X runs its
    // full 3.
    figure->Move({3, 0, 5});
    EXPECT_NEAR(figure->Position().x, 3, 0.01);
    EXPECT_NEAR(figure->Position().z, 1.675, 0.01);

    // The nearest way out of this one is through the wall.
    engine.Spawn(R"({"position": [3, 0, 1.4], "BoxCollider": {"size": [1.2, 1, 1.2]}})");
    // Even a zero move resolves an overlap. The box spans 2.4 to 3.6 in X and 0.8 to 2.0 in Z, so
    // with the radius the figure is clear 0.9 to a side, at z = 0.5, or past the wall's far face
    // at 2.325; the limits allow about 0.01.
    figure->Move({0, 0, 0});
    const Vec3 place = figure->Position();
    EXPECT_TRUE(std::abs(place.x - 3) >= 0.89 || place.z <= 0.51 || place.z >= 2.32) << place.x << ", " << place.z;
}

TEST(NavAgent, FortyAllArriveAtSharedAndNeighbouringPlacesThroughOneDoor)
{
    TestEngine engine;
    engine.Spawn(R"({"NavMesh": {"floors": [[-8, -8, 8, 8]]}, "children": [
        {"position": [-4.4, 0, 0], "BoxCollider": {"size": [7.2, 1, 0.4]}},
        {"position": [4.4, 0, 0], "active": false, "BoxCollider": {"size": [7.2, 1, 0.4]}}]})");

    // Half cross each way, so they meet head-on in the door.
    std::vector<Ref<NavAgent>> agents;
    for (int index = 0; index < 40; ++index)
    {
        const float side = index % 2 == 0 ? 1 : -1;
        const auto agent = engine.Spawn(R"({"NavAgent": {"speed": 3, "stoppingDistance": 0.2}})").Get<NavAgent>();
        // Integer division puts two agents in each of 20 columns from -6 to 5.4, one at z = 5 and
        // one at z = -5.
        agent->Warp({static_cast<float>(index / 2) * 0.6f - 6, 0, 5 * side});
        // Three X values on two sides make six goals for 40 agents, so six or seven share each
        // one.
        agent->SetDestination({5 + static_cast<float>(index % 3) * 0.67f, 0, -4 * side});
        EXPECT_TRUE(agent->IsPathPending());
        agents.push_back(agent);
    }

    // Polled during the wait, so an agent that cuts through the wall fails on the way and not just
    // at the end. Pending must be tested beside HasPath, since a path is still pending right after
    // SetDestination.
    const auto haveArrived = [&] {
        for (const auto& agent : agents)
            EXPECT_FALSE(std::abs(agent->Position().z) < 0.2 && std::abs(agent->Position().x) > 0.8) << "in the wall";
        return std::ranges::none_of(agents,
                                    [](const auto& agent) { return agent->IsPathPending() || agent->HasPath(); });
    };
    EXPECT_TRUE(engine.WaitUntil(haveArrived, 20));
    for (const auto& agent : agents)
    {
        // Measured against the destination read back from the agent, not the point first
        // requested.
        EXPECT_LE(glm::distance(agent->Position(), agent->Destination()), 0.2f);
        EXPECT_EQ(agent->Velocity(), Vec3(0));
    }
}

TEST(Animator, PlaysAOneShotAgainWithItsEventsAndFollowsParameters)
{
    TestEngine engine;
    Object& door = engine.Spawn(R"({"children": [{"name": "Leaf", "position": [1, 0, 0]}, {"name": "Bar"}],
        "Animator": {"graph": {"layers": [
            {"states": {"idle": {}, "on": {"tracks": {"Leaf": {"position": [[0, 0], [1, [0, 2, 0]]]}}, "events": [[0, "Begun"], [1, "Opened"]]}},
             "transitions": [{"from": "idle", "to": "on", "trigger": "knock"}, {"from": "on", "to": "idle", "atEnd": true}]},
            {"states": {"fill": {"time": "load", "tracks": {"Bar": {"scale": [[0, 0], [1, 1]]}}}}}]}}})");
    const Witness& witness = door.Add<Witness>();
    const Ref<Animator> animator = door.Get<Animator>();

    animator->Play("on");
    EXPECT_EQ(animator->CurrentState(), AnimatorName("on"));
    animator->SetFloat("load", 0.25f);
    engine.Wait(0.5f);
    EXPECT_NEAR(animator->NormalizedTime(), 0.5, 1e-3);
    EXPECT_NEAR(door.Find("Leaf")->Position().y, 1, 1e-3);
    // This layer takes its time from the load parameter, so the scale is 0.25 although half a
    // second has passed; the first layer runs by the clock.
    EXPECT_EQ(door.Find("Bar")->LocalScale(), Vec3(0.25f));

    engine.Wait(1);
    // The clip has ended and idle has no track for Leaf, so the leaf is back at its spawned
    // position.
    EXPECT_EQ(door.Find("Leaf")->Position(), Vec3(1, 0, 0));
    animator->SetTrigger("knock");
    // Three seconds would fit the one-second clip more than once, yet one knock adds just one pair
    // of events. Both fire although they sit on the clip's very first and last moments.
    engine.Wait(3);
    EXPECT_EQ(witness.Events, "Begun Opened Begun Opened ");
}

}
}
