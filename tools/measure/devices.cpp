// Measures how many requests the game server answers a second to a few devices that each keep a secure connection and
// send their next request once the last is answered, as a household or a load test from one machine does: from one
// address, or each from a network of its own. The server's rates are lifted, so that what is measured is its speed and
// not what it lets a network send. Many networks need 10.0.0.0/8 to be this machine's own, in a network namespace of
// the measure's own, where the server listens on 10.0.0.1 and each network is a /24:
//
//     unshare -n sh -c 'ip link set lo up && ip route add local 10.0.0.0/8 dev lo &&
//         build/release/bin/tillwave-measure-devices --networks 8'
//
// `--wrk` has wrk(1) send the same request from loopback over that many connections instead.

#include "ServerUnderTest.h"

#include <CLI/CLI.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

extern char** environ;

namespace tillwave::measure
{
namespace
{

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

/// What the devices were answered within the measure's time.
struct Tally
{
    std::atomic<int> Answered = 0;
    /// With another status than 200.
    std::atomic<int> Refused = 0;
    /// Requests whose connection ended before their status came, or which failed otherwise.
    std::atomic<int> Lost = 0;
};

/// A device on an address of its own thread, which sends its request, reads the answer and sends it again, on one
/// connection for as long as the server keeps it, from `start` to `end`.
class Device
{
public:
    Device(const Server& server, std::string from, std::string body, Clock::time_point start, Clock::time_point end,
           Tally& tally)
        : server(server.Endpoint()), authority(server.Authority()), from(std::move(from)), body(std::move(body)),
          start(start), end(end), tally(tally)
    {
        tls.load_verify_file(server.CaFile);
        tls.set_verify_mode(asio::ssl::verify_peer);
        asio::co_spawn(io, Send(), [](const std::exception_ptr&) {});
        thread = std::thread([this] { io.run(); });
    }

    ~Device() { thread.join(); }

private:
    asio::awaitable<void> Send()
    {
        asio::steady_timer timer(io);
        bool isFirst = true;
        bool isLost = false;
        while (Clock::now() < end)
        {
            try
            {
                TlsStream stream(io, tls);
                co_await Connect(stream, server, from, 10s);
                if (std::exchange(isFirst, false))
                {
                    timer.expires_at(start);
                    co_await timer.async_wait(asio::use_awaitable);
                }
                http::request<http::string_body> request(http::verb::post, "/api.php", 11);
                request.set(http::field::host, authority);
                request.body() = body;
                request.prepare_payload();
                beast::flat_buffer buffer;
                for (bool isKept = true; isKept && Clock::now() < end;)
                {
                    beast::get_lowest_layer(stream).expires_after(10s);
                    co_await http::async_write(stream, request, asio::use_awaitable);
                    http::response<http::string_body> response;
                    co_await http::async_read(stream, buffer, response, asio::use_awaitable);
                    if (Clock::now() < end)
                        ++(response.result_int() == 200 ? tally.Answered : tally.Refused);
                    isKept = response.keep_alive();
                }
            }
            catch (const std::exception&)
            {
                isLost = true;
            }
            // A connection that could not be made is tried again a little later, so as not to spin.
            if (std::exchange(isLost, false) && Clock::now() < end)
            {
                ++tally.Lost;
                timer.expires_after(10ms);
                co_await timer.async_wait(asio::use_awaitable);
            }
        }
    }

