// Measures what the worst clients can make the game server carry. For each kind of large body, four clients send the
// largest of that kind over and over while a player sends a plain request five times a second; it prints the player's
// times, the server's peak memory and its memory once the four have stopped. Then floods: many connections from one
// address or a few, each sending legal requests back to back on a connection it keeps, while the player asks from an
// address of its own. The server runs as a process of its own, so that its memory is its own.

#include "ServerUnderTest.h"

#include <CLI/CLI.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace tillwave::measure
{
namespace
{

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::size_t LARGEST_BODY = (4 << 20) - 64;
/// Past what the server reads.
constexpr std::size_t REFUSED_BODY = (4 << 20) + 1024;
constexpr int ATTACKERS = 4;
constexpr auto PLAIN_EVERY = 200ms;
constexpr auto GIVE_UP = 120s;

struct Answer
{
    int Status = 0;
    std::string Body;
    double Seconds = 0;
};

/// Plain HTTP, which the server takes from the same machine. A failure or a time-out is status 0.
Answer Post(const Server& server, const std::string& file, const std::string& json)
{
    const Clock::time_point start = Clock::now();
    Answer answer;
    try
    {
        asio::io_context io;
        beast::tcp_stream stream(io);
        stream.expires_after(GIVE_UP);
        stream.connect(server.Endpoint());
        http::request<http::string_body> request(http::verb::post, "/" + file, 11);
        request.set(http::field::host, server.Authority());
        request.body() = Signed(json);
        request.prepare_payload();
        http::write(stream, request);
        beast::flat_buffer buffer;
        http::response_parser<http::string_body> parser;
        parser.body_limit(256 << 20);
        http::read(stream, buffer, parser);
        answer.Status = static_cast<int>(parser.get().result_int());
        answer.Body = std::move(parser.get().body());
    }
    catch (const std::exception&)
    {
        answer.Status = 0;
    }
    answer.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return answer;
}

struct Account
{
    std::string Uid;
    std::string Key;
};

Account Register(const Server& server)
{
    const Json device = ParseJson(Post(server, "reg_guest.php", "{}").Body);
    const Json account = ParseJson(
        Post(server, "get_profile.php", Json{{"muid", device.at("muid")}, {"mauth_key", device.at("mauth_key")}}.dump())
            .Body);
    return {account.at("uid"), account.at("auth_key")};
}

std::string CommandText(const Account& account, const std::string& action)
{
    return Json{{"action", action}, {"uid", account.Uid}, {"auth_key", account.Key}}.dump();
}

/// The command with a member whose list of items fills the body to the largest that the server reads, or holds
/// `count` items.
std::string Filled(const Account& account, const std::string& action, const std::string& open, const std::string& close,
                   const std::function<std::string(int)>& item, int count = std::numeric_limits<int>::max())
{
    std::string text = CommandText(account, action);
    text.back() = ',';
    text += open;
    for (int index = 0; index < count; ++index)
    {
        std::string next = (index > 0 ? "," : "") + item(index);
        if (text.size() + next.size() + close.size() + 1 > LARGEST_BODY)
            break;
        text += next;
    }
    return text + close + "}";
}

/// Of the database's files, in megabytes.
double DatabaseMegabytes(const Server& server)
{
    double bytes = 0;
    for (const char* file : {"server.db", "server.db-wal"})
    {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(server.Folder / file, error);
        bytes += error ? 0 : static_cast<double>(size);
    }
    return bytes / (1 << 20);
}

double Percentile(std::vector<double> values, double part)
{
    if (values.empty())
        return 0;
    std::ranges::sort(values);
    return values[std::min(values.size() - 1, static_cast<std::size_t>(part * static_cast<double>(values.size())))];
}

/// What a player saw while the others sent, and what the server held.
struct Watched
{
    double StartingMegabytes = 0;
    double StartingDatabase = 0;
    std::vector<double> Times;
    int Unanswered = 0;
    double PeakMegabytes = 0;
    double MegabytesAfter = 0;
};

/// Sends the player's plain request five times a second while the others send, then stops them.
Watched WatchPlayer(const Server& server, const Account& player, const Watched& before,
                    const std::function<bool()>& goesOn, const std::function<void()>& stop)
{
    Watched watched = before;
    const std::string load = CommandText(player, "load_profile");
    while (goesOn())
    {
        const Clock::time_point sent = Clock::now();
        const Answer answer = Post(server, "api.php", load);
        watched.Times.push_back(answer.Seconds);
        watched.Unanswered += answer.Status != 200 || answer.Body.find("error") != std::string::npos;
        std::this_thread::sleep_until(sent + PLAIN_EVERY);
    }
    stop();
    watched.PeakMegabytes = server.Resident("VmHWM:");
    std::this_thread::sleep_for(3s);
    watched.MegabytesAfter = server.Resident();
    return watched;
}

void Print(const Server& server, const Watched& watched)
{
    fmt::print("  a plain request: {} sent, {} refused or lost, {:.3f} s median, {:.3f} s p99, {:.3f} s longest\n",
               watched.Times.size(), watched.Unanswered, Percentile(watched.Times, 0.5),
               Percentile(watched.Times, 0.99), Percentile(watched.Times, 1));
    fmt::print("  server memory: {:.0f} MB before, {:.0f} MB at the peak, {:.0f} MB 3 s after\n",
               watched.StartingMegabytes, watched.PeakMegabytes, watched.MegabytesAfter);
    fmt::print("  database: grew by {:.1f} MB\n", DatabaseMegabytes(server) - watched.StartingDatabase);
    std::fflush(stdout);
}

struct Kind
{
    /// For `--only`.
    std::string Action;
    std::string Name;
    /// The body that one of the four sends the nth time. The entries that are stored differ from one time to the next.
    std::function<std::string(const Account&, int)> Body;
};

void Measure(const std::filesystem::path& program, const Kind& kind, double seconds)
{
    const Server server(program, {});
    const Account player = Register(server);
    std::vector<Account> accounts;
    for (int attacker = 0; attacker < ATTACKERS; ++attacker)
        accounts.push_back(Register(server));
    const std::size_t bodyBytes = kind.Body(player, 0).size();
    const Watched before{server.Resident(), DatabaseMegabytes(server)};

    std::atomic<bool> isAttacking = true;
    std::atomic<int> answered = 0;
    std::vector<std::vector<double>> attackTimes(ATTACKERS);
    std::vector<std::thread> attackers;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    for (int attacker = 0; attacker < ATTACKERS; ++attacker)
        attackers.emplace_back([&, attacker] {
            for (int time = 0; Clock::now() < end; ++time)
            {
                const Answer answer = Post(server, "api.php", kind.Body(accounts[attacker], time));
                attackTimes[attacker].push_back(answer.Seconds);
                answered += answer.Status == 200;
            }
        });
    std::thread waiter([&] {
        for (std::thread& attacker : attackers)
            attacker.join();
        isAttacking = false;
    });
    const Watched watched = WatchPlayer(
        server, player, before, [&] { return isAttacking.load(); }, [&] { waiter.join(); });

    std::vector<double> attacks;
    for (const std::vector<double>& times : attackTimes)
        attacks.insert(attacks.end(), times.begin(), times.end());
    fmt::print("{}: {} bodies of {:.1f} MB, {} answered, each {:.2f} s at the median\n", kind.Name, attacks.size(),
               static_cast<double>(bodyBytes) / (1 << 20), answered.load(), Percentile(attacks, 0.5));
    Print(server, watched);
}

/// Many connections that each send legal requests back to back, keeping their connection while the server does.
struct Flood
{
    /// For `--only`.
    std::string Key;
    std::string Name;
    int Addresses = 1;
    int ConnectionsEach = 60;
    /// The body that a connection sends the nth time, for the account of its address. What it stores differs each
    /// time.
    std::function<std::string(const Account&, int connection, int time)> Body;
};

/// What the flood's connections were answered.
struct Tally
{
    std::atomic<int> Sent = 0;
    std::atomic<int> Ok = 0;
    std::atomic<int> TurnedAway = 0;
    std::atomic<int> Failed = 0;
};

void SendBackToBack(const Server& server, const std::string& address, const std::function<std::string(int)>& body,
                    const std::atomic<bool>& isFlooding, Tally& tally)
{
    int time = 0;
    while (isFlooding)
    {
        try
        {
            asio::io_context io;
            beast::tcp_stream stream(io);
            stream.socket().open(asio::ip::tcp::v4());
            stream.socket().bind({asio::ip::make_address(address), 0});
            stream.expires_after(GIVE_UP);
            stream.connect(server.Endpoint());
            beast::flat_buffer buffer;
            for (bool isKept = true; isKept && isFlooding; ++time)
            {
                http::request<http::string_body> request(http::verb::post, "/api.php", 11);
                request.set(http::field::host, server.Authority());
                request.body() = Signed(body(time));
                request.prepare_payload();
                stream.expires_after(GIVE_UP);
                ++tally.Sent;
                http::write(stream, request);
                http::response_parser<http::string_body> parser;
                parser.body_limit(256 << 20);
                http::read(stream, buffer, parser);
                const int status = static_cast<int>(parser.get().result_int());
                const bool isRefused = parser.get().body().find("\"error\"") != std::string::npos;
                ++(status == 200 && !isRefused      ? tally.Ok
                   : status == 429 || status == 503 ? tally.TurnedAway
                                                    : tally.Failed);
                isKept = parser.get().keep_alive();
            }
        }
        catch (const std::exception&)
        {
            ++tally.Failed;
        }
    }
}

void MeasureFlood(const std::filesystem::path& program, const std::vector<std::string>& options, const Flood& flood,
                  double seconds)
{
    const Server server(program, {.Arguments = options});
    const Account player = Register(server);
    std::vector<Account> accounts;
    for (int address = 0; address < flood.Addresses; ++address)
        accounts.push_back(Register(server));
    const std::size_t bodyBytes = flood.Body(player, 0, 0).size();
    const Watched before{server.Resident(), DatabaseMegabytes(server)};

    std::atomic<bool> isFlooding = true;
    Tally tally;
    std::vector<std::thread> connections;
    for (int address = 0; address < flood.Addresses; ++address)
        for (int connection = 0; connection < flood.ConnectionsEach; ++connection)
            connections.emplace_back([&, address, connection] {
                SendBackToBack(
                    server, fmt::format("127.0.0.{}", address + 2),
                    [&](int time) { return flood.Body(accounts[address], connection, time); }, isFlooding, tally);
            });
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    const Watched watched = WatchPlayer(
        server, player, before, [&] { return Clock::now() < end; },
        [&] {
            isFlooding = false;
            for (std::thread& connection : connections)
                connection.join();
        });

    fmt::print("{}: {} connections from {} address(es), bodies of {:.1f} KB: {} sent, {} answered, {} turned away "
               "(429, 503), {} failed or refused\n",
               flood.Name, flood.Addresses * flood.ConnectionsEach, flood.Addresses,
               static_cast<double>(bodyBytes) / 1024, tally.Sent.load(), tally.Ok.load(), tally.TurnedAway.load(),
               tally.Failed.load());
    Print(server, watched);
}

/// Writes the request whole before it reads a byte of the answer, as most HTTP libraries do, on a new connection that
/// is secure where there is `tls`; says the answer's status, 0 for none.
int StatusOfWhole(const Server& server, asio::ssl::context* tls, const std::string& request)
{
    int status = 0;
    asio::io_context io;
    asio::co_spawn(
        io,
        [&]() -> asio::awaitable<void> {
            const auto exchange = [&](auto& stream) -> asio::awaitable<void> {
                co_await asio::async_write(stream, asio::buffer(request), asio::use_awaitable);
                beast::flat_buffer buffer;
                http::response<http::string_body> response;
                co_await http::async_read(stream, buffer, response, asio::use_awaitable);
                status = static_cast<int>(response.result_int());
            };
            if (tls)
            {
                TlsStream stream(io, *tls);
                co_await Connect(stream, server.Endpoint(), {}, GIVE_UP);
                co_await exchange(stream);
            }
            else
            {
                beast::tcp_stream stream(io);
                stream.expires_after(GIVE_UP);
                co_await stream.async_connect(server.Endpoint(), asio::use_awaitable);
                co_await exchange(stream);
            }
        },
        [](const std::exception_ptr&) {});
    io.run();
    return status;
}

/// Eight clients at once, each sending ten bodies past the largest that is read, over TLS and over plain HTTP.
void MeasureWholeBodies(const std::filesystem::path& program, const std::vector<std::string>& options)
{
    const Server server(program, {.Arguments = options});
    asio::ssl::context tls(asio::ssl::context::tls_client);
    tls.load_verify_file(server.CaFile);
    tls.set_verify_mode(asio::ssl::verify_peer);
    for (asio::ssl::context* secure : {&tls, static_cast<asio::ssl::context*>(nullptr)})
        for (const std::size_t megabytes : {5, 20})
        {
            const std::string request = ApiRequest(server, std::string(megabytes << 20, 'x'));
            std::atomic<int> refused = 0;
            std::vector<std::thread> clients;
            for (int client = 0; client < 8; ++client)
                clients.emplace_back([&] {
                    for (int time = 0; time < 10; ++time)
                        refused += StatusOfWhole(server, secure, request) == 413;
                });
            for (std::thread& client : clients)
                client.join();
            fmt::print("Bodies of {} MB written whole before the answer is read, over {}: {} of 80 saw their 413\n",
                       megabytes, secure ? "TLS" : "plain HTTP", refused.load());
            std::fflush(stdout);
        }
}

/// Makes accounts from one address and fills each with the largest legal uploads, one after another, and prints what
/// the database then takes.
void MeasureFilling(const std::filesystem::path& program, const std::vector<std::string>& options, int accountCount,
                    double megabytesEach)
{
    const Server server(program, {.Arguments = options});
    const std::string pad(4150, 'x');
    double sent = 0;
    int refused = 0;
    for (int index = 0; index < accountCount; ++index)
    {
        const Account account = Register(server);
        for (int time = 0; time * 4.1 < megabytesEach; ++time)
        {
            const std::string body = Filled(
                account, "fllogs2", R"("logs":[)", "]",
                [&](int entry) {
                    return Json{{"req", {{"seq", time * 1000 + entry}}}, {"pad", pad}}.dump();
                },
                1000);
            const Answer answer = Post(server, "api.php", body);
            refused += answer.Status != 200 || answer.Body.find("error") != std::string::npos;
            sent += static_cast<double>(body.size()) / (1 << 20);
        }
    }
    fmt::print("{} accounts filled with {:.0f} MB of uploads of 1,000 entries of 4 KB ({} refused): the database "
               "takes {:.0f} MB\n",
               accountCount, sent, refused, DatabaseMegabytes(server));
    std::fflush(stdout);
}

}
}

