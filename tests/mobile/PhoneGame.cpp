/*
 * Gives the phone tests their view of a running game: what the server has received from the
 * current user, and whether an advert or window is in the way. The readers build on each other,
 * AdStatsAtServer on EventsAtServer and that on CommandsAtServer, so each of them first waits for
 * the action log to be uploaded.
 */
#include "mobile/PhoneGame.h"

#include "core/Game.h"
#include "engine/scene/Scene.h"
#include "hud/HUDContent.h"
#include "hud/HUDController.h"
#include "mobile/adverts/AdvertisingController.h"
#include "mobile/adverts/HUDLoadingScreen.h"
#include "player/UserData.h"
#include "service/provider/MobileServiceProvider.h"

namespace tillwave
{

std::vector<Json> CommandsAtServer(TestGame& game, const std::string& action)
{
    // Lets game time pass. The outcome is not checked, so if the wait runs out, the result holds
    // what has arrived so far.
    game.WaitUntil([] { return Game::MobileServiceProvider().UnsentLogCount() == 0; }, 60);
    std::vector<Json> commands;
    for (const Json& entry : game.Server().Entries(Game::User().Uid()))
        if (entry["req"]["action"] == action)
            commands.push_back(entry["req"]);
    return commands;
}

std::vector<Json> EventsAtServer(TestGame& game, const std::string& name)
{
    // An event without data still counts, as an empty object.
    std::vector<Json> events;
    for (const Json& command : CommandsAtServer(game, "fllogs"))
        if (command["act"] == name)
            events.push_back(command.value("data", Json::object()));
    return events;
}

std::vector<std::string> AdStatsAtServer(TestGame& game)
{
    std::vector<std::string> stats;
    for (const Json& event : EventsAtServer(game, "ad"))
        stats.push_back(event["stat"]);
    return stats;
}

bool ShowsAdvert()
{
    return static_cast<bool>(Scene::FindObject("SkipAdvert"));
}

bool WaitUntilClear(TestGame& game)
{
    // The conditions must hold at the same moment, since one may end just as another begins.
    return game.WaitUntil([&] {
        return !ShowsAdvert() && !Game::AdvertisingController().IsAdShowing() && game.Windows().empty() &&
               !Game::HUD().Content()->LoadingScreen->IsShown.Value();
    });
}

}
