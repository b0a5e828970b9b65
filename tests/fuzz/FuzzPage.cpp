// Messages from the hosting page of the web build, whatever they hold, run at most the callback that they name.

#include "FuzzGame.h"

#include "platform/page/PageStandIn.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tillwave;
    TestGame& game = fuzz::Game(R"({"sn": "vk"})");
    game.Host().Page()->Message.Emit(std::string(fuzz::Text(data, size)));
    fuzz::Settle(game);
    return 0;
}
