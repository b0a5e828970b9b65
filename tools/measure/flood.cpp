// Measures the game server under floods from many addresses of one network: large bodies, bodies held short of their
// end, answers read slowly, and stops in the middle of a flood or right after it. Its addresses are those
// of 2001:db8::/32, which a private network namespace makes this machine's own, so nothing leaves it:
//
//     unshare -n sh -c 'ip link set lo up && ip -6 route add local 2001:db8::/32 dev lo &&
//         sysctl -qw net.ipv6.ip_nonlocal_bind=1 && build/release/bin/tillwave-measure-flood'
//
// The server listens on 2001:db8:1::1, the flood comes from 2001:db8:bad::/48 and the player from 2001:db8:9::1, a
// network of its own. Every case is bounded in count and time and stops by itself. The case of slow readers of one
// network runs over IPv4 too, from 198.18.0.0/15, which needs `ip route add local 198.18.0.0/15 dev lo` and
// `sysctl -qw net.ipv4.ip_nonlocal_bind=1` besides; with `ip link set lo mtu 1500` it sees the segments of a real link.
//
// The case of storage, run only when named, has an address of a network of its own (or of each of several) make the
// accounts that its network may make at once and fill each as far as the server keeps it, while the player uploads.
// Put the server's data on a small disk of its own by pointing TMPDIR at one, e.g. a tmpfs of 1,250 MB mounted in the
// same namespace.

#include "ServerUnderTest.h"

#include <CLI/CLI.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/statvfs.h>

namespace tillwave::measure
{
namespace
{

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* SERVER_ADDRESS = "2001:db8:1::1";
constexpr const char* PLAYER_ADDRESS = "2001:db8:9::1";
constexpr std::size_t BODY_BYTES = 4 << 20;

/// The flood's address of that index: 8 /64s of one /48.
std::string FloodAddress(int index)
{
    return fmt::format("2001:db8:bad:{:x}::{:x}", index % 8, 1 + index / 8);
}

/// Of many /48s, 16 addresses each.
std::string ManyNetworksAddress(int index)
{
    return fmt::format("2001:db8:{:x}:1::{:x}", 0x100 + index / 16, 1 + index % 16);
}

/// The server on its address, with room for the flood's connections.
Server::Options OnItsAddress(std::vector<std::string> arguments = {})
{
    return {.Host = SERVER_ADDRESS, .OpenFiles = 16384, .Arguments = std::move(arguments)};
}

/// Samples the server's memory every 100 ms while it lives.
class Sampler
{
public:
    explicit Sampler(const Server& server)
        : thread([this, &server] {
              while (!isDone)
              {
                  Peak = std::max(Peak.load(), server.Resident());
                  std::this_thread::sleep_for(100ms);
              }
          })
    {
    }
    ~Sampler()
    {
        isDone = true;
        thread.join();
    }

    std::atomic<double> Peak = 0;

private:
    std::atomic<bool> isDone = false;
    std::thread thread;
};

/// Asks for a new account every quarter of a second for the time given, and prints how long each answer took.
void MeasurePlayer(const Server& server, std::chrono::seconds during)
{
    Player player(server, PLAYER_ADDRESS);
    const auto until = Clock::now() + during;
    // Any answer counts, a refusal of the hour's accounts too: it is the wait that is measured.
    const Waits waits = WaitForAccounts(
        player, [&](int) { return Clock::now() < until; }, true);
    fmt::print("  the player, another network: {} of {} answered within {} s, median {:.0f} ms, slowest {:.0f} ms\n",
               waits.Seconds.size(), waits.Asked, ANSWER_LIMIT.count(), waits.MedianMs(), waits.SlowestMs());
}

/// Connections that each send a request over and over, a large body by default, or all of it but its last byte and then
/// wait, until told to stop; they count the statuses of the answers.
class Flood
{
public:
    Flood(const Server& server, int connections, std::function<std::string(int)> from, bool isHeld,
          std::string request = {})
        : server(server.Endpoint()), from(std::move(from)), isHeld(isHeld), request(std::move(request))
    {
        tls.load_verify_file(server.CaFile);
        tls.set_verify_mode(asio::ssl::verify_peer);
        if (this->request.empty())
            this->request = ApiRequest(server, std::string(BODY_BYTES, 'x'));
        for (int index = 0; index < connections; ++index)
            asio::co_spawn(io, Send(index), asio::detached);
        for (int thread = 0; thread < 4; ++thread)
            threads.emplace_back([this] { io.run(); });
    }

    ~Flood() { Stop(); }

    void Stop()
    {
        isDone = true;
        work.reset();
        for (std::thread& thread : threads)
            thread.join();
        threads.clear();
    }

