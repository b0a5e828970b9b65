#include "FuzzGame.h"

#include "engine/Engine.h"
#include "engine/base/Json.h"

#include <memory>

namespace tillwave::fuzz
{
namespace
{

std::unique_ptr<TestGame>& Running()
{
    // Left to the end of the process: a fuzzer ends it when it has had enough.
    static auto* game = new std::unique_ptr<TestGame>;
    return *game;
}

}

TestGame& Game(const std::string& launchVars)
{
    std::unique_ptr<TestGame>& game = Running();
    if (!game)
        game = std::make_unique<TestGame>(TestGameOptions{
            .Configure = [launchVars](HostOptions& host) { host.LaunchVars = RawJson::Parse(launchVars); }});
    return *game;
}

void Settle(TestGame& game)
{
    game.Frames(2);
    game.TakeErrors();

    // Some inputs end the game, as a second copy's session key does; the next input gets a new one.
    if (game.Host().Engine().IsQuitRequested() || game.Host().Engine().IsShuttingDown())
        Running().reset();
}

}
