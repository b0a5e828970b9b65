/*
 * Keeps online or offline in one reactive mode, written only on a change, so a repeated report of
 * the same mode logs nothing.
 */
#include "service/network/GameNetwork.h"

#include "foundation/GameLogger.h"
#include "platform/device/Device.h"

#include <fmt/core.h>

namespace tillwave
{

bool GameNetwork::NetworkReachable()
{
    return Device::Get().IsInternetReachable;
}

void GameNetwork::SetMode(GameMode next)
{
    if (next == mode.Value())
        return;
    GameLogger::Debug(fmt::format("[GameNetwork] Mode = {}", next == GameMode::Online ? "Online" : "Offline"));
    mode.Set(next);
}

}
