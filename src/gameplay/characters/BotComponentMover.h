#pragma once

#include "gameplay/characters/Bot.h"
#include "gameplay/characters/BotBubble.h"
#include "gameplay/mapobjects/MapObjectStayPoint.h"
#include "gameplay/mapobjects/TimeDelayChecker.h"

namespace tillwave
{

class MapObjectQueue;

/// What a bot does: choose a place, walk there, act, and in the end leave. The kinds supply the choice and the act.
class BotComponentMover : public MapObjectComponentBase
{
public:
    enum class State
    {
        NONE,
        MOVING_TO_MAP_OBJECT,
        ON_MAP_OBJECT,
        GO_AWAY
    };

    void Init(MapObjectBase& owner) override;

    Bot& Character() const { return *bot; }
    State CurrentState() const { return state; }

    /// The place it walks to or stands on.
    const Ref<MapObjectStayPoint>& StayPoint() const { return stayPoint; }

    /// Does nothing for no place.
    void MoveToStayPoint(const Ref<MapObjectStayPoint>& point);

    /// Joins the queue of a machine, if one has room.
    bool MoveToToilet();

    /// Makes it choose anew.
    void SetNoneState();

    /// Walks to the exit and is gone there.
    virtual void GoAway();

protected:
    void OnUpdate() override;
    void OnDestroyed() override;

    virtual void CheckNoneState() = 0;
    virtual void CheckMovingToMapObject();
    virtual void CheckOnMapObject() = 0;
    virtual void OnMoveToToilet() {}

    /// Whether it gives up a place that somebody else reaches first.
    virtual bool CheckStayPointIsEmpty() const { return true; }

    MapBase& Map() const { return bot->Map(); }
    MapObjectComponentSlots& Slots() const { return *bot->Slots(); }

    /// The map object that its place belongs to, if that is a T.
    template <class T>
    Ref<T> PlaceOwner() const
    {
        return stayPoint ? stayPoint->MapObject().template As<T>() : nullptr;
    }

    void FaceTarget(Vec3 destination) { bot->TurnTowards(destination - Position()); }

    /// Moves up in the queue it stands in; false when it stands in none.
    bool TryQueueStep();

    /// Drops one product into the can it stands at; false when it stands at none.
    bool TryTrashCanStep();

    TimeDelayChecker delayChecker{0.1f};

private:
    void LeaveStayPoint();

    Bot* bot = nullptr;
    State state = State::NONE;
    Ref<MapObjectStayPoint> stayPoint;
    BubbleType need = BubbleType::None;
    bool isMoveToPostPurchase = false;
};

}
