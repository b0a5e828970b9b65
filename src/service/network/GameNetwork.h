// Whether the game server can be reached, going by the latest transfer or socket event.
#pragma once

#include "engine/async/Reactive.h"

namespace tillwave
{

enum class GameMode
{
    Offline,
    Online
};

class GameNetwork
{
public:
    const Reactive<GameMode>& Mode() const { return mode; }
    bool IsOffline() const { return mode.Value() == GameMode::Offline; }
    bool IsOnline() const { return mode.Value() == GameMode::Online; }

    /// What the platform says.
    static bool NetworkReachable();

    void OnHaveInternet() { SetMode(GameMode::Online); }
    void OnNoInternet() { SetMode(GameMode::Offline); }

private:
    void SetMode(GameMode next);

    Reactive<GameMode> mode{GameMode::Offline};
};

}
