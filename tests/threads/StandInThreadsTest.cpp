#include "engine/async/Threads.h"
#include "platform/signin/SignInStandIns.h"
#include "platform/standins/DesktopAdverts.h"
#include "platform/storage/Preferences.h"
#include "support/TestEngine.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

#include <atomic>
#include <initializer_list>
#include <numeric>
#include <optional>
#include <random>
#include <ranges>
#include <thread>

namespace tillwave
{
namespace
{

using testing::ElementsAreArray;

constexpr float FRAME_SECONDS = 1.0f / 60;

template <class T>
T Pick(std::mt19937& random, std::initializer_list<T> choices)
{
    return choices.begin()[random() % choices.size()];
}

/// What the listeners heard, on the main thread, and how many of their calls came on that thread.
struct Heard
{
    std::vector<std::string> Lines;
    std::shared_ptr<std::atomic<int>> OnMainThread = std::make_shared<std::atomic<int>>(0);

    /// A listener for a thread of the stand-ins, which hands `line` over as the game's adapters do.
    template <class... Arguments>
    auto Listener(std::type_identity_t<std::function<std::string(const Arguments&...)>> line)
    {
        return [this, main = MainThread::Get(), onMain = OnMainThread, line](const Arguments&... arguments) {
            if (main.IsCurrent())
                ++*onMain;
            main.Post([this, text = line(arguments...)] { Lines.push_back(text); });
        };
    }
};

/// A seeded round of adverts, app-open adverts and sign-ins. `frames` runs the frames between the requests.
std::vector<std::string> PlayAdverts(unsigned seed, const std::function<void(TestEngine&, int)>& frames)
{
    TestEngine engine;
    Heard heard;
    SignInStandIn::Install();
    DesktopAdMediation& mediation = Process::Get<DesktopAdMediation>();
    DesktopAppOpenAds& appOpen = Process::Get<DesktopAppOpenAds>();
    std::vector<std::shared_ptr<AppOpenAd>> loaded;

    mediation.SetListener(heard.Listener<AdReport>([](const AdReport& report) {
        return fmt::format("advert {} {}", static_cast<int>(report.Event),
                           report.Impression ? report.Impression->AuctionId : "");
    }));
    appOpen.SetAppStateListener(
        heard.Listener<AppState>([](AppState state) { return fmt::format("state {}", static_cast<int>(state)); }));
    appOpen.Initialize(heard.Listener<>(std::function<std::string()>([] { return "app-open ready"; })));
    for (const char* adUnit : {"rewardedvideo", "interstitial", "banner"})
        mediation.Initialize("key", adUnit);

    const auto loadAppOpen = [&] {
        appOpen.Load("unit", [&heard, main = MainThread::Get(), &loaded](std::shared_ptr<AppOpenAd> advert,
                                                                         const std::string& error) {
            main.Post([&heard, &loaded, advert, error] {
                heard.Lines.push_back("app-open loaded " + error);
                if (advert)
                    loaded.push_back(advert);
            });
        });
    };
    // Only once every answer so far has arrived, so that when it is shown does not depend on the threads.
    const auto showAppOpen = [&] {
        engine.Frames(2);
        for (const std::shared_ptr<AppOpenAd>& advert : std::exchange(loaded, {}))
        {
            advert->SetListener(heard.Listener<AppOpenReport>([](const AppOpenReport& report) {
                return fmt::format("app-open {} {}", static_cast<int>(report.Event), report.Error);
            }));
            advert->Show();
        }
    };
    const auto signIn = [&] {
        Process::Get<GoogleSignInSdk>().SignIn(
            heard.Listener<GoogleSignInSdk::Result>([](const GoogleSignInSdk::Result& result) {
                return fmt::format("google {} {}", static_cast<int>(result.Status), result.User.UserId);
            }));
    };

    std::mt19937 random(seed);
    for (int request = 0; request < 60; ++request)
    {
        mediation.Loading = appOpen.Loading = Pick(random, {Outcome::Normal, Outcome::Normal, Outcome::Fail});
        mediation.Showing = appOpen.Showing = Pick(random, {Outcome::Normal, Outcome::Cancel, Outcome::Fail});
        Process::Get<SignInStandIn>().Answering = Pick(random, {Outcome::Normal, Outcome::Cancel, Outcome::Fail});
        switch (random() % 9)
        {
        case 0: mediation.ShowRewardedVideo(); break;
        case 1: mediation.LoadInterstitial(); break;
        case 2: mediation.ShowInterstitial(); break;
        case 3: mediation.LoadBanner({}, Pick(random, {BannerEdge::Top, BannerEdge::Bottom})); break;
        case 4: mediation.OnApplicationPause(random() % 2 == 0); break;
        case 5: engine.SetPaused(!engine.IsPaused()); break;
        case 6: loadAppOpen(); break;
        case 7: signIn(); break;
        case 8: showAppOpen(); break;
        }
        frames(engine, static_cast<int>(random() % 90));
    }

    // Every advert runs to its end, and whatever is on its way arrives.
    mediation.Showing = appOpen.Showing = Outcome::Normal;
    engine.SetPaused(false);
    engine.Wait(15);
    EXPECT_EQ(*heard.OnMainThread, 0);
    return heard.Lines;
}

// The stand-ins answer at fixed moments of the frames' clock, so what is heard cannot depend on when their thread
// runs: frames that wait for it must hear the same as frames that go on beside it.
TEST(ThreadedStandIns, HandOverEveryAnswerInOrderWhenTheFramesDoNotWait)
{
    for (const unsigned seed : {1u, 2u, 3u})
    {
        const std::vector<std::string> waited =
            PlayAdverts(seed, [](TestEngine& engine, int frames) { engine.Frames(frames); });
        const std::vector<std::string> beside = PlayAdverts(seed, [](TestEngine& engine, int frames) {
            for (int frame = 0; frame < frames; ++frame)
                engine.Step(FRAME_SECONDS);
        });
        EXPECT_THAT(beside, ElementsAreArray(waited)) << seed;
        EXPECT_GT(waited.size(), 30u) << seed;
    }
}

TEST(ThreadedWrites, TheLastPreferencesSavedBesideTheFramesAreTheOnesKept)
{
    const TempFolder folder;
    const std::filesystem::path file = folder.Path() / "preferences.json";
    std::mt19937 random(7);
    {
        TestEngine engine;
        Preferences preferences(file);
        for (int frame = 0; frame < 400; ++frame)
        {
            preferences.SetInt("frame", frame);
            preferences.SetString("text", std::string(random() % 4000, static_cast<char>('a' + frame % 26)));
            if (random() % 3 == 0)
                preferences.SaveLater();
            if (random() % 50 == 0)
                preferences.Save();
            engine.Step(FRAME_SECONDS);
        }
        preferences.SaveLater();
    }

    const TestEngine engine;
    const Preferences kept(file);
    EXPECT_EQ(kept.GetInt("frame"), 399);
    EXPECT_EQ(kept.GetString("text"), std::string(kept.GetString("text").size(), 'a' + 399 % 26));
}

TEST(ThreadedWrites, HandOversKeepTheirOrderAndEndWithTheEngine)
{
    std::vector<int> arrived;
    std::atomic<int> offMainThread = 0;
    std::atomic<int> lastJobs = 0;
    std::optional<std::jthread> outsider;
    {
        TestEngine engine;
        const MainThread main = MainThread::Get();
        for (int job = 0; job < 2000; ++job)
        {
            Background::Run([main, job, &arrived, &offMainThread] {
                main.Post([main, job, &arrived, &offMainThread] {
                    offMainThread += !main.IsCurrent();
                    arrived.push_back(job);
                });
            });
            if (job % 40 == 0)
                engine.Step(FRAME_SECONDS);
        }
        engine.Frames(2);
        std::vector<int> expected(2000);
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_EQ(arrived, expected);

        // A thread that outlives the engine may still hold the way back: what it posts then is dropped. The jobs
        // that are still waiting all run before the engine goes, for they may be the last saves.
        arrived.clear();
        outsider.emplace([main, &arrived, &offMainThread] {
            for (int post = 0; post < 5000; ++post)
                main.Post([main, &arrived, &offMainThread, post] {
                    offMainThread += !main.IsCurrent();
                    arrived.push_back(post);
                });
        });
        for (int job = 0; job < 200; ++job)
            Background::Run([main, &lastJobs] {
                ++lastJobs;
                main.Run([] {});
            });
        engine.Step(FRAME_SECONDS);
    }
    outsider.reset();
    EXPECT_EQ(offMainThread, 0);
    EXPECT_EQ(lastJobs, 200);
    EXPECT_TRUE(std::ranges::is_sorted(arrived));
}

}
}
