#pragma once

#include "core/Game.h"
#include "engine/assets/Content.h"
#include "engine/base/Files.h"
#include "player/ServerDataUpdater.h"
#include "player/UserData.h"
#include "player/UserItems.h"
#include "player/static/StaticData.h"
#include "service/provider/LocalServiceProvider.h"
#include "support/game/TestGame.h"

#include <map>
#include <string>

namespace tillwave
{

inline constexpr int CASH = 1;
inline constexpr int GEMS = 2;

/// A loaded game with no location open, in which some of the built-in static files are a test's own.
class PlayerGame : public TestGame
{
public:
    /// The texts by their path below "Static", such as "grp_1/items".
    explicit PlayerGame(const std::map<std::string, std::string>& files = {}, StartUntil until = StartUntil::Loaded)
        : TestGame({.Until = StartUntil::Hosted})
    {
        std::filesystem::create_directories(content.Path() / "Static/grp_1");
        for (const auto& [name, text] : files)
            Files::Replace(content.Path() / "Static" / (name + ".json"), text);
        Content::Mount(content.Path());
        Start(until);
    }

private:
    TempFolder content;
};

/// Applies an answer as if the server had sent it.
inline void ApplyAnswer(std::string_view json)
{
    Game::ServerDataUpdater().Update(FromJsonText<BaseApiResponse>(json));
}

inline BaseApiResponse& StoredProfile()
{
    return LocalServiceProvider::Current().Data();
}

/// Sets what the player has, in the stored profile and on the counter.
inline void Own(int itemId, int count)
{
    StoredProfile().GetItems()[itemId] = count;
    Game::User().Items().SetCount(itemId, count);
}

/// What the counter shows, and what the profile stores.
inline std::pair<int, int> Holding(int itemId)
{
    return {Game::User().Items().GetCount(itemId), StoredProfile().GetItems().GetCount(itemId)};
}

inline std::pair<int, int> Both(int count)
{
    return {count, count};
}

}
