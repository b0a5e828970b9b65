#include "server/GameServer.h"

#include "engine/base/Encoding.h"
#include "engine/base/Files.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Sockets.h"
#include "support/TestEngine.h"

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <thread>

namespace tillwave::server
{
namespace
{

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

constexpr const char* SALT = "0123456789abcdef";
constexpr std::int64_t NOW = 1'700'000'000;

std::string Signed(const std::string& text)
{
    return Md5Hex(text + SALT) + text;
}

class GameServerTest : public testing::Test
{
protected:
    GameServerTest() { Open(); }

    void Open(AdvertPacing adverts = {})
    {
        server.emplace(ServerOptions{folder.Path() / "data", folder.Path() / "static", SALT,
                                     [this] { return now.load(); }, adverts});
        Process::Get<HttpClient>().SetCaFile(server->CertificateFile());
        Process::Get<SocketLoop>().SetCaFile(server->CertificateFile());
    }

    HttpResponse Await(const Promise<HttpResponse>& transfer)
    {
        Process::Get<HttpClient>().WaitUntilIdle(30s);
        engine.Frames();
        return transfer.Value();
    }

    HttpResponse Post(const std::string& file, const std::string& body)
    {
        return Await(Process::Get<HttpClient>().Post(server->Url() + file, body, "application/json"));
    }

    Json Ask(const std::string& file, const Json& request)
    {
        return ParseJson(Post(file, Signed(request.dump())).Body);
    }

    Json CommandOf(const Credentials& account, const std::string& action, const Json& fields = Json::object())
    {
        Json command{{"action", action}, {"uid", account.Id}, {"auth_key", account.Key}};
        command.update(fields);
        return command;
    }

