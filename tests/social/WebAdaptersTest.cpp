#include "SocialApiServer.h"
#include "SocialGame.h"

#include "foundation/BuildSettings.h"
#include "social/web/OKSocialAdapter.h"
#include "social/web/VKSocialAdapter.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

namespace tillwave
{
namespace
{

using namespace testing;
using namespace SocialActions;

const Payment GEMS{.Pname = "Gems", .Pdesc = "Shiny", .Pid = "3", .Amt = 9.5f};

std::string OkLaunch(const SocialApiServer& api, const std::string& secret = SocialApiServer::OK_SECRET)
{
    return fmt::format(R"({{"sn": "ok", "api_server": "{}", "application_key": "a&b c", "session_key": "ok-session/key",
        "session_secret_key": "{}", "default_photo_50": "nobody.png", "custom_args": "a=1\\u0026b=x"}})",
                       api.Url(), secret);
}

TEST(SocialNetwork, FailsTheLoadForANetworkWithoutAnAdapter)
{
    for (const char* launch : {R"({"sn": "yg"})", "{}"})
    {
        SocialGame game(launch, StartUntil::Started);
        game.Wait(5);
        EXPECT_FALSE(game.IsLoaded());
        EXPECT_THAT(game.TakeErrors(), Not(IsEmpty()));
        EXPECT_TRUE(Game::Social().Request(GEMS).IsRejected());
    }
}

TEST(LocalAdapter, TakesOverAnyNetworkAndNeverCallsThePage)
{
    SocialGame game(R"({"sn": "ok", "isLocal": true, "wp": "a=1_b=2", "is_app_user": "1"})");
    EXPECT_EQ(SocialNetwork::Network(), "ok");
    EXPECT_TRUE(Game::Social().IsLocal() && game.Adapter().AppUser());
    EXPECT_EQ(game.Adapter().WallParams().Text(), R"({"a":"1","b":"2"})");
    EXPECT_EQ(game.Adapter().GetProfile().Value()->LastName, game.Adapter().Uid());
    EXPECT_EQ(Game::Social().Request(Advertising{Advertising::SHOW}).Value(), ToJson(false));
    EXPECT_TRUE(Game::Social().Request(FBViralGraph{}).IsRejected());
    EXPECT_THAT(game.Page().Calls, ElementsAre(Field(&PageStandIn::PageCall::Function, "onAdapterInit")));
}

TEST(LocalAdapter, ReadsTheBuiltInLaunchOfALocalRun)
{
    SocialGame game("null", StartUntil::Started);
    const auto params = std::make_shared<SocialAdapterParams>();
    params->AddIframeVars(LocalSocialSettings::GetFakeInitData());
    const std::unique_ptr<AbstractSocialAdapter> adapter = SocialAdapterFactory::Create("vk", params);

    ASSERT_TRUE(dynamic_cast<LocalAdapter*>(adapter.get()));
    EXPECT_EQ(SocialJson::Text(*params->IframeVars, "sn"), "vk");
    EXPECT_EQ(adapter->Locale(), "ru");
    EXPECT_EQ(adapter->AuthKey(), BuildSettings::Instance().LocalAuthKey);
    EXPECT_EQ(adapter->Uid(), "23");
    EXPECT_EQ(adapter->GetProfile().Value()->ToString(), "; fn:23; ln:23; avatar:; email:");
    EXPECT_THAT(adapter->GetFriends(5).Value(), IsEmpty());
}

TEST(PageBridge, AnswersOnlyWhatIsWellFormedAndAsksForAnAnswer)
{
    SocialGame game(R"({"sn": "vk"})");
    for (const char* junk : {"", "[1]", "{", R"({"name": {}})", R"({"name": "nobody", "needResponse": true})",
                             R"({"name": "apiCallback", "data": [], "needResponse": true})",
                             R"({"name": "getUserName"})", R"({"name": "onMidrollCompleteState", "data": 7})"})
        game.Page().Message.Emit(junk);
    const std::size_t before = game.Page().Calls.size();
    EXPECT_EQ(game.Page().Calls.back().Function.find("Response_"), std::string::npos);

    game.Page().Send("getUserName", {}, true);
    game.Frames(2);
    game.Settled(game.Adapter().GetProfile());
    game.Page().Send("getUserName", {}, true);
    game.Page().CaptureScreen = [] { return Bitmap(2, 2); };
    game.Page().Send("getScreenshot", {}, true);
    game.Frames(3);

    EXPECT_THAT(game.Calls("Response_getUserName"), ElementsAre(R"([""])", R"(["Ann Lee"])"));
    EXPECT_THAT(game.Calls("Response_getScreenshot"), ElementsAre(StartsWith("[\"" + Base64("\x89PNG\r\n"))));
    EXPECT_EQ(game.Page().Calls.size(), before + 4);
}

