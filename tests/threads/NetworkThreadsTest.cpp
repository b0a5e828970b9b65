#include "engine/base/Encoding.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Sockets.h"
#include "server/GameServer.h"
#include "support/TestEngine.h"

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

namespace tillwave::server
{
namespace
{

using namespace std::chrono_literals;
using testing::ElementsAreArray;
using testing::StartsWith;

constexpr const char* SALT = "0123456789abcdef";
constexpr int PLAYERS = 3;
constexpr auto HANG = 3min;

/// The game server on its thread, and its clients in frames that never wait for it.
class ThreadedNetwork : public testing::Test
{
protected:
    struct Player
    {
        Credentials Account;
        std::unique_ptr<WebSocket> Socket;
        std::vector<std::string> Pushed;
        std::vector<std::string> Heard;
        bool Closed = false;
    };

    /// A plain HTTP request on a TCP connection, which the server allows from the same machine.
    struct PlainRequest
    {
        std::unique_ptr<TcpClient> Client;
        bool Sent = false;
        std::string Answer;

        /// Sent, and hung up on by the server: a connection that is still being made is not yet alive either.
        bool IsAnswered() const { return Sent && !Client->IsAlive(); }

        void Go()
        {
            if (Client->State() != SocketState::Open)
                return;
            if (!Sent)
                Sent = Client->Write("GET /reg_guest.php HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
            else
                Answer += Client->Read();
        }
    };

    ThreadedNetwork()
    {
        // The server reads the calendar on its thread, as the game's host lets it.
        server.emplace(ServerOptions{.DataFolder = folder.Path() / "data",
                                     .StaticFolder = folder.Path() / "static",
                                     .Salt = SALT,
                                     .Clock = [this] { return unixSeconds.load(); }});
        Process::Get<HttpClient>().SetCaFile(server->CertificateFile());
        Process::Get<SocketLoop>().SetCaFile(server->CertificateFile());
    }

    /// A frame with a little real time before it, for the bytes on the loopback.
    void Frame()
    {
        std::this_thread::sleep_for(200us);
        unixSeconds += 1;
        engine.Step(1.0f / 60);
        for (Player& player : players)
            if (player.Socket)
                player.Socket->DeliverEvents();
        for (PlainRequest& request : plain)
            request.Go();
    }

    /// However busy the machine, the frames go on until it holds: the bound only ends a wait that would never end.
    bool Until(const std::function<bool()>& condition)
    {
        const auto giveUp = std::chrono::steady_clock::now() + HANG;
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            Frame();
        }
        return true;
    }

    Promise<HttpResponse> Command(const Credentials& account, const std::string& action)
    {
        const Json command{{"action", action}, {"uid", account.Id}, {"auth_key", account.Key}};
        const std::string text = command.dump();
        // The client's own time limit would fail a request that a busy machine is slow to answer.
        return Process::Get<HttpClient>().Post(server->Url() + "api.php", Md5Hex(text + SALT) + text,
                                               "application/json", std::chrono::seconds(HANG).count());
    }

    Json Ask(const Credentials& account, const std::string& action)
    {
        const Promise<HttpResponse> answer = Command(account, action);
        EXPECT_TRUE(Until([&] { return answer.IsResolved(); }));
        return ParseJson(answer.Value().Body);
    }

    void Subscribe(Player& player)
    {
        const std::string channel = Ask(player.Account, "info_server")["user"]["channels"]["user"]["name"];
        const Json wss = Ask(player.Account, "server")["wss"];
        const std::string address = fmt::format("wss://{}:{}/{}/msub?id={}", wss["host"].get<std::string>(),
                                                wss["port"].get<int>(), wss["vhost"].get<std::string>(), channel);
        player.Socket = std::make_unique<WebSocket>(
            address,
            WebSocket::Handlers{.Received = [&player](const std::string& text) { player.Heard.push_back(text); },
                                .Closed = [&player](int) { player.Closed = true; }});
    }

    TempFolder folder;
    TestEngine engine;
    std::atomic<std::int64_t> unixSeconds = TestEngine::START_TIME;
    std::optional<GameServer> server;
    std::vector<Player> players = std::vector<Player>(PLAYERS);
    std::vector<PlainRequest> plain;
};

TEST_F(ThreadedNetwork, RequestsPushesAndFaultsOnEveryThreadAtOnce)
{
    for (Player& player : players)
    {
        player.Account = server->CreateAccount();
        Subscribe(player);
    }
    ASSERT_TRUE(Until([&] {
        return std::ranges::all_of(players,
                                   [&](Player& player) { return server->Subscribers(player.Account.Id) == 1; });
    }));

    std::mt19937 random(11);
    std::vector<Promise<HttpResponse>> answers;
    std::vector<Promise<HttpResponse>> faulted;
    const int port = std::stoi(server->Url().substr(server->Url().rfind(':') + 1));
    for (int round = 0; round < 120; ++round)
    {
        Player& player = players[random() % PLAYERS];
        switch (random() % 5)
        {
        case 0:
            player.Pushed.push_back(fmt::format("push {}", round));
            EXPECT_EQ(server->Push(player.Account.Id, player.Pushed.back()), 1);
            break;
        case 1:
            // The requests travel side by side, so one that meets a fault is of a name of its own.
            server->Misbehave(
                std::array{Fault::Refuse, Fault::DropAnswer, Fault::Garbage, Fault::Unavailable}[random() % 4],
                "profile", 1);
            faulted.push_back(Command(player.Account, "profile"));
            break;
        case 2: plain.push_back({std::make_unique<TcpClient>("127.0.0.1", port)}); break;
        default: answers.push_back(Command(player.Account, random() % 2 ? "server" : "info_server")); break;
        }

        for (int frame = static_cast<int>(random() % 4); frame > 0; --frame)
            Frame();
    }

    ASSERT_TRUE(Until([&] {
        return std::ranges::all_of(answers, &Promise<HttpResponse>::IsResolved) &&
               std::ranges::all_of(faulted, &Promise<HttpResponse>::IsResolved) &&
               std::ranges::all_of(players,
                                   [](const Player& player) { return player.Heard.size() >= player.Pushed.size(); }) &&
               std::ranges::all_of(plain, &PlainRequest::IsAnswered);
    }));
    for (const PlainRequest& request : plain)
        EXPECT_THAT(request.Answer, StartsWith("HTTP/1.1 "));
    for (const Player& player : players)
        EXPECT_THAT(player.Heard, ElementsAreArray(player.Pushed));
    for (const Promise<HttpResponse>& answer : answers)
    {
        ASSERT_TRUE(answer.Value().IsOk()) << answer.Value().ErrorText;
        EXPECT_FALSE(ParseJson(answer.Value().Body).contains("error")) << answer.Value().Body;
    }
    for (const Promise<HttpResponse>& answer : faulted)
        EXPECT_FALSE(answer.Value().IsOk() && answer.Value().Body.starts_with('{') &&
                     !ParseJson(answer.Value().Body).contains("error"))
            << answer.Value().Body;

    // A hanging request is broken off when the server behaves again, and so are the sockets. Whether the client
    // then asks again on a new connection is its own affair.
    server->RecordRequests();
    server->Misbehave(Fault::Hang, "server", 1);
    const Promise<HttpResponse> hung = Command(players[0].Account, "server");
    ASSERT_TRUE(Until([&] { return !server->Requests("server").empty(); }));
    server->Behave();
    ASSERT_TRUE(Until([&] { return hung.IsResolved() && std::ranges::all_of(players, &Player::Closed); }));
    EXPECT_EQ(Ask(players[0].Account, "server").count("wss"), 1u);
}

}
}
