// Measures the game server under floods from many addresses of one network: large bodies, bodies held short of their
// end, answers read slowly, and stops in the middle of a flood or right after it. Its addresses are those
// of 2001:db8::/32, which a private network namespace makes this machine's own, so nothing leaves it:
//
//     unshare -n sh -c 'ip link set lo up && ip -6 route add local 2001:db8::/32 dev lo &&
//         sysctl -qw net.ipv6.ip_nonlocal_bind=1 && build/release/bin/tillwave-measure-flood'
//
// The server listens on 2001:db8:1::1, the flood comes from 2001:db8:bad::/48 and the player from 2001:db8:9::1, a
// network of its own. Every case is bounded in count and time and stops by itself.

#include "ServerUnderTest.h"

#include <CLI/CLI.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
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

#include <sys/resource.h>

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

/// Connections that each send a large body over and over, or all of it but its last byte and then wait, until told to
/// stop; they count the statuses of the answers.
class Flood
{
public:
    Flood(const Server& server, int connections, std::function<std::string(int)> from, bool isHeld)
        : server(server.Endpoint()), from(std::move(from)), isHeld(isHeld)
    {
        tls.load_verify_file(server.CaFile);
        tls.set_verify_mode(asio::ssl::verify_peer);
        request = ApiRequest(server, std::string(BODY_BYTES, 'x'));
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

void MeasureStops(const std::filesystem::path& program, int connections)
{
    for (const bool isAfter : {false, true})
        for (int run = 0; run < 3; ++run)
        {
            Server server(program, OnItsAddress());
            std::string ended;
            {
                Flood flood(
                    server, connections, [](int) { return FloodAddress(0); }, false);
                std::this_thread::sleep_for(3s);
                if (!isAfter)
                    ended = server.Stop();
            }
            if (isAfter)
                ended = server.Stop();
            fmt::print("Stopped {} a flood of {} connections of 4 MB uploads: {}\n", isAfter ? "right after" : "during",
                       connections, ended);
            std::fflush(stdout);
        }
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

}
}

int main(int argc, char** argv)
{
    using namespace tillwave::measure;
    std::filesystem::path program = ServerBeside(argv[0]);
    int seconds = 20;
    int connections = 512;
    int readers = 1024;
    std::vector<std::string> only;
    std::vector<std::string> options;
    int slowLarge = 12;
    int slowSmall = 256;
    double slowAtOnce = 0;
    int renew = 10;

    CLI::App app("Measures the game server under floods from many addresses of one network, inside a private network "
                 "namespace");
    app.add_option("--server", program, "The server program to measure")->capture_default_str();
    app.add_option("--seconds", seconds, "How long the player asks in each case")->capture_default_str();
    app.add_option("--connections", connections, "Connections of the flood of bodies")->capture_default_str();
    app.add_option("--readers", readers, "Slow readers")->capture_default_str();
    app.add_option("--server-option", options, "Passed on to the server in the cases of bodies");
    app.add_option("--only", only,
                   "Measure only these cases: bodies, held, stops, readers, slow, full, unread, lingering");
    app.add_option("--slow-large", slowLarge, "Large slow bodies of each network")->capture_default_str();
    app.add_option("--slow-small", slowSmall, "Small slow bodies of each network")->capture_default_str();
    app.add_option("--slow-at-once", slowAtOnce, "The part of each slow body sent at once")->capture_default_str();
    app.add_option("--renew", renew, "Seconds after which a connection that never reads its answer is made anew")
        ->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    const rlimit files{65536, 65536};
    setrlimit(RLIMIT_NOFILE, &files);
    const auto wanted = [&](const std::string& name) { return only.empty() || std::ranges::count(only, name) > 0; };
    try
    {
        const std::chrono::seconds during(seconds);
        if (wanted("bodies"))
            MeasureBodies(program, options, connections, false, during);
        if (wanted("held"))
            MeasureBodies(program, options, connections / 2, true, during);
        if (wanted("stops"))
            MeasureStops(program, 60);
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
        return EXIT_SUCCESS;
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "%s\nRun it inside a private network namespace, as the top of its source says.\n",
                     error.what());
        return EXIT_FAILURE;
    }
}
