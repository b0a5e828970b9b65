/*
 * Lets the player choose a skin for the next level of a map object. Of opens the window and Init
 * ties it to the object; Select then shows the group of cards for the bonus type and fills it.
 * Clicking a card's button passes the skin index and the payment type to the caller's callback,
 * which has to do the rest. Holding a card previews its skin on the map object.
 */
#include "hud/windows/CustomizeUpgradeWindow.h"

#include "core/Game.h"
#include "engine/canvas/Label.h"
#include "foundation/EventController.h"
#include "foundation/GameEvents.h"
#include "foundation/GameLogger.h"
#include "foundation/Utils.h"
#include "gameplay/mapobjects/goods/MapObjectDelivery.h"
#include "hud/windows/CustomizeItemView.h"
#include "player/UserMapObject.h"
#include "player/static/Entity.h"
#include "ui/windows/WindowsController.h"

#include <fmt/core.h>

namespace tillwave
{

namespace
{

const RegisterComponents<CustomizeUpgradeWindow> registered;

/// What the gem button says; the static data must price every skin to match.
constexpr int SKIN_GEMS = 3;

}

void CustomizeUpgradeWindow::Describe(Fields<CustomizeUpgradeWindow>& fields)
{
    fields.Inherit<AbstractWindow>();
    fields.Add("titleField", &CustomizeUpgradeWindow::titleField);
    fields.Add("groups", &CustomizeUpgradeWindow::groups);
    fields.Add("factory", &CustomizeUpgradeWindow::factory);
}

Ref<CustomizeUpgradeWindow> CustomizeUpgradeWindow::Of(MapObjectBase& mapObject)
{
    return Game::Windows().ScreenChange<CustomizeUpgradeWindow>(
        true, [&](CustomizeUpgradeWindow& window) { window.Init(mapObject); });
}

void CustomizeUpgradeWindow::Init(MapObjectBase& upgraded)
{
    mapObject = upgraded;
    titleField->SetText(Utils::Localize(upgraded.UserMapObject()->Id()));
    // All groups stay hidden until Select knows which type is needed.
    for (const Ref<CustomizeButtonGroup>& group : groups)
        group->SetActive(false);

    // Advert availability can change while the window is open, so the cards refresh their locks on
    // each update.
    EventController::AddListener<GameEvents::UserAdsUpdated>(this, [this] {
        for (const Ref<CustomizeItemView>& card : GetAllInChildren<CustomizeItemView>())
            card->UpdateAdsState();
    });
}

// Needs Init to have run. Without a next level, a second skin, a matching template or a group,
// there is nothing to choose, and the callback gets skin 0 for free before Select returns.
void CustomizeUpgradeWindow::Select(const OnSelect& onSelect)
{
    const UserMapObject& object = *mapObject->UserMapObject();
    const EntityLevel* next = object.NextLevel();
    const CustomizeInstanceTemplate* kind =
        next && next->Skins.size() > 1 ? factory->Find(object.Id(), next->Id) : nullptr;
    const Ref<CustomizeButtonGroup> group = kind ? ShowGroupFor(*kind) : nullptr;
    if (!group)
        return onSelect(0, CustomizeSelectType::Free);

    // A card needs both a skin and a picture: 3 skins with 2 pictures give 2 cards, and further
    // buttons are hidden. GetTemplate cannot be null here, as Find accepts only entries with cards
    // for this level.
    const std::size_t count = std::min(next->Skins.size(), kind->GetTemplate(next->Id)->Skins.size());
    for (std::size_t i = 0; i < group->Buttons.size(); ++i)
    {
        group->Buttons[i]->SetActive(i < count);
        if (i < count)
            FillCard(*group->Buttons[i], *kind, static_cast<int>(i), onSelect);
    }
    // The first skin is previewed before any card is touched.
    mapObject->PreviewForSkin(true, 0);
}

// The lookup comes after the switching, and an empty result sends Select to its fallback.
Ref<CustomizeButtonGroup> CustomizeUpgradeWindow::ShowGroupFor(const CustomizeInstanceTemplate& kind)
{
    for (const Ref<CustomizeButtonGroup>& group : groups)
        group->SetActive(group->Type == kind.Type);
    return GetInChildren<CustomizeButtonGroup>();
}

// `index` addresses the skins and the pictures alike, so it must stay below the count worked out
// in Select.
void CustomizeUpgradeWindow::FillCard(CustomizeItemView& card, const CustomizeInstanceTemplate& kind, int index,
                                      const OnSelect& onSelect)
{
    const UserMapObject& object = *mapObject->UserMapObject();
    const EntityLevel& next = *object.NextLevel();
    const ItemSkin& skin = next.Skins[index];
    // An object without a present level has an income of 0, for which an Income bonus reads "0".
    const int currentIncome = object.Level() ? object.Level()->GetProducedMoney(false) : 0;

    // An effect of "+@%" with a bonus of 25 becomes "+25%".
    card.SetItem(kind.GetTemplate(next.Id)->Skins[index], kind.Description,
                 Strings::ReplaceAll(kind.Effect, "@", kind.GetBonusDescription(skin, currentIncome)), SKIN_GEMS,
                 skin.AdvertisingId, [onSelect, index](CustomizeSelectType type) { onSelect(index, type); });
    card.SetIncome(kind.GetEffectValue(skin));
    // Deliveries get no zoom icon, so pressing their cards previews the skin without the punch.
    card.SetUsingZoom(!mapObject.As<MapObjectDelivery>());
    card.AddListener(Owner(this).Bind([this, index](bool held) {
        // A finger that lifts after the choice must not undo it.
        if (!mapObject || IsClosing())
            return;
        mapObject->PreviewForSkin(held, index);
        GameLogger::Debug(fmt::format("Select skin: {}", index));
    }));
}

}