int main(int argc, char** argv)
{
    using namespace tillwave;
    using namespace tillwave::measure;
    std::filesystem::path program = ServerBeside(argv[0]);
    double seconds = 20;
    std::vector<std::string> only;
    std::vector<std::string> options;
    int fillAccounts = 0;
    double fillMegabytes = 40;
    CLI::App app("Measures a plain request's time and the game server's memory under the largest bodies and floods");
    app.add_option("--server-program", program, "The server to measure")->check(CLI::ExistingFile);
    app.add_option("--server-option", options, "Passed on to the server, such as --requests-a-second=1000000");
    app.add_option("--seconds", seconds, "How long the four send bodies of each kind")->capture_default_str();
    app.add_option("--only", only,
                   "Measure only the bodies of these actions, these floods: batches, addresses, uploads, refused, or "
                   "whole: refused bodies written whole before the answer is read");
    app.add_option("--fill-accounts", fillAccounts,
                   "Measure instead what so many accounts of one network, each filled with uploads, take on disk");
    app.add_option("--fill-megabytes", fillMegabytes, "What each of those accounts uploads")->capture_default_str();
    CLI11_PARSE(app, argc, argv);
    if (fillAccounts > 0)
    {
        MeasureFilling(program, options, fillAccounts, fillMegabytes);
        return EXIT_SUCCESS;
    }

    const auto empty = [](int) { return std::string("{}"); };
    const std::string text(LARGEST_BODY - 1000, 'x');
    const std::vector<Kind> kinds{
        {"requests", "A batch of empty commands",
         [&](const Account& account, int) { return Filled(account, "requests", R"("requests":[)", "]", empty); }},
        {"requests", "A batch of 100 profiles of 40 KB",
         [&](const Account& account, int time) {
             const auto profile = [&](int index) {
                 return Json{{"action", "profile"},
                             {"serv_user", {{"n", time * 100 + index}, {"pad", text.substr(0, 41'000)}}}}
                     .dump();
             };
             return Filled(account, "requests", R"("requests":[)", "]", profile, 100);
         }},
        {"fllogs2", "An upload of tiny entries",
         [](const Account& account, int time) {
             return Filled(account, "fllogs2", R"("logs":[)", "]",
                           [time](int index) { return fmt::format(R"({{"n":{},"t":{}}})", index, time); });
         }},
        {"fllogs2", "An upload of 1,000 entries of 4 KB",
         [&](const Account& account, int time) {
             const auto entry = [&](int index) {
                 return Json{{"req", {{"seq", time * 1000 + index}}}, {"pad", text.substr(0, 4150)}}.dump();
             };
             return Filled(account, "fllogs2", R"("logs":[)", "]", entry, 1000);
         }},
        {"profile", "A profile of empty objects",
         [&](const Account& account, int) {
             return Filled(account, "profile", R"("serv_user":{"pad":[)", "]}", empty);
         }},
        {"profile", "A profile of one long text", [&](const Account& account, int time) {
             return Filled(
                 account, "profile", R"("serv_user":{"pad":[)", "]}",
                 [&](int) { return Json(std::to_string(time) + text).dump(); }, 1);
         }}};
    for (const Kind& kind : kinds)
        if (only.empty() || std::ranges::count(only, kind.Action) > 0)
            Measure(program, kind, seconds);

    // As the game's own entries: small, and each different from the last.
    const auto batch = [](const Account& account, int connection, int time) {
        Json requests = Json::array();
        for (int upload = 0; upload < 100; ++upload)
        {
            Json logs = Json::array();
            for (int entry = 0; entry < 10; ++entry)
                logs.push_back({{"req", {{"seq", ((connection * 1'000'000 + time) * 100 + upload) * 10 + entry}}}});
            requests.push_back({{"action", "fllogs2"}, {"logs", std::move(logs)}});
        }
        std::string text = CommandText(account, "requests");
        text.back() = ',';
        return text + R"("requests":)" + requests.dump() + "}";
    };
    const std::vector<Flood> floods{
        {"batches", "Legal batches of 100 uploads", 1, 60, batch},
        {"addresses", "Legal batches of 100 uploads", 4, 60, batch},
        {"uploads", "Uploads of 1,000 entries of 4 KB", 1, 60,
         [&](const Account& account, int connection, int time) {
             const auto entry = [&](int index) {
                 return Json{{"req", {{"seq", (connection * 1'000'000 + time) * 1000 + index}}},
                             {"pad", text.substr(0, 4150)}}
                     .dump();
             };
             return Filled(account, "fllogs2", R"("logs":[)", "]", entry, 1000);
         }},
        {"refused", "Bodies past the largest that is read", 1, 60, [](const Account& account, int, int) {
             std::string body = CommandText(account, "fllogs2");
             body.back() = ',';
             return body + R"("pad":")" + std::string(REFUSED_BODY, 'x') + "\"}";
         }}};
    for (const Flood& flood : floods)
        if (only.empty() || std::ranges::count(only, flood.Key) > 0)
            MeasureFlood(program, options, flood, seconds);
    if (only.empty() || std::ranges::count(only, "whole") > 0)
        MeasureWholeBodies(program, options);
    return EXIT_SUCCESS;
}
