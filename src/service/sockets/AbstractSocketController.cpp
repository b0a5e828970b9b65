/*
 * Checks channel names against a list of allowed characters and hands those that pass to the
 * transport's AddChannels.
 */
#include "service/sockets/AbstractSocketController.h"

#include "foundation/GameLogger.h"

namespace tillwave
{

void AbstractSocketController::Subscribe(std::vector<std::string> names, const std::string& pool)
{
    constexpr std::string_view ALLOWED = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.:@/~";
    std::erase_if(names, [&](const std::string& name) {
        const bool isRefused = name.find_first_not_of(ALLOWED) != name.npos;
        if (isRefused)
            GameLogger::Warning("[SocketController] Bad channel name " + name);
        return isRefused;
    });
    // With no name left the transport is not called, so SocketController does not connect for
    // nothing.
    if (!names.empty())
        AddChannels(names, pool);
}

}
