#include "SocialApiServer.h"
#include "SocialGame.h"

#include "engine/async/Threads.h"
#include "engine/base/Time.h"
#include "foundation/BuildSettings.h"
#include "platform/analytics/AnalyticsSdks.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/ProtectedStorage.h"
#include "player/UserData.h"
#include "server/GameServer.h"
#include "social/MobileSocialConnector.h"
#include "social/signin/AccountAdapters.h"
#include "social/signin/WNDSAdapter.h"

#include <gmock/gmock.h>

namespace tillwave
{
namespace
{

using namespace testing;

SignInStandIn& Sdks()
{
    return Process::Get<SignInStandIn>();
}

void AwaitReload(TestGame& game)
{
    const Ref<UserData> before = Game::User();
    ASSERT_TRUE(game.WaitUntil([&] { return !before && game.IsLoaded(); }));
}

struct Network
{
    const char* Code;
    const char* Child;

    /// Empty for a network that tells none.
    const char* FirstName;
};

class ThroughEveryChild : public TestWithParam<Network>
{
protected:
    ThroughEveryChild() { game.Settled(game.Adapter().ChangeAdapter(GetParam().Code)); }

    SocialGame game{"null", StartUntil::Playing};
};

INSTANTIATE_TEST_SUITE_P(Networks, ThroughEveryChild,
                         Values(Network{"vk", "vk", "Ann"}, Network{"fb_2", "fb", "Ann"},
                                Network{"gsi", "gsi", "Ann Lee"}, Network{"apple", "apple", "Ann Lee"},
                                Network{"mm", "mscode", ""}),
                         [](const auto& network) { return network.param.Code; });

TEST_P(ThroughEveryChild, AnAccountIsConnectedAndDisconnected)
{
    const std::string name = GetParam().FirstName;
    game.Server().RecordRequests();
    MobileSocialConnector::Connect(GetParam().Code);
    AwaitReload(game);

    EXPECT_EQ(game.Adapter().SN(), GetParam().Child);
    EXPECT_TRUE(game.Adapter().IsLoggedIn().Value());
    EXPECT_THAT(game.Server().Requests("auth.php"), SizeIs(name.empty() ? 0 : 1));
    EXPECT_EQ(Game::User().FirstName(), name.empty() ? Game::User().DefaultFreeName() : name);
    ASSERT_TRUE(game.WaitUntil([&] { return !game.Windows().empty(); }));
    EXPECT_THAT(game.Windows(), ElementsAre(StartsWith("InfoWindow")));
    game.Wait(1);
    game.Back();
    ASSERT_TRUE(game.WaitUntil([&] { return game.CanSteer(); }));

    MobileSocialConnector::Disconnect();
    AwaitReload(game);
    EXPECT_EQ(game.Adapter().SN(), "vk");
    EXPECT_FALSE(game.Adapter().IsLoggedIn().Value());
    EXPECT_FALSE(Preferences::Get().HasKey(CodeMobileAdapter::SN_KEY));
}

TEST(MobileSocialConnector, SignsOutAndLeavesTheGameAloneWhenAStepFails)
{
    SocialGame game;
    const Ref<UserData> user = Game::User();
    const auto expectFailure = [&](const char* network) {
        SCOPED_TRACE(network);
        game.Settled(game.Adapter().ChangeAdapter(network));
        MobileSocialConnector::Connect(network);
        EXPECT_TRUE(game.WaitUntil([] { return !MobileSocialConnector::IsLoading(); }));
        EXPECT_FALSE(game.Adapter().IsLoggedIn().Value());
        EXPECT_FALSE(Preferences::Get().HasKey("adapter"));
    };

    for (const Outcome outcome : {Outcome::Cancel, Outcome::Fail})
    {
        Sdks().Answering = outcome;
        for (const char* network : {"vk", "fb", "gsi", "apple"})
            expectFailure(network);
    }
    Sdks().Answering = Outcome::Normal;
    game.Server().Misbehave(server::Fault::Refuse, "auth.php");
    expectFailure("vk");
    EXPECT_THAT(game.TakeErrors(), ElementsAre(HasSubstr("Refused")));

    game.Wait(2);
    EXPECT_TRUE(user);
    EXPECT_EQ(Time::Scale(), 1);
}

TEST(MobileAdapter, ReportsOnceToEachWhoWaitsWhenItsChildChangesBeforeItIsReady)
{
    SocialGame game;
    std::vector<std::string> reports;
    Game::Social().Init("en", {}, [&](AbstractSocialAdapter& child) { reports.push_back(child.SN()); });

    const auto toGoogle = game.Adapter().ChangeAdapter("gsi");
    const auto toApple = game.Adapter().ChangeAdapter("apple");
    EXPECT_TRUE(game.Adapter().ChangeAdapter("yg").IsRejected());
    game.Frames(5);
    EXPECT_EQ(toGoogle.Value()->SN(), "apple");
    EXPECT_EQ(game.Adapter().ChangeAdapter("apple").Value(), toApple.Value());

    EXPECT_EQ(game.Settled(game.Adapter().ChangeAdapter("ok")).Value()->SN(), "mscode");
    game.Adapter().ChangeAdapter("mm");
    EXPECT_EQ(Preferences::Get().GetString("\xD1\x81ode_mobile_adapter_sn"), "ok");
    EXPECT_THAT(reports, ElementsAre("apple"));
}

TEST(MobileAdapter, LoadsSignedOutWhenTheFacebookSdkCannotStart)
{
    struct BrokenSdk : AppEventsSdk
    {
        void SetAppIds(const std::vector<std::string>&) override {}
        void Initialize(std::function<void()> done) override { MainThread::Get().Post(done); }
        bool IsInitialized() const override { return false; }
        void ActivateApp() override { ADD_FAILURE(); }
        void LogAppEvent(const std::string&, const OrderedMap<std::string, RawJson>&) override {}
    };

    SocialGame game("null", StartUntil::Hosted);
    Process::Provide<AppEventsSdk>(std::make_shared<BrokenSdk>());
    Preferences::Get().SetString("adapter", "something else");
    game.Start(StartUntil::Loaded);

    EXPECT_EQ(game.Adapter().SN(), "fb");
    EXPECT_FALSE(game.Adapter().IsLoggedIn().Value());
    EXPECT_TRUE(game.Adapter().Login().IsRejected());
}

TEST(MobileAdapter, ReadsPeopleThroughTheSdksWithoutLoggingTheToken)
{
    SocialGame game;
    EXPECT_TRUE(game.Adapter().GetProfile().IsRejected());

    for (const char* network : {"vk", "fb"})
    {
        SCOPED_TRACE(network);
        Sdks().Answering = Outcome::Normal;
        game.Settled(game.Adapter().ChangeAdapter(network));
        ASSERT_TRUE(game.Settled(game.Adapter().Login()).IsResolved());
        EXPECT_EQ(game.Settled(game.Adapter().GetProfile()).Value()->Avatar, Sdks().People.Player.Picture());
        EXPECT_THAT(game.Names(game.Adapter().GetFriends(3)), ElementsAre("Bo", "Cleo", "Dev"));
        EXPECT_THAT(game.Names(game.Adapter().GetAppFriends()), ElementsAre("Bo"));
        EXPECT_THAT(game.LogText(), Not(HasSubstr(game.Adapter().AccessToken())));

        Sdks().Answering = Outcome::Fail;
        EXPECT_TRUE(game.Settled(game.Adapter().GetAppFriends()).IsRejected());
    }
    EXPECT_THAT(Sdks().Requests, Contains(HasSubstr("count=500&offset=1000")));

    Sdks().Answering = Outcome::Cancel;
    const Promise<> shared = game.Adapter().Share("https://tillwave.example/");
    EXPECT_EQ(Time::Scale(), 0);
    EXPECT_TRUE(game.Settled(shared).IsResolved());
    EXPECT_EQ(Time::Scale(), 1);
}

TEST(MobileAdapter, KeepsTheTokensOfGoogleAndAppleOutOfTheLog)
{
    SocialGame game;
    for (const char* network : {"gsi", "apple"})
    {
        game.Settled(game.Adapter().ChangeAdapter(network));
        ASSERT_TRUE(game.Settled(game.Adapter().Login()).IsResolved());
        EXPECT_THAT(game.LogText(), Not(HasSubstr(game.Adapter().AccessToken()))) << network;
    }
}

class WNDSAdapterTest : public Test
{
protected:
    void StartWithToken(const std::string& token)
    {
        BuildSettings::Instance().GraphApiUrl = api.Url() + "v11.0/";
        ProtectedStorage::Get().Write(WNDSAdapter::WNDS_FB_TOKEN, token);
        game.Start(StartUntil::Loaded);
    }

