/*
 * Wears machines out and shows whether they work. The paid machines count uses and the climate
 * system counts seconds, but both call OnBreakdowned when HasBreakdown turns true, and a repair
 * sets the count back through ResetWear. The concrete classes only translate the broken state into
 * effects or animator flags. For paid machines a visit runs from Serve through Attend to its
 * callback, where the visitor is released, the fee is paid and the use is counted.
 */
#include "gameplay/mapobjects/machines/MapObjectMachines.h"

#include "engine/animation/Animator.h"
#include "foundation/Util.h"
#include "gameplay/characters/BotComponentMover.h"
#include "gameplay/characters/Player.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/TutorController.h"
#include "gameplay/mapobjects/goods/MapObjectMoneyContainer.h"
#include "player/UserMapObject.h"

namespace tillwave
{

namespace
{

const RegisterComponents<MapObjectCashboxToilet, MapObjectCashboxSnackMachine, MapObjectCashboxWaterCooler,
                         MapObjectClimateSystem>
    registered;

}

void MapObjectCashboxPostPurchaseAbstract::Describe(Fields<MapObjectCashboxPostPurchaseAbstract>& fields)
{
    fields.Inherit<MapObjectWithCashAbstract>();
    fields.Inherit<Repairable>();
    fields.Add("usageBeforeBreakdown", &MapObjectCashboxPostPurchaseAbstract::usageBeforeBreakdown);
}

void MapObjectCashboxPostPurchaseAbstract::Init(tillwave::UserMapObject* data, MapBase& owner)
{
    MapObjectWithCashAbstract::Init(data, owner);
    InitRepairs();
    // Breakdown and repair are passed on as one signal, so listeners need not know about
    // Repairable.
    OnBreakdown.Add(this, [this](NavigationObjectType, Object&) { BusyStateChanged.Emit(true); });
    OnFixedBreakdown.Add(this, [this](NavigationObjectType, Object&) { BusyStateChanged.Emit(false); });
}

void MapObjectCashboxPostPurchaseAbstract::Serve(CharacterBase& character)
{
    const auto mover = character.Get<BotComponentMover>();
    if (!mover)
        return;
    if (character.Bubble())
        character.Bubble()->PermanentShow(need);

    // The callback may come without a visitor; then nothing is paid and no use is counted.
    Attend(character, SERVICE_TIME, [this, mover](const CharacterBase* visitor) {
        if (!visitor)
            return;
        if (visitor->Bubble())
            visitor->Bubble()->PermanentHide(need);
        mover->SetNoneState();
        ServeCustomerStayPoint().RemoveCharacterStayOnPoint(*visitor);
        MoneyContainer()->AddMoney(PackFactor() * Fee());

        // Counted after payment, so the use that breaks the machine is still paid for. With a
        // limit of 3, the third visit makes 3 >= 3 true, and HasRoom is false from then on.
        ++currentUsageCount;
        if (HasBreakdown())
            OnBreakdowned();
    });
}

// Gives 0 for a machine that is not bought or whose level has no default skin, so such a use adds
// no money.
int MapObjectCashboxPostPurchaseAbstract::Fee() const
{
    // The first skin's, whichever was chosen: the content gives the skins of one level one price.
    const ItemSkin* skin = IsBought() ? UserMapObject()->Level()->GetDefaultSkin() : nullptr;
    return skin ? skin->ProductMoney.Count : 0;
}

void MapObjectCashboxPostPurchaseAbstract::OnPlayerCollideStay(Player& player)
{
    // The repair step runs on every stay call, and its result switches the work animation on or
    // off, including off in the step that completes the repair.
    ShowPlayerAtWork(player, RepairAsPlayer(player));
}

void MapObjectCashboxPostPurchaseAbstract::OnPlayerCollideExit(Player& player)
{
    MapObjectBase::OnPlayerCollideExit(player);
    PlayerLeft();
    // The repair result no longer reaches the animation once the player is out of the zone, so it
    // is ended here.
    ShowPlayerAtWork(player, false);
}

void MapObjectCashboxToilet::Describe(Fields<MapObjectCashboxToilet>& fields)
{
    fields.Inherit<MapObjectCashboxPostPurchaseAbstract>();
    fields.Add("breakdownEffect", &MapObjectCashboxToilet::breakdownEffect);
}

void MapObjectCashboxToilet::ShowBroken(bool broken)
{
    Util::SetActive(breakdownEffect, broken);
}

void MapObjectCashboxSnackMachine::Describe(Fields<MapObjectCashboxSnackMachine>& fields)
{
    fields.Inherit<MapObjectCashboxPostPurchaseAbstract>();
    fields.Add("snackMachineAnimator", &MapObjectCashboxSnackMachine::snackMachineAnimator);
}

void MapObjectCashboxSnackMachine::ShowBroken(bool broken)
{
    if (snackMachineAnimator)
        snackMachineAnimator->SetBool("on", !broken);
}

void MapObjectCashboxWaterCooler::Describe(Fields<MapObjectCashboxWaterCooler>& fields)
{
    fields.Inherit<MapObjectCashboxPostPurchaseAbstract>();
    fields.Add("canUseEffect", &MapObjectCashboxWaterCooler::canUseEffect);
}

void MapObjectCashboxWaterCooler::ShowBroken(bool broken)
{
    Util::SetActive(canUseEffect, !broken);
}

void MapObjectCashboxWaterCooler::ShowPlayerAtWork(Player& player, bool working)
{
    player.SetWorkBottleAnimation(working);
}

void MapObjectClimateSystem::Describe(Fields<MapObjectClimateSystem>& fields)
{
    fields.Inherit<MapObjectBase>();
    fields.Inherit<Repairable>();
    fields.Add("systemAnimator", &MapObjectClimateSystem::systemAnimator);
}

void MapObjectClimateSystem::Init(tillwave::UserMapObject* data, MapBase& owner)
{
    MapObjectBase::Init(data, owner);
    // Without data the repair side is not set up and the water level is not set.
    if (!CheckHasData())
        return;
    InitRepairs();
    systemAnimator->SetFloat("water", 1);
}

void MapObjectClimateSystem::OnUpdate()
{
    // The clock stands still before Activate, while locked and while broken. The last check also
    // keeps OnBreakdowned from being called again on every frame until the repair.
    if (!isActive || IsLocked() || HasBreakdown())
        return;
    currentTime += Time::Delta();
    // Falls from 1 to 0 over the allowed time: after 75 of 300 seconds it is 0.75. The clamp
    // covers the last frame, which may overshoot.
    systemAnimator->SetFloat("water", Clamp01(1 - currentTime / timeBeforeBreakdown));
    if (HasBreakdown())
        OnBreakdowned();
}

void MapObjectClimateSystem::OnPlayerCollideExit(Player& player)
{
    MapObjectBase::OnPlayerCollideExit(player);
    PlayerLeft();
}

void MapObjectClimateSystem::ShowBroken(bool broken)
{
    systemAnimator->SetBool("on", !broken);
}

void MapObjectClimateSystem::PointOut(Object& place)
{
    Repairable::PointOut(place);
    // Must follow the base call, which shows the arrow whose rotation is reset here.
    Map().TutorController().Arrow()->SetLocalRotation(NO_ROTATION);
}

}