    /// Runs frames in real time.
    bool Eventually(const std::function<bool()>& condition)
    {
        for (int tries = 0; tries < 10'000 && !condition(); ++tries)
        {
            std::this_thread::sleep_for(1ms);
            engine.Frames();
        }
        return condition();
    }

    TempFolder folder;
    TestEngine engine;
    std::atomic<std::int64_t> now = NOW;
    std::optional<GameServer> server;
};

TEST_F(GameServerTest, KeepsAnAccountOverARestartWithoutKeepingItsKeys)
{
    const Json device = Ask("reg_guest.php", {{"sn", "and_ru"}});
    const Json profile = Ask("get_profile.php", {{"muid", device["muid"]}, {"mauth_key", device["mauth_key"]}});
    const Credentials account{profile["uid"], profile["auth_key"]};
    const auto certificate = Files::Read(server->CertificateFile());

    Open();

    const Json settings = Ask("api.php", CommandOf(account, "server"));
    EXPECT_EQ(settings["crash_url"], server->Url());
    EXPECT_EQ(settings["tm"], NOW);
    EXPECT_EQ(Files::Read(server->CertificateFile()), certificate);
    for (const auto& file : std::filesystem::directory_iterator(folder.Path() / "data"))
        for (const std::string& key : {account.Key, device["mauth_key"].get<std::string>()})
            EXPECT_THAT(*Files::Read(file), Not(HasSubstr(key))) << file;
}

TEST_F(GameServerTest, RefusesBadRequestsAndGoesOnServing)
{
    const Credentials account = server->CreateAccount();
    const Credentials other = server->CreateAccount();
    const std::string good = CommandOf(account, "fllogs2", {{"logs", {{{"req", 1}}}}}).dump();
    const std::pair<const char*, std::string> cases[] = {
        {"api.php", ""},
        {"api.php", good},
        {"api.php", Md5Hex(good + "another salt") + good},
        {"api.php", Signed("{\"action\":")},
        {"api.php", Signed("[1]")},
        {"api.php", Signed(std::string(100'000, '['))},
        {"api.php", Signed(CommandOf({account.Id, other.Key}, "unlink").dump())},
        {"api.php", Signed(CommandOf({"1 OR 1=1", ""}, "unlink").dump())},
        {"api.php", Signed(R"({"action":{},"uid":[],"auth_key":1.5})")},
        {"api.php", Signed(CommandOf(account, "make_me_rich").dump())},
        {"api.php", Signed(CommandOf(account, "fllogs2", {{"logs", {1, 2}}}).dump())},
        {"api.php", Signed(CommandOf(account, "getrawfiles", {{"files", "all"}}).dump())},
        {"reg_guest.php", "{}"},
        {"get_profile.php", Signed(R"({"muid":"x","mauth_key":"y"})")},
        {"crash_log.php", "not gzip"},
        {"gamelog.php", Gzip(std::string(20 << 20, 'a'))}};
    for (const auto& [file, body] : cases)
    {
        const HttpResponse response = Post(file, body);
        ASSERT_TRUE(response.IsOk()) << body.substr(0, 200);
        EXPECT_TRUE(ParseJson(response.Body).contains("error")) << body.substr(0, 200);
    }
    EXPECT_EQ(Post("api.php", Signed(std::string(5 << 20, ' '))).Status, 413);
    EXPECT_EQ(Post("../server.db", "").Status, 404);
    EXPECT_EQ(Await(Process::Get<HttpClient>().Get(server->Url() + "api.php")).Status, 405);

    EXPECT_THAT(server->Uids(), SizeIs(2));
    EXPECT_THAT(server->Reports(), IsEmpty());
    EXPECT_FALSE(ParseJson(Post("api.php", Signed(good)).Body).contains("error"));
    EXPECT_THAT(server->Entries(account.Id), SizeIs(1));
}

TEST_F(GameServerTest, StoresARepeatedEntryOnceAndReopensAdPointsAfterAnAdvert)
{
    const Credentials account = server->CreateAccount();
    const Json first{{"req", {{"seq", 1}, {"action", "save_data"}}}};
    const Json second{{"req", {{"seq", 2}, {"action", "adshow"}}}};

    server->Misbehave(Fault::DropAnswer, "fllogs2", 1);
    const Json lost = CommandOf(account, "fllogs2", {{"logs", Json::array({first})}});
    EXPECT_EQ(Post("api.php", Signed(lost.dump())).Result, HttpResult::ConnectionError);
    EXPECT_FALSE(Ask("api.php", lost).contains("user"));
    const Json answer = Ask("api.php", CommandOf(account, "fllogs2", {{"logs", {first, second}}}));

    EXPECT_THAT(server->Entries(account.Id), ElementsAre(first, second));
    EXPECT_THAT(answer["user"]["adverts"], SizeIs(22));
}

TEST_F(GameServerTest, OpensTheInterstitialAMinuteIntoASessionAndNinetySecondsAfterTheLastOne)
{
    const Credentials account = server->CreateAccount();
    const auto upload = [&](const Json& entry) {
        return Ask("api.php", CommandOf(account, "fllogs2", {{"logs", Json::array({entry})}}));
    };
    const auto expectInterstitial = [](const Json& answer, std::int64_t due, bool isOpen) {
        const Json& point = answer.at("user").at("adverts").at("9");
        EXPECT_EQ(point["tm"], due);
        EXPECT_EQ(point["partners"][0]["available"], isOpen) << due;
    };
    const Json played{{"req", {{"action", "save_data"}}}};
    const Json interstitial{{"req", {{"action", "adshow"}, {"adPoint", 9}}}};
    const Json rewarded{{"req", {{"action", "adshow"}, {"adPoint", 17}}}};

    expectInterstitial(Ask("api.php", CommandOf(account, "info_server")), NOW + 60, false);
    now = NOW + 59;
    EXPECT_FALSE(upload(played).contains("user")) << "nothing new to tell";
    now = NOW + 60;
    expectInterstitial(upload(played), NOW + 60, true);
    EXPECT_FALSE(upload(played).contains("user"));

    now = NOW + 100;
    expectInterstitial(upload(interstitial), NOW + 190, false);
    now = NOW + 150;
    expectInterstitial(upload(rewarded), NOW + 190, false);
    now = NOW + 190;
    expectInterstitial(upload(played), NOW + 190, true);

    // Coming back to the game asks for the profile again, and the app-open advert greets the player.
    now = NOW + 300;
    expectInterstitial(Ask("api.php", CommandOf(account, "info_server", {{"relogin", true}})), NOW + 360, false);

    Open({.FirstInterstitial = 0, .BetweenInterstitials = 30});
    expectInterstitial(Ask("api.php", CommandOf(account, "info_server")), NOW + 300, true);
    expectInterstitial(upload(interstitial), NOW + 330, false);
}

TEST_F(GameServerTest, RefusesTheRestOfABatchThatDeletedTheAccount)
{
    const Json requests = ParseJson(R"([{"action": "unlink"}, {"action": "fllogs2", "logs": [{}]}])");
    const Json answer = Ask("api.php", CommandOf(server->CreateAccount(), "requests", {{"requests", requests}}));
    EXPECT_EQ(answer.at("responses").at(0).at("success"), true);
    EXPECT_TRUE(answer.at("responses").at(1).contains("error"));
}

TEST_F(GameServerTest, ANewLoginTakesTheSessionAndAReloginKeepsIt)
{
    const Credentials account = server->CreateAccount();
    const Json first = Ask("api.php", CommandOf(account, "info_server"))["fstssk"];
    const Json again = Ask("api.php", CommandOf(account, "info_server", {{"relogin", true}, {"ssk", first}}));
    EXPECT_FALSE(again.contains("fstssk"));
    EXPECT_EQ(again["ssk"], first);

    Ask("api.php", CommandOf(account, "info_server"));
    EXPECT_NE(Ask("api.php", CommandOf(account, "reset_moves", {{"ssk", first}}))["ssk"], first);
}

TEST_F(GameServerTest, SendsOnlyNewerListedFilesAndCountsTheirUtf16Units)
{
    const std::filesystem::path group = folder.Path() / "static/grp_1";
    Files::Replace(group / "files_crc.json", R"({"lang_en": 3, "items": 2})");
    Files::Replace(group / "model_data.json", R"({"ver": 4, "time": 100})");
    Files::Replace(group / "lang_en.json", "\"Я😀\"");
    Files::Replace(group / "items.json", "{}");
    Files::Replace(folder.Path() / "secret.json", "{}");

    const Json files{
        {{"name", "items"}, {"ver", 2}}, {{"name", "lang_en"}, {"ver", 2}}, {{"name", "../../secret"}, {"ver", -1}}};
    const Json command = CommandOf(server->CreateAccount(), "getrawfiles", {{"files", files}, {"model_grp", 7}});
    EXPECT_EQ(Post("api.php", Signed(command.dump())).Body, "4;100\nlang_en;3;5\n\"Я😀\"");
}

TEST_F(GameServerTest, PushesOnlyToTheChannelOfTheAccount)
{
    const Credentials account = server->CreateAccount();
    const Credentials other = server->CreateAccount();
    const std::string channel = Ask("api.php", CommandOf(account, "info_server"))["user"]["channels"]["user"]["name"];
    const Json wss = Ask("api.php", CommandOf(account, "server"))["wss"];
    const std::string base = fmt::format("wss://{}:{}/{}/msub?id=", wss["host"].get<std::string>(),
                                         wss["port"].get<int>(), wss["vhost"].get<std::string>());

    std::vector<std::string> heard;
    const WebSocket::Handlers handlers{.Received = [&](const std::string& text) { heard.push_back(text); },
                                       .Closed = [&](int code) { heard.push_back(std::to_string(code)); }};
    WebSocket guess(base + "ch:" + account.Id, handlers);
    WebSocket socket(base + channel, handlers);
    const auto hears = [&](std::size_t count) {
        return Eventually([&] {
            guess.DeliverEvents();
            socket.DeliverEvents();
            return heard.size() == count;
        });
    };

    ASSERT_TRUE(hears(1));
    ASSERT_TRUE(Eventually([&] { return server->Subscribers(account.Id) == 1; }));
    EXPECT_EQ(server->Push(other.Id, "theirs"), 0);
    server->Push(account.Id, "mine");
    ASSERT_TRUE(hears(2));
    server->CloseSockets(4000);
    ASSERT_TRUE(hears(3));
    EXPECT_THAT(heard, ElementsAre("1006", "mine", "4000"));
}

TEST_F(GameServerTest, IsNotTrustedWithoutItsCertificate)
{
    Process::Get<HttpClient>().SetCaFile({});
    Process::Get<SocketLoop>().SetCaFile({});
    EXPECT_EQ(Post("reg_guest.php", Signed("{}")).Result, HttpResult::ConnectionError);

    std::string error;
    WebSocket socket("wss" + server->Url().substr(5), {.Failed = [&](const std::string& text) { error = text; }});
    Process::Get<SocketLoop>().WaitUntilIdle(30s);
    socket.DeliverEvents();
    EXPECT_THAT(error, HasSubstr("certificate"));
}

TEST_F(GameServerTest, TheClientFetchesNothingButWebAddressesAndAnswersInOrder)
{
    HttpClient& http = Process::Get<HttpClient>();
    std::vector<HttpResult> results;
    for (const std::string& url : {server->Url(), "file://" + server->CertificateFile().string(), std::string()})
        http.Get(url).Then([&](const HttpResponse& response) { results.push_back(response.Result); });
    EXPECT_THAT(results, IsEmpty());

    ASSERT_TRUE(http.WaitUntilIdle(30s));
    engine.Frames();
    EXPECT_THAT(results,
                ElementsAre(HttpResult::ProtocolError, HttpResult::ConnectionError, HttpResult::ConnectionError));
}

}
}
