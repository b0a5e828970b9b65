/*
 * Tracks the application's focus and opens the share sheet, one request at a time; the base class
 * just answers Unknown at once.
 */
#include "mobile/MobileShare.h"

#include "core/Game.h"
#include "core/GameReloader.h"
#include "engine/base/Process.h"

#include <array>

namespace tillwave
{

void MobileShare::Init()
{
    Game::GameReloader().ApplicationFocus.Add(listening, [this] { focus = true; });
    Game::GameReloader().ApplicationUnFocus.Add(listening, [this] { focus = false; });
}

void MobileShare::Free()
{
    // Drops both focus listeners; focus keeps its last value.
    listening.RenewLifetime();
}

void MobileShare::ShareText(const ShareRequest&, Callback callback)
{
    Log::Info("No sharing set up for this platform.");
    if (callback)
        callback(ShareResult::Unknown);
}

void MobileAndroidShare::ShareText(const ShareRequest& request, Callback callback)
{
    if (std::exchange(processing, true))
        return;
    Process::Get<ShareSheet>().Open(request, Owner(this).Bind([this, callback](ShareResult result) {
        constexpr std::array NAMES{"Unknown", "Shared", "NotShared"};
        // Cleared before the callback runs, so the callback may start another share. NAMES is
        // indexed by the result's number and must match the order and size of ShareResult.
        processing = false;
        Log::Info(std::string("Share result: ") + NAMES[static_cast<std::size_t>(result)]);
        if (callback)
            callback(result);
    }));
}

}
