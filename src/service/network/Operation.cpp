/*
 * Builds what goes out with a command and settles what comes back. An Operation takes a snapshot
 * of the shared fields when it is constructed, and PrepareToSend later adds the last window.
 * RequestJson combines the shared fields with the command's own. SendCreateTimeIfNeed notes the
 * start time that OnResponse subtracts, so it has to run first.
 */
#include "service/network/Operation.h"

#include "core/Game.h"
#include "engine/base/Build.h"
#include "engine/base/Strings.h"
#include "engine/base/Time.h"
#include "foundation/GameTime.h"
#include "gameplay/map/MapBase.h"
#include "mobile/PlatformMobile.h"
#include "mobile/analytics/MobileAnalytics.h"
#include "player/UserData.h"
#include "player/UserMap.h"
#include "player/static/StaticData.h"
#include "service/ServerLogs.h"
#include "social/SocialNetwork.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

namespace tillwave
{
namespace
{

void HandOverEvents(const BaseApiResponse& response)
{
    if (const Ref<PlatformMobile> mobile = Game::Mobile(); mobile && !response.Events.empty())
        mobile->Analytics().HandleServerEvents(response.Events);
}

}

// What is missing gets a fixed value: map -1 without a current map, group 0 without static data,
// and empty ids and key without a user. Sequence and LastWindow are left for later.
BaseApiRequest BaseApiRequest::Of(std::string_view action)
{
    const Ref<MapBase> map = Game::CurrentMap().Value();
    BaseApiRequest request{.Action = std::string(action),
                           .SocialNetwork = SocialNetwork::Network(),
                           .Time = Time::UnixSeconds(),
                           .ServerTime = GameTime::ServerTime(),
                           .Group = Game::HasStatic() ? Game::Static().LoadedGroup() : 0,
                           .Version = std::string(Build::Version()),
                           .CurrentMap = map ? map->UserMap().Id() : -1,
                           .Ssk = Game::SessionKey()};
    if (Game::HasUser())
    {
        const UserRegisterData& identity = Game::User().RegisterData();
        request.Uid = identity.Uid();
        request.Muid = identity.MobileUid();
        request.AuthKey = identity.AuthKey();
    }
    return request;
}

void BaseApiRequest::PrepareToSend()
{
    LastWindow = ServerLogs::GetLastWindow();
}

// Only these four are cleared; Muid, both times and the other fields stay with the nested command.
void BaseApiRequest::SetAsMulti()
{
    Version.clear();
    Uid.clear();
    AuthKey.clear();
    SocialNetwork.clear();
}

void BaseApiRequest::Describe(Fields<BaseApiRequest>& fields)
{
    fields.Add("seq", &BaseApiRequest::Sequence);
    fields.Add("uid", &BaseApiRequest::Uid);
    fields.Add("muid", &BaseApiRequest::Muid);
    fields.Add("auth_key", &BaseApiRequest::AuthKey);
    fields.Add("action", &BaseApiRequest::Action);
    fields.Add("sn", &BaseApiRequest::SocialNetwork);
    fields.Add("tm", &BaseApiRequest::Time);
    fields.Add("srv_tm", &BaseApiRequest::ServerTime);
    fields.Add("grp", &BaseApiRequest::Group);
    fields.Add("ver", &BaseApiRequest::Version);
    fields.Add("win", &BaseApiRequest::LastWindow);
    fields.Add("current_map", &BaseApiRequest::CurrentMap);
    fields.Add("ssk", &BaseApiRequest::Ssk);
}

Operation::Operation(const Command& kind) : Kind(kind)
{
    if (!kind.Action.empty())
        Common = BaseApiRequest::Of(kind.Action);
}

std::string Operation::ToString() const
{
    const std::string name = fmt::format("[{}]", Strings::TypeName(Type()));
    return Common ? fmt::format("{} [{}] [{}]", name, Common->Sequence, Common->Action) : name;
}

RawJson Operation::RequestJson() const
{
    if (!Common)
        return OwnFields();

    RawJson json = ToJson(*Common);
    // Own fields are laid over the shared ones and win where a key is the same. A command without
    // described fields gives null and is left out, since update() takes only an object.
    if (const RawJson own = OwnFields(); !own.IsNull())
        json.Edit().update(*own);
    return json;
}

void Operation::SendCreateTimeIfNeed()
{
    createTime = static_cast<float>(Time::Now());
    ReportTime("req_start_time", createTime);
}

void Operation::OnResponse()
{
    if (const BaseApiResponse* response = ApiResponse())
    {
        HandOverEvents(*response);
        // The answer to a batch carries further answers; only this one level is searched for
        // events.
        for (const ResponsePtr& nested : response->Responses)
            HandOverEvents(*nested);
    }
    // Started at 100.0 and answered at 102.5, t is 2.5; in req_start_time, t is the clock reading
    // itself.
    ReportTime("req_end_time", static_cast<float>(Time::Now()) - createTime);
    // Resolved last, so that waiting code runs after the events have been handed over.
    Outcome.Resolve();
}

RawJson Operation::ParseAnswer(std::string_view text)
{
    RawJson answer = RawJson::Parse(text);
    if (!answer->is_object())
        throw JsonError("the answer is not an object");
    return answer;
}

void Operation::ReportTime(const std::string& event, float seconds) const
{
    // Both options are off by default, so a command reports its times only when it sets the two of
    // them.
    if (Common && Kind.Options.NeedCheckInternet && Kind.Options.NeedShowWindowError)
        ServerLogs::SendLog(event, {{"action", Common->Action}, {"seq", Common->Sequence}, {"t", seconds}});
}

}
