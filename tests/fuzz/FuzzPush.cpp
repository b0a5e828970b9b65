// A push channel's byte stream, cut at any point: framing never reads past what arrived, and each message is applied
// as the sockets would apply it.

#include "FuzzGame.h"

#include "core/Game.h"
#include "player/UserData.h"
#include "service/sockets/SocketController.h"
#include "service/sockets/UserSockets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tillwave;
    TestGame& game = fuzz::Game();
    const std::string_view stream = fuzz::Text(data, size);
    const std::size_t cut = stream.empty() ? 0 : static_cast<unsigned char>(stream[0]) % stream.size();

    FrameReader reader;
    std::vector<std::string> messages = reader.Feed(stream.substr(0, cut));
    for (std::string& message : reader.Feed(stream.substr(cut)))
        messages.push_back(std::move(message));

    for (const std::string& message : messages)
        if (UserSockets* sockets = Game::User().Sockets())
            sockets->OnDataReceive(message);
    fuzz::Settle(game);
    return 0;
}