TEST(VKSocialAdapter, PagesThroughFriendsThatItFetchesOnce)
{
    SocialGame game(R"({"sn": "vk"})");
    game.Page().People = PeopleWithFriends(120);

    game.Page().Answering = Outcome::Fail;
    EXPECT_EQ(ErrorText(game.Settled(game.Adapter().GetFriends(0)).Failure()), "response is null");
    EXPECT_TRUE(game.Settled(game.Adapter().GetProfile()).IsRejected());
    EXPECT_FALSE(game.Adapter().GetProfileCached());

    game.Page().Answering = Outcome::Normal;
    game.Page().Calls.clear();
    EXPECT_THAT(game.Names(game.Adapter().GetFriends(0)), SizeIs(50));
    EXPECT_THAT(game.Names(game.Adapter().GetFriends(2)), AllOf(SizeIs(20), Contains("101"), Contains("120")));
    EXPECT_EQ(ErrorText(game.Adapter().GetFriends(3).Failure()), "Wrong page");
    EXPECT_THAT(game.Calls("api"), SizeIs(3));
    EXPECT_THAT(game.Names(game.Adapter().GetAppFriends()), ElementsAre("1"));
}

TEST(VKSocialAdapter, PairsAnswersWithCallsInAnyOrder)
{
    SocialGame game(R"({"sn": "vk", "default_photo_100": "nobody.png"})");
    game.Page().Answering = Outcome::Silent;
    const auto first = game.Adapter().GetProfile();
    const auto second = game.Adapter().GetProfile();
    const auto third = game.Adapter().GetProfile();

    for (const char* answer : {R"({"id": 1, "data": {"response": [{"id": 5, "photo_rec": "camera_50.png"}]}})",
                               R"({"id": 1})", R"({"id": 2, "data": {"response": []}})", R"({"id": 0})"})
        game.Page().Send("apiCallback", RawJson::Parse(answer));
    game.Frames(2);

    EXPECT_EQ(ErrorText(first.Failure()), "data is null");
    EXPECT_EQ(second.Value()->ToString(), "5; fn:; ln:; avatar:nobody.png; email:");
    EXPECT_TRUE(third.IsRejected());
}

TEST(VKSocialAdapter, AnswersEveryWaitingPreparationAndOnlyTheShowThatIsWaiting)
{
    SocialGame game(R"({"sn": "vk"})");
    game.Page().Answering = Outcome::Silent;
    game.Page().Send("onMidrollCompleteState", RawJson::Parse(R"({"rewarded": true, "data": "early"})"));
    game.Frames(2);
    game.Page().Calls.clear();
    const auto first = Game::Social().Request(Advertising{Advertising::PREPARE});
    const auto second = Game::Social().Request(Advertising{Advertising::PREPARE});
    const auto show = Game::Social().Request(Advertising{Advertising::SHOW});
    game.Page().Send("onMidrollReadyState", RawJson::Parse(R"({"available": false, "data": {}})"));
    game.Page().Send("onMidrollCompleteState", RawJson::Parse(R"({"rewarded": false, "data": "skipped"})"));
    game.Frames(2);

    EXPECT_EQ(first.Value(), ToJson(false));
    EXPECT_EQ(second.Value(), ToJson(false));
    EXPECT_EQ(ErrorText(show.Failure()), "Adv error: skipped");
    EXPECT_THAT(game.Calls("invokeAd"),
                ElementsAre(R"(["prepareMidroll"])", R"(["prepareMidroll"])", R"(["showMidroll"])"));
}

