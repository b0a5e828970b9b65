#include "social/signin/VKMobileAdapter.h"

#include "engine/base/Encoding.h"
#include "foundation/LogMask.h"
#include "platform/signin/SignInSdks.h"
#include "social/SocialJson.h"
#include "social/SocialNetwork.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

namespace tillwave
{

namespace
{

constexpr const char* FIELDS = "first_name,last_name,sex,photo_medium_rec,photo_rec,photo_big,bdate";

VkSdk& Sdk()
{
    return Process::Get<VkSdk>();
}

std::string UsersAddress(const std::string& ids)
{
    return fmt::format("users.get?user_ids={}&fields={}", UrlEscape(ids, ","), FIELDS);
}

SocialProfilePtr CreateProfile(const Json& user)
{
    const bool hasOwnSize = !SocialJson::Text(user, "photo_100").empty();
    return SocialJson::ReadProfile(user, {.Uid = "id", .Avatar = hasOwnSize ? "photo_100" : "photo_medium_rec"});
}

}

VKMobileAdapter::VKMobileAdapter(Params params, IMultiAdapter& mobileAdapter)
    : SignInAdapter("VKMobileAdapter", SocialNetwork::VKONTAKTE, params, mobileAdapter)
{
    params->SocialNetwork->EnsureVkApiObject();
    LogMask::AddSecret(AccessToken());
    SetSignedIn(Sdk().CurrentToken().has_value());
    AfterInit();
}

std::string VKMobileAdapter::AccessToken() const
{
    return Sdk().CurrentToken().value_or(SignInToken()).Text;
}

Promise<> VKMobileAdapter::Login()
{
    if (Sdk().CurrentToken())
    {
        TakeSignIn();
        return Promise<>::Resolved();
    }
    if (signingIn.IsPending())
        return signingIn;

    const Promise<> done = signingIn = {};
    Sdk().LoggedIn.Add(attempt, [this, done] {
        attempt.RenewLifetime();
        TakeSignIn();
        done.Resolve();
    });
    Sdk().AccessDenied.Add(attempt, [this, done] {
        attempt.RenewLifetime();
        done.Reject();
    });
    Sdk().SignIn();
    return done;
}

void VKMobileAdapter::TakeSignIn()
{
    const std::optional<SignInToken> token = Sdk().CurrentToken();
    if (token)
    {
        LogMask::AddSecret(token->Text);
        Log("UserId: " + token->UserId);
    }
    SetSignedIn(token.has_value());
}

void VKMobileAdapter::Logout()
{
    if (Sdk().CurrentToken())
        Sdk().SignOut();
    SetSignedOut();
}

Promise<SocialProfilePtr> VKMobileAdapter::GetProfile()
{
    const std::optional<SignInToken> token = Sdk().CurrentToken();
    if (!token)
        return Promise<SocialProfilePtr>::Rejected();
    return CallForProfiles(UsersAddress(token->UserId), "GetProfile").Then([](const SocialProfiles& profiles) {
        return profiles.empty() ? Promise<SocialProfilePtr>::Rejected()
                                : Promise<SocialProfilePtr>::Resolved(profiles.front());
    });
}

Promise<SocialProfiles> VKMobileAdapter::GetFriends(int curPage)
{
    const int count = MaxCountFriendsFromNetwork();
    return CallForProfiles(fmt::format("apps.getFriendsList?extended=1&count={}&offset={}&type=invite&fields={}", count,
                                       count * (curPage - 1), FIELDS),
                           "OnGetFriendsInfo");
}

Promise<SocialProfiles> VKMobileAdapter::GetAppFriends()
{
    const std::string address = "friends.getAppUsers?";
    Log("GetAppFriends + " + address);
    return Call(address, "afterGetUids").Then(this, [this](const RawJson& ids) {
        if (ids->is_array())
            return CallForProfiles(UsersAddress(Strings::Join(SocialJson::Texts(*ids), ",")), "OnGetAppFriendsInfo");
        Log(ids.IsNull() ? "afterGetUids() no response" : "afterGetUids() no users");
        return Promise<SocialProfiles>::Rejected();
    });
}

Promise<RawJson> VKMobileAdapter::Call(const std::string& address, const std::string& logLabel)
{
    return Sdk().Call(address).Then(this, [this, logLabel](const VkSdk::Answer& answer) {
        Log(logLabel + " => " + answer.Text);
        if (!answer.Error)
            return Promise<RawJson>::Resolved(RawJson(SocialJson::Member(*SocialJson::Parse(answer.Text), "response")));
        Log(*answer.Error);
        return Promise<RawJson>::Rejected();
    });
}

Promise<SocialProfiles> VKMobileAdapter::CallForProfiles(const std::string& address, const std::string& logLabel)
{
    return Call(address, logLabel).Then(this, [this](const RawJson& users) {
        if (!users->is_array())
            Log(users.IsNull() ? "OnGetUserInfo() no response" : "OnGetUserInfo() no users");
        return SocialJson::ReadProfiles(*users, CreateProfile);
    });
}

}
