/*
 * Connects the game to an OK page over two channels: people are fetched through the network's REST
 * API, while payments, requests, invitations and adverts open in the page and are answered by its
 * callbacks. The friend methods first get a list of ids, keep it, and then ask GetUsers for the
 * profiles of one page of it. ProfileReader supplies the function that turns the records into
 * profiles. Invitations and requests share one dialog, so opening either rejects the other while
 * it is still pending.
 */
#include "social/web/OKSocialAdapter.h"

#include "foundation/BuildSettings.h"
#include "social/ExternalInterface.h"
#include "social/SocialNetwork.h"

#include <utility>

#include <nlohmann/json.hpp>

namespace tillwave
{

namespace
{

using SocialJson::Member;
using SocialJson::Text;

// ProfileReader takes uid and pic_1 from the records, so both have to stay in this list.
constexpr const char* FIELDS = "uid,first_name,last_name,gender,pic_1,pic_2,pic_3,pic_4,url_profile,birthday";

/// The page escapes the text as it would inside a JSON string; one that is not escaped that way stays as it is.
std::string WithoutBackslashEscapes(const std::string& text)
{
    const RawJson unescaped = SocialJson::Parse('"' + text + '"');
    return unescaped.IsNull() ? text : Text(*unescaped);
}

}

// The params are copied to the base and not moved, because IframeVars is still read from them
// afterwards. Var can already be used for the network's address, since the base is complete before
// the members are built.
OKSocialAdapter::OKSocialAdapter(Params params)
    : WebSocialAdapter("OKSocialAdapter", SocialNetwork::ODNOKLASSNIKI, params),
      network(Var("api_server").value_or("") + "api/", "", params->IframeVars)
{
    using namespace SocialActions;
    AddListeners();
    AddActionHandler<SocialRequest>([this](const SocialRequest& action) { return SendRequest(action); });
    AddActionHandler<Payment>([this](const Payment& action) {
        return payment.Open("FAPI.UI.showPayment", action.Pname, action.Pdesc, action.Pid, action.Amt, RawJson(),
                            RawJson(), "ok", "true");
    });
    AddActionHandler<Advertising>([this](const Advertising& action) { return ShowAdvertising(action.State); });
}

void OKSocialAdapter::AddListeners()
{
    using ExternalInterface::AddListener;
    ListenForDialog("confirmPayment", payment);
    ListenForDialog("confirmRequest", request);
    AddListener(this, "confirmMidroll", [this](const RawJson& data) { ConfirmMidroll(data); });
    AddListener(this, "confirmInvite", [this](const RawJson& data) {
        Log("onInvite");
        request.Resolve(data);
    });

    // The game posts to no wall and has the page call no API, so these two find nothing waiting.
    AddListener(this, "confirmStreamPublish", [this](const RawJson& data) { Log("resig = " + Text(*data)); });
    AddListener(this, "onFapiCallback", [this](const RawJson& data) { Log("apiCallback " + data.Text()); });
}

Promise<RawJson> OKSocialAdapter::Api(const std::string& method, const RawJson& parameters)
{
    return network.SendToSN(method, parameters);
}

Promise<SocialProfilePtr> OKSocialAdapter::GetProfile()
{
    return GetUsers({Uid()}).Then(this, [this](const RawJson& answer) {
        if (answer->is_array())
            return CacheFirstProfile(SocialJson::ReadProfiles(*answer, ProfileReader()));
        Log("No User Profile");
        return AbstractSocialAdapter::GetProfile();
    });
}

Promise<SocialProfiles> OKSocialAdapter::GetFriends(int curPage)
{
    if (friendList)
        return FriendsPage(*friendList, curPage);
    return Api("friends/get").Then(this, [this, curPage](const RawJson& answer) {
        // A null answer passes this check, and any other answer that is not a list rejects. A
        // rejection leaves friendList unset, so the next call asks the network again.
        if (!answer->is_array() && !answer.IsNull())
            return Promise<SocialProfiles>::Rejected(MakeError("The answer is not a list of friends"));
        friendList = SocialJson::Texts(*answer);
        return FriendsPage(*friendList, curPage);
    });
}

Promise<SocialProfiles> OKSocialAdapter::GetAppFriends()
{
    if (appFriendList)
        return FriendsPage(*appFriendList, 0);
    return Api("friends/getAppUsers").Then(this, [this](const RawJson& answer) {
        // Without "uids" the list stays unset: this call resolves with no friends, and the next
        // one asks again.
        if (answer->contains("uids"))
            appFriendList = SocialJson::Texts(Member(*answer, "uids"));
        else
            Log("GetAppFriends No uids");
        return FriendsPage(appFriendList.value_or(Ids()), 0);
    });
}

Promise<SocialProfiles> OKSocialAdapter::FriendsPage(const Ids& ids, int page)
{
    const Ids onPage = PageOf(ids, page);
    // An empty page is answered here, without asking the network for the profiles of no ids.
    if (onPage.empty())
        return Promise<SocialProfiles>::Resolved({});
    return GetUsers(onPage).Then([read = ProfileReader()](const RawJson& answer) { return ProfilesOf(answer, read); });
}

Promise<RawJson> OKSocialAdapter::GetUsers(const Ids& ids)
{
    return Api("users/getInfo",
               RawJson(Json{{"uids", Strings::Join(ids, ",")}, {"fields", FIELDS}, {"emptyPictures", true}}));
}

SocialJson::ProfileReader OKSocialAdapter::ProfileReader() const
{
    // The placeholder is copied into the reader, which therefore does not depend on the adapter
    // while an answer is awaited.
    return [placeholder = Var("default_photo_50").value_or("")](const Json& record) {
        const SocialProfilePtr profile = SocialJson::ReadProfile(record, {.Uid = "uid", .Avatar = "pic_1"});
        if (profile && Member(record, "pic_1").is_null())
            profile->Avatar = placeholder;
        return profile;
    };
}

Promise<RawJson> OKSocialAdapter::Invite(const std::string& message, const RawJson&)
{
    return request.Open("FAPI.UI.showInvite", message, "", "");
}

Promise<RawJson> OKSocialAdapter::SendRequest(const SocialActions::SocialRequest& action)
{
    constexpr const char* FUNCTION = "FAPI.UI.showNotification";
    if (!action.Uid)
        return request.Open(FUNCTION, action.Message);
    Log("try to send request " + *action.Uid);
    // The ids arrive separated by commas and leave separated by semicolons: "1,2" becomes "1;2".
    return request.Open(FUNCTION, action.Message, "", Strings::ReplaceAll(*action.Uid, ",", ";"));
}

Promise<RawJson> OKSocialAdapter::ShowAdvertising(const std::string& state)
{
    Log("Adv Call");
    // Each format of advert asks for itself; the one answer is good for all of them.
    const bool isPreparing = advert.IsOpen() && advertState == SocialActions::Advertising::PREPARE;
    // The exchange stands first so that the new state is stored whatever isPreparing says, and
    // isPreparing is worked out above because it needs the old state. Two PREPARE calls in a row
    // share one promise and one call to the page; a PREPARE followed by another state opens anew,
    // which rejects the first.
    if (std::exchange(advertState, state) == state && isPreparing)
        return advert.Answer();
    return advert.Open("FAPI.invokeUIMethod", state);
}

void OKSocialAdapter::ConfirmMidroll(const RawJson& data)
{
    // An answer that nobody waits for is dropped. Otherwise the advert resolves with true or
    // false, so a missing advert is a result here and not a rejection.
    if (!advert.IsOpen())
        return;
    const bool exists = SocialJson::Flag(Member(*data, "isExist"));
    Log((exists ? "ads is " : "ads is absent with err: ") + Text(*data, "data"));
    advert.Resolve(ToJson(exists));
}

std::string OKSocialAdapter::CommunityURL() const
{
    return CommunityBelow(BuildSettings::Instance().OkGroupUrl);
}

RawJson OKSocialAdapter::WallParams() const
{
    Log("flashVars.wp = " + Var("wp").value_or(""));
    // The escapes must go before the split, or an escaped separator would stay inside a value.
    return ParsePairs(WithoutBackslashEscapes(Var("custom_args").value_or("")), '&');
}

}
