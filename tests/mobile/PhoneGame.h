#pragma once

#include "server/GameServer.h"
#include "support/game/TestGame.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

/// What the tests of the phone's services ask of a running game.
namespace tillwave
{

/// Uploads the action log, and gives the requests with that action that the server then holds.
std::vector<Json> CommandsAtServer(TestGame& game, const std::string& action);

/// The same for the parameters of the game events of that name.
std::vector<Json> EventsAtServer(TestGame& game, const std::string& name);

/// The "stat" of each "ad" event.
std::vector<std::string> AdStatsAtServer(TestGame& game);

bool ShowsAdvert();

/// Waits until the curtain, the advert and the windows have gone.
bool WaitUntilClear(TestGame& game);

}