    void Print() const
    {
        fmt::print("  the flood: {} answered 200, {} 429, {} 503, {} other, {} cut or failed\n", ok.load(),
                   tooMany.load(), busy.load(), other.load(), failed.load());
    }

private:
    asio::awaitable<void> Send(int index)
    {
        while (!isDone)
        {
            bool hasFailed = false;
            try
            {
                TlsStream stream(io, tls);
                co_await Connect(stream, server, from(index), 10s);
                beast::get_lowest_layer(stream).expires_after(120s);
                const std::size_t size = isHeld ? request.size() - 1 : request.size();
                co_await asio::async_write(stream, asio::buffer(request.data(), size), asio::use_awaitable);
                beast::flat_buffer buffer;
                http::response<http::string_body> response;
                co_await http::async_read(stream, buffer, response, asio::use_awaitable);
                const unsigned status = response.result_int();
                (status == 200 ? ok : status == 429 ? tooMany : status == 503 ? busy : other)++;
            }
            catch (const std::exception&)
            {
                ++failed;
                hasFailed = true;
            }
            if (hasFailed)
            {
                asio::steady_timer pause(io, 100ms);
                co_await pause.async_wait(asio::use_awaitable);
            }
        }
    }

    const tcp::endpoint server;
    const std::function<std::string(int)> from;
    const bool isHeld;
    std::string request;
    asio::io_context io;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work{io.get_executor()};
    asio::ssl::context tls{asio::ssl::context::tls_client};
    std::vector<std::thread> threads;
    std::atomic<bool> isDone = false;
    std::atomic<int> ok = 0, tooMany = 0, busy = 0, other = 0, failed = 0;
};

void MeasureBodies(const std::filesystem::path& program, const std::vector<std::string>& options, int connections,
                   bool isHeld, std::chrono::seconds during)
{
    fmt::print("{} connections from 8 /64s of one /48, each {} 4 MB bodies{}:\n", connections,
               isHeld ? "sending all but the last byte of" : "sending",
               options.empty() ? "" : " (with server options)");
    Server server(program, OnItsAddress(options));
    {
        const Sampler sampler(server);
        {
            Flood flood(server, connections, FloodAddress, isHeld);
            std::this_thread::sleep_for(3s);
            MeasurePlayer(server, during);
            flood.Stop();
            flood.Print();
        }
        fmt::print("  the server's memory at the peak {:.0f} MB", sampler.Peak.load());
    }
    std::this_thread::sleep_for(3s);
    fmt::print(", 3 s after {:.0f} MB", server.Resident());
    std::this_thread::sleep_for(17s);
    fmt::print(", 20 s after {:.0f} MB\n", server.Resident());
    std::fflush(stdout);
}

/// Bodies that come slowly from the /48s given, 16 /64s each: of each network, `large` of 4 MB and `small` of 64 KB,
/// each bringing `atOnce` of itself at once and then 2.1 KB every 4 s, and sent anew when answered or cut. The large
/// ones begin 5 s before the small ones, so that they take their room first.
class SlowBodies
{
public:
    SlowBodies(const Server& server, int networks, int large, int small, double atOnce)
        : server(server.Endpoint()), atOnce(atOnce)
    {
        tls.load_verify_file(server.CaFile);
        tls.set_verify_mode(asio::ssl::verify_peer);
        for (int network = 0; network < networks; ++network)
            for (int index = 0; index < large + small; ++index)
                asio::co_spawn(io,
                               Send(CrowdAddress(network, index),
                                    ApiRequest(server, std::string(index < large ? BODY_BYTES : 64 << 10, 'x')),
                                    index < large ? 0s : 5s),
                               asio::detached);
        for (int thread = 0; thread < 4; ++thread)
            threads.emplace_back([this] { io.run(); });
    }

    ~SlowBodies()
    {
        isDone = true;
        io.stop();
        for (std::thread& thread : threads)
            thread.join();
    }

    /// Of the crowd's /48 of that index.
    static std::string CrowdAddress(int network, int index)
    {
        return fmt::format("2001:db8:{:x}:{:x}::{:x}", 0x200 + network, index % 16, 1 + index / 16);
    }

    void Print() const
    {
        fmt::print("  the crowd: {} bodies begun, {} answered, {} cut or failed\n", begun.load(), answered.load(),
                   failed.load());
    }

private:
    asio::awaitable<void> Send(std::string from, std::string request, std::chrono::seconds after)
    {
        asio::steady_timer start(io, after);
        co_await start.async_wait(asio::use_awaitable);
        while (!isDone)
        {
            try
            {
                TlsStream stream(io, tls);
                co_await Connect(stream, server, from, 30s);
                beast::get_lowest_layer(stream).expires_never();
                ++begun;
                std::size_t sent = static_cast<std::size_t>(static_cast<double>(request.size()) * atOnce);
                sent = std::max<std::size_t>(sent, request.find("\r\n\r\n") + 4);
                co_await asio::async_write(stream, asio::buffer(request.data(), sent), asio::use_awaitable);
                while (sent < request.size() && !isDone)
                {
                    asio::steady_timer pause(io, 4s);
                    co_await pause.async_wait(asio::use_awaitable);
                    const std::size_t next = std::min<std::size_t>(2100, request.size() - sent);
                    co_await asio::async_write(stream, asio::buffer(request.data() + sent, next), asio::use_awaitable);
                    sent += next;
                }
                beast::flat_buffer buffer;
                http::response<http::string_body> response;
                co_await http::async_read(stream, buffer, response, asio::use_awaitable);
                ++answered;
            }
            catch (const std::exception&)
            {
                ++failed;
            }
            asio::steady_timer pause(io, 100ms);
            co_await pause.async_wait(asio::use_awaitable);
        }
    }

