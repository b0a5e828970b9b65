/*
 * Implements three sign-ins behind one interface: Google's, Apple's and one that only remembers a
 * network code. The first two pass `Login` to a process-wide SDK, keep the returned user in the
 * adapter, and serve `AccessToken` and `GetProfile` from that copy, so a real login must come
 * first for these to hold anything. The third has no SDK and keeps its code in the preferences,
 * where a later start finds it. Each reports its state through `SetSignedIn` and `SetSignedOut`.
 */
#include "social/signin/AccountAdapters.h"

#include "engine/async/Threads.h"
#include "foundation/BuildSettings.h"
#include "foundation/GameLogger.h"
#include "foundation/LogMask.h"
#include "platform/storage/Preferences.h"
#include "social/SocialNetwork.h"

#include <array>

#include <fmt/core.h>

namespace tillwave
{

GSIMobileAdapter::GSIMobileAdapter(Params params, IMultiAdapter& mobileAdapter)
    : SignInAdapter("GSIMobileAdapter", SocialNetwork::GOOGLE_SIGN_IN, std::move(params), mobileAdapter)
{
    // The SDK object is shared by the whole process, so an adapter made later finds the settings
    // present and leaves them alone.
    if (GoogleSignInSdk& sdk = Process::Get<GoogleSignInSdk>(); !sdk.Settings)
        sdk.Settings = {.WebClientId = GameConsts::GoogleSignInClientId(), .RequestIdToken = true};
    AfterInit();
}

std::unique_ptr<GSIMobileAdapter> GSIMobileAdapter::OfSaved(Params params, IMultiAdapter& mobileAdapter)
{
    auto adapter = std::make_unique<GSIMobileAdapter>(std::move(params), mobileAdapter);
    adapter->ForceConnect();
    return adapter;
}

Promise<> GSIMobileAdapter::Login()
{
    // A second call during a sign-in joins the one under way, so the SDK is not asked twice and
    // both callers get the same outcome.
    if (signingIn.IsPending())
        return signingIn;

    signingIn = {};
    // The SDK's callback does no work itself: it posts the result to the main thread, where
    // `OnSignInEnded` can touch the adapter. Binding to the owner ties the handler to the
    // adapter's lifetime, as the answer may come after the adapter is gone.
    const auto end = Owner(this).Bind([this](const GoogleSignInSdk::Result& result) { OnSignInEnded(result); });
    Process::Get<GoogleSignInSdk>().SignIn(
        [end, mainThread = MainThread::Get()](const GoogleSignInSdk::Result& result) {
            mainThread.Post([end, result] { end(result); });
        });
    return signingIn;
}

void GSIMobileAdapter::OnSignInEnded(const GoogleSignInSdk::Result& result)
{
    using Status = GoogleSignInSdk::Status;
    // Indexed by the numeric value of `Status`, so the names must stay in the order of that enum;
    // `at` throws for a value past the end.
    constexpr std::array STATUS_NAMES{"Completed", "Cancelled", "Failed"};
    Log(fmt::format("Status: {}", STATUS_NAMES.at(static_cast<std::size_t>(result.Status))));

    const bool signedIn = result.Status == Status::Completed;
    if (signedIn)
    {
        user = result.User;
        // The game server takes this id as the account's token.
        LogMask::AddSecret(user.UserId);
        Log("UserId: " + LogMask::AllButTail(user.UserId));
    }
    else if (result.Status == Status::Cancelled)
        Log("Canceled");
    else if (result.ErrorCode.empty())
        Log("Got Unexpected Exception?!?" + result.ErrorMessage);
    else
        Log(fmt::format("Got Error: {} {}", result.ErrorCode, result.ErrorMessage));

    // The signed-in state is set before the promise settles, so whoever waits on `Login` already
    // sees it. The promise is copied first because a continuation may call `Login` again, which
    // assigns `signingIn`.
    SetSignedIn(signedIn);
    const Promise<> done = signingIn;
    signedIn ? done.Resolve() : done.Reject();
}

void GSIMobileAdapter::Logout()
{
    Process::Get<GoogleSignInSdk>().SignOut();
    SetSignedOut();
}

Promise<SocialProfilePtr> GSIMobileAdapter::GetProfile()
{
    return Promise<SocialProfilePtr>::Resolved(std::make_shared<SocialProfile>(
        SocialProfile{.Uid = user.UserId, .FirstName = user.DisplayName, .Avatar = user.ImageUrl}));
}

Promise<> GSIMobileAdapter::Share(const std::string&)
{
    GameLogger::Info("Start share");
    return Promise<>::Rejected();
}

AppleMobileAdapter::AppleMobileAdapter(Params params, IMultiAdapter& mobileAdapter)
    : SignInAdapter("AppleMobileAdapter", SocialNetwork::APPLE, std::move(params), mobileAdapter)
{
    AfterInit();
}

std::unique_ptr<AppleMobileAdapter> AppleMobileAdapter::OfSaved(Params params, IMultiAdapter& mobileAdapter)
{
    auto adapter = std::make_unique<AppleMobileAdapter>(std::move(params), mobileAdapter);
    adapter->ForceConnect();
    return adapter;
}

// The error handler returns a rejected promise on purpose: after merely logging, the chain would
// count as handled and the caller would take the failure for a success.
Promise<> AppleMobileAdapter::Login()
{
    return Process::Get<AppleSignInSdk>().SignIn().Handle(
        this,
        [this](const AppleSignInSdk::UserInfo& info) {
            userInfo = info;
            LogMask::AddSecret(userInfo.IdToken);
            Log("UserId: " + userInfo.UserId);
            SetSignedIn(true);
        },
        [this](const Error& error) {
            Log("Errors occurred: " + ErrorText(error));
            return Promise<>::Rejected();
        });
}

// Leaves `Uid` empty and puts the whole display name into `FirstName`.
Promise<SocialProfilePtr> AppleMobileAdapter::GetProfile()
{
    return Promise<SocialProfilePtr>::Resolved(
        std::make_shared<SocialProfile>(SocialProfile{.FirstName = userInfo.DisplayName, .Email = userInfo.Email}));
}

CodeMobileAdapter::CodeMobileAdapter(Params params, IMultiAdapter& mobileAdapter, std::string curSn)
    : SignInAdapter("CodeMobileAdapter", SocialNetwork::OKMM, std::move(params), mobileAdapter), curSn(std::move(curSn))
{
    // The parameter of the same name has been moved from by now, so the member has to be named
    // through `this`.
    SaveSn(this->curSn);
    SetSignedIn(true);
    AfterInit();
}

std::unique_ptr<CodeMobileAdapter> CodeMobileAdapter::OfSaved(Params params, IMultiAdapter& mobileAdapter)
{
    // With nothing saved, `GetSavedSn` yields "ok", and the constructor then writes that "ok" to
    // the preferences.
    return std::make_unique<CodeMobileAdapter>(std::move(params), mobileAdapter, GetSavedSn());
}

std::string CodeMobileAdapter::GetSavedSn()
{
    return Preferences::Get().GetString(SN_KEY, SocialNetwork::ODNOKLASSNIKI);
}

void CodeMobileAdapter::SaveSn(const std::string& sn)
{
    Preferences::Get().SetString(SN_KEY, sn);
}

void CodeMobileAdapter::RemoveSavedSn()
{
    Preferences::Get().DeleteKey(SN_KEY);
}

Promise<> CodeMobileAdapter::Login()
{
    SetSignedIn(true);
    return Promise<>::Resolved();
}

void CodeMobileAdapter::Logout()
{
    // Once the key is deleted, `GetSavedSn` falls back to "ok", even if "mm" was saved before.
    RemoveSavedSn();
    SetSignedOut();
}

}