TEST(WebAdapters, OpenEachNetworksOwnDialogs)
{
    const SocialRequest gift{.Message = "Hi", .Uid = "1,2", .RequestKey = "k", .Url = "u"};
    const struct
    {
        const char* Network;
        SocialAction Action;
        const char* Function;
        const char* Arguments;
    } cases[] = {
        {"vk", GEMS, "payment", R"(["3",9.5,"Gems"])"},
        {"vk", SocialActions::Subscription{GEMS}, "subscription", R"(["3",9.5,"Gems"])"},
        {"vk", gift, "VK.callMethod", R"(["showRequestBox","1,2","Hi","k"])"},
        {"vk", AdvertisingPreroll{}, "invokePreroll", "[]"},
        {"ok", GEMS, "FAPI.UI.showPayment", R"(["Gems","Shiny","3",9.5,null,null,"ok","true"])"},
        {"ok", gift, "FAPI.UI.showNotification", R"(["Hi","","1;2"])"},
        {"fb_2", GEMS, "payment", R"(["3",9.5,"Gems",null,"Shiny"])"},
        {"fb", gift, "ui", R"([{"method":"apprequests","message":"Hi","data":"k","to":"1,2"},0])"},
        {"fb", FBViralGraph{"act", "o&p", 5, RawJson::Parse(R"({"a": 1, "b": "x,y z"})"), "m"}, "opengraph",
         R"(["act","o&p","u?obj=o%26p&id=5&action=act&a=1&b=x,y%20z","m"])"},
        {"mm", GEMS, "api",
         R"(["app.payments.showDialog","{\"service_id\":\"3\",\"service_name\":\"Gems\",\"mailiki_price\":9.5}",0])"},
        {"mm", gift, "api", R"(["app.friends.request","{\"friends\":[\"1,2\"],\"text\":\"Hi\",\"img_url\":\"u\"}",0])"},
    };

    for (const auto& each : cases)
    {
        SCOPED_TRACE(each.Network);
        SocialGame game(fmt::format(R"({{"sn": "{}", "ogurl": "u"}})", each.Network));
        EXPECT_TRUE(game.Settled(Game::Social().Request(each.Action)).IsResolved());
        EXPECT_THAT(game.Calls(each.Function), ElementsAre(each.Arguments));
    }
}

TEST(FBSocialAdapter, RejectsADialogThatTheNetworkAnswersWithAnError)
{
    SocialGame game(R"({"sn": "fb"})");
    game.Page().Answering = Outcome::Silent;
    const Promise<RawJson> answer = Game::Social().Request(SocialRequest{.Message = "Hi"});
    game.Page().Send("apiCallback", RawJson::Parse(R"({"id": 0, "data": {"error": {"message": "No"}}})"));
    EXPECT_TRUE(game.Settled(answer).IsRejected());
}

TEST(MMSocialAdapter, AwaitsThePagesAnswerToADialogThatItsCallFailedToOpen)
{
    const std::pair<SocialAction, const char*> cases[] = {{GEMS, "onPayment"},
                                                          {SocialRequest{.Message = "Hi", .Uid = "1"}, "onRequest"}};
    for (const auto& [action, callback] : cases)
    {
        SCOPED_TRACE(callback);
        SocialGame game(R"({"sn": "mm"})");
        game.Page().Answering = Outcome::Silent;
        const Promise<RawJson> answer = Game::Social().Request(action);
        game.Page().Send("apiCallback", RawJson::Parse(R"({"id": 0, "data": {"error": {"message": "No"}}})"));
        game.Frames(3);
        EXPECT_TRUE(answer.IsPending());
        EXPECT_THAT(game.TakeErrors(), ElementsAre(HasSubstr("The network refused")));

        game.Page().Send(callback, RawJson::Parse(R"({"result": true})"));
        EXPECT_EQ(game.Settled(answer).Value().Text(), R"({"result":true})");
    }
}

TEST(OKSocialAdapter, SignsItsCallsOverTheUnescapedValuesAndLogsNoKey)
{
    SocialApiServer api(PeopleWithFriends(60));
    SocialGame game(OkLaunch(api));

    EXPECT_THAT(game.Names(game.Adapter().GetFriends(1)), AllOf(SizeIs(10), Contains("51")));
    EXPECT_THAT(game.Names(game.Adapter().GetFriends(2)), IsEmpty());
    EXPECT_THAT(game.Names(game.Adapter().GetAppFriends()), ElementsAre("1"));
    EXPECT_EQ(game.Settled(game.Adapter().GetProfile()).Value()->Avatar, "nobody.png");
    EXPECT_EQ(game.Adapter().WallParams().Text(), R"({"a":"1","b":"x"})");

    ASSERT_THAT(api.Requests(), SizeIs(5));
    EXPECT_THAT(api.Requests()[1].Query,
                IsSupersetOf({Pair("call_id", "2"), Pair("application_key", "a&b c"), Pair("emptyPictures", "True")}));
    EXPECT_THAT(game.LogText(), AllOf(HasSubstr("Server request: "), Not(HasSubstr("ok-session"))));
}