    const tcp::endpoint server;
    const double atOnce;
    asio::io_context io;
    asio::ssl::context tls{asio::ssl::context::tls_client};
    std::vector<std::thread> threads;
    std::atomic<bool> isDone = false;
    std::atomic<int> begun = 0, answered = 0, failed = 0;
};

/// A crowd of slow bodies from that many /48s while a player on `from` asks for its profile and uploads ten entries
/// every second; an answer counts within 2 s.
void MeasureSlowCrowd(const std::filesystem::path& program, int networks, const std::string& from, int large, int small,
                      double atOnce, std::chrono::seconds during)
{
    fmt::print("{} /48s each sending {} bodies of 4 MB and {} of 64 KB, {:.0f}% at once and then 2.1 KB every 4 s; "
               "the player on {}:\n",
               networks, large, small, atOnce * 100, from);
    Server server(program, OnItsAddress());
    Json account = AccountOf(server, from);
    const Sampler sampler(server);
    {
        const SlowBodies crowd(server, networks, large, small, atOnce);
        std::this_thread::sleep_for(20s);
        Player player(server, from);
        int asked = 0;
        std::vector<double> loads, uploads;
        for (const auto until = Clock::now() + during; Clock::now() < until; ++asked)
        {
            const auto sent = Clock::now();
            for (const bool isUpload : {false, true})
            {
                Json command = account;
                command["action"] = isUpload ? "fllogs2" : "load_profile";
                if (isUpload)
                    for (int entry = 0; entry < 10; ++entry)
                        command["logs"].push_back({{"n", asked * 10 + entry}});
                const auto answer = player.Ask("api.php", command);
                if (answer && !answer->first.contains("error") && answer->second <= 2)
                    (isUpload ? uploads : loads).push_back(answer->second);
            }
            std::this_thread::sleep_until(sent + 1s);
        }
        std::ranges::sort(loads);
        std::ranges::sort(uploads);
        const auto slowest = [](const std::vector<double>& times) { return times.empty() ? 0 : times.back() * 1000; };
        fmt::print("  the player: {} of {} load_profile answered within 2 s, slowest {:.0f} ms; {} of {} uploads "
                   "stored within 2 s, slowest {:.0f} ms\n",
                   loads.size(), asked, slowest(loads), uploads.size(), asked, slowest(uploads));
        crowd.Print();
    }
    fmt::print("  the server's memory at the peak {:.0f} MB (sampled), {:.0f} MB (VmHWM)\n", sampler.Peak.load(),
               server.Resident("VmHWM:"));
    std::fflush(stdout);
}

/// A crowd of slow bodies from four /48s, then from one, while a player of a network of its own, and then one of the
/// crowd's network, asks for its profile and uploads ten entries every second.
void MeasureSlowBodies(const std::filesystem::path& program, int large, int small, double atOnce,
                       std::chrono::seconds during)
{
    for (const int networks : {4, 1})
        for (const char* from : {PLAYER_ADDRESS, "2001:db8:200:ff::1"})
            MeasureSlowCrowd(program, networks, from, large, small, atOnce, during);
}

/// Stops the server 3 s into a flood of 60 connections of 4 MB uploads from one address, or right after it; and then
/// `crowdedRuns` times 2 to 4 s into a crowd whose connections give way to one another while their bodies are read (one
/// connection an address, 96 clients of 32 addresses each sending 4 KB bodies), while batches of 100 info_server from 8
/// networks of their own keep the workers busy, so that bodies that have come wait for their turn.
void MeasureStops(const std::filesystem::path& program, int crowdedRuns)
{
    for (const bool isAfter : {false, true})
        for (int run = 0; run < 3; ++run)
        {
            Server server(program, OnItsAddress());
            std::string ended;
            {
                Flood flood(
                    server, 60, [](int) { return FloodAddress(0); }, false);
                std::this_thread::sleep_for(3s);
                if (!isAfter)
                    ended = server.Stop();
            }
            if (isAfter)
                ended = server.Stop();
            fmt::print("Stopped {} a flood of 60 connections of 4 MB uploads: {}\n", isAfter ? "right after" : "during",
                       ended);
            std::fflush(stdout);
        }

    int clean = 0;
    for (int run = 0; run < crowdedRuns; ++run)
    {
        // Rates lifted, so that the batches reach the workers rather than being refused at their headers.
        Server server(program, OnItsAddress({"--connections-per-address", "1", "--requests-a-second", "1000000",
                                             "--entries-a-second", "1000000"}));
        const std::string batch = ApiRequest(server, SignedBatch(AccountOf(server, PLAYER_ADDRESS),
                                                                 std::vector<Json>(100, {{"action", "info_server"}})));
        std::string ended;
        {
            const Flood crowd(
                server, 96, [](int index) { return fmt::format("2001:db8:bad:{:x}::1", index % 32); }, false,
                ApiRequest(server, std::string(4096, 'x')));
            const Flood batches(
                server, 8, [](int index) { return ManyNetworksAddress(16 * index); }, false, batch);
            std::this_thread::sleep_for(2s + run % 5 * 500ms);
            ended = server.Stop();
            clean += ended == "exit 0";
            fmt::print("Stopped a crowd giving way while its bodies are read, beside batches: {}\n", ended);
            crowd.Print();
            batches.Print();
        }
        std::fflush(stdout);
    }
    if (crowdedRuns > 0)
        fmt::print("  {} of {} ended with status 0\n", clean, crowdedRuns);
}

/// Readers of many networks that each ask for a batch of 100 info_server and read 3 KB of its answer every 4 s.
void MeasureSlowReaders(const std::filesystem::path& program, int readers, std::chrono::seconds during)
{
    fmt::print("{} readers of {} /48s, each reading 3 KB of a batch of 100 info_server every 4 s:\n", readers,
               (readers + 15) / 16);
    Server server(program, OnItsAddress());
    const std::string request =
        ApiRequest(server, SignedBatch(AccountOf(server, PLAYER_ADDRESS),
                                       std::vector<Json>(100, Json{{"action", "info_server"}})));

    asio::io_context io;
    asio::ssl::context tls{asio::ssl::context::tls_client};
    tls.load_verify_file(server.CaFile);
    tls.set_verify_mode(asio::ssl::verify_peer);
    std::atomic<bool> isDone = false;
    std::atomic<int> whole = 0, cut = 0;
    for (int index = 0; index < readers; ++index)
        asio::co_spawn(
            io,
            [&, index]() -> asio::awaitable<void> {
                try
                {
                    TlsStream stream(io, tls);
                    co_await Connect(stream, server.Endpoint(), ManyNetworksAddress(index), 30s, 4096);
                    beast::get_lowest_layer(stream).expires_never();
                    co_await asio::async_write(stream, asio::buffer(request), asio::use_awaitable);
                    char bytes[3072];
                    while (!isDone)
                    {
                        co_await stream.async_read_some(asio::buffer(bytes), asio::use_awaitable);
                        asio::steady_timer pause(io, 4s);
                        co_await pause.async_wait(asio::use_awaitable);
                    }
                    ++whole;
                }
                catch (const std::exception&)
                {
                    ++cut;
                }
            },
            asio::detached);
    std::thread reading([&] { io.run(); });
    const Sampler sampler(server);
    std::this_thread::sleep_for(5s);
    MeasurePlayer(server, during);
    fmt::print("  the server's memory now {:.0f} MB, at the peak {:.0f} MB; of the readers {} cut so far\n",
               server.Resident(), sampler.Peak.load(), cut.load());
    isDone = true;
    io.stop();
    reading.join();
    std::fflush(stdout);
}

/// Eight devices of one address, each on a connection it keeps, sending a signed load_profile and reading its answer
/// before the next, as fast as they can; counts the requests whose connection ended before their status.
void MeasureHousehold(const std::filesystem::path& program, std::chrono::seconds during)
{
    constexpr int DEVICES = 8;
    Server server(program, OnItsAddress({"--requests-a-second", "1000000", "--entries-a-second", "1000000"}));
    Json command = AccountOf(server, PLAYER_ADDRESS);
    command["action"] = "load_profile";
    http::request<http::string_body> request(http::verb::post, "/api.php", 11);
    request.set(http::field::host, server.Authority());
    request.body() = Signed(command.dump());
    request.prepare_payload();

    asio::io_context io;
    asio::ssl::context tls{asio::ssl::context::tls_client};
    tls.load_verify_file(server.CaFile);
    tls.set_verify_mode(asio::ssl::verify_peer);
    std::atomic<bool> isDone = false;
    std::atomic<int> answered = 0, other = 0, cut = 0;
    for (int device = 0; device < DEVICES; ++device)
        asio::co_spawn(
            io,
            [&]() -> asio::awaitable<void> {
                while (!isDone)
                    try
                    {
                        TlsStream stream(io, tls);
                        co_await Connect(stream, server.Endpoint(), PLAYER_ADDRESS, 10s);
                        beast::flat_buffer buffer;
                        while (!isDone)
                        {
                            beast::get_lowest_layer(stream).expires_after(10s);
                            co_await http::async_write(stream, request, asio::use_awaitable);
                            http::response<http::string_body> response;
                            co_await http::async_read(stream, buffer, response, asio::use_awaitable);
                            (response.result_int() == 200 && response.body().find("error") == std::string::npos
                                 ? answered
                                 : other)++;
                        }
                    }
                    catch (const std::exception&)
                    {
                        if (!isDone)
                            ++cut;
                    }
            },
            asio::detached);
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread)
        threads.emplace_back([&] { io.run(); });
    std::this_thread::sleep_for(during);
    isDone = true;
    for (std::thread& thread : threads)
        thread.join();
    fmt::print("{} devices of one address, kept alive, each reading its answer before it asks again, for {} s: {} "
               "answered, {} refused, {} ended without their status\n",
               DEVICES, during.count(), answered.load(), other.load(), cut.load());
    std::fflush(stdout);
}

/// Sixteen addresses of one network, each on one connection with a receive buffer of 4 KB, ask for a batch of 100
/// info_server, with the next already sent, and take 16 KB of the answers every 20 s; meanwhile another address of that
/// network, in another of its /56s over IPv6, asks for its profile, uploads ten entries, registers and asks for a batch
/// as large as theirs every second.
void MeasureSlowReadersOfOneNetwork(const std::filesystem::path& program, bool isIpv6, std::chrono::seconds during)
{
    const auto reader = [isIpv6](int index) {
        return isIpv6 ? fmt::format("2001:db8:bad:{:x}::1", index) : fmt::format("198.18.5.{}", 1 + index);
    };
    const std::string other = isIpv6 ? "2001:db8:bad:100::1" : "198.18.5.200";
    fmt::print("16 slow readers of {} and another address of it, {}:\n", isIpv6 ? "/64s of one /56 of a /48" : "a /24",
               other);
    // The rates lifted, so that only the bounds of answers stand in their way.
    Server server(program, {.Host = isIpv6 ? SERVER_ADDRESS : "198.18.0.1",
                            .OpenFiles = 16384,
                            .Arguments = {"--requests-a-second", "1000000", "--entries-a-second", "1000000"}});
    const std::string batch = ApiRequest(server, SignedBatch(AccountOf(server, isIpv6 ? PLAYER_ADDRESS : "198.18.9.1"),
                                                             std::vector<Json>(100, Json{{"action", "info_server"}})));
    const std::string twice = batch + batch;
    const Json account = AccountOf(server, other);

    asio::io_context io;
    asio::ssl::context tls{asio::ssl::context::tls_client};
    tls.load_verify_file(server.CaFile);
    tls.set_verify_mode(asio::ssl::verify_peer);
    std::atomic<bool> isDone = false;
    std::atomic<int> cut = 0;
    for (int index = 0; index < 16; ++index)
        asio::co_spawn(
            io,
            [&, index]() -> asio::awaitable<void> {
                try
                {
                    TlsStream stream(io, tls);
                    co_await Connect(stream, server.Endpoint(), reader(index), 30s, 4096);
                    beast::get_lowest_layer(stream).expires_never();
                    co_await asio::async_write(stream, asio::buffer(twice), asio::use_awaitable);
                    std::vector<char> bytes(16 << 10);
                    while (!isDone)
                    {
                        co_await asio::async_read(stream, asio::buffer(bytes), asio::use_awaitable);
                        asio::steady_timer pause(io, 20s);
                        co_await pause.async_wait(asio::use_awaitable);
                    }
                }
                catch (const std::exception&)
                {
                    ++cut;
                }
            },
            asio::detached);
    std::thread reading([&] { io.run(); });
    std::this_thread::sleep_for(5s);

    Player player(server, other);
    struct Tally
    {
        int Asked = 0;
        int Within = 0;
        int Refused = 0;
        double SlowestMs = 0;
    };
    Tally loads, uploads, registrations, batches;
    const auto tally = [](Tally& tally, const std::optional<std::pair<Json, double>>& answer, bool isDone) {
        ++tally.Asked;
        if (answer && answer->first.value("error", "").find("busy") != std::string::npos)
            ++tally.Refused;
        else if (answer && isDone && answer->second <= 2)
        {
            ++tally.Within;
            tally.SlowestMs = std::max(tally.SlowestMs, answer->second * 1000);
        }
    };
    for (auto [until, asked] = std::pair(Clock::now() + during, 0); Clock::now() < until; ++asked)
    {
        const auto sent = Clock::now();
        Json load = account;
        load["action"] = "load_profile";
        const auto loaded = player.Ask("api.php", load);
        tally(loads, loaded, loaded && !loaded->first.contains("error"));
        Json upload = account;
        upload["action"] = "fllogs2";
        for (int entry = 0; entry < 10; ++entry)
            upload["logs"].push_back({{"n", asked * 10 + entry}});
        const auto uploaded = player.Ask("api.php", upload);
        tally(uploads, uploaded, uploaded && !uploaded->first.contains("error"));
        const auto registered = player.Ask("reg_guest.php", {{"sn", "and_ru"}});
        tally(registrations, registered, registered && registered->first.contains("muid"));
        // An answer as large as the readers' own, which ties with each of theirs.
        Json batch = account;
        batch["action"] = "requests";
        batch["requests"] = std::vector<Json>(100, Json{{"action", "info_server"}});
        const auto batched = player.Ask("api.php", batch);
        tally(batches, batched, batched && batched->first.contains("responses"));
        std::this_thread::sleep_until(sent + 1s);
    }
    for (const auto& [name, each] : {std::pair("load_profile", loads), std::pair("uploads", uploads),
                                     std::pair("registrations", registrations), std::pair("batches", batches)})
        fmt::print("  {}: {} of {} done within 2 s, slowest {:.0f} ms; {} refused as busy\n", name, each.Within,
                   each.Asked, each.SlowestMs, each.Refused);
    // What the server keeps: two accounts were made before, for the batches and for the player.
    const auto count = [&](const char* table) {
        sqlite3* database = nullptr;
        sqlite3_stmt* statement = nullptr;
        long long rows = -1;
        if (sqlite3_open_v2((server.Folder / "server.db").c_str(), &database, SQLITE_OPEN_READONLY, nullptr) ==
                SQLITE_OK &&
            sqlite3_prepare_v2(database, fmt::format("SELECT COUNT(*) FROM {}", table).c_str(), -1, &statement,
                               nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            rows = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        sqlite3_close(database);
        return rows;
    };
    fmt::print("  of the readers {} cut; the server holds {} accounts besides the first two, {} entries\n", cut.load(),
               count("accounts") - 2, count("entries"));
    isDone = true;
    io.stop();
    reading.join();
    std::fflush(stdout);
}

/// Secure connections that each send `head` and never read: with `isTrickling`, then 2.1 KB every 4 s for as long as
/// the server takes it. Each is made anew once the server ends it, or after `renew` however it stands.
class Hangers
{
public:
    Hangers(const Server& server, int connections, std::function<std::string(int)> from, std::string head,
            bool isTrickling, std::chrono::seconds renew)
        : server(server.Endpoint()), from(std::move(from)), head(std::move(head)), isTrickling(isTrickling),
          renew(renew)
    {
        tls.load_verify_file(server.CaFile);
        tls.set_verify_mode(asio::ssl::verify_peer);
        for (int index = 0; index < connections; ++index)
            asio::co_spawn(io, Hang(index), asio::detached);
        for (int thread = 0; thread < 4; ++thread)
            threads.emplace_back([this] { io.run(); });
    }

    ~Hangers()
    {
        isDone = true;
        io.stop();
        for (std::thread& thread : threads)
            thread.join();
    }

    void Print() const
    {
        fmt::print("  the crowd: {} connections made, {} ended by the server or failed\n", made.load(), ended.load());
    }

private:
    asio::awaitable<void> Hang(int index)
    {
        // Spread over the first seconds, so that the handshakes do not all come at once.
        asio::steady_timer pause(io, std::chrono::milliseconds(index % 2000));
        co_await pause.async_wait(asio::use_awaitable);
        const std::string trickle(2100, 'x');
        while (!isDone)
        {
            try
            {
                TlsStream stream(io, tls);
                co_await Connect(stream, server, from(index), 30s, 4096);
                beast::get_lowest_layer(stream).expires_after(renew);
                ++made;
                co_await asio::async_write(stream, asio::buffer(head), asio::use_awaitable);
                const auto until = Clock::now() + renew;
                while (!isDone && Clock::now() < until)
                {
                    pause.expires_after(4s);
                    co_await pause.async_wait(asio::use_awaitable);
                    if (isTrickling)
                        co_await asio::async_write(stream, asio::buffer(trickle), asio::use_awaitable);
                }
            }
            catch (const std::exception&)
            {
                ++ended;
            }
            pause.expires_after(100ms);
            co_await pause.async_wait(asio::use_awaitable);
        }
    }

    const tcp::endpoint server;
    const std::function<std::string(int)> from;
    const std::string head;
    const bool isTrickling;
    const std::chrono::seconds renew;
    asio::io_context io;
    asio::ssl::context tls{asio::ssl::context::tls_client};
    std::vector<std::thread> threads;
    std::atomic<bool> isDone = false;
    std::atomic<int> made = 0, ended = 0;
};

/// The crowd's address of that index: 64 /48s, 64 /64s each, one connection each.
std::string CrowdAddress(int index)
{
    return fmt::format("2001:db8:{:x}:{:x}::1", 0x400 + index % 64, index / 64);
}

/// What the bounds leave the server holding: 64 /48s of 64 connections each, which either ask for answers larger than
/// the sockets hold and never read them, or send a body too large to be read and then go on writing 2.1 KB every 4 s
/// while the server ends the connection; the player of another network meanwhile.
void MeasureHangers(const std::filesystem::path& program, bool isLingering, std::chrono::seconds renew,
                    std::chrono::seconds during)
{
    fmt::print("4,096 connections of 64 /48s, each {}:\n",
               isLingering ? "sending the header of a 5 MB body and then 2.1 KB every 4 s"
                           : "asking for a batch of 100 info_server (229 KB) and never reading it");
    Server server(program, OnItsAddress());
    const std::string head =
        isLingering ? fmt::format("POST /api.php HTTP/1.1\r\nHost: {}\r\nContent-Length: {}\r\n\r\n",
                                  server.Authority(), 5 << 20)
                    : ApiRequest(server, SignedBatch(AccountOf(server, PLAYER_ADDRESS),
                                                     std::vector<Json>(100, Json{{"action", "info_server"}})));
    {
        const Sampler sampler(server);
        {
            const Hangers crowd(server, 4096, CrowdAddress, head, isLingering, isLingering ? 60s : renew);
            std::this_thread::sleep_for(10s);
            MeasurePlayer(server, during);
            crowd.Print();
        }
        fmt::print("  the server's memory at the peak {:.0f} MB (sampled), {:.0f} MB (VmHWM)\n", sampler.Peak.load(),
                   server.Resident("VmHWM:"));
    }
    std::fflush(stdout);
}

/// The free space of the disk of the server's data, in megabytes.
double FreeMegabytes(const Server& server)
{
    struct statvfs disk
    {
    };
    return statvfs(server.Folder.c_str(), &disk) == 0
               ? static_cast<double>(disk.f_bavail) * static_cast<double>(disk.f_frsize) / (1 << 20)
               : 0;
}

/// What one asker's uploads came to.
struct Uploads
{
    int Stored = 0;
    /// Answered with a refusal that the game keeps its upload for, other than one for the rate.
    int Refused = 0;
    int Unanswered = 0;
    double Megabytes = 0;
};

/// The signed upload of that account: an entry, or its profile, padded to the size given.
Json UploadOf(const Json& account, bool isProfile, std::size_t bytes, int number)
{
    Json command = account;
    const Json padded{{"n", number}, {"pad", std::string(bytes, 'x')}};
    if (isProfile)
        command.update({{"action", "profile"}, {"serv_user", padded}});
    else
        command.update({{"action", "fllogs2"}, {"logs", Json::array({padded})}});
    return command;
}

/// The address makes all the accounts its network may make at once, and each stores what it can: its profile and
/// then entries, as large as a body may hold, halving the size at each refusal until it is small.
Uploads StoreAllItMay(const Server& server, const std::string& from, int& accounts)
{
    constexpr std::size_t LARGEST = 3 << 20;
    constexpr std::size_t SMALLEST = 64 << 10;
    // Past it an account's own oldest entries would go, so that what is answered as stored is what is kept.
    constexpr double ACCOUNT_MEGABYTES = 32;
    Player player(server, from);
    Uploads uploads;
    for (int number = 0;; ++accounts)
    {
        const auto device = player.Ask("reg_guest.php", {{"sn", "and_ru"}});
        if (!device || !device->first.contains("muid"))
            break;
        const auto signedIn =
            player.Ask("get_profile.php", {{"muid", device->first["muid"]}, {"mauth_key", device->first["mauth_key"]}});
        if (!signedIn || !signedIn->first.contains("uid"))
            break;
        const Json account{{"uid", signedIn->first["uid"]}, {"auth_key", signedIn->first["auth_key"]}};
        bool isProfile = true;
        double entries = 0;
        for (std::size_t bytes = LARGEST; bytes >= SMALLEST;)
        {
            if (!isProfile && entries + static_cast<double>(bytes) / (1 << 20) > ACCOUNT_MEGABYTES)
            {
                bytes /= 2;
                continue;
            }
            const auto answer = player.Ask("api.php", UploadOf(account, isProfile, bytes, ++number));
            const std::string error = answer ? answer->first.value("error", "") : "";
            if (!answer)
                ++uploads.Unanswered;
            else if (error.starts_with("Too many"))
                std::this_thread::sleep_for(1s);
            else if (!error.empty())
            {
                ++uploads.Refused;
                bytes /= 2;
            }
            else
            {
                ++uploads.Stored;
                const double megabytes = static_cast<double>(bytes) / (1 << 20);
                uploads.Megabytes += megabytes;
                entries += isProfile ? 0 : megabytes;
                // A profile of the same size again would take no more room.
                isProfile = false;
            }
        }
    }
    return uploads;
}

/// While an address of each of the networks stores all that its network may, a player of another network uploads ten
/// entries and a profile of 4 KB, a little larger each time, every second, as the game does while played.
void MeasureStorage(const std::filesystem::path& program, int networks)
{
    fmt::print("An address of each of {} /48s storing all that its network's accounts may, made at once:\n", networks);
    Server server(program, OnItsAddress());
    const Json account = AccountOf(server, PLAYER_ADDRESS);
    const double freeAtFirst = FreeMegabytes(server);
    std::atomic<bool> isDone = false;
    std::atomic<double> leastFree = freeAtFirst;
    Uploads played;
    std::thread player([&] {
        Player asker(server, PLAYER_ADDRESS);
        // Goes on for a while after, when the disk is fullest.
        for (int asked = 0, after = 0; after < 10; ++asked, after += isDone ? 1 : 0)
        {
            const auto sent = Clock::now();
            Json upload = account;
            upload["action"] = "fllogs2";
            for (int entry = 0; entry < 10; ++entry)
                upload["logs"].push_back({{"n", asked * 10 + entry}, {"action", "buy"}, {"item", "shelf"}});
            for (const Json& command : {upload, UploadOf(account, true, (4 << 10) + asked, asked)})
            {
                const auto answer = asker.Ask("api.php", command);
                ++(!answer ? played.Unanswered : answer->first.contains("error") ? played.Refused : played.Stored);
            }
            leastFree = std::min(leastFree.load(), FreeMegabytes(server));
            std::this_thread::sleep_until(sent + 1s);
        }
    });
    const Clock::time_point start = Clock::now();
    std::vector<int> accounts(networks);
    std::vector<Uploads> stored(networks);
    std::vector<std::thread> storing;
    for (int network = 0; network < networks; ++network)
        storing.emplace_back([&, network] {
            stored[network] = StoreAllItMay(server, ManyNetworksAddress(16 * network), accounts[network]);
        });
    for (std::thread& each : storing)
        each.join();
    const std::chrono::duration<double> took = Clock::now() - start;
    isDone = true;
    player.join();
    for (int network = 0; network < networks; ++network)
        fmt::print("  an address: {} accounts in {:.0f} s, {} uploads stored ({:.0f} MB), {} refused, {} unanswered\n",
                   accounts[network], took.count(), stored[network].Stored, stored[network].Megabytes,
                   stored[network].Refused, stored[network].Unanswered);
    fmt::print("  the disk: {:.0f} MB free at first, {:.0f} MB at the least\n", freeAtFirst, leastFree.load());
    fmt::print("  the player, another network: {} of {} uploads stored, {} refused, {} unanswered\n", played.Stored,
               played.Stored + played.Refused + played.Unanswered, played.Refused, played.Unanswered);
    std::fflush(stdout);
}

}
}

int main(int argc, char** argv)
{
    using namespace tillwave::measure;
    std::filesystem::path program = ServerBeside(argv[0]);
    int seconds = 20;
    int connections = 512;
    int readers = 1024;
    int stops = 20;
    std::vector<std::string> only;
    std::vector<std::string> options;
    int slowLarge = 12;
    int slowSmall = 256;
    double slowAtOnce = 0;
    int renew = 10;
    int storingNetworks = 1;

    CLI::App app("Measures the game server under floods from many addresses of one network, inside a private network "
                 "namespace");
    app.add_option("--server", program, "The server program to measure")->capture_default_str();
    app.add_option("--seconds", seconds, "How long the player asks in each case")->capture_default_str();
    app.add_option("--connections", connections, "Connections of the flood of bodies")->capture_default_str();
    app.add_option("--readers", readers, "Slow readers")->capture_default_str();
    app.add_option("--stops", stops, "Stops in the middle of a crowd that gives way")->capture_default_str();
    app.add_option("--server-option", options, "Passed on to the server in the cases of bodies");
    app.add_option("--only", only,
                   "Measure only these cases: bodies, held, stops, readers, slow, full, unread, lingering, household, "
                   "network-readers; and storage");
    app.add_option("--slow-large", slowLarge, "Large slow bodies of each network")->capture_default_str();
    app.add_option("--slow-small", slowSmall, "Small slow bodies of each network")->capture_default_str();
    app.add_option("--slow-at-once", slowAtOnce, "The part of each slow body sent at once")->capture_default_str();
    app.add_option("--renew", renew, "Seconds after which a connection that never reads its answer is made anew")
        ->capture_default_str();
    app.add_option("--storing-networks", storingNetworks, "Networks storing all that they may")->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    const rlimit files{65536, 65536};
    setrlimit(RLIMIT_NOFILE, &files);
    const auto named = [&](const std::string& name) { return std::ranges::count(only, name) > 0; };
    const auto wanted = [&](const std::string& name) { return only.empty() || named(name); };
    try
    {
        const std::chrono::seconds during(seconds);
        if (wanted("bodies"))
            MeasureBodies(program, options, connections, false, during);
        if (wanted("held"))
            MeasureBodies(program, options, connections / 2, true, during);
        if (wanted("stops"))
            MeasureStops(program, stops);
        if (wanted("readers"))
            MeasureSlowReaders(program, readers, during);
        if (wanted("slow"))
            MeasureSlowBodies(program, slowLarge, slowSmall, slowAtOnce, during);
        if (wanted("full"))
            MeasureSlowCrowd(program, 5, PLAYER_ADDRESS, 16, 0, 0.99, during);
        if (wanted("unread"))
            MeasureHangers(program, false, std::chrono::seconds(renew), during);
        if (wanted("lingering"))
            MeasureHangers(program, true, std::chrono::seconds(renew), during);
        if (wanted("household"))
            MeasureHousehold(program, std::chrono::seconds(10));
        if (wanted("network-readers"))
            for (const bool isIpv6 : {false, true})
                MeasureSlowReadersOfOneNetwork(program, isIpv6, during);
        if (named("storage"))
            MeasureStorage(program, storingNetworks);
        return EXIT_SUCCESS;
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "%s\nRun it inside a private network namespace, as the top of its source says.\n",
                     error.what());
        return EXIT_FAILURE;
    }
}
