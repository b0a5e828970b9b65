/*
 * Plays long stretches of the game with an automatic player and puts bounds on how long they take,
 * counted in game.Seconds(). PlayShop runs until a goal is met and returns a Pace; a callback on
 * FrameRan fills in the longest wait by asking CanAffordSomething. StoreWatch listens to the same
 * signal and remembers when the bank window first showed. Both callbacks write to data outside
 * themselves, so the Lifetime given with each is declared after that data and is destroyed before
 * it.
 */
#include "core/Game.h"
#include "drive/AutoPlayer.h"
#include "drive/Commands.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/TutorController.h"
#include "gameplay/mapobjects/goods/MapObjectMoneyContainer.h"
#include "player/UserMap.h"
#include "player/UserMapObject.h"
#include "support/game/TestGame.h"

#include <gmock/gmock.h>

namespace tillwave
{
namespace
{

using testing::AllOf;
using testing::Ge;
using testing::Le;

constexpr float MINUTE = 60;

/// Whether what the player holds, with what lies on the piles, would buy anything here.
bool CanAffordSomething(const Driver& game)
{
    const MapBase& map = *Game::CurrentMap().Value();
    // Money on the piles counts as already held, so a wait measured with this is one for earning,
    // not for walking over to collect. With 30 in hand and 25 on piles, a price of 50 is within
    // reach.
    std::int64_t means = game.Money1();
    for (const auto& pile : map.GetMapObjects<MapObjectMoneyContainer>())
        means += pile->Amount();

    for (const auto& object : map.UserMap().MapObjects())
        if (object->IsNextLevelUnlocked() && object->MoneyCountToUpgrade() <= means)
            return true;
    // A type and id without a further upgrade yields null, which is skipped. One affordable
    // upgrade is enough to answer.
    for (const auto& [type, ids] : MapData::UpgradesByTypes())
        for (const std::string& id : ids)
            if (const UpgradeData* next = map.UserMap().Upgrades().GetNextUpgradeByTypeAndId(type, id);
                next && next->PriceMoney1.Count <= means)
                return true;
    return false;
}

/// Whether every object and upgrade here is at its last level.
bool IsAllBought()
{
    const MapBase& map = *Game::CurrentMap().Value();
    // Locks and prices play no part here, unlike in CanAffordSomething: an object that is still
    // locked but has a next level makes the answer false.
    for (const auto& object : map.UserMap().MapObjects())
        if (object->NextLevel())
            return false;
    for (const auto& [type, ids] : MapData::UpgradesByTypes())
        for (const std::string& id : ids)
            if (map.UserMap().Upgrades().GetNextUpgradeByTypeAndId(type, id))
                return false;
    return true;
}

struct Pace
{
    double Minutes = 0;
    double LongestWaitSeconds = 0;
};

/// When the store first opened. It opens for one who taps a price without the money, and the player taps a price only
/// when it holds enough.
class StoreWatch
{
public:
    explicit StoreWatch(TestGame& game)
    {
        game.FrameRan.Add(watching, [this, &game](double) {
            // Only the first sighting is kept, so a window that is opened again does not move the
            // time. An empty OpenedAt means it was not seen in any frame.
            if (!OpenedAt && game.Shows("BankWindow"))
                OpenedAt = game.Seconds();
        });
    }
    // The callback holds the address of this object, so a copy would have an OpenedAt that no
    // frame fills in.
    StoreWatch(const StoreWatch&) = delete;
    StoreWatch& operator=(const StoreWatch&) = delete;

    std::optional<double> OpenedAt;

private:
    Lifetime watching;
};

Pace PlayShop(TestGame& game, std::function<bool()> isDone)
{
    const double start = game.Seconds();
    double affordedAt = start;
    Pace pace;
    const Lifetime watching;
    // affordedAt moves along on each frame with something to buy, and in location 0, where
    // CanAffordSomething is not asked. In other frames the gap grows. If something was last
    // affordable at 100 s and is again at 130 s, the frame just before gives nearly 30 s, and the
    // maximum keeps it.
    game.FrameRan.Add(watching, [&](double) {
        if (game.Location() == 0 || CanAffordSomething(game))
            affordedAt = game.Seconds();
        pace.LongestWaitSeconds = std::max(pace.LongestWaitSeconds, game.Seconds() - affordedAt);
    });
    // Missing the limit fails the test but does not end it, so the caller still gets the pace
    // measured so far.
    EXPECT_TRUE(AutoPlayer(game).PlayUntil(std::move(isDone), 45 * MINUTE));
    pace.Minutes = (game.Seconds() - start) / MINUTE;
    return pace;
}

Pace PlayShop(TestGame& game, int lastStep)
{
    // The step has to equal lastStep when it is checked; a later step does not count as done.
    return PlayShop(game, [&] { return game.TutorStep() == lastStep; });
}

TEST(Journey, ANewPlayerBuysWithinSecondsAndSellsWithinAMinute)
{
    TestGame game;
    const auto hasBought = [] { return Game::CurrentMap().Value()->UserMap().GetProgress() > 0; };
    // The second limit begins where the first run ended, so the two together make up the 60
    // seconds of the test's name.
    EXPECT_TRUE(AutoPlayer(game).PlayUntil(hasBought, 15));
    EXPECT_TRUE(AutoPlayer(game).PlayUntilStep(TutorController::TUTOR_STEP_SECONDARY, 45));
}

class LongJourney : public testing::TestWithParam<int>
{
};

TEST_P(LongJourney, TheFirstShopIsCompletedAtAGoodPace)
{
    TestGame game({.Seed = static_cast<std::uint64_t>(GetParam())});
    const Pace pace = PlayShop(game, TutorController::TUTOR_COMPLETE_SHOP);
    // There is a lower bound too: a shop finished in under 8 minutes fails just like one that
    // takes over 15.
    EXPECT_THAT(pace.Minutes, AllOf(Ge(8), Le(15)));
    EXPECT_LE(pace.LongestWaitSeconds, 2 * MINUTE);
}

INSTANTIATE_TEST_SUITE_P(LongSeeds, LongJourney, testing::Values(2, 3, 4, 5, 12, 13));

struct Steps
{
    std::uint64_t Seed = 1;
    std::string Command;

