/*
 * Runs a bot as a small state machine: it picks a goal, walks to a stay point, acts there, and
 * finally may walk to the exit and be disposed of. Subclasses decide what happens in the `NONE`
 * and `ON_MAP_OBJECT` states. The bot is registered with its stay point both on the way and on
 * arrival, so each change of goal must give up the old point first.
 */
#include "gameplay/characters/BotComponentMover.h"

#include "engine/navigation/NavAgent.h"
#include "foundation/Utils.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/PostPurchaseActionController.h"
#include "gameplay/mapobjects/desks/MapObjectQueue.h"
#include "gameplay/mapobjects/goods/MapObjectStock.h"
#include "gameplay/mapobjects/machines/MapObjectMachines.h"

#include <utility>

namespace tillwave
{

void BotComponentMover::Init(MapObjectBase& owner)
{
    MapObjectComponentBase::Init(owner);
    bot = dynamic_cast<Bot*>(&owner);
    if (!bot)
        throw std::runtime_error(Name() + " does not have a map object;");
    bot->NavigationAgent().SetStoppingDistance(0.2f);
}

void BotComponentMover::OnDestroyed()
{
    LeaveStayPoint();
}

void BotComponentMover::OnUpdate()
{
    if (!bot || !delayChecker.Check() || bot->IsLocked())
        return;

    // One tick may pass through several states.
    if (state == State::NONE)
    {
        isMoveToPostPurchase = false;
        CheckNoneState();
    }
    if (state == State::MOVING_TO_MAP_OBJECT)
        CheckMovingToMapObject();
    // This step may set the state back to `NONE`; as that state is tested first, a new goal is
    // picked only on the next tick.
    if (state == State::ON_MAP_OBJECT)
        CheckOnMapObject();
    if (state == State::GO_AWAY && !bot->IsMoving())
        bot->Dispose();
}

void BotComponentMover::CheckMovingToMapObject()
{
    // The check for a taken place applies only on the way. A bot that has arrived registers
    // anyway, and `TryQueueStep` or the subclass sorts out a shared place.
    if (!stayPoint || (bot->IsMoving() && CheckStayPointIsEmpty() && !stayPoint->IsEmptyForCharacter(*bot)))
    {
        isMoveToPostPurchase = false;
        SetNoneState();
    }
    else if (!bot->IsMoving())
    {
        state = State::ON_MAP_OBJECT;
        stayPoint->RemoveCharacterMoveToPoint(*bot);
        stayPoint->AddCharacterStayOnPoint(*bot);
    }
}

void BotComponentMover::MoveToStayPoint(const Ref<MapObjectStayPoint>& point)
{
    // A null point changes nothing, so callers can pass a failed search straight in and the bot
    // keeps its place and state.
    if (!point)
        return;
    LeaveStayPoint();
    stayPoint = point;
    stayPoint->AddCharacterMoveToPoint(*bot);
    state = State::MOVING_TO_MAP_OBJECT;
    bot->NavigationAgent().SetDestination(stayPoint->Position());
}

void BotComponentMover::LeaveStayPoint()
{
    // The pointer itself is kept; `GoAway` clears it afterwards, and `MoveToStayPoint` replaces
    // it.
    if (stayPoint)
        stayPoint->Remove(*bot);
}

void BotComponentMover::GoAway()
{
    state = State::GO_AWAY;
    bot->NavigationAgent().SetDestination(Map().Exit().Position());
    LeaveStayPoint();
    stayPoint = nullptr;
}

void BotComponentMover::SetNoneState()
{
    // The stay point is not given up here, so the bot holds its place until it moves on.
    state = State::NONE;
    if (need != BubbleType::None && bot->Bubble())
        bot->Bubble()->Hide(std::exchange(need, BubbleType::None));
}

bool BotComponentMover::MoveToToilet()
{
    PostPurchaseActionController& visits = Map().PostPurchaseActionController();
    Ref<MapObjectCashboxPostPurchaseAbstract> machine;
    // The machine at the front of the bot's own queue comes first; a target of another kind gives
    // null and the map's next action is used.
    if (const auto queue = PlaceOwner<MapObjectQueue>(); queue && queue->StayPoints().HasEmptyStayPoint())
        machine = queue->FirstTarget().As<MapObjectCashboxPostPurchaseAbstract>();
    if (!machine)
        machine = visits.GetNextAction();

    const auto place = machine ? machine->Queue().StayPoints().GetLastEmptyStayPointV2(*bot) : nullptr;
    // Nothing has been changed up to here, so on false the bot simply goes on with what it was
    // doing.
    if (!place)
        return false;

    visits.ResetCustomerCompleteCount();
    MoveToStayPoint(place);
    OnMoveToToilet();
    need = machine->Need();
    isMoveToPostPurchase = true;
    Utils::NextFrame().Then(this, [this] {
        // The visit may have been dropped by the next frame, and its bubble must then not appear.
        if (isMoveToPostPurchase && bot->Bubble())
            bot->Bubble()->Show(need);
    });
    return true;
}

bool BotComponentMover::TryQueueStep()
{
    const auto queue = PlaceOwner<MapObjectQueue>();
    if (!queue)
        return false;

    const MapObjectComponentStayPoints& places = queue->StayPoints();
    // A bot whose place is taken by another goes to the last free one or gives up. Otherwise it
    // moves up one place when the next is free, and from point 1 it goes on to the queue's target,
    // waiting while none is available.
    if (!stayPoint->IsEmptyForCharacter(*bot))
    {
        if (const auto last = places.GetLastEmptyStayPoint(*bot))
            MoveToStayPoint(last);
        else
            SetNoneState();
    }
    else if (const auto ahead = places.GetNextStayPoint(stayPoint); ahead && ahead->IsFreeFor(*bot))
        MoveToStayPoint(ahead);
    else if (stayPoint->Id == 1)
        MoveToStayPoint(queue->GetFirstAvailableTargetStayPoint(*bot));
    return true;
}

bool BotComponentMover::TryTrashCanStep()
{
    const auto can = PlaceOwner<MapObjectTrashCan>();
    if (!can)
        return false;
    // One slot is emptied per call, so a bot with several products stays for several ticks and
    // leaves once its hands are empty.
    if (const auto hand = Slots().GetLastSlotWithProduct())
        can->Swallow(*hand);
    else
        SetNoneState();
    return true;
}

}
