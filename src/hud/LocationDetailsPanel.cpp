/*
 * Shows a location in the foyer: its state, the offline reward waiting there and the income per
 * minute, with adverts that enlarge either. The owner calls Init, then Subscribe to bind the
 * buttons and show the panel, and UpdateDetails or ComingSoon to fill it. All button handlers hang
 * on one lifetime, `clicks`, which is renewed on every new subscription, clear or disable. An
 * advert's result may arrive after the panel has closed, so its callbacks carry their own copies
 * of what they need.
 */
#include "hud/LocationDetailsPanel.h"

#include "core/Game.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Label.h"
#include "foundation/EventController.h"
#include "foundation/GameEvents.h"
#include "foundation/GameLogger.h"
#include "foundation/GameTime.h"
#include "foundation/Settings.h"
#include "foundation/TextFormatting.h"
#include "foundation/Utils.h"
#include "gameplay/map/ShopConfig.h"
#include "hud/LocationProgressPanel.h"
#include "hud/Rewards.h"
#include "hud/windows/MapEventWindows.h"
#include "player/UserData.h"
#include "player/UserMap.h"
#include "player/UserSettings.h"
#include "player/ads/UserAdType.h"
#include "player/static/StaticData.h"
#include "ui/controls/Buttons.h"

#include <fmt/core.h>

namespace tillwave
{

namespace
{

const RegisterComponents<OpenState, CloseState, ComingSoonState, LocationDetailsPanel> registered;

/// A location's offline income at the level that the player has reached.
struct Income
{
    // Reads the level once, so a value made before a level change is stale; make a new one after
    // changing it.
    explicit Income(int mapId)
        : MapId(mapId), Level(Game::User().Settings().GetLevelOfflineReward(mapId)),
          LevelCount(Game::Static().OfflineRewards.Count(mapId))
    {
    }

    // Levels count from 0: with five of them, level 3 can still rise and level 4 cannot. A
    // location without levels can never rise from level 0.
    bool CanRise() const { return Level < LevelCount - 1; }
    // A location without offline rewards earns 0 and its table is not looked up.
    int PerMinuteAt(int level) const { return LevelCount ? Game::Static().OfflineRewards.GetIncome(MapId, level) : 0; }
    int PerMinute() const { return PerMinuteAt(Level); }

