/*
 * Starts Firebase once for the process and gives every caller the same promise, which the
 * dependency check settles.
 */
#include "mobile/analytics/GameFirebase.h"

#include "core/Game.h"
#include "engine/base/Process.h"
#include "platform/analytics/AnalyticsSdks.h"

namespace tillwave
{

GameFirebase& GameFirebase::Instance()
{
    return Process::Get<GameFirebase>();
}

Promise<> GameFirebase::Init()
{
    if (!initPromise)
    {
        initPromise.emplace();
        Promise<>& starts = Game::LoadNativeLibrariesPromise();
        // Storing the chained promise back makes the next native library wait for this check.
        starts = starts.Then(this, [this] { return CheckDependencies(); });
    }
    return *initPromise;
}

Promise<> GameFirebase::CheckDependencies()
{
    // Resolves whatever the outcome, so a failed check rejects initPromise without blocking the
    // libraries queued behind it.
    const Promise<> checked;
    Process::Get<AnalyticsSdk>().CheckAndFixDependencies([started = *initPromise, checked](const std::string& status) {
        if (status == AnalyticsSdk::AVAILABLE)
            started.Resolve();
        else
        {
            const std::string problem = "Could not resolve all Firebase dependencies: " + status;
            Log::Error("[GameFirebase] " + problem);
            started.Reject(MakeError(problem));
        }
        checked.Resolve();
    });
    return checked;
}

}