TEST(OKSocialAdapter, CachesNothingOfAnErrorAnswer)
{
    SocialApiServer api;
    SocialGame game(OkLaunch(api, "another-secret"));

    EXPECT_TRUE(game.Settled(game.Adapter().GetFriends(0)).IsRejected());
    EXPECT_EQ(game.Settled(game.Adapter().GetProfile()).Value()->Uid, "");
    EXPECT_FALSE(game.Adapter().GetProfileCached());

    api.ReplyWith({.Body = "[]"});
    EXPECT_THAT(game.Names(game.Adapter().GetFriends(0)), IsEmpty());
    EXPECT_THAT(api.Requests(), SizeIs(3));
}

TEST(AdapterNetworkManager, SendsAFailedTransferFourTimesAndPostsForms)
{
    SocialApiServer api;
    SocialGame game("null", StartUntil::Hosted);
    AbstractAdapterNetworkManager network(api.Url(), "m", "S");
    const auto ask = [&](const server::HttpReply& reply, int times) {
        api.ReplyWith(reply, times);
        return game.Settled(network.SendToSN("api/x"));
    };

    EXPECT_TRUE(ask({503, "busy"}, 3).IsResolved());
    EXPECT_TRUE(ask({503, "busy"}, 4).IsRejected());
    EXPECT_TRUE(ask({200, ""}, 1).IsRejected());
    EXPECT_EQ(ErrorText(ask({200, "<html>"}, 1).Failure()), "SN error");
    EXPECT_THAT(api.Requests(), SizeIs(10));

    api.ReplyWith({.Body = "ok"});
    EXPECT_EQ(game.Settled(network.POSTGET({.PostParams = QueryParams{{"a", "b&c"}}})).Value(), "ok");
    EXPECT_EQ(api.Requests().back().Body, "post=1&a=b%26c");
    EXPECT_EQ(network.SignQuery("b=2&a=1"), "b=2&a=1&sig=" + Md5Hex("a=1b=2S"));
}

TEST(WebAdapters, ReadPeopleOnFacebookAndMm)
{
    for (const char* network : {"fb", "mm"})
    {
        SCOPED_TRACE(network);
        SocialGame game(fmt::format(R"({{"sn": "{}"}})", network));
        game.Page().Answering = Outcome::Fail;
        EXPECT_TRUE(game.Settled(game.Adapter().GetProfile()).IsRejected());
        EXPECT_FALSE(game.Adapter().ParseTransactionQueue(RawJson::Parse(R"({"item_id": 1})")));

        game.Page().Answering = Outcome::Normal;
        EXPECT_EQ(game.Settled(game.Adapter().GetProfile()).Value()->Avatar, game.Page().People.Player.Picture());
        EXPECT_THAT(game.Names(game.Adapter().GetFriends(7)), ElementsAre("Bo", "Cleo", "Dev"));
        EXPECT_THAT(game.Names(game.Adapter().GetAppFriends()), ElementsAre("Bo"));
    }
}

TEST(FBSocialAdapter, SplitsAWholeName)
{
    SocialGame game(R"({"sn": "fb"})");
    game.Page().Answering = Outcome::Silent;
    const auto friends = game.Adapter().GetFriends(0);
    game.Page().Send("apiCallback", RawJson::Parse(R"({"id": 0, "data": {"data": [
        {"id": 1, "name": "Ann Lee"}, {"name": "Solo", "picture": 3}, {"first_name": "Bo", "name": "Not This"}]}})"));

    EXPECT_THAT(game.Names(friends), ElementsAre("Ann", "Solo", "Bo"));
    EXPECT_EQ(friends.Value()[0]->LastName, "Lee");
    EXPECT_EQ(friends.Value()[1]->ToString(), "; fn:Solo; ln:; avatar:; email:");
}

}
}
