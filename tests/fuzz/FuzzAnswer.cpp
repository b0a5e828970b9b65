// Server answers, whatever they hold, reach the player's state only through the applier and never bring the game down.

#include "FuzzGame.h"

#include "core/Game.h"
#include "player/ServerDataUpdater.h"
#include "service/network/Response.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tillwave;
    TestGame& game = fuzz::Game();
    try
    {
        const BaseApiResponse answer = FromJsonText<BaseApiResponse>(fuzz::Text(data, size));
        Game::ServerDataUpdater().Update(answer);
    }
    catch (const JsonError&)
    {
        // The transport refuses such an answer before anything applies it.
    }
    fuzz::Settle(game);
    return 0;
}
