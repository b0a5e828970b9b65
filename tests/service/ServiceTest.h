// What the tests of the game service share.
#pragma once

#include "core/Game.h"
#include "engine/base/Files.h"
#include "player/UserData.h"
#include "server/GameServer.h"
#include "service/provider/MobileServiceProvider.h"
#include "support/game/TestGame.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <thread>

namespace tillwave
{

inline constexpr int MONEY1 = 1;
inline constexpr int MONEY2 = 2;

inline BaseApiResponse& Profile()
{
    return LocalServiceProvider::Current().Data();
}

/// Runs a command that has a local handler. A server command is answered frames later: wait for its promise instead.
template <class T>
auto Execute(T command)
{
    return Game::ServiceProvider().RequestPromise(std::move(command)).Value();
}

/// A logged command that leaves a mark in the profile.
inline void Mark(int value)
{
    Execute(SettingsSetOperation{{{"mark", ToJson(value)}}});
}

inline int StoredMark()
{
    return FromJson<int>(*Profile().GetSettings().ValueOr("mark"));
}

/// The values of the `Mark` commands that the server holds, in order.
inline std::vector<int> MarksOnServer(TestGame& game)
{
    std::vector<int> marks;
    for (const Json& entry : game.Server().Entries(Game::User().Uid()))
        if (const Json::json_pointer mark("/req/sett/mark"); entry.contains(mark))
            marks.push_back(entry[mark]);
    return marks;
}

inline bool WaitUntilUploaded(TestGame& game)
{
    return game.WaitUntil([] { return Game::MobileServiceProvider().UnsentLogCount() == 0; }, 60);
}

/// For what the virtual clock does not wait for, such as a push: gives each frame a millisecond of real time.
inline bool WaitInRealTime(TestGame& game, const std::function<bool()>& condition)
{
    return game.WaitUntil(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return condition();
        },
        60);
}

}
