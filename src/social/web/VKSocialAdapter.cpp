#include "social/web/VKSocialAdapter.h"

#include "foundation/BuildSettings.h"
#include "social/ExternalInterface.h"
#include "social/SocialNetwork.h"

#include <utility>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

namespace tillwave
{

namespace
{

using ExternalInterface::CallFromIframe;
using SocialJson::Member;
using SocialJson::Text;

// CreateProfile reads photo_medium_rec and photo_rec, so both have to stay in this list.
constexpr const char* FIELDS = "uid,first_name,last_name,sex,photo_medium_rec,photo_rec,photo_big,bdate";

}

std::string VKLaunchAdapter::CommunityURL() const
{
    return CommunityBelow(BuildSettings::Instance().VkCommunityUrl);
}

VKSocialAdapter::VKSocialAdapter(Params params)
    : VKLaunchAdapter("VKSocialAdapter", SocialNetwork::VKONTAKTE, std::move(params))
{
    ListenForApiAnswers();
    ListenForDialog("onPayment", payment);
    ListenForDialog("onRequest", request);
    ListenForDialog("onSubscription", subscription);
    ExternalInterface::AddListener(this, "onMidrollReadyState",
                                   [this](const RawJson& data) { OnMidrollReadyState(data); });
    // The two kinds of advert end alike but name their verdict differently: "rewarded" for the
    // midroll, "completed" for the preroll.
    ExternalInterface::AddListener(this, "onMidrollCompleteState", [this](const RawJson& data) {
        EndAdvert(midroll, data, "rewarded", "Adv complete", "Adv error");
    });
    ExternalInterface::AddListener(this, "onPrerollCompleteState", [this](const RawJson& data) {
        EndAdvert(preroll, data, "completed", "Preroll complete", "Preroll Error");
    });
    AddHandlers();
}

void VKSocialAdapter::AddHandlers()
{
    using namespace SocialActions;
    AddActionHandler<SocialRequest>([this](const SocialRequest& action) {
        return request.Open("VK.callMethod", "showRequestBox", action.Uid, action.Message, action.RequestKey);
    });
    AddActionHandler<Payment>(
        [this](const Payment& action) { return payment.Open("payment", action.Pid, action.Amt, action.Pname); });
    // Subscriptions wait in a dialog of their own, so one that opens does not reject a pending
    // payment.
    AddActionHandler<SocialActions::Subscription>([this](const Payment& action) {
        return subscription.Open("subscription", action.Pid, action.Amt, action.Pname);
    });
    AddActionHandler<Advertising>([this](const Advertising& action) { return ShowAdvertising(action.State); });
    AddActionHandler<AdvertisingPreroll>([this](const AdvertisingPreroll&) {
        Log("Preroll Call");
        return preroll.Open("invokePreroll");
    });
}

Promise<RawJson> VKSocialAdapter::Api(const std::string& method, const RawJson& parameters)
{
    return CallWithId("api", {ToJson(method), ToJson(parameters.Text())}).Then([](const RawJson& answer) {
        // An answer that is no object, or has no "response", ends as a rejection through this
        // throw. The callers below can therefore read the inner value directly.
        if (!answer->contains("response"))
            throw std::runtime_error("response is null");
        return RawJson(Member(*answer, "response"));
    });
}

Promise<SocialProfilePtr> VKSocialAdapter::GetProfile()
{
    return GetProfiles({Uid()}).Then(this, [this](const SocialProfiles& found) { return CacheFirstProfile(found); });
}

Promise<SocialProfiles> VKSocialAdapter::GetFriends(int curPage)
{
    if (friendList)
        return FriendsPage(*friendList, curPage);
    return Api("friends.get", RawJson(Json{{"user_id", Uid()}})).Then(this, [this, curPage](const RawJson& answer) {
        // The ids are stored only once an answer has come, so after a rejected call the next one
        // asks again. Two calls made before the first answer both go to the page.
        friendList = SocialJson::Texts(Member(*answer, "items"));
        return FriendsPage(*friendList, curPage);
    });
}

Promise<SocialProfiles> VKSocialAdapter::GetAppFriends()
{
    if (appFriendList)
        return FriendsPage(*appFriendList, 0);
    return Api("friends.getAppUsers", RawJson(Json{{"user_id", Uid()}})).Then(this, [this](const RawJson& answer) {
        // Here the response is itself the list of ids, where friends.get wraps it in "items".
        appFriendList = SocialJson::Texts(*answer);
        return FriendsPage(*appFriendList, 0);
    });
}

Promise<SocialProfiles> VKSocialAdapter::FriendsPage(const Ids& ids, int page)
{
    // Having no friends is not an error on the first page. With an empty list, page 0 resolves
    // with no profiles, while page 1 goes on to the check below and rejects as a wrong page.
    if (ids.empty() && page == 0)
        return Promise<SocialProfiles>::Resolved({});
    const Ids onPage = PageOf(ids, page);
    return onPage.empty() ? Promise<SocialProfiles>::Rejected(MakeError("Wrong page")) : GetProfiles(onPage);
}

Promise<SocialProfiles> VKSocialAdapter::GetProfiles(const Ids& ids)
{
    return Api("getProfiles", RawJson(Json{{"user_ids", Strings::Join(ids, ",")}, {"fields", FIELDS}}))
        .Then(this, [this](const RawJson& answer) {
            return ProfilesOf(answer, [this](const Json& record) { return CreateProfile(record); });
        });
}

SocialProfilePtr VKSocialAdapter::CreateProfile(const Json& record) const
{
    const SocialProfilePtr profile = SocialJson::ReadProfile(record, {.Uid = "id", .Avatar = "photo_medium_rec"});
    const std::string photo = Text(record, "photo_rec");
    // The page's stock pictures are recognised by their address in photo_rec, although the avatar
    // was read from photo_medium_rec. A "camera_" picture is replaced in either case, a
    // "deactivated_" one only when the launch variables include default_photo_50.
    if (Strings::Contains(photo, "camera_") || (Strings::Contains(photo, "deactivated_") && Var("default_photo_50")))
        profile->Avatar = Var("default_photo_100").value_or("");
    return profile;
}

Promise<RawJson> VKSocialAdapter::Invite(const std::string&, const RawJson&)
{
    // The page is not asked for the outcome, so the returned promise is resolved at once, while
    // the box may still be open.
    CallFromIframe("VK.callMethod", "showInviteBox");
    return NobodyInvited();
}

Promise<RawJson> VKSocialAdapter::ShowAdvertising(const std::string& state)
{
    Log("Adv Call");
    if (state != SocialActions::Advertising::PREPARE)
        return midroll.Open("invokeAd", state);

    // Preparing does not use a Dialog, since several callers may wait for the same ready callback
    // without rejecting one another. The promise is copied out of the list before the page is
    // called, because an answer during that call empties the list.
    const Promise<RawJson> ready = preparingAdverts.emplace_back();
    CallFromIframe("invokeAd", state);
    return ready;
}

void VKSocialAdapter::OnMidrollReadyState(const RawJson& data)
{
    const bool available = SocialJson::Flag(Member(*data, "available"));
    Log(fmt::format("Adv is {} with data: {}", Strings::FlagText(available), Text(*data, "data")));
    // The whole list is taken out before the first promise resolves. A PREPARE made in reaction to
    // one then joins a fresh list and cannot disturb this loop. All waiting callers get the same
    // value, and an unavailable advert resolves with false.
    for (const Promise<RawJson>& ready : std::exchange(preparingAdverts, {}))
        ready.Resolve(ToJson(available));
}

void VKSocialAdapter::EndAdvert(const Dialog& advert, const RawJson& data, const std::string& verdictKey,
                                const std::string& logLabel, const std::string& errorLabel)
{
    const bool watched = SocialJson::Flag(Member(*data, verdictKey));
    const std::string details = Text(*data, "data");
    Log(fmt::format("{} {} with data: {}", logLabel, Strings::FlagText(watched), details));
    // An advert that was not watched to its end rejects, with a text such as "Adv error: " and the
    // page's data, so a caller that gets a value knows the advert was completed.
    watched ? advert.Resolve(ToJson(true)) : advert.Reject(errorLabel + ": " + details);
}

LocalAdapter::LocalAdapter(Params params) : VKLaunchAdapter("LocalAdapter", SocialNetwork::LOCAL, std::move(params))
{
    // Builds a handler for whichever action it is registered under: the generic parameter accepts
    // them all, and the value is copied into the handler, which outlives this constructor.
    const auto answer = [](RawJson value) {
        return [value](const auto&) { return Promise<RawJson>::Resolved(value); };
    };
    AddActionHandler<SocialActions::SocialRequest>(answer(ToJson(true)));
    AddActionHandler<SocialActions::Payment>(answer({}));
    AddActionHandler<SocialActions::Subscription>(answer({}));
    AddActionHandler<SocialActions::Advertising>(answer(ToJson(false)));
    AddActionHandler<SocialActions::AdvertisingPreroll>(answer(ToJson(true)));
}

Promise<SocialProfilePtr> LocalAdapter::GetProfile()
{
    // Built on the first call and shared by later ones, with the viewer id standing in for both
    // names.
    if (!userProfile)
        userProfile = std::make_shared<SocialProfile>(SocialProfile{.FirstName = Uid(), .LastName = Uid()});
    return Promise<SocialProfilePtr>::Resolved(userProfile);
}

}
