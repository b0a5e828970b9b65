/*
 * Hands goods between the player and the stocks whose zone the player stands in. Each stay call
 * moves at most one product: it picks a slot to take from and a slot to fill, plays the buzz and
 * sound, and starts the move. Storages and trash cans find their slot set once in Init, while a
 * stand takes a new one from its level content. A storage passes its level changes on to the
 * stands that carry its product, so both show the same level.
 */
#include "gameplay/mapobjects/goods/MapObjectStock.h"

#include "core/Game.h"
#include "core/SoundManager.h"
#include "gameplay/characters/Player.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/TutorController.h"
#include "hud/windows/PackWindows.h"
#include "platform/device/Device.h"
#include "player/UserData.h"
#include "player/UserMap.h"
#include "player/UserQuests.h"
#include "player/UserSettings.h"
#include "player/static/StaticData.h"
#include "service/serverobjects/ServerQuests.h"

#include <algorithm>

namespace tillwave
{

namespace
{

const RegisterComponents<MapObjectStand, MapObjectStorage, MapObjectTrashCan> registered;

}

void MapObjectStock::Init(tillwave::UserMapObject* data, MapBase& owner)
{
    stayPoints = Get<MapObjectComponentStayPoints>();
    MapObjectBase::Init(data, owner);
}

const Item* MapObjectStock::Product() const
{
    if (!UserMapObject())
        return nullptr;
    const std::vector<const Item*>& products = UserMapObject()->Entity()->Products();
    return products.empty() ? nullptr : products.front();
}

bool MapObjectStock::ContainsProduct(const Item* item) const
{
    return UserMapObject() && UserMapObject()->Entity()->ContainsProduct(item);
}

void MapObjectStock::PlayHandOver()
{
    if (Game::User().Settings().IsVibration())
        Device::Get().Vibrate();
    Game::Sound().ProductMove();
}

// Ignores the level it is given and reads the level again from the storage that supplies the first
// product, or from its own record when that storage is absent or has no level. With the storage at
// level 3 and the stand's record at 1, the content of level 3 is shown.
void MapObjectStand::UpdateContentByLevel(int)
{
    const auto* storage = Map().UserMap().GetStorageByProduct(Product());
    MapObjectBase::UpdateContentByLevel((storage && storage->Level() ? storage : UserMapObject())->Level()->Id);

    // The old set is cleared before the reference to it is replaced. Its stored record survives,
    // and from that the new set is filled again below.
    if (slots)
        slots->DisposeProducts();
    slots = CurrentLevelContent().GetInChildren<MapObjectComponentSlots>(Inactive::Include);
    slots->UpdateSlotsByMapObject();
}

void MapObjectStand::OnPlayerCollideStay(Player& player)
{
    if (!slots || !playerDelayChecker.Check())
        return;
    const auto hand = player.Slots()->GetLastSlotWithProduct(Product());
    const auto place = slots->GetLastEmptySlot();
    if (!hand || !place)
        return;

    PlayHandOver();
    place->PlaceProduct(*hand);
    // The slot just emptied may lie between others. Carrying A, A, B to a stand for A frees the
    // second slot, and sorting moves B into it.
    player.Slots()->SortSlots();
    Map().TutorController().OnPlayerMoveProductToStand();
    Game::User().Quests().Data().OnPlayerCarryProduct();
}

void MapObjectStorage::Init(tillwave::UserMapObject* data, MapBase& owner)
{
    // Set before the base Init, so whatever runs inside that call already finds the slots.
    slots = Get<MapObjectComponentSlots>();
    MapObjectStock::Init(data, owner);
}

void MapObjectStorage::UpdateContentByLevel(int level)
{
    MapObjectBase::UpdateContentByLevel(level);
    for (const auto& stand : Map().GetMapObjects<MapObjectStand>())
        if (stand->ContainsProduct(Product()))
            stand->UpdateContentByLevel(level);
}

void MapObjectStorage::OnPlayerCollideStay(Player& player)
{
    // One piece of trash in any hand slot, active or not, keeps the player from taking goods here.
    const auto holdsTrash = [](const auto& hand) { return hand->Holds(*Game::Static().Items.Trash()); };
    if (!playerDelayChecker.Check() || std::ranges::any_of(player.Slots()->All(), holdsTrash))
        return;

    const auto hand = player.Slots()->GetFirstEmptySlot();
    if (!hand)
    {
        if (Game::User().Settings().TutorStep() == TutorController::TUTOR_STEP_SHOE_STORAGE_MOVE)
            Map().TutorController().CheckTutor();
    }
    else if (const auto place = slots->GetRandomSlotWithProduct())
    {
        PlayHandOver();
        hand->PlaceProduct(*place);
    }
}

void MapObjectTrashCan::Init(tillwave::UserMapObject* data, MapBase& owner)
{
    slots = Get<MapObjectComponentSlots>();
    MapObjectStock::Init(data, owner);
}

// `from` must hold a product and the can must have an empty slot, as both results are dereferenced
// unchecked. The hand is emptied at once, before the product has sunk.
void MapObjectTrashCan::Swallow(MapObjectSlot& from)
{
    constexpr float SINK_TIME = 0.1f;
    slots->GetLastEmptySlot()->Absorb(*from.TakeProduct(), SINK_TIME);
}

void MapObjectTrashCan::OnPlayerCollideStay(Player& player)
{
    SetPlayerNear(true);
    const auto hand = player.Slots()->GetLastSlotWithProduct();
    if (!hand)
        return;

    // Read before Swallow, which empties the hand and would make this false.
    const bool isTrash = hand->Holds(*Game::Static().Items.Trash());
    PlayHandOver();
    Swallow(*hand);
    // Once the cleaner pack is bought, thrown trash no longer counts for quests or the tutorial.
    if (isTrash && !Game::User().Settings().CleanerPackBought())
        OnPlayerThrewTrash();
}

void MapObjectTrashCan::OnPlayerThrewTrash()
{
    Game::User().Quests().Data().OnPlayerCollectTrash();
    Map().TutorController().OnPlayerCollectGarbage();

    if (Game::User().Settings().IsFirstOnLocation(LocationEvent::Trash, Map().LocationId()))
        Map().TutorController().AfterAnnouncement(this, [] { PackWindow::Offer(Pack::Cleaner); });
}

}
