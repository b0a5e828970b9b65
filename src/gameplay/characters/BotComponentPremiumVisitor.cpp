/*
 * Walks a guest to a waiting place, shows a paid offer there and, once the reward starts, sends it
 * from place to place throwing money until it leaves. `Prepare` stores the offer hidden, and
 * arrival at the waiting place activates it. `ActivateReward` then moves the guest onto the queue
 * of the path, where `CheckOnMapObject` starts one leg after another. Whether its place belongs to
 * a queue is what tells the paid walk from the waiting.
 */
#include "gameplay/characters/BotComponentPremiumVisitor.h"

#include "core/Game.h"
#include "foundation/Settings.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/TutorController.h"
#include "gameplay/mapobjects/MapObjectBoost.h"
#include "gameplay/mapobjects/desks/MapObjectQueue.h"
#include "gameplay/mapobjects/goods/MapObjectMoneyContainer.h"
#include "hud/BoostTimerIcon.h"
#include "hud/HUDContent.h"
#include "hud/HUDController.h"
#include "player/UserData.h"
#include "player/UserSettings.h"

namespace tillwave
{

namespace
{

const RegisterComponents<MapObjectPremiumVisitorPath, BotComponentPremiumVisitor> registered;

}

void MapObjectPremiumVisitorPath::Describe(Fields<MapObjectPremiumVisitorPath>& fields)
{
    fields.Inherit<MapObjectBase>();
    fields.Add("queue", &MapObjectPremiumVisitorPath::queue);
    fields.Add("servePlayerStayPoint", &MapObjectPremiumVisitorPath::servePlayerStayPoint);
}

void BotComponentPremiumVisitor::Describe(Fields<BotComponentPremiumVisitor>& fields)
{
    fields.Add("pointBoost", &BotComponentPremiumVisitor::pointBoost);
}

void BotComponentPremiumVisitor::Init(MapObjectBase& owner)
{
    BotComponentMover::Init(owner);
    Character().SetSpeed(Game::Settings().CustomerSpeed);
}

void BotComponentPremiumVisitor::Prepare(MapObjectBoostPremiumVisitor& prompt)
{
    if (Game::User().Settings().IsFirst(FirstEvent::SpawnPremiumVisitor))
        Map().TutorController().ShowArrow(GetObject(), 7, true);

    boost = prompt;
    prompt.SetVisitor(*this);
    prompt.AttachTo(*pointBoost);
    prompt.SetActive(false);
}

bool BotComponentPremiumVisitor::ActivateReward(int weight, int piecesPerStep)
{
    if (UserSettings& settings = Game::User().Settings(); settings.IsFirst(FirstEvent::SpawnPremiumVisitor))
    {
        Map().TutorController().DisposeArrow();
        settings.SetIsFirst(FirstEvent::SpawnPremiumVisitor, false);
    }

    // The walk needs a path found earlier by `CheckNoneState`, so a guest that never found one
    // gets false here.
    const auto first = path ? path->Queue().StayPoints().GetFirstEmptyStayPoint(Character()) : nullptr;
    if (!first || piecesPerStep <= 0 || GetObject().IsBeingDestroyed())
        return false;
    // Both values must be set before `WalkThrowing`, which divides by the number of pieces. A
    // number above zero also makes `CheckStayPointIsEmpty` false for the rest of the walk.
    weightMoney = weight;
    spawnNumberForStep = piecesPerStep;
    WalkThrowing(first);
    return true;
}

void BotComponentPremiumVisitor::WalkThrowing(const Ref<MapObjectStayPoint>& point)
{
    // Spreads the pieces over the time the leg takes: 6 units at speed 2 last 3 seconds, so 6
    // pieces fall 0.5 seconds apart.
    const float seconds = glm::distance(Position(), point->Position()) / Character().Speed();
    Get<ThrowingMoney>()->Activate(Position().y, seconds / static_cast<float>(spawnNumberForStep), spawnNumberForStep,
                                   weightMoney);
    MoveToStayPoint(point);
}

void BotComponentPremiumVisitor::CheckNoneState()
{
    if (const auto paths = Map().GetMapObjects<MapObjectPremiumVisitorPath>(); !paths.empty())
        path = paths.front();
    if (path && path->ServePlayerStayPoint()->IsEmptyForCharacter(Character()))
        MoveToStayPoint(path->ServePlayerStayPoint());
}

void BotComponentPremiumVisitor::CheckMovingToMapObject()
{
    BotComponentMover::CheckMovingToMapObject();
    // The base call may just have changed the state, so this passes on arrival. Places of a queue
    // are left out because they belong to the walk, when the offer has already been used.
    if (CurrentState() != State::ON_MAP_OBJECT || PlaceOwner<MapObjectQueue>() || !boost)
        return;
    boost->Activate();
    Game::HUD().Content()->BoostPremiumVisitorIcon->StartTimer(*boost);
}

void BotComponentPremiumVisitor::CheckOnMapObject()
{
    const auto walk = PlaceOwner<MapObjectQueue>();
    if (!walk)
        return GetObject().SetRotation(StayPoint()->GetObject().Rotation());

    // The walk runs towards earlier places, and a place with none before it ends the visit.
    if (const auto next = walk->StayPoints().GetPrevStayPoint(StayPoint()))
        WalkThrowing(next);
    else
        GoAway();
}

}