    int MapId;
    int Level;
    int LevelCount;
};

std::string PerMinuteText(int money)
{
    return fmt::format("{}/{}", money, Utils::Localize("m"));
}

Asset<Sprite> IconOf(int location)
{
    const ShopLocation* description = Game::ShopConfig().GetLocationDescription(location);
    return description ? description->Icon : nullptr;
}

}

void OpenState::Describe(Fields<OpenState>& fields)
{
    fields.Add("progress", &OpenState::progress);
    fields.Add("progressField", &OpenState::progressField);
}

void OpenState::SetStatus(const UserMap& map)
{
    // The progress is a fraction and the cast cuts off the rest: 0.456 shows as 45.
    progressField->SetText(std::to_string(static_cast<int>(map.GetProgress() * 100)));
    // The bar runs from this location's icon to that of the next id. IconOf gives an empty icon
    // when there is no such location, as after the last one.
    progress->Init(map.Id(), IconOf(map.Id()), IconOf(map.Id() + 1));
    progress->UpdatePosition(map.GetProgress());
}

void CloseState::Describe(Fields<CloseState>& fields)
{
    fields.Add("field", &CloseState::field);
}

void CloseState::SetStatus(const UserMap&)
{
    field->SetText(Utils::Localize("unavailable_store"));
}

void ComingSoonState::Describe(Fields<ComingSoonState>& fields)
{
    fields.Add("btnOk", &ComingSoonState::btnOk);
    fields.Add("title", &ComingSoonState::title);
    fields.Add("desc", &ComingSoonState::desc);
    fields.Add("inProgress", &ComingSoonState::inProgress);
    fields.Add("inComplete", &ComingSoonState::inComplete);
}

void ComingSoonState::ShowSoon(bool completeAll)
{
    inProgress->SetActive(!completeAll);
    inComplete->SetActive(completeAll);
    title->SetText(Utils::Localize("coming_soon_title"));
    desc->SetText(Utils::Localize("coming_soon_desc"));
    btnOk->SetText(Utils::Localize("ok"));
}

void LocationDetailsPanel::Describe(Fields<LocationDetailsPanel>& fields)
{
    fields.Add("locationHeader", &LocationDetailsPanel::locationHeader);
    fields.Add("locationHeader2", &LocationDetailsPanel::locationHeader2);
    fields.Add("textCurrentReward", &LocationDetailsPanel::textCurrentReward);
    fields.Add("textMaxReward", &LocationDetailsPanel::textMaxReward);
    fields.Add("textIncome", &LocationDetailsPanel::textIncome);
    fields.Add("textNumberIncome", &LocationDetailsPanel::textNumberIncome);
    fields.Add("textUpgrade", &LocationDetailsPanel::textUpgrade);
    fields.Add("textCurrentLevel", &LocationDetailsPanel::textCurrentLevel);
    fields.Add("textCurrentUpReward", &LocationDetailsPanel::textCurrentUpReward);
    fields.Add("maxLevelReached", &LocationDetailsPanel::maxLevelReached);
    fields.Add("enterLocationButton", &LocationDetailsPanel::enterLocationButton);
    fields.Add("adUpRewardButton", &LocationDetailsPanel::adUpRewardButton);
    fields.Add("adUpLevelButton", &LocationDetailsPanel::adUpLevelButton);
    fields.Add("closeButtons", &LocationDetailsPanel::closeButtons);
    fields.Add("fillReward", &LocationDetailsPanel::fillReward);
    fields.Add("levelUpView", &LocationDetailsPanel::levelUpView);
    fields.Add("maxLevelView", &LocationDetailsPanel::maxLevelView);
}

void LocationDetailsPanel::Init()
{
    // The owner calls this before every display, but the listener must be added only once. Later
    // changes in the adverts reach the buttons through that listener.
    if (std::exchange(isInit, true))
        return;
    EventController::AddListener<GameEvents::UserAdsUpdated>(this, [this] { UpdateAdBtn(); });
    UpdateAdBtn();
}

void LocationDetailsPanel::Subscribe(std::function<void(bool)> action)
{
    onClose = std::move(action);
    // Renewing drops the handlers of an earlier subscription; without it one press would run
    // several of them.
    clicks.RenewLifetime();
    enterLocationButton->OnClick().Add(clicks, [this] { OnEnterLocation(); });
    adUpRewardButton->OnClick().Add(clicks, [this] { OnAdUpRewardClick(); });
    adUpLevelButton->OnClick().Add(clicks, [this] { OnAdUpLevelClick(); });
    for (const Ref<BasicButton>& button : closeButtons)
        button->OnClick().Add(clicks, [this] { onClose(false); });
    // Disabling the panel drops the handlers again, so Subscribe is needed each time it is to be
    // shown, not just SetActive.
    SetActive(true);
}

void LocationDetailsPanel::Clear()
{
    clicks.RenewLifetime();
    SetActive(false);
}

void LocationDetailsPanel::OnDisabled()
{
    // Covers the ways of hiding that do not go through Clear, such as the advert for the reward.
    clicks.RenewLifetime();
}

// Switches on the states of the given type, switches off the others and returns the first match,
// or an empty reference if there is none.
Ref<DetailsState> LocationDetailsPanel::TryGetState(DetailsState::StateType type)
{
    Ref<DetailsState> first;
    // Inactive states must be included, since the last call switched off all but the chosen type
    // and they could not be found again.
    for (const Ref<DetailsState>& state : GetAllInChildren<DetailsState>(Inactive::Include))
    {
        state->SetActive(state->Type() == type);
        if (!first && state->Type() == type)
            first = state;
    }
    return first;
}

void LocationDetailsPanel::UpdateDetails(const UserMap& map)
{
    // ShowReward and ShowIncome read the id from this member, so it has to be set before them.
    mapId = map.Id();
    ShowReward();
    ShowIncome();

    ShopConfig& shops = Game::ShopConfig();
    const ShopLocation* location = shops.GetLocationDescription(mapId);
    const std::string name = location ? Utils::Localize(location->Name) : "";
    locationHeader->SetText(name);
    locationHeader2->SetText(name);
    textIncome->SetText(Utils::Localize("income"));
    textUpgrade->SetText(Utils::Localize("upgrade"));
    maxLevelReached->SetText(Utils::Localize("max_level_reached"));
    enterLocationButton->SetText(Utils::Localize("enter"));
    adUpRewardButton->SetText(Utils::Localize("x2_get"));
    adUpLevelButton->SetText(Utils::Localize("free"));

    using enum DetailsState::StateType;
    // The state's content is set only after the lookup has made it visible and hidden the others.
    if (const Ref<DetailsState> state = TryGetState(shops.AvailableStore(mapId) ? Open : Close))
        state->SetStatus(map);
    else
        GameLogger::Error("No progress state found!");
}

void LocationDetailsPanel::ComingSoon(bool completeAll)
{
    // If the panel has no such state, the cast result is empty and the texts stay untouched,
    // though the other states are already hidden.
    if (const auto state = TryGetState(DetailsState::StateType::ComingSoon).As<ComingSoonState>())
        state->ShowSoon(completeAll);
}

void LocationDetailsPanel::ShowReward()
{
    const Income income(mapId);
    currentReward = income.LevelCount ? Game::User().Settings().GetOfflineReward(mapId) : 0;
    // The cap is what the location earns in the longest time that counts: 20 per minute over 120
    // minutes give 2400.
    const float cap = static_cast<float>(income.PerMinute()) * Game::Settings().OfflineRewardMaxTimeMinutes();

    textCurrentReward->SetText(TextFormatting::ToKiloFormat(static_cast<float>(currentReward)));
    textMaxReward->SetText("/" + TextFormatting::ToKiloFormat(cap));
    // With a cap of 2400, a reward of 600 fills 0.25. The test for zero also avoids dividing 0 by
    // 0 at a location without income.
    fillReward->SetFillAmount(currentReward > 0 ? currentReward / cap : 0);
    adUpRewardButton->SetActive(currentReward > 0);
}

void LocationDetailsPanel::ShowIncome()
{
    const Income income(mapId);
    textNumberIncome->SetText(PerMinuteText(income.PerMinute()));
    // The stored level starts at 0 and the shown one at 1.
    textCurrentLevel->SetText(fmt::format("{}.{}", Utils::Localize("lv"), income.Level + 1));
    // The text is the gain, not the new income: going from 20 to 30 per minute shows 10. At the
    // top level there is no next entry to read, and the view for raising the level is hidden
    // below.
    if (income.CanRise())
        textCurrentUpReward->SetText(PerMinuteText(income.PerMinuteAt(income.Level + 1) - income.PerMinute()));
    levelUpView->SetActive(income.CanRise());
    maxLevelView->SetActive(!income.CanRise());
}

// Locks each button for its own advert, since one kind can be ready while the other is not.
void LocationDetailsPanel::UpdateAdBtn()
{
    adUpRewardButton->SetLock(!Rewards::IsAdReady(UserAdType::AD_DOUBLE_PASSIVE_INCOME));
    GameLogger::Debug(fmt::format("[Location details panel] ad reward button locked: {}",
                                  Strings::FlagText(adUpRewardButton->Locked())));
    adUpLevelButton->SetLock(!Rewards::IsAdReady(UserAdType::AD_PASSIVE_INCOME));
    GameLogger::Debug(fmt::format("[Location details panel] ad level button locked:  {}",
                                  Strings::FlagText(adUpLevelButton->Locked())));
}

void LocationDetailsPanel::OnEnterLocation()
{
    // True tells the subscriber to enter the location, while the close buttons pass false. The
    // reward window is opened after that, and only if something has been earned.
    onClose(true);
    if (currentReward > 0)
        IncreaseOfflineRewardWindow::Of(mapId, currentReward, true);
}

void LocationDetailsPanel::OnAdUpRewardClick()
{
    // Readiness may have changed since the lock was last updated, so it is checked again at the
    // press.
    if (!Rewards::IsAdReady(UserAdType::AD_DOUBLE_PASSIVE_INCOME))
        return GameLogger::Warning("Buy up location reward fail, ad unavailable");

    Rewards::WatchAd(UserAdType::AD_DOUBLE_PASSIVE_INCOME,
                     [close = onClose, id = mapId, reward = currentReward](const AdOptions&) {
                         close(true);
                         Rewards::ClaimOffline(id, reward, 2);
                     });
    // Hides the panel without waiting for the advert, which also drops the handlers and so
    // prevents a second press.
    SetActive(false);
}

void LocationDetailsPanel::OnAdUpLevelClick()
{
    if (!Rewards::IsAdReady(UserAdType::AD_PASSIVE_INCOME))
        return GameLogger::Warning("Buy up level location reward fail, ad unavailable");

    Rewards::WatchAd(UserAdType::AD_PASSIVE_INCOME, [panel = Ref(this), id = mapId](const AdOptions&) {
        // The level is read when the advert ends, not at the press, so a level gained meanwhile is
        // not overwritten, and one at the top is left alone.
        const Income income(id);
        if (!income.CanRise())
            return;
        UserSettings& settings = Game::User().Settings();
        settings.SetLevelOfflineReward(id, income.Level + 1);
        settings.SetLastTimeGame(GameTime::Now());
        // The new level is already stored here; a panel that no longer exists only misses the
        // redraw.
        if (!panel)
            return;
        // Both parts depend on the level: the reward's cap grows with the income. They redraw the
        // location that the panel shows now, which need not be the one that was raised.
        panel->ShowReward();
        panel->ShowIncome();
    });
}

}
