#pragma once

#include "engine/async/Promise.h"
#include "engine/async/Signal.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace tillwave
{

/// Reloads the game in place, and decides what a return from the background calls for.
class GameReloader final : public Component
{
public:
    /// Does nothing unless the game is loaded. Resolves when the new load has started; without `forceReload` that
    /// waits for the answers to the requests in flight.
    static Promise<> Reload(bool needChangeSsk, bool forceReload);

    bool IsActive() const { return active; }
    void SetIsActive(bool value);

    /// Resolves at once in the foreground, else at the next `ApplicationFocus`.
    Promise<> WaitActivate();

    /// Asks for the player's data again, as soon as the game is online.
    void GetServerUserInfo();

    /// The game clock when the application last went to the background.
    std::int64_t PauseTime() const { return pauseTime; }

    /// Raised when the application is back and the resume check is done.
    Signal<> ApplicationFocus;
    Signal<> ApplicationUnFocus;

private:
    static Promise<> CoverAndUnloadMap();
    static void Restart(bool needChangeSsk);

    void OnCreated() override;

    void OnPause();
    void CheckResume();
    void EndRefresh();

    bool active = true;
    std::int64_t pauseTime = 0;
    Promise<> nextFocus;
    bool refreshPending = false;
    Lifetime refresh;
    Lifetime resumeCheck;
};

}
