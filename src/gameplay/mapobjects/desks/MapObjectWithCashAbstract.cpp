/*
 * Runs the service loop of a paid desk. OnUpdate looks for a character on the buyer's place and
 * passes it to the subclass's Serve, which can use Attend to hold both for a while. OnUpdate tests
 * the lock that Attend takes, so no second service starts during the first.
 */
#include "gameplay/mapobjects/desks/MapObjectWithCashAbstract.h"

#include "core/Game.h"
#include "foundation/Utils.h"
#include "gameplay/characters/CharacterBase.h"
#include "gameplay/mapobjects/desks/MapObjectQueue.h"
#include "gameplay/mapobjects/goods/MapObjectMoneyContainer.h"
#include "player/UserData.h"
#include "player/UserSettings.h"

namespace tillwave
{

void MapObjectWithCashAbstract::Describe(Fields<MapObjectWithCashAbstract>& fields)
{
    fields.Inherit<MapObjectBase>();
    fields.Add("productSlot", &MapObjectWithCashAbstract::productSlot);
    fields.Add("buyerStayPoint", &MapObjectWithCashAbstract::buyerStayPoint);
    fields.Add("queue", &MapObjectWithCashAbstract::queue);
    fields.Add("moneyContainer", &MapObjectWithCashAbstract::moneyContainer);
}

void MapObjectWithCashAbstract::Init(tillwave::UserMapObject* data, MapBase& owner)
{
    MapObjectBase::Init(data, owner);
    if (!CheckHasData())
        return;
    if (!moneyContainer)
        return Log::Info(Name() + " does not have a money container;");
    // The pile shares the desk's record, so its total is the desk's Money. A desk that returned
    // above does not join the queue here.
    moneyContainer->Init(data, owner);
    queue->AddTarget(*this);
}

bool MapObjectWithCashAbstract::HasRoom() const
{
    // Dereferences the slot, so a subclass that has none must override this.
    return !productSlot->Product();
}

int MapObjectWithCashAbstract::PackFactor()
{
    return Game::User().Settings().VipPackBought() ? 2 : 1;
}

void MapObjectWithCashAbstract::OnUpdate()
{
    if (!delayChecker.Check() || IsLocked() || !IsWorking())
        return;
    if (const Ref<CharacterBase> character = buyerStayPoint->CharacterOnPoint())
        Serve(*character);
}

void MapObjectWithCashAbstract::Attend(CharacterBase& character, float seconds,
                                       std::function<void(const CharacterBase*)> finish)
{
    Lock();
    character.Lock();
    // Holds a Ref because the character may be destroyed during the wait. `finish` runs with the
    // character already unlocked but the desk still locked.
    const auto release = [served = Ref(character), finish = std::move(finish)] {
        if (served)
            served->Unlock();
        finish(served.Get());
    };
    Utils::Wait(seconds).Then(this, release).Finally(this, [this] { Unlock(); }).Done();
}

}
