/*
 * Shows one upgrade as a row of pips and purchase buttons, and carries out the purchase. Init
 * binds the row to the current map, and Redraw works out the next level, from which the pips,
 * prices and advert button follow. A purchase changes the location's upgrades, refreshes the
 * current map, redraws the row and emits ActionPerformed. For the first hire in the tutorial
 * location, the row also asks its window's PurchaseFade to single out the money button.
 */
#include "hud/windows/UpgradeItemView.h"

#include "core/Game.h"
#include "engine/async/Schedule.h"
#include "engine/canvas/Label.h"
#include "foundation/EventController.h"
#include "foundation/GameEvents.h"
#include "foundation/Utils.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/UserProgress.h"
#include "hud/Rewards.h"
#include "player/UserData.h"
#include "player/UserMap.h"
#include "player/UserSettings.h"
#include "ui/controls/Buttons.h"
#include "ui/windows/AbstractWindow.h"

namespace tillwave
{

namespace
{

const RegisterComponents<UpgradeProgressItemView, UpgradeItemView, PurchaseFade> registered;

constexpr float HIGHLIGHT_DELAY = 0.25f;

// Records the purchase first, so that the map refreshes from the new level. The map is looked up
// at this moment and may be null, in which case only the record changes.
void Upgrade(UserMap& location, const std::string& type, const std::string& upgradeId, PriceType price)
{
    location.Upgrades().Upgrade(type, upgradeId, price);
    if (const Ref<MapBase> map = Game::CurrentMap().Value())
        map->UpdateUpgrades(true);
}

}

void UpgradeProgressItemView::Describe(Fields<UpgradeProgressItemView>& fields)
{
    fields.Add("enable", &UpgradeProgressItemView::enable);
    fields.Add("disable", &UpgradeProgressItemView::disable);
}

void UpgradeProgressItemView::SetEnable(bool lit)
{
    enable->SetActive(lit);
    disable->SetActive(!lit);
}

void UpgradeItemView::Describe(Fields<UpgradeItemView>& fields)
{
    fields.Add("title", &UpgradeItemView::title);
    fields.Add("progress", &UpgradeItemView::progress);
    fields.Add("btnMoney1", &UpgradeItemView::btnMoney1);
    fields.Add("btnMoney2", &UpgradeItemView::btnMoney2);
    fields.Add("btnAd", &UpgradeItemView::btnAd);
    fields.Add("btnMax", &UpgradeItemView::btnMax);
}

void UpgradeItemView::Init(std::string upgradeType, std::string id)
{
    type = std::move(upgradeType);
    upgradeId = std::move(id);
    map = Game::CurrentMap().Value();

    title->SetText(Utils::Localize(upgradeId + "_title"));
    btnAd->SetText(Utils::Localize("free"));
    btnAd->SetOnClick(map, [this] { OnAdClick(); });
    // isFree is read at the press, not here, so the handler follows whatever the latest ShowPrices
    // decided.
    btnMoney1->SetOnClick(map, [this] { Buy(isFree ? PriceType::FREE : PriceType::MONEY_1); });
    btnMoney2->SetOnClick(map, [this] { Buy(PriceType::MONEY_2); });

    EventController::AddListener<GameEvents::UserAdsUpdated>(this, [this] { UpdateAdBtn(); });
    Redraw();
}

void UpgradeItemView::Redraw()
{
    if (!map)
        return;
    const UserMap& location = map->UserMap();
    const MapData::UpgradeSteps& levels = location.Data().GetUpgradesByTypeAndId(type, upgradeId);
    const UpgradeData* current = location.Upgrades().GetUpgradeByTypeAndId(type, upgradeId);

    // The VIP pack already covers the player's speed, so that row is treated as finished: no next
    // level, every pip lit and no prices.
    const bool givenByVip =
        type == MapData::PLAYER_UPGRADES && upgradeId == MapData::SPEED && Game::User().Settings().VipPackBought();
    nextLevel = givenByVip ? nullptr : location.Upgrades().GetNextUpgradeByTypeAndId(type, upgradeId);

    // The current level must point into the same array as levels, as its index is found by
    // subtracting pointers. No level yet counts as index 0.
    const std::size_t reached = current ? current - levels.data() : 0;
    for (std::size_t pip = 0; pip < progress.size(); ++pip)
    {
        // The first entry is the starting level and has no pip. With 4 levels, pips 0 to 2 are
        // active, and at index 1 only pip 0 is lit. Writing pip + 1 < size rather than pip < size
        // - 1 keeps an empty list from wrapping around to a huge number.
        progress[pip]->SetActive(pip + 1 < levels.size());
        progress[pip]->SetEnable(!nextLevel || pip < reached);
    }
    ShowPrices();
}

void UpgradeItemView::ShowPrices()
{
    // Either the max button or the three purchase buttons are shown, never both. The code after
    // the early return relies on nextLevel.
    btnMax->SetActive(!nextLevel);
    for (const Ref<ButtonText>& button : {btnMoney1, btnMoney2, btnAd})
        button->SetActive(nextLevel != nullptr);
    if (!nextLevel)
        return;

    // The first porter in the tutorial location costs nothing, whatever price the data gives.
    const bool isFirstHire =
        upgradeId == MapData::EMPLOYEE && map->LocationId() == TUTORIAL_LOCATION && map->Porters.empty();
    isFree = isFirstHire || nextLevel->PriceMoney1.Count == 0;
    btnMoney1->SetText(isFree ? Utils::Localize("free") : std::to_string(nextLevel->PriceMoney1.Count));
    btnMoney2->SetText(std::to_string(nextLevel->PriceMoney2.Count));
    UpdateAdBtn();

    // Its own window's: one that is still fading out has another.
    const Ref<AbstractWindow> window = GetInParents<AbstractWindow>();
    if (const Ref<PurchaseFade> fade = isFirstHire && window ? window->GetInChildren<PurchaseFade>() : nullptr)
        fade->Fade(*btnMoney1);
}

void UpgradeItemView::UpdateAdBtn()
{
    // The level belongs to the static data of the map, which a reload frees while this view may still hear of adverts.
    if (map && nextLevel)
        btnAd->SetLock(!Rewards::IsAdReady(nextLevel->AdvertId));
}

void UpgradeItemView::Buy(PriceType price)
{
    Upgrade(map->UserMap(), type, upgradeId, price);
    ActionPerformed.Emit(price == PriceType::MONEY_2);
    Redraw();
}

void UpgradeItemView::OnAdClick()
{
    // If the check fails, nothing is bought, but listeners still hear of the attempt.
    if (!Rewards::CheckAdForPurchase(nextLevel->AdvertId))
        return ActionPerformed.Emit(false);

    // The row may be gone when the advert ends, so type and id are copied and the upgrade is
    // applied before the row is checked. Only the redraw and the signal need the row.
    Rewards::WatchAd(nextLevel->AdvertId,
                     [row = Ref(this), &location = map->UserMap(), type = type, id = upgradeId](const AdOptions&) {
                         Upgrade(location, type, id, PriceType::AD);
                         if (!row)
                             return;
                         row->Redraw();
                         row->ActionPerformed.Emit(true);
                     });
}

void PurchaseFade::Describe(Fields<PurchaseFade>& fields)
{
    fields.Add("background", &PurchaseFade::background);
}

// Marks the button at once, so further calls are ignored even before the delay ends. The button
// then moves under this object while the background is shown, and a press puts it back.
void PurchaseFade::Fade(ButtonText& fadeButton)
{
    if (highlighted)
        return;
    highlighted = fadeButton;

    Schedule::After(highlight, HIGHLIGHT_DELAY, [this] {
        if (!highlighted)
            return;
        highlighted->GetObject().SetParent(&GetObject());
        background->SetActive(true);
    });
    // The old parent is captured now, because after the move Parent() would give this fade.
    // Renewing the lifetime drops both this handler and a delayed highlight still pending, so a
    // press before the delay ends leaves nothing dimmed. It comes last, after the captures have
    // been used.
    fadeButton.OnClick().Add(highlight, [this, home = Ref(fadeButton.GetObject().Parent())] {
        std::exchange(highlighted, nullptr)->GetObject().SetParent(home.Get());
        background->SetActive(false);
        highlight.RenewLifetime();
    });
}

}
