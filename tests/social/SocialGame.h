#pragma once

#include "core/Game.h"
#include "foundation/GameLogger.h"
#include "platform/page/PageStandIn.h"
#include "social/SocialNetwork.h"
#include "support/game/TestGame.h"

#include <string>
#include <vector>

namespace tillwave
{

/// The game as a page with these launch variables starts it; on a phone for none.
class SocialGame : public TestGame
{
public:
    explicit SocialGame(const std::string& launchVars = "null", StartUntil until = StartUntil::Loaded)
        : TestGame({.Until = until,
                    .Configure = [launchVars](HostOptions& host) { host.LaunchVars = RawJson::Parse(launchVars); }})
    {
    }

    static AbstractSocialAdapter& Adapter() { return *Game::Social().Adapter(); }
    static std::string LogText() { return Game::GameLogger().GetCurrentLog(); }
    PageStandIn& Page() { return *Host().Page(); }

    template <class T>
    Promise<T> Settled(Promise<T> promise)
    {
        WaitUntil([&] { return !promise.IsPending(); }, 5);
        return promise;
    }

    std::vector<std::string> Names(const Promise<SocialProfiles>& people)
    {
        std::vector<std::string> names;
        Settled(people);
        for (const SocialProfilePtr& person : people.Value())
            names.push_back(person->FirstName);
        return names;
    }

    /// The arguments of each call of that page function, as JSON text.
    std::vector<std::string> Calls(std::string_view function)
    {
        std::vector<std::string> calls;
        for (const PageStandIn::PageCall& call : Page().Calls)
            if (call.Function == function)
                calls.push_back(ToJsonText(call.Arguments));
        return calls;
    }
};

inline StandInPeople PeopleWithFriends(int count)
{
    StandInPeople people{.Friends = {}};
    for (int id = 1; id <= count; ++id)
        people.Friends.push_back({1000 + id, std::to_string(id), "", id == 1});
    return people;
}

}