    friend void PrintTo(const Steps& steps, std::ostream* out)
    {
        *out << "seed " << steps.Seed << ", " << steps.Command;
    }
};

/// Called as a recording calls it, a few seconds at a time.
class LongStepByStep : public testing::TestWithParam<Steps>
{
};

TEST_P(LongStepByStep, TheFirstShopIsCompletedWithinTenMinutesAndTheStoreNeverOpens)
{
    TestGame game({.Until = StartUntil::Started, .Seed = GetParam().Seed});
    Commands commands(game);
    // A command may play several seconds before the step is looked at again, and the step may have
    // moved past the goal by then, hence >= and not ==.
    const auto isDone = [&] { return game.TutorStep() >= TutorController::TUTOR_COMPLETE_SHOP; };

    const StoreWatch store(game);
    commands.Run("wait 1");
    // Time is checked between commands, so one begun before 600 s runs to its end: "auto 5" begun
    // at 599 s finishes at about 604 s.
    while (game.Seconds() < 10 * MINUTE && !isDone())
        commands.Run(GetParam().Command);
    EXPECT_TRUE(isDone()) << "step " << game.TutorStep() << ", money " << game.Money1();
    // The streamed text is evaluated only when the expectation fails, which is exactly when
    // OpenedAt holds a value to dereference.
    EXPECT_FALSE(store.OpenedAt) << "the store opened at " << *store.OpenedAt << " s";
}

INSTANTIATE_TEST_SUITE_P(LongSeeds, LongStepByStep,
                         testing::Values(Steps{13, "auto 5"}, Steps{12, "auto 3"}, Steps{10, "auto 3"},
                                         Steps{20, "auto 1"}));

TEST(LongWholeGame, IsFinishedWithoutPayingOrAskingForAnAdvert)
{
    const int lastShop = ShopCount();
    TestGame game;
    const int gems = game.Money2();
    const StoreWatch store(game);
    const auto report = [](int shop, const Pace& pace) {
        std::printf("Shop %d: %.1f minutes, at most %.0f s with nothing to afford\n", shop, pace.Minutes,
                    pace.LongestWaitSeconds);
    };
    // The first shop is only reported here; LongJourney sets the bounds on its pace.
    report(1, PlayShop(game, TutorController::TUTOR_COMPLETE_SHOP));
    for (int shop = 2; shop <= lastShop; ++shop)
    {
        // An assertion, because nothing measured afterwards would belong to this shop if the
        // player had not arrived in it.
        ASSERT_TRUE(AutoPlayer(game).PlayUntil([&] { return game.Location() == shop; }, 5 * MINUTE)) << "shop " << shop;
        // The last shop has no next one to follow, so it ends at a different step from the others.
        const Pace pace =
            PlayShop(game, shop < lastShop ? TutorController::TUTOR_FOLLOW_NEW_SHOP : TutorController::TUTOR_COMPLETE);
        EXPECT_THAT(pace.Minutes, AllOf(Ge(15), Le(40))) << "shop " << shop;
        EXPECT_LE(pace.LongestWaitSeconds, 2 * MINUTE) << "shop " << shop;
        report(shop, pace);
    }

    // What the last shop still sells once it is complete must come within reach as steadily. The player may look in
    // at the foyer meanwhile.
    const Pace rest = PlayShop(game, [&] { return game.Location() == lastShop && IsAllBought(); });
    // Only the wait is bounded here; the length of this stretch has no limit but the 45 minutes
    // within PlayShop.
    EXPECT_LE(rest.LongestWaitSeconds, 2 * MINUTE) << "after the last shop's completion";
    std::printf("Shop %d, on to its last purchase: %.1f minutes more, at most %.0f s with nothing to afford\n",
                lastShop, rest.Minutes, rest.LongestWaitSeconds);
    // Equality fails on gems gained as well as on gems spent.
    EXPECT_EQ(game.Money2(), gems);
    EXPECT_FALSE(store.OpenedAt) << "the store opened at " << *store.OpenedAt << " s";
}

}
}
