/*
 * Stands in for the hosting page: it records the game's calls and answers them with messages that
 * depend on the network being played. `Call` picks the answering method by `network`; that method
 * builds the data, and `SendResult` or `SendVerdict` wraps it where a common form will do.
 * Messages go out through `Send`, one frame later.
 */
#include "platform/page/PageStandIn.h"

#include "engine/async/Schedule.h"

#include <nlohmann/json.hpp>

namespace tillwave
{

namespace
{

std::string TextArgument(const PageStandIn::PageCall& call, std::size_t index)
{
    const bool isText = index < call.Arguments.size() && call.Arguments[index]->is_string();
    return isText ? call.Arguments[index]->get<std::string>() : "";
}

// Ids go out as text, 42 as "42". Starting from Json::array() makes an empty list come out as []
// and not as null.
Json MmRecords(const std::vector<StandInPerson>& people)
{
    Json records = Json::array();
    for (const StandInPerson& person : people)
        records.push_back({{"uid", std::to_string(person.Id)},
                           {"first_name", person.FirstName},
                           {"last_name", person.LastName},
                           {"pic", person.Picture()}});
    return records;
}

}

void PageStandIn::Call(const std::string& function, const std::vector<RawJson>& arguments)
{
    // Recorded before the check for silence, so that unanswered calls are in `Calls` as well. A
    // network that matches no branch gets no answer either.
    const PageCall& call = Calls.emplace_back(function, arguments);
    if (Answering == Outcome::Silent)
        return;
    if (network == "vk")
        AnswerVk(call);
    else if (network == "ok")
        AnswerOk(call);
    else if (network == "mm")
        AnswerMm(call);
    else if (network.starts_with("fb"))
        AnswerFacebook(call);
}

void PageStandIn::Send(const std::string& name, const RawJson& data, bool needResponse)
{
    const std::string message = JsonText({{"name", name}, {"data", *data}, {"needResponse", needResponse}});
    // Waiting a frame keeps the rule of `HostingPage` that an answer comes later than the call.
    // The text is finished beforehand, so it does not depend on anything that changes meanwhile.
    Schedule::AfterFrames(this, 1, [this, message] { Message.Emit(message); });
}

// Sends the last argument of the call back as the id, by which the answer can be matched to it, so
// the call must have at least one argument. When `Succeeds()` is false, an error object replaces
// the prepared result.
void PageStandIn::SendResult(const PageCall& call, Json result)
{
    if (!Succeeds())
        result = {{"error", {{"message", "Test page: refused"}}}};
    Send("apiCallback", RawJson(Json{{"id", *call.Arguments.back()}, {"data", std::move(result)}}));
}

void PageStandIn::SendVerdict(const std::string& name)
{
    Send(name, RawJson(Json{{"result", Succeeds()}}));
}

void PageStandIn::AnswerVk(const PageCall& call)
{
    const std::string first = TextArgument(call, 0);
    if (call.Function == "api")
    {
        // The second argument is itself JSON text; when it has no `user_ids`, an empty string is
        // passed on.
        const std::string ids = ParseJson(TextArgument(call, 1)).value("user_ids", "");
        SendResult(call, {{"response", *People.AnswerVk(first, ids)}});
    }
    else if (call.Function == "payment")
        SendVerdict("onPayment");
    else if (call.Function == "subscription")
        SendVerdict("onSubscription");
    else if (call.Function == "VK.callMethod" && first == "showRequestBox")
        SendVerdict("onRequest");
    else if (call.Function == "invokeAd" && first == "prepareMidroll")
        Send("onMidrollReadyState", RawJson(Json{{"available", Answering != Outcome::Fail}, {"data", "Test advert"}}));
    else if (call.Function == "invokeAd")
        Send("onMidrollCompleteState", RawJson(Json{{"rewarded", Succeeds()}, {"data", "Test advert"}}));
    else if (call.Function == "invokePreroll")
        Send("onPrerollCompleteState", RawJson(Json{{"completed", Succeeds()}, {"data", "Test advert"}}));
}

void PageStandIn::AnswerOk(const PageCall& call)
{
    if (call.Function == "FAPI.UI.showPayment")
        SendVerdict("confirmPayment");
    else if (call.Function == "FAPI.UI.showInvite")
        SendVerdict("confirmInvite");
    else if (call.Function == "FAPI.UI.showNotification")
        SendVerdict("confirmRequest");
    else if (call.Function == "FAPI.invokeUIMethod")
    {
        // Preparing an advert reports it as present for outcomes other than Fail, while the other
        // methods follow `Succeeds()`.
        const bool exists = TextArgument(call, 0) == "prepareMidroll" ? Answering != Outcome::Fail : Succeeds();
        Send("confirmMidroll", RawJson(Json{{"isExist", exists}, {"data", "Test advert"}}));
    }
}

void PageStandIn::AnswerFacebook(const PageCall& call)
{
    if (call.Function == "api")
        SendResult(call, *People.AnswerGraph(TextArgument(call, 0)));
    else if (call.Function == "ui")
        SendResult(call, {{"request", "1"}});
    else if (call.Function == "payment")
        SendVerdict("onPayment");
    else if (call.Function == "subscription")
        SendVerdict("onSubscription");
}

void PageStandIn::AnswerMm(const PageCall& call)
{
    if (call.Function != "api")
        return;
    const std::string method = TextArgument(call, 0);
    if (method == "common.users.getInfo")
        SendResult(call, MmRecords({People.Player}));
    else if (method == "common.friends.getExtended")
        SendResult(call, MmRecords(People.Friends));
    else if (method == "common.friends.getAppUsers")
        SendResult(call, MmRecords(People.PlayingFriends()));
    else
        SendResult(call, Json::object());

    // These two methods get a second message: the chain above has already sent an api result, an
    // empty object unless refused, and the verdict is added to it.
    if (method == "app.payments.showDialog")
        SendVerdict("onPayment");
    else if (method == "app.friends.request")
        SendVerdict("onRequest");
}

}