    SocialApiServer api;
    SocialGame game{R"({"sn": "wnds"})", StartUntil::Hosted};
};

TEST_F(WNDSAdapterTest, ReadsPeopleWithAKeptToken)
{
    StartWithToken(SocialApiServer::GRAPH_TOKEN);
    EXPECT_TRUE(game.Adapter().IsLoggedIn().Value());
    EXPECT_EQ(game.Settled(game.Adapter().GetProfile()).Value()->LastName, "Lee");
    EXPECT_THAT(game.Names(game.Adapter().GetFriends(5)), ElementsAre("Bo", "Cleo", "Dev"));
    EXPECT_THAT(game.Names(game.Adapter().GetAppFriends()), ElementsAre("Bo"));

    for (const server::HttpReply& reply : {server::HttpReply{503, ""}, {200, "<html>"}, {200, R"({"data": {}})"}})
    {
        api.ReplyWith(reply);
        EXPECT_TRUE(game.Settled(game.Adapter().GetFriends(1)).IsRejected());
    }
    EXPECT_TRUE(game.Adapter().IsLoggedIn().Value());
    EXPECT_THAT(game.LogText(), AllOf(HasSubstr("onError url = me/"), Not(HasSubstr("graph%26token"))));
}

TEST_F(WNDSAdapterTest, DropsAnExpiredTokenAndAsksForAnother)
{
    struct Source : AccessTokenSource
    {
        Promise<std::string> RequestToken(const std::vector<std::string>&) override { return Token; }
        Promise<std::string> Token;
    };
    const auto source = std::make_shared<Source>();
    Process::Provide<AccessTokenSource>(source);
    StartWithToken("an-expired-token");

    EXPECT_TRUE(game.Settled(game.Adapter().GetProfile()).IsRejected());
    EXPECT_FALSE(game.Adapter().IsLoggedIn().Value());
    EXPECT_FALSE(ProtectedStorage::Get().Read(WNDSAdapter::WNDS_FB_TOKEN));

    source->Token.Resolve(SocialApiServer::GRAPH_TOKEN);
    EXPECT_EQ(ProtectedStorage::Get().Read(WNDSAdapter::WNDS_FB_TOKEN), SocialApiServer::GRAPH_TOKEN);
    EXPECT_TRUE(game.Settled(game.Adapter().GetProfile()).IsResolved());
}

}
}
