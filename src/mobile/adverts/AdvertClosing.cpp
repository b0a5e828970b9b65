/*
 * Between `Shows` and `Ended`, regained focus takes a named lock on the game, which `Hold` gives
 * back a frame after the end or when the timer runs out.
 */
#include "mobile/adverts/AdvertClosing.h"

#include "core/Game.h"
#include "core/Locker.h"
#include "engine/Engine.h"
#include "engine/async/Schedule.h"
#include "foundation/Utils.h"

namespace tillwave
{

namespace
{

constexpr const char* LOCK = "advert_lock";

/// Real seconds; the end comes in a fraction of one.
constexpr float LONGEST_WAIT = 5;

}

void AdvertClosing::Shows()
{
    showing = true;
    leaving.Replace(Engine::Get().FocusChanged.Add(this, [this](bool focused) {
        if (focused && showing)
            Hold(true);
    }));
}

void AdvertClosing::Ended()
{
    showing = false;
    leaving.Dispose();
    if (holds)
        Utils::NextFrame().Then(this, [this] { Hold(false); }).Done();
}

void AdvertClosing::Hold(bool hold)
{
    // Repeated calls change nothing, so the timer and `Ended` can both release and the lock is
    // still undone once.
    if (holds == hold || !Game::Exists())
        return;
    holds = hold;
    if (!hold)
    {
        giveUp.Dispose();
        return Game::Locker().Unlock(LOCK);
    }
    Game::Locker().Lock(LOCK);
    giveUp = Schedule::After(
        this, LONGEST_WAIT, [this] { Hold(false); }, Clock::Real);
}

}
