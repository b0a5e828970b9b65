/*
 * Passes a successful referrer answer on to the user's registration data, and logs a failed one as
 * a warning.
 */
#include "mobile/MobileInstallRef.h"

#include "core/Game.h"
#include "player/UserData.h"

namespace tillwave
{

void MobileInstallRef::Init()
{
    Log::Info("[MobileInstallRef] init");
}

void MobileInstallRef::UpdateRef(const std::string& newRef)
{
    Log::Info("[MobileInstallRef] Received Install Ref: " + newRef);
    // Without a user there is nowhere to store the referrer, so it is only logged and not kept for
    // later.
    if (!newRef.empty() && Game::HasUser())
        Game::User().RegisterData().SetInstallRef(newRef);
}

void MobileAndroidInstallRef::Init()
{
    Log::Info("[MobileAndroidInstallRef] init");
}

void MobileAndroidInstallRef::OnGetRef(const Answer& answer)
{
    if (answer.Success)
        UpdateRef(answer.Referrer);
    else
        Log::Warning("[MobileAndroidInstallRef] got error: " + answer.Error);
}

}
