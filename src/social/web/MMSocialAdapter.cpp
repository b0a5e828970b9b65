/*
 * Connects the game to an MM page, where people, requests and payments are all methods of one API
 * called through the page. Calls leave through Api, which turns an answer with an "error" into a
 * rejection. The constructor sets up the listeners because it is the page's callbacks that settle
 * the calls; without them a promise would stay pending. Requests and payments take their result
 * from the dialog's callback, not from the API answer, while the people methods read theirs from
 * the answer.
 */
#include "social/web/MMSocialAdapter.h"

#include "foundation/BuildSettings.h"
#include "social/SocialNetwork.h"

#include <nlohmann/json.hpp>

namespace tillwave
{

namespace
{

SocialProfilePtr CreateProfile(const Json& record)
{
    return SocialJson::ReadProfile(record, {.Uid = "uid", .Avatar = "pic"});
}

}

MMSocialAdapter::MMSocialAdapter(Params params)
    : WebSocialAdapter("MMSocialAdapter", SocialNetwork::MOJMIR, std::move(params))
{
    using namespace SocialActions;
    ListenForApiAnswers();
    ListenForDialog("onPayment", payment);
    ListenForDialog("onRequest", request);

    AddActionHandler<SocialRequest>([this](const SocialRequest& action) {
        return OpenThroughApi(
            request, "app.friends.request",
            {{"friends", Json::array({*ToJson(action.Uid)})}, {"text", action.Message}, {"img_url", action.Url}});
    });
    AddActionHandler<Payment>([this](const Payment& action) {
        return OpenThroughApi(
            payment, "app.payments.showDialog",
            {{"service_id", action.Pid}, {"service_name", action.Pname}, {"mailiki_price", *ToJson(action.Amt)}});
    });
}

Promise<RawJson> MMSocialAdapter::Api(const std::string& method, const Json& parameters)
{
    return CallWithId("api", {ToJson(method), ToJson(SocialJson::Text(parameters))}).Then(RefuseError);
}

Promise<RawJson> MMSocialAdapter::OpenThroughApi(Dialog& dialog, const std::string& method, const Json& parameters)
{
    // The dialog starts waiting before the call goes out, so an answer that arrives during the
    // call already finds the new promise.
    const Promise<RawJson> answer = dialog.Await();
    Api(method, parameters).Done();
    return answer;
}

Promise<SocialProfiles> MMSocialAdapter::GetProfiles(const std::string& method, const Json& parameters)
{
    return Api(method, parameters).Then([](const RawJson& answer) { return ProfilesOf(answer, CreateProfile); });
}

Promise<SocialProfilePtr> MMSocialAdapter::GetProfile()
{
    // The uid itself is the whole parameter here, not a field of an object. The first profile of
    // the answer is kept as the player's, and an empty list rejects.
    return GetProfiles("common.users.getInfo", Uid()).Then(this, [this](const SocialProfiles& found) {
        return CacheFirstProfile(found);
    });
}

Promise<SocialProfiles> MMSocialAdapter::GetFriends(int)
{
    return GetProfiles("common.friends.getExtended", Json::object());
}

Promise<SocialProfiles> MMSocialAdapter::GetAppFriends()
{
    return GetProfiles("common.friends.getAppUsers", true);
}

Promise<RawJson> MMSocialAdapter::Invite(const std::string&, const RawJson&)
{
    Api("app.friends.invite", Json::object()).Done();
    return NobodyInvited();
}

std::string MMSocialAdapter::CommunityURL() const
{
    return CommunityBelow(BuildSettings::Instance().MmCommunityUrl);
}

}
