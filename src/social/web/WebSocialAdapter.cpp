/*
 * Holds what the adapters inside a page share: matching the page's answers to the promises that
 * wait for them, and reading profiles, friend pages and launch variables. An API call is stored
 * under a number that travels with it and comes back in the answer, so many can be pending at
 * once. A dialog has no such number, so one promise of each kind waits and a newer request rejects
 * the older. A derived adapter has to call ListenForApiAnswers and ListenForDialog itself, or the
 * promises stay pending.
 */
#include "social/web/WebSocialAdapter.h"

#include "engine/base/Strings.h"
#include "social/ExternalInterface.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

namespace tillwave
{

Promise<RawJson> WebSocialAdapter::Dialog::Await()
{
    // The new promise is in place before the old one is rejected, so code that reacts to the
    // rejection already sees the new request.
    const Promise<RawJson> opened;
    std::exchange(answer, opened).Reject(MakeError("A newer request has taken its place"));
    return opened;
}

WebSocialAdapter::WebSocialAdapter(std::string name, std::string sn, Params params)
    : AbstractSocialAdapter(std::move(name), std::move(sn), std::move(params))
{
    // This runs before the body of a derived constructor, so the derived adapter's listeners and
    // action handlers do not exist yet when AfterInit is called.
    isLoggedIn.Set(true);
    AfterInit();
}

RawJson WebSocialAdapter::WallParams() const
{
    const std::string text = Var("wp").value_or("");
    Log("flashVars.wp = " + text);
    return ParsePairs(text, '_');
}

void WebSocialAdapter::ListenForApiAnswers()
{
    ExternalInterface::AddListener(this, "apiCallback", [this](const RawJson& message) { OnApiAnswer(message); });
}

Promise<RawJson> WebSocialAdapter::CallWithId(const std::string& function, std::vector<RawJson> arguments)
{
    const int id = nextCallId++;
    // Stored before the page is called, so an answer given during the call is matched too. The id
    // goes last, after the function's own arguments.
    const Promise<RawJson> answer = calls[id];
    arguments.push_back(ToJson(id));
    ExternalInterface::Call(function, arguments);
    return answer;
}

Promise<RawJson> WebSocialAdapter::CallUi(const RawJson& dialog)
{
    Log("Ui call: " + dialog.Text());
    return CallWithId("ui", {dialog}).Then(RefuseError);
}

RawJson WebSocialAdapter::RefuseError(const RawJson& answer)
{
    if (const Json& error = SocialJson::Member(*answer, "error"); !error.is_null())
        throw std::runtime_error("The network refused: " + SocialJson::Text(error));
    return answer;
}

void WebSocialAdapter::OnApiAnswer(const RawJson& message)
{
    Log("apiCallback " + message.Text());
    const std::string id = SocialJson::Text(*message, "id");
    const Json& data = SocialJson::Member(*message, "data");
    if (data.is_null())
        Log("apiCallback " + id + " is null");

    // Extracting removes the call, so a second answer with the same id finds nothing. Ids count up
    // from 0, so the -1 used for an unreadable id matches no call and that answer is dropped after
    // being logged.
    const auto call = calls.extract(Strings::Parse<int>(id).value_or(-1));
    if (call && data.is_null())
        call.mapped().Reject(MakeError("data is null"));
    else if (call)
        call.mapped().Resolve(RawJson(data));
}

void WebSocialAdapter::ListenForDialog(const std::string& callback, const Dialog& dialog)
{
    // The dialog is held by reference and must live as long as the listener; the adapters pass
    // their own members.
    ExternalInterface::AddListener(this, callback, [&dialog](const RawJson& data) { dialog.Resolve(data); });
}

WebSocialAdapter::Ids WebSocialAdapter::PageOf(const Ids& ids, int page) const
{
    const std::int64_t size = MaxCountFriendsFromNetwork();
    const auto at = [&](std::int64_t index) {
        // Clamping both ends makes a page outside the list empty. With 25 ids and a size of 10,
        // page 2 gives ids 20 to 24, page 3 runs from 25 to 25 and is empty, and so is page -1.
        return ids.begin() + std::clamp<std::int64_t>(index, 0, std::ssize(ids));
    };
    return {at(size * page), at(size * page + size)};
}

Promise<SocialProfiles> WebSocialAdapter::ProfilesOf(const RawJson& answer, const SocialJson::ProfileReader& read)
{
    if (!answer->is_array())
        return Promise<SocialProfiles>::Rejected(MakeError("The answer is not a list of users"));
    return Promise<SocialProfiles>::Resolved(SocialJson::ReadProfiles(*answer, read));
}

Promise<SocialProfilePtr> WebSocialAdapter::CacheProfile(const SocialProfilePtr& profile)
{
    if (!profile)
        return Promise<SocialProfilePtr>::Rejected(MakeError("The answer holds no profile"));
    userProfile = profile;
    return Promise<SocialProfilePtr>::Resolved(profile);
}

Promise<SocialProfilePtr> WebSocialAdapter::CacheFirstProfile(const SocialProfiles& profiles)
{
    return CacheProfile(profiles.empty() ? nullptr : profiles.front());
}

std::optional<TransactionQueueData> WebSocialAdapter::ReadTransaction(const RawJson& data,
                                                                      const std::string& positionKey)
{
    const std::optional<int> position = Strings::Parse<int>(SocialJson::Text(*data, positionKey));
    if (!position)
        return std::nullopt;
    return TransactionQueueData{*position, SocialJson::Text(*data, "sig")};
}

std::string WebSocialAdapter::CommunityBelow(const std::string& baseAddress) const
{
    const std::optional<std::string> community = Var("commun");
    return community ? baseAddress + *community : "";
}

RawJson WebSocialAdapter::ParsePairs(const std::string& text, char separator)
{
    Json pairs = Json::object();
    for (const std::string& item : Strings::Split(text, separator))
    {
        const std::vector<std::string> pair = Strings::Split(item, '=');
        // One bad item discards the pairs read so far: with '&', "a=1&b" gives an empty object,
        // not {"a":"1"}. Values stay text, and a repeated key keeps its last value.
        if (pair.size() < 2)
            return RawJson(Json::object());
        pairs[pair[0]] = pair[1];
    }
    return RawJson(std::move(pairs));
}

Promise<RawJson> WebSocialAdapter::NobodyInvited()
{
    return Promise<RawJson>::Resolved(RawJson(Json::array({""})));
}

}
