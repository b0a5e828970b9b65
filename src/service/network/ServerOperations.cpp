/*
 * Lists, for each command that goes to the game server, which members travel under which JSON key,
 * and the same for the answers. `Fields::Add` binds a stored member, `Fields::Get` a value worked
 * out by a function, such as the version or the player's stored ids. Answers begin with `Inherit`,
 * so that the common keys of `BaseResponse` or `BaseApiResponse` come along. The keys are shared
 * with the server, so a member can be renamed here but its string cannot.
 */
#include "service/network/ServerOperations.h"

#include "core/Game.h"
#include "engine/base/Build.h"
#include "foundation/JsonConverters.h"
#include "player/UserData.h"
#include "service/serverobjects/NullWhenEmpty.h"
#include "social/SocialNetwork.h"

namespace tillwave
{
namespace
{

// A template because `Get` hands its function the operation, whose type differs; the function
// ignores it and makes a string of the running build's version.
template <class T>
void AddVersion(Fields<T>& fields)
{
    fields.Get("ver", [](const T&) { return std::string(Build::Version()); });
}

}

void RegisterOperation::Response::Describe(Fields<Response>& fields)
{
    fields.Inherit<BaseResponse>();
    fields.Add("muid", &Response::Muid);
    fields.Add("mauth_key", &Response::MauthKey);
    fields.Add("wait_model", &Response::WaitModel);
    fields.Add("gdpr", &Response::GDPR);
}

void RegisterOperation::Describe(Fields<RegisterOperation>& fields)
{
    fields.Add("sn", &RegisterOperation::SocialNetwork, Write::Always);
    fields.Add("model", &RegisterOperation::Model);
    fields.Add("grp", &RegisterOperation::Group, Write::Always);
    AddVersion(fields);
    fields.Add("af", &RegisterOperation::ConversionData);
    fields.Add("af_id", &RegisterOperation::AttributionId);
}

void GetProfileOperation::Response::Describe(Fields<Response>& fields)
{
    fields.Inherit<BaseResponse>();
    fields.Add("uid", &Response::Uid);
    fields.Add("auth_key", &Response::AuthKey);
}

// Sends the pair `muid` and `mauth_key`, the same keys that the answer to `RegisterOperation`
// uses; its own answer names another pair, `uid` and `auth_key`.
void GetProfileOperation::Describe(Fields<GetProfileOperation>& fields)
{
    fields.Add("sn", &GetProfileOperation::SocialNetwork, Write::Always);
    fields.Add<NullWhenEmpty>("muid", &GetProfileOperation::Muid, Write::Always);
    fields.Add<NullWhenEmpty>("mauth_key", &GetProfileOperation::MauthKey, Write::Always);
    AddVersion(fields);
}

// Both bases bring a static `Describe`, so this type needs its own to join them. Left out, the
// name would be ambiguous.
void GetSNUserInfoOperation::Response::Describe(Fields<Response>& fields)
{
    fields.Inherit<BaseResponse>();
    fields.Inherit<ServerRemoteUser>();
}

void GetSNUserInfoOperation::Describe(Fields<GetSNUserInfoOperation>& fields)
{
    // Turns a getter of `UserRegisterData` into a field function. The getter pointer is captured
    // by value, as the parameter is gone by the time the function runs, and the string is returned
    // as a copy. `Game::User()` is called only then, so a player must exist when the operation is
    // written, not when it is made.
    const auto stored = [](const std::string& (UserRegisterData::*value)() const) {
        return [value](const GetSNUserInfoOperation&) { return (Game::User().RegisterData().*value)(); };
    };

    fields.Add<NullWhenEmpty>("auth_token", &GetSNUserInfoOperation::AuthToken, Write::Always);
    // This operation has no member of that name, so `SocialNetwork` is the class here; in
    // `RegisterOperation` and `GetProfileOperation` the member hides it.
    fields.Get("sn", [](const GetSNUserInfoOperation&) { return SocialNetwork::Network(); });
    fields.Add<NullWhenEmpty>("auth_sn", &GetSNUserInfoOperation::AuthSn, Write::Always);
    fields.Get("info", [](const GetSNUserInfoOperation&) { return 1; });
    fields.Get("uid", stored(&UserRegisterData::Uid));
    fields.Get("auth_key", stored(&UserRegisterData::AuthKey));
    fields.Get("muid", stored(&UserRegisterData::MobileUid));
    fields.Get("mauth_key", stored(&UserRegisterData::MobileAuthKey));
    fields.Add<NullWhenEmpty>("code", &GetSNUserInfoOperation::Code, Write::Always);
}

void GetServerOperation::WebSocketSettings::Describe(Fields<WebSocketSettings>& fields)
{
    fields.Add("host", &WebSocketSettings::Host);
    fields.Add("port", &WebSocketSettings::Port);
    fields.Add("vhost", &WebSocketSettings::Vhost);
}

// Adds connection and client settings to a full `BaseApiResponse`. `wss` is an object of its own,
// bound by `WebSocketSettings::Describe`.
void GetServerOperation::Response::Describe(Fields<Response>& fields)
{
    fields.Inherit<BaseApiResponse>();
    fields.Add("server", &Response::ServerAddress);
    fields.Add("langs", &Response::Langs);
    fields.Add("max_crash_for_session", &Response::MaxCrashForSession);
    fields.Add("crash_url", &Response::CrashUrl);
    fields.Add("crashlog_tm", &Response::CrashlogDelay);
    fields.Add("logs_batch", &Response::LogsBatch);
    fields.Add("req_timeout", &Response::RequestTimeout);
    fields.Add("wait_model", &Response::WaitModel);
    fields.Add("profile_update_actions", &Response::ProfileUpdateActions);
    fields.Add("af_event", &Response::AttributionEvents);
    fields.Add("fb_event", &Response::AnalyticsEvents);
    fields.Add("facebook_event", &Response::FacebookEvents);
    fields.Add("fps", &Response::Fps);
    fields.Add("ping_int", &Response::PingInterval);
    fields.Add("end_stars", &Response::EndStars);
    fields.Add("wss", &Response::WebSockets);
    fields.Add<BoolConverter>("fb_delete", &Response::NeedFbDelete);
}

void GetServerOperation::Describe(Fields<GetServerOperation>& fields)
{
    fields.Add("deviceInfo", &GetServerOperation::Device, Write::Always);
    fields.Add("clean_seq", &GetServerOperation::CleanSeq);
}

void ServerUserInfoOperation::Describe(Fields<ServerUserInfoOperation>& fields)
{
    fields.Add("relogin", &ServerUserInfoOperation::Relogin);
}

void LogQueriesOperation::Describe(Fields<LogQueriesOperation>& fields)
{
    fields.Add("logs", &LogQueriesOperation::Logs, Write::Always);
}

void MultiRequestOperation::Describe(Fields<MultiRequestOperation>& fields)
{
    fields.Add("requests", &MultiRequestOperation::Requests, Write::Always);
}

// The user goes out under `serv_user`, not under `user` as in `BaseApiResponse`.
void SendUserProfileToServerOperation::Describe(Fields<SendUserProfileToServerOperation>& fields)
{
    fields.Add("serv_user", &SendUserProfileToServerOperation::User);
}

void DeleteProfileOperation::Response::Describe(Fields<Response>& fields)
{
    fields.Inherit<BaseApiResponse>();
    fields.Add("success", &Response::Success);
}

void DeleteProfileOperation::Describe(Fields<DeleteProfileOperation>& fields)
{
    fields.Add("confirm", &DeleteProfileOperation::Confirm);
    fields.Add("advert_id", &DeleteProfileOperation::AdvertId);
}

// The key begins with a capital; JSON keys are case-sensitive, so it must stay that way.
void SaveUserInfoOperation::Describe(Fields<SaveUserInfoOperation>& fields)
{
    fields.Add("Data", &SaveUserInfoOperation::Data, Write::Always);
}

void OfferWindowShowedOperation::Describe(Fields<OfferWindowShowedOperation>& fields)
{
    fields.Add<NullWhenEmpty>("type", &OfferWindowShowedOperation::OfferType, Write::Always);
    fields.Add("id", &OfferWindowShowedOperation::OfferId, Write::Always);
}

}
