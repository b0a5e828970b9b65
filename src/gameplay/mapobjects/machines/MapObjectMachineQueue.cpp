/*
 * Lays out the waiting places of a machine's queue and runs the bubbles above the toilet's places.
 * The base Init asks the concrete queue for its length, creates that many places as children and
 * gives them to the stay points in order, front first. Each toilet place then runs a timer of its
 * own, which starts afresh whenever somebody arrives or leaves.
 */
#include "gameplay/mapobjects/machines/MapObjectMachineQueue.h"

#include "core/Game.h"
#include "engine/async/Schedule.h"
#include "engine/scene/Template.h"
#include "foundation/Settings.h"
#include "foundation/Util.h"
#include "gameplay/characters/BotBubble.h"

namespace tillwave
{

namespace
{

const RegisterComponents<MapObjectToiletQueue, MapObjectSnackMachineQueue, MapObjectWaterCoolerQueue,
                         MapObjectToiletStayPoint>
    registered;

}

void MapObjectMachineQueue::Describe(Fields<MapObjectMachineQueue>& fields)
{
    fields.Inherit<MapObjectBase>();
    fields.Add("stayPointPrefab", &MapObjectMachineQueue::stayPointPrefab);
    fields.Add("stayPointStep", &MapObjectMachineQueue::stayPointStep);
}

void MapObjectMachineQueue::Init(tillwave::UserMapObject* data, MapBase& owner)
{
    MapObjectQueue::Init(data, owner);

    Object& self = GetObject();
    std::vector<Ref<MapObjectStayPoint>> places;
    for (int index = 0; index < Length(); ++index)
    {
        Object& place = stayPointPrefab ? stayPointPrefab->Instantiate(&self) : Object::Create("Place", &self);
        // Index 0 stands on the queue's own position and the rest line up behind it: with a step
        // of 0.67, the third place is 1.34 back.
        place.SetPosition(Position() - self.Forward() * (stayPointStep * static_cast<float>(index)));
        places.emplace_back(place.GetOrAdd<MapObjectStayPoint>());
    }
    StayPoints().SetAll(std::move(places));
}

int MapObjectToiletQueue::Length() const
{
    return Game::Settings().ToiletQueueMax;
}

int MapObjectSnackMachineQueue::Length() const
{
    return Game::Settings().SnackMachineQueueMax;
}

int MapObjectWaterCoolerQueue::Length() const
{
    return Game::Settings().WaterCoolerQueueMax;
}

void MapObjectToiletStayPoint::Describe(Fields<MapObjectToiletStayPoint>& fields)
{
    fields.Add("bubble", &MapObjectToiletStayPoint::bubble);
}

void MapObjectToiletStayPoint::AddCharacterStayOnPoint(CharacterBase& character)
{
    // The base call goes first, because RestartBubble asks CharacterOnPoint whether anybody is
    // there now.
    MapObjectStayPoint::AddCharacterStayOnPoint(character);
    RestartBubble();
}

void MapObjectToiletStayPoint::RemoveCharacterStayOnPoint(const CharacterBase& character)
{
    MapObjectStayPoint::RemoveCharacterStayOnPoint(character);
    RestartBubble();
}

// Runs as a loop while the place is taken: hidden for a random wait, shown for SHOW_DURATION, then
// started again from here.
void MapObjectToiletStayPoint::RestartBubble()
{
    Util::SetActive(bubble, false);
    // Without this, a wait begun for somebody who has left could still show the bubble over an
    // empty place.
    timer.Dispose();
    if (!CharacterOnPoint())
        return;
    timer = Schedule::After(this, BotBubble::GetRandomWaitDuration(), [this] {
        Util::SetActive(bubble, true);
        // Kept in the same `timer`, so one Dispose ends the cycle in either phase.
        timer = Schedule::After(this, BotBubble::SHOW_DURATION, [this] { RestartBubble(); });
    });
}

}
