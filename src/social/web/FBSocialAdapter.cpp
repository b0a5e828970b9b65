#include "social/web/FBSocialAdapter.h"

#include "engine/base/Encoding.h"
#include "foundation/BuildSettings.h"
#include "social/ExternalInterface.h"
#include "social/GraphApi.h"
#include "social/SocialNetwork.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

namespace tillwave
{

namespace
{

using SocialJson::Member;
using SocialJson::Text;

constexpr const char* FIELDS =
    "id,first_name,last_name,gender,picture.width(128).height(128),email,link,birthday,third_party_id,currency";

SocialProfilePtr CreateProfile(const Json& record)
{
    const SocialProfilePtr profile = SocialJson::ReadGraphProfile(record);
    if (profile && !record.contains("first_name") && record.contains("name"))
    {
        const std::vector<std::string> words = Strings::Split(Text(record, "name"), ' ');
        profile->FirstName = words[0];
        profile->LastName = words.size() > 1 ? words[1] : "";
    }
    return profile;
}

SocialProfiles ReadFriends(const RawJson& answer)
{
    return SocialJson::ReadProfiles(Member(*answer, "data"), CreateProfile);
}

Json AppRequest(const std::string& message, const std::string& requestKey)
{
    return {{"method", "apprequests"}, {"message", message}, {"data", requestKey}};
}

std::string Escaped(const std::string& value)
{
    return UrlEscape(value, ",");
}

}

FBSocialAdapter::FBSocialAdapter(Params params)
    : WebSocialAdapter("FBSocialAdapter", SocialNetwork::FACEBOOK, std::move(params))
{
    using namespace SocialActions;
    ListenForApiAnswers();
    ListenForDialog("onPayment", payment);
    ListenForDialog("onSubscription", subscription);

    const auto sell = [](Dialog& dialog, const char* function) {
        return [&dialog, function](const Payment& action) {
            return dialog.Open(function, action.Pid, action.Amt, action.Pname, action.Xbank, action.Pdesc);
        };
    };
    AddActionHandler<SocialRequest>([this](const SocialRequest& action) { return SendRequest(action); });
    AddActionHandler<Payment>(sell(payment, "payment"));
    AddActionHandler<SocialActions::Subscription>(sell(subscription, "subscription"));
    AddActionHandler<FBViralGraph>([this](const FBViralGraph& action) { return Opengraph(action); });
}

Promise<RawJson> FBSocialAdapter::Api(const std::string& path)
{
    return CallWithId("api", {ToJson(path)});
}

Promise<SocialProfilePtr> FBSocialAdapter::GetProfile()
{
    return Api(fmt::format("me?fields={}", FIELDS)).Then(RefuseError).Then(this, [this](const RawJson& answer) {
        return CacheProfile(answer->empty() ? nullptr : CreateProfile(*answer));
    });
}

Promise<SocialProfiles> FBSocialAdapter::GetFriends(int)
{
    return Api(GraphApi::INVITABLE_FRIENDS).Then(ReadFriends);
}

Promise<SocialProfiles> FBSocialAdapter::GetAppFriends()
{
    return Api(GraphApi::AppFriends(FIELDS)).Then(ReadFriends);
}

Promise<RawJson> FBSocialAdapter::Invite(const std::string& message, const RawJson& parameters)
{
    Json dialog = AppRequest(message, Text(*parameters, "request_key"));
    dialog["filters"] = Json::array({"app_non_users"});
    if (parameters->contains("to"))
        dialog["to"] = Member(*parameters, "to");

    return Ui(RawJson(std::move(dialog))).Then(this, [this](const RawJson& answer) {
        Log("Invited :" + answer.Text());
        return answer;
    });
}

Promise<RawJson> FBSocialAdapter::SendRequest(const SocialActions::SocialRequest& action)
{
    Json dialog = AppRequest(action.Message, action.RequestKey);
    dialog["to"] = *ToJson(action.Uid);

    const Promise<RawJson> answer = Ui(RawJson(std::move(dialog)));
    answer.Handle(
        this, [this] { Log("Request was sent"); }, [this] { Log("Request wasn't sent"); });
    return answer;
}

Promise<RawJson> FBSocialAdapter::Opengraph(const SocialActions::FBViralGraph& action) const
{
    std::string address = fmt::format("{}?obj={}&id={}&action={}", Var("ogurl").value_or(""), Escaped(action.Obj),
                                      action.Id, Escaped(action.Action));
    for (const auto& extra : action.ExtraParams->items())
        address += fmt::format("&{}={}", Escaped(extra.key()), Escaped(Text(extra.value())));

    ExternalInterface::CallFromIframe("opengraph", action.Action, action.Obj, address, action.Mess);
    return Promise<RawJson>::Resolved({});
}

std::string FBSocialAdapter::CommunityURL() const
{
    return CommunityBelow(BuildSettings::Instance().FacebookPagesUrl + Var("communpage").value_or("") + "/");
}

}