    const tcp::endpoint server;
    const std::string authority;
    const std::string from;
    const std::string body;
    const Clock::time_point start;
    const Clock::time_point end;
    Tally& tally;
    asio::ssl::context tls{asio::ssl::context::tls_client};
    asio::io_context io;
    std::thread thread;
};

/// The devices' address: with one network all on 127.0.0.1, else each network a /24 of 10.0.0.0/8 and its devices
/// addresses of it.
std::string AddressOf(int device, int networks)
{
    if (networks <= 1)
        return "127.0.0.1";
    const int network = device % networks;
    return fmt::format("10.{}.{}.{}", 1 + network / 256, network % 256, 1 + device / networks);
}

/// The load_profile of an account of its own, signed.
std::string LoadProfile(const Server& server, const std::string& from)
{
    Json command = AccountOf(server, from);
    command["action"] = "load_profile";
    return Signed(command.dump());
}

void MeasureDevices(const std::filesystem::path& program, const std::vector<std::string>& arguments, int devices,
                    int networks, std::chrono::seconds during)
{
    const Server server(program, {.Host = networks <= 1 ? "127.0.0.1" : "10.0.0.1", .Arguments = arguments});
    std::vector<std::string> bodies;
    for (int device = 0; device < devices; ++device)
        bodies.push_back(LoadProfile(server, AddressOf(device, networks)));
    Tally tally;
    {
        const Clock::time_point start = Clock::now() + 1s;
        std::vector<std::unique_ptr<Device>> running;
        for (int device = 0; device < devices; ++device)
            running.push_back(std::make_unique<Device>(server, AddressOf(device, networks), bodies[device], start,
                                                       start + during, tally));
    }
    const double seconds = std::chrono::duration<double>(during).count();
    fmt::print("{} devices of {}, each a kept connection: {} answered in {:.0f} s ({:.0f} a second), {} refused, {} "
               "lost before their status\n",
               devices, networks <= 1 ? "one address" : fmt::format("{} networks", networks), tally.Answered.load(),
               seconds, tally.Answered / seconds, tally.Refused.load(), tally.Lost.load());
    std::fflush(stdout);
}

/// wrk(1) with a script that posts the load_profile, over that many connections of a thread each.
void MeasureWrk(const std::filesystem::path& program, const std::vector<std::string>& arguments, int connections,
                std::chrono::seconds during)
{
    const Server server(program, {.Arguments = arguments});
    const std::filesystem::path script = server.Folder / "load_profile.lua";
    std::ofstream(script) << "wrk.method = \"POST\"\nwrk.body = [==[" << LoadProfile(server, "127.0.0.1") << "]==]\n";
    std::vector<std::string> command{"wrk",
                                     "-t",
                                     std::to_string(connections),
                                     "-c",
                                     std::to_string(connections),
                                     "-d",
                                     fmt::format("{}s", during.count()),
                                     "-s",
                                     script.string(),
                                     fmt::format("https://{}/api.php", server.Authority())};
    std::vector<char*> argv;
    for (std::string& argument : command)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    fmt::print("wrk over TLS at {} connections:\n", connections);
    std::fflush(stdout);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "wrk", nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("Cannot start wrk");
    int status = 0;
    waitpid(pid, &status, 0);
}

}
}

int main(int argc, char** argv)
{
    using namespace tillwave;
    using namespace tillwave::measure;
    std::filesystem::path program = ServerBeside(argv[0]);
    int devices = 8;
    int networks = 1;
    int seconds = 10;
    std::vector<int> wrk;
    CLI::App app("Measures how many requests the game server answers a second on kept connections");
    app.add_option("--server", program, "The server program to measure")->capture_default_str();
    app.add_option("--devices", devices, "Devices, each with a connection of its own")->capture_default_str();
    app.add_option("--networks", networks,
                   "Networks of the devices; more than one needs 10.0.0.0/8 to be this machine's own (unshare -n, then "
                   "ip link set lo up and ip route add local 10.0.0.0/8 dev lo)")
        ->capture_default_str();
    app.add_option("--seconds", seconds, "How long the devices send")->capture_default_str();
    app.add_option("--wrk", wrk, "Measure instead with wrk(1) at these counts of connections, from loopback");
    CLI11_PARSE(app, argc, argv);

    const std::vector<std::string> lifted{"--requests-a-second", "1000000", "--entries-a-second", "1000000"};
    try
    {
        if (wrk.empty())
            MeasureDevices(program, lifted, devices, networks, std::chrono::seconds(seconds));
        for (const int connections : wrk)
            MeasureWrk(program, lifted, connections, std::chrono::seconds(seconds));
        return EXIT_SUCCESS;
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "%s\n", error.what());
        return EXIT_FAILURE;
    }
}
