// Measures how long another player waits for the game server while a crowd holds idle connections, silent push
// subscriptions, answers that it never reads or a stream of legal batches. The server runs as a program of its own, so
// that the crowd's connections count against nothing of its; any build of it can be measured.

#include "ServerUnderTest.h"
#include "server/HttpListener.h"

#include <CLI/CLI.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tillwave::measure
{
namespace
{

using namespace std::chrono_literals;

tcp::endpoint Loopback(int port)
{
    return {asio::ip::make_address("127.0.0.1"), static_cast<std::uint16_t>(port)};
}

/// Connections that a crowd holds open and silent, each made again as soon as the server closes it.
class Crowd
{
public:
    virtual ~Crowd() = default;

    /// Opens them all, then keeps them on a thread of its own until destroyed.
    void Hold(int count)
    {
        for (int index = 0; index < count; ++index)
            Open(index);
        Settle();
        thread = std::thread([this] {
            while (!isDone)
            {
                std::vector<pollfd> polled;
                for (int fd : Held())
                    polled.push_back({.fd = fd, .events = POLLRDHUP});
                poll(polled.data(), polled.size(), 100);
                for (std::size_t index = 0; index < polled.size() && !isDone; ++index)
                    if (polled[index].revents != 0)
                    {
                        ++Reopened;
                        Open(static_cast<int>(index));
                    }
                Settle();
            }
        });
    }

    void Stop()
    {
        isDone = true;
        if (thread.joinable())
            thread.join();
    }

    std::atomic<int> Reopened = 0;

protected:
    /// Opens the one of that index again, in place of any it had.
    virtual void Open(int index) = 0;
    virtual void Settle() {}
    /// The descriptor of each, -1 for one that is not open.
    virtual std::vector<int> Held() = 0;

    std::atomic<bool> isDone = false;
    std::thread thread;
};

/// Plain connections that send the start of a request and nothing more, from addresses that `from` names.
class IdleCrowd : public Crowd
{
public:
    IdleCrowd(int port, std::function<std::string(int)> from) : port(port), from(std::move(from)) {}

    ~IdleCrowd() override
    {
        Stop();
        for (int fd : fds)
            close(fd);
    }

protected:
    void Open(int index) override
    {
        if (static_cast<std::size_t>(index) >= fds.size())
            fds.resize(index + 1, -1);
        if (fds[index] >= 0)
            close(fds[index]);
        const int fd = fds[index] = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{.sin_family = AF_INET};
        inet_pton(AF_INET, from(index).c_str(), &address.sin_addr);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        const tcp::endpoint server = Loopback(port);
        if (connect(fd, server.data(), server.size()) == 0)
            send(fd, "POST /a", 7, MSG_NOSIGNAL);
    }

    std::vector<int> Held() override { return fds; }

private:
    const int port;
    const std::function<std::string(int)> from;
    std::vector<int> fds;
};

/// Plain connections that send a signed request and then either never read its answer, or read it and send the next,
/// from addresses that `from` names. Those that never read are made anew every few seconds, since a connection that
/// the server cuts with its answer unread shows nothing at this end.
class RequestCrowd : public Crowd
{
public:
    RequestCrowd(int port, std::function<std::string(int)> from, std::string request, bool isReading)
        : port(port), from(std::move(from)), request(std::move(request)), isReading(isReading)
    {
    }

    ~RequestCrowd() override
    {
        Stop();
        for (const Connection& one : held)
            if (one.Fd >= 0)
                close(one.Fd);
    }

    std::atomic<int> Answered = 0;

protected:
    struct Connection
    {
        int Fd = -1;
        std::chrono::steady_clock::time_point Opened;
        std::string Read;
    };

    void Open(int index) override
    {
        if (static_cast<std::size_t>(index) >= held.size())
            held.resize(index + 1);
        Connection& one = held[index];
        if (one.Fd >= 0)
            close(one.Fd);
        one = {.Fd = socket(AF_INET, SOCK_STREAM, 0), .Opened = std::chrono::steady_clock::now()};
        // A small window, so that an answer unread soon fills what the sockets hold.
        const int window = 4096;
        setsockopt(one.Fd, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
        sockaddr_in address{.sin_family = AF_INET};
        inet_pton(AF_INET, from(index).c_str(), &address.sin_addr);
        bind(one.Fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        const tcp::endpoint server = Loopback(port);
        if (connect(one.Fd, server.data(), server.size()) == 0)
            send(one.Fd, request.data(), request.size(), MSG_NOSIGNAL);
    }

    void Settle() override
    {
        const auto now = std::chrono::steady_clock::now();
        for (std::size_t index = 0; index < held.size(); ++index)
        {
            Connection& one = held[index];
            if (!isReading)
            {
                if (now - one.Opened > RENEW_AFTER)
                    Open(static_cast<int>(index));
                continue;
            }
            char bytes[64 << 10];
            for (ssize_t read; (read = recv(one.Fd, bytes, sizeof bytes, MSG_DONTWAIT)) > 0;)
                one.Read.append(bytes, static_cast<std::size_t>(read));
            const std::size_t head = one.Read.find("\r\n\r\n");
            const std::size_t length = one.Read.find("Content-Length: ");
            if (head == std::string::npos || length == std::string::npos ||
                one.Read.size() < head + 4 + std::stoul(one.Read.substr(length + 16)))
                continue;
            ++Answered;
            one.Read.clear();
            send(one.Fd, request.data(), request.size(), MSG_NOSIGNAL);
        }
    }

    std::vector<int> Held() override
    {
        std::vector<int> fds;
        for (const auto& one : held)
            fds.push_back(one.Fd);
        return fds;
    }

private:
    static constexpr auto RENEW_AFTER = 3s;

    const int port;
    const std::function<std::string(int)> from;
    const std::string request;
    const bool isReading;
    std::vector<Connection> held;
};

/// Secure web sockets from 127.0.0.2 that subscribe to one channel and then never read, so never answer a ping.
class SilentSubscribers : public Crowd
{
public:
    SilentSubscribers(const Server& server, std::string channel) : port(server.Port), target(std::move(channel))
    {
        target = "/push/msub?id=" + target;
        tls.load_verify_file(server.CaFile);
        tls.set_verify_mode(asio::ssl::verify_peer);
    }

    ~SilentSubscribers() override { Stop(); }

protected:
    using Socket = beast::websocket::stream<TlsStream>;

    void Open(int index) override
    {
        if (static_cast<std::size_t>(index) >= sockets.size())
            sockets.resize(index + 1);
        Socket* socket = (sockets[index] = std::make_unique<Socket>(io, tls)).get();
        asio::co_spawn(
            io,
            [socket, this]() -> asio::awaitable<void> {
                beast::tcp_stream& lowest = beast::get_lowest_layer(*socket);
                lowest.expires_after(10s);
                lowest.socket().open(tcp::v4());
                lowest.socket().bind({asio::ip::make_address("127.0.0.2"), 0});
                co_await lowest.async_connect(Loopback(port), asio::use_awaitable);
                co_await socket->next_layer().async_handshake(asio::ssl::stream_base::client, asio::use_awaitable);
                co_await socket->async_handshake("127.0.0.1", target, asio::use_awaitable);
                lowest.expires_never();
            },
            asio::detached);
    }

    /// Finishes the handshakes under way.
    void Settle() override
    {
        io.restart();
        io.run();
    }

    std::vector<int> Held() override
    {
        std::vector<int> fds;
        for (const auto& socket : sockets)
            fds.push_back(socket && beast::get_lowest_layer(*socket).socket().is_open()
                              ? beast::get_lowest_layer(*socket).socket().native_handle()
                              : -1);
        return fds;
    }

private:
    const int port;
    std::string target;
    asio::io_context io;
    asio::ssl::context tls{asio::ssl::context::tls_client};
    std::vector<std::unique_ptr<Socket>> sockets;
};

/// Asks for a new account every quarter of a second, and prints how long each answer took.
void Measure(const std::string& what, const Server& server, Crowd* crowd, int requests, const std::string& from = {})
{
    Player player(server, from);
    const Waits waits = WaitForAccounts(
        player, [&](int asked) { return asked < requests; }, false);
    fmt::print("{}: {} of {} answered within {} s, median {:.1f} ms, slowest {:.1f} ms; the server holds {:.0f} MB",
               what, waits.Seconds.size(), waits.Asked, ANSWER_LIMIT.count(), waits.MedianMs(), waits.SlowestMs(),
               server.Resident());
    if (crowd)
        fmt::print(", and closed {} of the crowd's connections", crowd->Reopened.load());
    fmt::print("\n");
    std::fflush(stdout);
}

std::string ChannelOf(const Server& server, const Json& account)
{
    Json command = account;
    command["action"] = "info_server";
    const Json settings = Player(server).Ask("api.php", command).value().first;
    return settings.at("user").at("channels").at("user").at("name");
}

/// The game's own push subscription, which reads whatever comes and so answers every ping.
class Subscription
{
public:
    Subscription(const Server& server, const std::string& channel)
    {
        tls.load_verify_file(server.CaFile);
        tls.set_verify_mode(asio::ssl::verify_peer);
        beast::get_lowest_layer(socket).connect(Loopback(server.Port));
        socket.next_layer().handshake(asio::ssl::stream_base::client);
        socket.handshake("127.0.0.1", "/push/msub?id=" + channel);
        thread = std::thread([this] {
            beast::flat_buffer buffer;
            error_code error;
            while (!error)
                socket.read(buffer, error);
            IsClosed = true;
        });
    }

    ~Subscription()
    {
        beast::get_lowest_layer(socket).socket().shutdown(tcp::socket::shutdown_both);
        thread.join();
    }

    std::atomic<bool> IsClosed = false;

private:
    using error_code = boost::system::error_code;

    asio::io_context io;
    asio::ssl::context tls{asio::ssl::context::tls_client};
    beast::websocket::stream<TlsStream> socket{io, tls};
    std::thread thread;
};

/// Secure connections from many networks, one each, that send a signed request, read its answer and send the next a
/// period later, each from its own address: what many networks within their rates ask of the server together.
class NetworkCrowd
{
public:
    /// Of each sender, the address it sends from and the bodies it sends in turn; each request on a new connection if
    /// `isAnew`.
    NetworkCrowd(const Server& server, const std::vector<std::pair<std::string, std::vector<std::string>>>& senders,
                 std::chrono::milliseconds period, bool isAnew = false)
        : server(server.Endpoint()), authority(server.Authority()), period(period), isAnew(isAnew)
    {
        tls.load_verify_file(server.CaFile);
        tls.set_verify_mode(asio::ssl::verify_peer);
        for (std::size_t index = 0; index < senders.size(); ++index)
            asio::co_spawn(io, Send(senders[index].first, senders[index].second, period * index / senders.size()),
                           asio::detached);
        thread = std::thread([this] { io.run(); });
    }

    ~NetworkCrowd()
    {
        work.reset();
        io.stop();
        thread.join();
    }

    void Print() const
    {
        fmt::print("  the crowd was answered {} times, turned away {} times, failed {} times\n", Answered.load(),
                   TurnedAway.load(), Failed.load());
    }

    std::atomic<int> Answered = 0;
    std::atomic<int> TurnedAway = 0;
    /// Senders that have had an answer to each of their bodies.
    std::atomic<int> Settled = 0;
    std::atomic<int> Failed = 0;

private:
    asio::awaitable<void> Send(std::string from, std::vector<std::string> bodies,
                               std::chrono::steady_clock::duration delay)
    {
        std::size_t next = 0;
        asio::steady_timer timer(io);
        timer.expires_after(delay);
        co_await timer.async_wait(asio::use_awaitable);
        for (;;)
        {
            auto start = std::chrono::steady_clock::now();
            bool isKept = true;
            try
            {
                TlsStream stream(io, tls);
                co_await Connect(stream, server, from, 10s);
                beast::tcp_stream& lowest = beast::get_lowest_layer(stream);
                while (isKept)
                {
                    http::request<http::string_body> request(http::verb::post, "/api.php", 11);
                    request.set(http::field::host, authority);
                    request.body() = bodies[next++ % bodies.size()];
                    request.prepare_payload();
                    lowest.expires_after(10s);
                    co_await http::async_write(stream, request, asio::use_awaitable);
                    beast::flat_buffer buffer;
                    http::response_parser<http::string_body> parser;
                    parser.body_limit(64 << 20);
                    co_await http::async_read(stream, buffer, parser, asio::use_awaitable);
                    ++(parser.get().result_int() == 200 ? Answered : TurnedAway);
                    if (next == bodies.size())
                        ++Settled;
                    if (!isAnew && parser.get().keep_alive())
                    {
                        timer.expires_at(start + period);
                        co_await timer.async_wait(asio::use_awaitable);
                        start = std::chrono::steady_clock::now();
                    }
                    else
                        isKept = false;
                }
            }
            catch (const std::exception&)
            {
                ++Failed;
                isKept = true;
            }
            // After a failure, or a connection that the server closed, a second; a new connection of its own in turn.
            timer.expires_at(isAnew && !isKept ? start + period : std::chrono::steady_clock::now() + 1s);
            co_await timer.async_wait(asio::use_awaitable);
        }
    }

    const tcp::endpoint server;
    const std::string authority;
    const std::chrono::milliseconds period;
    const bool isAnew;
    asio::ssl::context tls{asio::ssl::context::tls_client};
    asio::io_context io;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work{io.get_executor()};
    std::thread thread;
};

/// 10.0.0.0/8 is this machine's own (inside a network namespace of the measure's own), the server listens on 10.0.0.1
/// and each network of the crowd, and the player, are a /24 of it: the crowd's from 10.1.0.0 on.
std::string CrowdAddress(int network)
{
    return fmt::format("10.{}.{}.1", 1 + network / 256, network % 256);
}

constexpr const char* PLAYER_NETWORK_ADDRESS = "10.250.0.1";

/// Each network sends a batch of that many `info_server`, or with `isAnew` each on a new connection.
void MeasureNetworks(const std::filesystem::path& program, rlim_t openFiles, int requests, int networks,
                     std::chrono::milliseconds period, int batch, bool isAnew)
{
    const Server server(program, {.Host = "10.0.0.1", .OpenFiles = openFiles});
    std::vector<std::pair<std::string, std::vector<std::string>>> senders;
    for (int network = 0; network < networks; ++network)
    {
        const Json account = AccountOf(server, CrowdAddress(network));
        senders.push_back(
            {CrowdAddress(network), {SignedBatch(account, std::vector<Json>(batch, Json{{"action", "info_server"}}))}});
    }
    {
        NetworkCrowd crowd(server, senders, period, isAnew);
        std::this_thread::sleep_for(period + 2s);
        Measure(fmt::format("{} networks, each sending a batch of {} info_server every {} ms{}", networks, batch,
                            period.count(), isAnew ? ", each on a new connection" : ""),
                server, nullptr, requests, PLAYER_NETWORK_ADDRESS);
        crowd.Print();
    }
    fmt::print("  the server's memory at the peak {:.0f} MB\n", server.Resident("VmHWM:"));
    std::fflush(stdout);
}

/// Each network sends back to back, on its one connection, a signed `load_profile` and then a batch of 100
/// `info_server`, over and over. The crowd runs in a process of its own, so that the player is timed apart from it:
/// from 2 s after the crowd begins the player asks from `early`, of another network or of the crowd's; once every
/// network's batch has been answered once, from another network and then from the crowd's first.
void MeasureCheapBeforeBatches(const std::filesystem::path& program, rlim_t openFiles, int requests, int networks,
                               const std::string& early)
{
    const Server server(program, {.Host = "10.0.0.1", .OpenFiles = openFiles});
    std::vector<std::pair<std::string, std::vector<std::string>>> senders;
    for (int network = 0; network < networks; ++network)
    {
        const Json account = AccountOf(server, CrowdAddress(network));
        Json load = account;
        load["action"] = "load_profile";
        senders.push_back(
            {CrowdAddress(network),
             {Signed(load.dump()), SignedBatch(account, std::vector<Json>(100, Json{{"action", "info_server"}}))}});
    }
    int toCrowd[2];
    int fromCrowd[2];
    if (pipe(toCrowd) != 0 || pipe(fromCrowd) != 0)
        throw std::runtime_error("No pipe to the crowd");
    std::fflush(stdout);
    const auto began = std::chrono::steady_clock::now();
    const pid_t crowd = fork();
    if (crowd < 0)
        throw std::runtime_error("No process for the crowd");
    if (crowd == 0)
    {
        // It says when each of its networks has had its batch answered once, and goes on until the player is done,
        // which closes the pipe; the server is the parent's to stop.
        close(toCrowd[1]);
        close(fromCrowd[0]);
        {
            const NetworkCrowd sending(server, senders, 0ms);
            while (sending.Settled < networks)
                std::this_thread::sleep_for(10ms);
            const char settled = 1;
            if (write(fromCrowd[1], &settled, 1) != 1)
                std::_Exit(EXIT_FAILURE);
            char end = 0;
            while (read(toCrowd[0], &end, 1) > 0)
                ;
            sending.Print();
        }
        std::fflush(stdout);
        std::_Exit(EXIT_SUCCESS);
    }
    close(toCrowd[0]);
    close(fromCrowd[1]);
    std::this_thread::sleep_for(2s);
    const std::string what = fmt::format(
        "{} networks, each sending a signed load_profile and a batch of 100 info_server back to back", networks);
    Measure(fmt::format("{}, from 2 s after they begin, the player of {}", what,
                        early == PLAYER_NETWORK_ADDRESS ? "another network" : early),
            server, nullptr, requests, early);
    char settled = 0;
    if (read(fromCrowd[0], &settled, 1) != 1)
        throw std::runtime_error("The crowd ended");
    fmt::print("  each network's batch had been answered once {:.1f} s after they began\n",
               std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    Measure(what + ", from then on, the player of another network", server, nullptr, requests, PLAYER_NETWORK_ADDRESS);
    Measure(what + ", the player of the crowd's first network", server, nullptr, requests, "10.1.0.2");
    close(toCrowd[1]);
    waitpid(crowd, nullptr, 0);
    fmt::print("  the server's memory at the peak {:.0f} MB\n", server.Resident("VmHWM:"));
    std::fflush(stdout);
}

/// While the crowd sends requests: the player's times as `Measure` gives them, whether the player's subscription
/// stays, the server's peak memory, and its memory a few seconds after the crowd has gone.
void MeasureFlood(const std::string& what, const std::filesystem::path& program, rlim_t openFiles, int requests,
                  int connections, const std::function<std::string(int)>& from, const std::vector<Json>& commands,
                  bool isReading)
{
    const Server server(program, {.OpenFiles = openFiles});
    const Json account = AccountOf(server);
    const Subscription subscription(server, ChannelOf(server, account));
    {
        RequestCrowd crowd(server.Port, from, ApiRequest(server, SignedBatch(account, commands)), isReading);
        crowd.Hold(connections);
        std::this_thread::sleep_for(2s);
        Measure(what, server, &crowd, requests);
        if (isReading)
            fmt::print("  the crowd was answered {} times\n", crowd.Answered.load());
    }
    const double peak = server.Resident("VmHWM:");
    std::this_thread::sleep_for(3s);
    fmt::print("  the player's subscription {}; the server's memory at the peak {:.0f} MB, 3 s after {:.0f} MB\n",
               subscription.IsClosed ? "was closed" : "stayed", peak, server.Resident());
    std::fflush(stdout);
}

}
}

int main(int argc, char** argv)
{
    using namespace tillwave;
    using namespace tillwave::measure;
    std::filesystem::path program = ServerBeside(argv[0]);
    int idle = 1100;
    int subscriptions = 1000;
    int requests = 20;
    rlim_t openFiles = 1024;
    std::vector<std::string> only;

    CLI::App app("Measures how the game server answers a player while a crowd holds connections");
    app.add_option("--server", program, "The server program to measure")->capture_default_str();
    app.add_option("--idle", idle, "Idle connections of the crowd")->capture_default_str();
    app.add_option("--subscriptions", subscriptions, "Silent subscriptions of the crowd")->capture_default_str();
    app.add_option("--requests", requests, "Requests of the player in each case")->capture_default_str();
    app.add_option("--open-files", openFiles, "The server's limit of open files")->capture_default_str();
    int networks = 200;
    int period = 4350;
    int handshakePeriod = 1000;
    std::string earlyPlayer = PLAYER_NETWORK_ADDRESS;
    app.add_option("--only", only,
                   "Measure only these cases: idle, subscriptions, unread, unread-files, batches, and networks, "
                   "cheap-first and handshakes, which need 10.0.0.0/8 to be this machine's own (unshare -n, then ip "
                   "link set lo up and "
                   "ip route add local 10.0.0.0/8 dev lo)");
    app.add_option("--networks", networks, "Networks of the crowd in the cases of networks and handshakes")
        ->capture_default_str();
    app.add_option("--period", period, "Milliseconds between the batches of each of those networks")
        ->capture_default_str();
    app.add_option("--handshake-period", handshakePeriod,
                   "Milliseconds between the new connections of each network in the case of handshakes, each asking "
                   "one info_server")
        ->capture_default_str();
    app.add_option("--early-player", earlyPlayer,
                   "In the case of cheap-first, the player's address in the crowd's first seconds; the crowd's first "
                   "network is 10.1.0.0/24")
        ->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    std::fputs((server::RaiseOpenFilesLimit() + " for the crowd.\n").c_str(), stdout);
    const auto wanted = [&](const std::string& name) { return only.empty() || std::ranges::count(only, name) > 0; };
    const auto many = [](int index) { return fmt::format("127.2.0.{}", 1 + index % 64); };
    try
    {
        {
            const Server server(program, {.OpenFiles = openFiles});
            Measure("Alone", server, nullptr, requests);
        }
        if (wanted("networks"))
            MeasureNetworks(program, std::max<rlim_t>(openFiles, 8192), requests, networks,
                            std::chrono::milliseconds(period), 100, false);
        if (wanted("cheap-first"))
            MeasureCheapBeforeBatches(program, std::max<rlim_t>(openFiles, 8192), requests, networks, earlyPlayer);
        if (wanted("handshakes"))
            MeasureNetworks(program, std::max<rlim_t>(openFiles, 8192), requests, networks,
                            std::chrono::milliseconds(handshakePeriod), 1, true);
        if (std::ranges::all_of(only,
                                [](const std::string& name) {
                                    return name == "networks" || name == "cheap-first" || name == "handshakes";
                                }) &&
            !only.empty())
            return EXIT_SUCCESS;
        const std::vector<Json> infos(100, Json{{"action", "info_server"}});
        if (wanted("unread"))
            MeasureFlood("64 addresses of 64 connections that never read the answer to 100 info_server", program,
                         std::max<rlim_t>(openFiles, 8192), requests, 64 * 64, many, infos, false);
        if (wanted("unread-files"))
            MeasureFlood(
                fmt::format("14 addresses of 64 connections that never read the answer to 100 info_server, the "
                            "server at {} open files",
                            openFiles),
                program, openFiles, requests, 14 * 64,
                [](int index) { return fmt::format("127.2.0.{}", 1 + index % 14); }, infos, false);
        if (wanted("batches"))
        {
            std::vector<Json> uploads;
            for (int upload = 0; upload < 100; ++upload)
            {
                Json logs = Json::array();
                for (int entry = 0; entry < 10; ++entry)
                    logs.push_back(
                        {{"req", {{"action", "sell"}, {"seq", upload * 10 + entry}}}, {"res", Json::object()}});
                uploads.push_back({{"action", "fllogs2"}, {"logs", logs}});
            }
            MeasureFlood(
                "4 addresses of 60 connections sending legal batches of 100 uploads back to back", program, openFiles,
                requests, 4 * 60, [](int index) { return fmt::format("127.3.0.{}", 1 + index % 4); }, uploads, true);
        }
        if (!wanted("idle") && !wanted("subscriptions"))
            return EXIT_SUCCESS;
        if (wanted("idle"))
        {
            const Server server(program, {.OpenFiles = openFiles});
            IdleCrowd crowd(server.Port, [](int) { return "127.0.0.2"; });
            crowd.Hold(idle);
            Measure(fmt::format("{} idle connections from one address", idle), server, &crowd, requests);
        }
        if (wanted("idle"))
        {
            const Server server(program, {.OpenFiles = openFiles});
            IdleCrowd crowd(server.Port,
                            [](int index) { return fmt::format("127.1.{}.{}", index / 200, 1 + index % 200); });
            crowd.Hold(idle);
            Measure(fmt::format("{} idle connections from as many addresses", idle), server, &crowd, requests);
        }
        if (wanted("subscriptions"))
        {
            const Server server(program, {.OpenFiles = openFiles});
            SilentSubscribers crowd(server, ChannelOf(server, AccountOf(server)));
            crowd.Hold(subscriptions);
            Measure(fmt::format("{} silent subscriptions to one channel", subscriptions), server, &crowd, requests);
        }
        return EXIT_SUCCESS;
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "%s\n", error.what());
        return EXIT_FAILURE;
    }
}
