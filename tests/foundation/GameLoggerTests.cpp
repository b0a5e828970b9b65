/*
 * Runs a loaded game against a test server and counts the error reports that arrive there and the
 * log files left on disk. The tests write errors on purpose, let the game's time pass, then look
 * at the reports, the messages in memory or the saved logs. The delay and the number of files kept
 * are set through static calls on the logger.
 */
#include "core/Game.h"
#include "foundation/GameLogger.h"
#include "foundation/Utils.h"
#include "platform/device/DebugConsole.h"
#include "platform/device/Device.h"
#include "player/UserData.h"
#include "server/GameServer.h"
#include "support/game/TestGame.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

namespace tillwave
{
namespace
{

using testing::HasSubstr;

struct Logger : testing::Test
{
    // Takes the errors written on purpose while the game still exists, as members are destroyed
    // after this body.
    ~Logger() override { game.TakeErrors(); }

    std::size_t ReportsAfter(float seconds)
    {
        game.Wait(seconds);
        // The total since the start of the test, not only what arrived during the wait.
        return game.Server().Reports().size();
    }

    std::ptrdiff_t SavedLogs() const
    {
        return std::distance(std::filesystem::directory_iterator(game.DataFolder() / "Logs"), {});
    }

    TestGame game{{.Until = StartUntil::Loaded}};
};

TEST_F(Logger, ReportsEachErrorOnceAndAtMostOneAMinute)
{
    const auto first = [] { Log::Error("first"); };
    const auto tooSoon = [] { Log::Error("too soon"); };
    // An error with this text is kept out of the reports.
    Log::Error("FCM buffer verification failed");
    EXPECT_EQ(ReportsAfter(1), 0u);
    first();
    tooSoon();
    EXPECT_EQ(ReportsAfter(62), 1u);

    // The minute is over, but both texts have been seen before, so neither is reported. The new
    // one below goes out at once.
    first();
    tooSoon();
    EXPECT_EQ(ReportsAfter(1), 1u);
    Log::Error("later");
    ASSERT_EQ(ReportsAfter(1), 2u);
    EXPECT_THAT(game.Server().Reports().back().Text, HasSubstr(R"("m": "later")"));

    // A report asked for directly is not held back by the one just sent.
    Game::GameLogger().SendLogs(false, LogType::COMMON, true);
    EXPECT_EQ(ReportsAfter(1), 3u);
}

TEST_F(Logger, TellsExceptionsFromErrors)
{
    Log::Guard([] { throw std::runtime_error("thrown"); });
    Log::Error("written");
    ASSERT_EQ(ReportsAfter(1), 1u);

    const auto& messages = Game::GameLogger().Messages();
    EXPECT_EQ(std::ranges::count(messages, GameLogMessage::Kind::Exception, &GameLogMessage::Type), 1);
    EXPECT_EQ(std::ranges::count(messages, GameLogMessage::Kind::Error, &GameLogMessage::Type), 1);
}

TEST_F(Logger, AReportsOwnLinesDoNotUseUpTheLimit)
{
    Game::GameLogger().Init(3, game.Server().Url());
    // With -1 there is no wait between reports, so two can arrive within one second.
    GameLogger::SetCrashlogDelay(-1);
    Log::Error("one");
    Log::Error("two");
    Log::Error("three");
    EXPECT_EQ(ReportsAfter(1), 2u);
}

TEST_F(Logger, NeitherSavedNorSentLogsHoldASecret)
{
    game.Away(5);
    game.Wait(6);
    ASSERT_TRUE(DebugConsole::Execute("sendlogs true"));
    ASSERT_EQ(ReportsAfter(1), 1u);

    const std::string report = game.Server().Reports().back().Text;
    // Shows that the saved log and the server's traffic are in the report; without them, the
    // search for secrets would prove nothing.
    EXPECT_THAT(report, HasSubstr("Saved Log: "));
    EXPECT_THAT(report, HasSubstr("info_server"));
    const UserRegisterData& identity = Game::User().RegisterData();
    for (const std::string& secret : {identity.AuthKey(), identity.MobileAuthKey()})
        EXPECT_FALSE(Strings::Contains(report, secret));
    // The backslash is there because the logged JSON is itself inside a JSON string.
    EXPECT_TRUE(Strings::Contains(report, R"(fstssk\":***)"));
}

TEST_F(Logger, KeepsTheStartAndTheEndOfALongLog)
{
    const std::vector<GameLogMessage>& messages = Game::GameLogger().Messages();
    const std::string start = messages.front().Message;
    for (std::size_t i = messages.size(); i < 4096; ++i)
        Log::Debug(std::to_string(i));

    ASSERT_EQ(messages.size(), 3072u);
    EXPECT_EQ(messages.front().Message, start);
    // The first 2048 messages stay and the last 1024 follow them. Of 4096, numbered by position,
    // 2048 to 3071 are dropped.
    EXPECT_EQ(messages[2047].Message + " " + messages[2048].Message, "2047 3072");
}

TEST_F(Logger, KeepsOnlyTheLastSavedLogs)
{
    for (int i = 0; i < 5; ++i)
        game.Away(2);
    EXPECT_EQ(SavedLogs(), 3);
    // With -1 no file is kept, and the next save removes the old ones too.
    GameLogger::SetMaxLogs(-1);
    game.Away(2);
    EXPECT_EQ(SavedLogs(), 0);
}

TEST_F(Logger, AFullDiskIsToldOnceAndNoLogIsSaved)
{
    Device::Get().PretendedFreeMegabytes = 2;
    EXPECT_TRUE(Utils::CheckAvailableSpace(1, true));
    Device::Get().PretendedFreeMegabytes = 1;
    game.Away(2);
    game.Away(2);
    game.Wait(1);
    EXPECT_EQ(SavedLogs(), 0);
    // Two saves failed for lack of space, but the player is told only once.
    EXPECT_EQ(game.Windows().size(), 1u);
}

}
}
