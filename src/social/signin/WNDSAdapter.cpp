#include "social/signin/WNDSAdapter.h"

#include "engine/base/Encoding.h"
#include "engine/base/Process.h"
#include "foundation/BuildSettings.h"
#include "foundation/LogMask.h"
#include "platform/net/HttpClient.h"
#include "platform/signin/SignInSdks.h"
#include "platform/storage/ProtectedStorage.h"
#include "social/GraphApi.h"
#include "social/SocialNetwork.h"

#include <nlohmann/json.hpp>

namespace tillwave
{

namespace
{

struct StoreLogin
{
    Reactive<bool> IsLogged;
};

}

WNDSAdapter::WNDSAdapter(Params params)
    : AbstractSocialAdapter("WNDSAdapter", SocialNetwork::WINDOWS_STORE, std::move(params))
{
    HoldToken(ProtectedStorage::Get().Read(WNDS_FB_TOKEN).value_or(""));
    AfterInit();
}

void WNDSAdapter::HoldToken(std::string token)
{
    LogMask::AddSecret(token);
    accessToken = std::move(token);
    Process::Get<StoreLogin>().IsLogged.Set(!accessToken.empty());
}

const Reactive<bool>& WNDSAdapter::IsLoggedIn() const
{
    return Process::Get<StoreLogin>().IsLogged;
}

Promise<> WNDSAdapter::Login()
{
    AccessTokenSource* source = Process::Find<AccessTokenSource>();
    if (!source)
        return Promise<>::Rejected();
    return source->RequestToken({"public_profile", "email"}).Then(this, [this](const std::string& token) {
        if (token.empty())
            return Promise<>::Rejected();
        ProtectedStorage::Get().Write(WNDS_FB_TOKEN, token);
        HoldToken(token);
        return Promise<>::Resolved();
    });
}

void WNDSAdapter::Logout()
{
    ProtectedStorage::Get().Erase(WNDS_FB_TOKEN);
    HoldToken("");
}

Promise<SocialProfilePtr> WNDSAdapter::GetProfile()
{
    return ApiRequest("/me?fields=first_name,last_name,email").Then(this, [this](const RawJson& answer) {
        if (answer.IsNull() || answer->contains("error"))
            return Promise<SocialProfilePtr>::Rejected();
        Log("GetProfile => ");
        return Promise<SocialProfilePtr>::Resolved(SocialJson::ReadGraphProfile(*answer));
    });
}

Promise<SocialProfiles> WNDSAdapter::GetFriends(int)
{
    return ApiRequest(GraphApi::INVITABLE_FRIENDS).Then(GraphApi::ReadFriends);
}

Promise<SocialProfiles> WNDSAdapter::GetAppFriends()
{
    return ApiRequest(GraphApi::AppFriends("id,first_name,last_name,picture,email")).Then(GraphApi::ReadFriends);
}

Promise<RawJson> WNDSAdapter::ApiRequest(const std::string& path)
{
    return SendRequest(path).Then(this, [this](const RawJson& answer) {
        if (SocialJson::Text(SocialJson::Member(*answer, "error"), "type") != "OAuthException")
            return Promise<RawJson>::Resolved(answer);
        Logout();
        Login();
        return Promise<RawJson>::Rejected();
    });
}

Promise<RawJson> WNDSAdapter::SendRequest(const std::string& path)
{
    const std::string url =
        BuildSettings::Instance().GraphApiUrl + path + "&access_token=" + UrlEscape(accessToken, ",");
    return Process::Get<HttpClient>().Get(url).Then(this, [this, path](const HttpResponse& response) {
        const RawJson answer = SocialJson::Parse(response.Body);
        if (response.Result != HttpResult::Success)
        {
            Log("onError url = " + path);
            // An expired token is reported with a status of failure.
            return answer->contains("error") ? answer : RawJson();
        }
        Log("data: " + response.Body);
        if (answer->is_object())
            return answer;
        Log("[ERROR]: the answer is not a JSON object");
        return RawJson();
    });
}

}
