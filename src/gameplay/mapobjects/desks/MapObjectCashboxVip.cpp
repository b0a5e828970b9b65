/*
 * Runs the VIP room's cycle: a guest is served, trash appears in a free place, and the player or a
 * cleaner fills the gauge until it moves into their hand. Room and trash are read from the places
 * themselves, so OnTrashCreated() and OnCollectTrash() have to follow each change to keep the
 * gauge, busy flag, tutorial and breakdown report in step. Two small components add the room's
 * look, one following the busy signal and the other the bots in a zone.
 */
#include "gameplay/mapobjects/desks/MapObjectCashboxVip.h"

#include "core/Game.h"
#include "engine/scene/Tweens.h"
#include "foundation/Collections.h"
#include "foundation/Util.h"
#include "gameplay/characters/BotComponentCustomer.h"
#include "gameplay/characters/Player.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/TutorController.h"
#include "gameplay/mapobjects/goods/MapObjectMoneyContainer.h"
#include "player/UserData.h"
#include "player/UserMap.h"
#include "player/UserQuests.h"
#include "player/static/StaticData.h"
#include "service/serverobjects/ServerQuests.h"

#include <utility>

namespace tillwave
{

namespace
{

const RegisterComponents<MapObjectCashboxVip, TrashStandController, VipRoomTrigger> registered;

}

void MapObjectCashboxVip::Describe(Fields<MapObjectCashboxVip>& fields)
{
    fields.Inherit<MapObjectWithCashAbstract>();
    fields.Add("additionalSlot", &MapObjectCashboxVip::additionalSlot);
    fields.Add("cleanerStayPoints", &MapObjectCashboxVip::cleanerStayPoints);
    fields.Add("loader", &MapObjectCashboxVip::loader);
}

void MapObjectCashboxVip::Init(tillwave::UserMapObject* data, MapBase& owner)
{
    MapObjectCashboxAbstract::Init(data, owner);
    if (!loader.View || !ProductSlot())
        Log::Warning("[Warning]");
    loader.Clear();
}

bool MapObjectCashboxVip::IsAvailableForProduct(const MapObjectProduct& product) const
{
    return UserMapObject() && UserMapObject()->Entity()->ContainsProduct(product.Item);
}

Ref<MapObjectSlot> MapObjectCashboxVip::FindPlace(bool taken) const
{
    // The product slot is tried first, and an inactive place counts neither as room nor as trash.
    // With just one active place, a single piece of trash fills the room.
    for (const Ref<MapObjectSlot>& place : {ProductSlot(), additionalSlot})
        if (place && place->GetObject().IsActiveSelf() && static_cast<bool>(place->Product()) == taken)
            return place;
    return nullptr;
}

void MapObjectCashboxVip::ServeCustomer(BotComponentCustomer& customer, MapObjectSlot& hand)
{
    hand.Product()->OnSell(true);
    // Fixed when the service starts, so later changes don't affect this sale. The cast drops the
    // fraction: a pack factor of 2 and a skin factor of 1.25 give 2.5, which pays double.
    const int multiplier = static_cast<int>(static_cast<float>(PackFactor()) * SkinFactor());
    const Item* item = hand.Product()->Item;

    Attend(customer.Character(), SERVICE_TIME, [this, &customer, item, multiplier](const CharacterBase* stillThere) {
        // The guest's product was never moved to the room, so a vanished guest leaves nothing to
        // tidy up, and brings neither trash nor money.
        if (!stillThere)
            return;
        customer.GoAway();
        // The trash has to lie in its place before OnTrashCreated(), which works out the busy
        // state from the places.
        EmptyProductSlot()->GenerateProduct(*Game::Static().Items.Trash());
        OnTrashCreated();
        MoneyContainer()->AddMoney(Map().UserMap().GetProductPrice(item, true) * multiplier);
        Game::User().Quests().Data().OnSellProductInVip();
    });
}

void MapObjectCashboxVip::OnTrashCreated()
{
    if (!loader.View)
        return;
    // Show() keeps the progress, so new trash doesn't undo collecting that is already under way.
    loader.Show();
    CheckForBusyState();
    Map().TutorController().CheckTutor();
    ReportBreakdown(GetObject(), true);
}

void MapObjectCashboxVip::OnPlayerCollideStay(Player& player)
{
    const auto hand = player.Slots()->GetFirstEmptySlot();
    const auto carried = player.Slots()->GetLastSlotWithProduct();
    // The player needs a free slot and may carry nothing but trash in the last filled one.
    // Otherwise the gauge stands still.
    if (!hand || !HasAreTrash() || (carried && !carried->Holds(*Game::Static().Items.Trash())))
        return;
    loader.WorkAsPlayer();
    HandOverWhenDone(*hand);
}

void MapObjectCashboxVip::OnPlayerCollideExit(Player& player)
{
    MapObjectBase::OnPlayerCollideExit(player);
    loader.PlayerLeft();
}

void MapObjectCashboxVip::CleanInto(MapObjectSlot& hand)
{
    loader.WorkAsStaff();
    HandOverWhenDone(hand);
}

void MapObjectCashboxVip::HandOverWhenDone(MapObjectSlot& hand)
{
    if (!loader.IsFull())
        return;
    // The trash moves first, because OnCollectTrash() looks at what is left in the room.
    hand.PlaceProduct(*TrashProductSlot());
    OnCollectTrash();
}

void MapObjectCashboxVip::OnCollectTrash()
{
    loader.Clear();
    // If another place still holds trash, the gauge reappears from zero for the next round and the
    // breakdown stays reported.
    if (HasAreTrash())
        OnTrashCreated();
    else
    {
        CheckForBusyState();
        ReportBreakdown(GetObject(), false);
    }
    Map().TutorController().CheckTutor();
}

void MapObjectCashboxVip::CheckForBusyState()
{
    // Stores the new state and signals only a change. With two places, the first trash emits
    // nothing, the second emits true, and collecting one emits false.
    if (const bool busy = !HasRoom(); std::exchange(cashboxBusy, busy) != busy)
        BusyStateChanged.Emit(busy);
}

void TrashStandController::Describe(Fields<TrashStandController>& fields)
{
    fields.Add("vip", &TrashStandController::vip);
    fields.Add("vipStands", &TrashStandController::vipStands);
}

void TrashStandController::OnEnabled()
{
    busyChanges = vip->BusyStateChanged.Add(this, [this](bool busy) { ShowStands(busy); });
    // The signal tells only of changes, so the current state is applied by hand.
    ShowStands(vip->CashBoxBusy());
}

void TrashStandController::ShowStands(bool shown)
{
    for (const Ref<Object>& stand : vipStands)
        Util::SetActive(stand, shown);
}

void VipRoomTrigger::Describe(Fields<VipRoomTrigger>& fields)
{
    fields.Add("affectedObjects", &VipRoomTrigger::affectedObjects);
    fields.Add("openState", &VipRoomTrigger::openState);
    fields.Add("closedState", &VipRoomTrigger::closedState);
}

void VipRoomTrigger::OnTriggerEnter(Object& other)
{
    // Only bots count, so the player walking in doesn't move the objects.
    if (other.Get<Bot>())
        Utils::AddOnce(characters, Ref(other));
}

void VipRoomTrigger::OnTriggerExit(Object& other)
{
    std::erase(characters, Ref(other));
}

void VipRoomTrigger::OnFixedUpdate()
{
    // A bot that is destroyed inside the zone never leaves it.
    std::erase(characters, nullptr);

    // Compares with the last step, so the scaling starts once per change. If one of two bots
    // leaves, the zone is still occupied and nothing moves.
    if (const bool occupied = !characters.empty(); std::exchange(affected, occupied) != occupied)
        for (const Ref<Object>& object : affectedObjects)
            Tweens::Scale(*object, occupied ? closedState : openState, 0.25f);
}

}
