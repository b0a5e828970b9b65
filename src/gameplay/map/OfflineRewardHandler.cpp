#include "gameplay/map/OfflineRewardHandler.h"

#include "core/Game.h"
#include "core/GameReloader.h"
#include "engine/scene/Scene.h"
#include "foundation/GameTime.h"
#include "foundation/Settings.h"
#include "gameplay/map/MapLoader.h"
#include "gameplay/map/UserProgress.h"
#include "hud/windows/MapEventWindows.h"
#include "mobile/adverts/AdvertisingController.h"
#include "player/UserData.h"
#include "player/UserMap.h"
#include "player/UserSettings.h"
#include "player/static/StaticData.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <fmt/core.h>

namespace tillwave
{

namespace
{

const RegisterComponents<OfflineRewardHandler> registered;

/// Leaves room for a stored reward on top, and for doubling both.
constexpr std::int64_t LARGEST_REWARD = std::numeric_limits<int>::max() / 4;

/// What a shop earns in that time, within its cap. A clock that has been set back earns nothing.
int Earnings(int location, std::int64_t minutes)
{
    const int level = Game::User().Settings().GetLevelOfflineReward(location);
    const std::int64_t rate = Game::Static().OfflineRewards.GetIncome(location, level);
    const std::int64_t paidMinutes = std::min<std::int64_t>(minutes, Game::Settings().OfflineRewardMaxTimeMinutes());
    return static_cast<int>(std::clamp<std::int64_t>(rate * std::max<std::int64_t>(paidMinutes, 0), 0, LARGEST_REWARD));
}

void AccrueInAllShops(std::int64_t minutes)
{
    for (const auto& [location, map] : Game::User().Maps().All())
        if (location != FOYER_LOCATION)
            Game::User().Settings().IncrementOfflineReward(
                location, Earnings(location, minutes),
                Earnings(location, Game::Settings().OfflineRewardMaxTimeMinutes()));
}

}

Ref<OfflineRewardHandler> OfflineRewardHandler::Instance()
{
    return Scene::FindFirst<OfflineRewardHandler>();
}

void OfflineRewardHandler::Init()
{
    if (std::exchange(isInit, true))
        return OfferPause();
    Game::GameReloader().ApplicationFocus.Add(this, [this] { Play(); });
    Game::GameReloader().ApplicationUnFocus.Add(this, [this] { Pause(); });
    FirstShowOfflineRewardWindow(Game::MapLoader().CurrentMapIndex());
}

void OfflineRewardHandler::FirstShowOfflineRewardWindow(int mapId)
{
    UserSettings& settings = Game::User().Settings();
    AccrueInAllShops((GameTime::Now() - settings.LastTimeGame()) / 60);
    settings.SetLastTimeGame(GameTime::Now());

    if (mapId != FOYER_LOCATION && settings.GetOfflineReward(mapId) > 0)
        IncreaseOfflineRewardWindow::Of(mapId, settings.GetOfflineReward(mapId), true);
}

void OfflineRewardHandler::Pause()
{
    isShowAds = Game::AdvertisingController().IsAdShowing();
}

void OfflineRewardHandler::Play()
{
    if (!std::exchange(isShowAds, false))
        CheckLastTimeGame();
}

void OfflineRewardHandler::CheckLastTimeGame()
{
    const std::int64_t pauseTime = Game::GameReloader().PauseTime();
    const std::int64_t minutes = (GameTime::Now() - pauseTime) / 60;
    Log::Info(fmt::format("[Pause] exit time: {}; current time: {}; timeOutPlayMinutes: {}", pauseTime, GameTime::Now(),
                          minutes));
    pausedMinutes += std::max<std::int64_t>(minutes, 0);

    // A long pause may have set off a reload, which closes every window; the next map makes the offer then.
    if (Game::IsLoaded().Value())
        OfferPause();
}

void OfflineRewardHandler::OfferPause()
{
    if (pausedMinutes > 0)
        OnPauseShowOfflineRewardWindow(Game::MapLoader().CurrentMapIndex(), std::exchange(pausedMinutes, 0));
}

void OfflineRewardHandler::OnPauseShowOfflineRewardWindow(int mapId, std::int64_t minutes)
{
    // Between two locations there is no shop to offer for.
    if (mapId == FOYER_LOCATION || mapId == 0)
        return AccrueInAllShops(minutes);

    // A claim empties the shop's store of unclaimed money, so that is offered too.
    if (const int reward = Earnings(mapId, minutes); reward > 0)
        IncreaseOfflineRewardWindow::Of(mapId, reward + Game::User().Settings().GetOfflineReward(mapId), true);
}

}
