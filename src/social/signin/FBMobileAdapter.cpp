/*
 * Signs in with Facebook and reads profiles and friends from the Graph API. Two process-wide SDK
 * objects are used: one must be initialized before the other can be asked to sign in, and
 * construction sees to that. The token is not stored here but read from the SDK each time, so a
 * session the SDK still holds counts as signed in. Answers are turned into profiles by the shared
 * Graph readers.
 */
#include "social/signin/FBMobileAdapter.h"

#include "engine/base/Time.h"
#include "foundation/BuildSettings.h"
#include "foundation/GameLogger.h"
#include "foundation/LogMask.h"
#include "platform/analytics/AnalyticsSdks.h"
#include "platform/signin/SignInSdks.h"
#include "service/ServerLogs.h"
#include "social/GraphApi.h"
#include "social/SocialNetwork.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

namespace tillwave
{

namespace
{

FacebookSdk& Sdk()
{
    return Process::Get<FacebookSdk>();
}

AppEventsSdk& SdkStart()
{
    return Process::Get<AppEventsSdk>();
}

/// Stops the game behind the SDK's dialogs. It outlives the adapters, or a reload under a dialog would leave the game
/// stopped for good.
struct DialogPause : Lifetime
{
    DialogPause()
    {
        // Time scale 1 while the game is shown and 0 while a dialog covers it.
        Sdk().GameShown.Add(this, [](bool shown) { Time::SetScale(shown ? 1 : 0); });
    }
};

}

FBMobileAdapter::FBMobileAdapter(Params params, IMultiAdapter& mobileAdapter)
    : SignInAdapter("FBMobileAdapter", SocialNetwork::FACEBOOK, std::move(params), mobileAdapter)
{
    // Asking for the object is enough to create it and subscribe its handler; later adapters find
    // the same one, so the handler is not added twice.
    Process::Get<DialogPause>();
    SdkStart().SetAppIds({GameConsts::FacebookAppId()});
    // The SDK outlives an adapter, so after a reload it may be running already and is not
    // initialized again. Otherwise the callback is bound to this adapter's lifetime.
    if (SdkStart().IsInitialized())
        OnSdkStarted();
    else
        SdkStart().Initialize(Owner(this).Bind([this] { OnSdkStarted(); }));
}

void FBMobileAdapter::OnSdkStarted()
{
    // Checked again because the callback also arrives here when initialization fails. `AfterInit`
    // follows in both cases, so a failed SDK does not hold up the start.
    if (SdkStart().IsInitialized())
    {
        LogMask::AddSecret(AccessToken());
        SetSignedIn(Sdk().CurrentToken().has_value());
        Log(fmt::format("initialized ; logged = {}", Strings::FlagText(isLoggedIn.Value())));
        SdkStart().ActivateApp();
    }
    else
        Log("Failed to Initialize the Facebook SDK");
    AfterInit();
}

std::string FBMobileAdapter::AccessToken() const
{
    return Sdk().CurrentToken().value_or(SignInToken()).Text;
}

Promise<> FBMobileAdapter::Login()
{
    if (!SdkStart().IsInitialized())
        return Promise<>::Rejected();
    // A token still held by the SDK is taken over without showing the sign-in dialog.
    if (Sdk().CurrentToken())
        return TakeSignIn();
    return Sdk().SignIn({"gaming_profile", "user_friends"}).Then(this, [this] { return TakeSignIn(); });
}

// The end of the SDK's sign-in does not prove success: a cancelled dialog leaves no token, and
// only that check tells the two apart. Both paths of `Login` end here.
Promise<> FBMobileAdapter::TakeSignIn()
{
    const std::optional<SignInToken> token = Sdk().CurrentToken();
    if (!token)
    {
        Log("User cancelled login");
        return Promise<>::Rejected();
    }

    LogMask::AddSecret(token->Text);
    Log("UserId: " + token->UserId);
    for (const std::string& permission : token->Permissions)
        Log(permission);
    SetSignedIn(true);
    return Promise<>::Resolved();
}

void FBMobileAdapter::Logout()
{
    if (Sdk().CurrentToken())
        Sdk().SignOut();
    SetSignedOut();
}

Promise<SocialProfilePtr> FBMobileAdapter::GetProfile()
{
    return Sdk()
        .Get("/me?fields=first_name,last_name,picture.width(128).height(128)")
        .Then(this, [this](const RawJson& answer) {
            Log("GetProfile => ");
            for (const auto& member : answer->items())
                Log(fmt::format("{} : {}", member.key(), SocialJson::Text(member.value())));
            return SocialJson::ReadGraphProfile(*answer);
        });
}

// The count asked for is ignored; the request path carries its own limit of 10000.
Promise<SocialProfiles> FBMobileAdapter::GetFriends(int)
{
    return Sdk().Get(GraphApi::INVITABLE_FRIENDS).Then(GraphApi::ReadFriends);
}

Promise<SocialProfiles> FBMobileAdapter::GetAppFriends()
{
    return Sdk()
        .Get(GraphApi::AppFriends("id,first_name,last_name,picture.width(128).height(128)"))
        .Then(GraphApi::ReadFriends);
}

Promise<> FBMobileAdapter::Share(const std::string& link)
{
    GameLogger::Info("Start share");
    // A cancelled or failed share is left out of the success log, yet the returned promise still
    // resolves, so callers cannot tell the difference from it.
    return Sdk().ShareToFeed(link).Then([](const FacebookSdk::ShareResult& result) {
        if (!result.Cancelled && result.Error.empty())
            ServerLogs::ShareSuccess();
    });
}

}
