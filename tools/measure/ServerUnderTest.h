// What the measures of the game server share: the server as a process of its own, with a data folder of its own, and
// a player who asks it over secure connections, as the game does.
#pragma once

#include "engine/base/Json.h"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <sys/types.h>

namespace tillwave::measure
{

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

/// How long the player waits for an answer, from before it connects.
constexpr std::chrono::seconds ANSWER_LIMIT{3};

/// The text with the signature that the servers started here check at its head.
std::string Signed(const std::string& text);

/// The server program that the build puts beside this one.
std::filesystem::path ServerBeside(const std::filesystem::path& program);

/// A server program with a data folder of its own, listening on a free port of its address, stopped and its folder
/// removed when destroyed.
class Server
{
public:
    struct Options
    {
        std::string Host = "127.0.0.1";
        /// Its soft and hard limit of open files; none leaves it this process's.
        std::optional<rlim_t> OpenFiles;
        /// Passed on to it after its address and folder.
        std::vector<std::string> Arguments;
    };

    Server(const std::filesystem::path& program, Options options);
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
    ~Server();

    /// Stops it as a signal does, and says how it ended.
    std::string Stop();

    /// Megabytes, now or at the peak.
    double Resident(const char* field = "VmRSS:") const;

    tcp::endpoint Endpoint() const { return {asio::ip::make_address(Host), Port}; }
    /// Its address and port as a client names them in a request.
    std::string Authority() const;

    const std::string Host;
    const std::filesystem::path Folder;
    std::uint16_t Port = 0;
    std::string CaFile;

private:
    static inline int started = 0;
    pid_t pid = -1;
};

/// A plain HTTP request that posts the body to the game's API, written out whole.
std::string ApiRequest(const Server& server, const std::string& body);

/// The account's signed batch of these commands.
std::string SignedBatch(const Json& account, const std::vector<Json>& commands);

/// Connects the stream to the server from the address given, or from any when it is empty, and shakes hands, within
/// the limit; with a receive buffer of that many bytes when it is not 0.
asio::awaitable<void> Connect(TlsStream& stream, const tcp::endpoint& server, const std::string& from,
                              std::chrono::seconds limit, int receiveBuffer = 0);

/// A player on the address given, or on any, who makes a new secure connection for each request, as the game does
/// after a pause.
class Player
{
public:
    explicit Player(const Server& server, std::string from = {});

    /// The answer to the signed command and how long it took; none when it did not come within the limit.
    std::optional<std::pair<Json, double>> Ask(const std::string& file, const Json& command);

private:
    const tcp::endpoint server;
    const std::string authority;
    const std::string from;
    asio::io_context io;
    asio::ssl::context tls{asio::ssl::context::tls_client};
};

/// A new account's uid and auth key, made by a player on the address given.
Json AccountOf(const Server& server, const std::string& from = {});

/// How long the player waited for new accounts.
struct Waits
{
    int Asked = 0;
    /// Of the answers that came within the limit, shortest first.
    std::vector<double> Seconds;

    double MedianMs() const { return Seconds.empty() ? 0.0 : Seconds[Seconds.size() / 2] * 1000; }
    double SlowestMs() const { return Seconds.empty() ? 0.0 : Seconds.back() * 1000; }
};

/// Has the player ask for a new account every quarter of a second while `goesOn` holds for how many it has asked. A
/// refusal counts as an answer only where `isRefusalCounted`.
Waits WaitForAccounts(Player& player, const std::function<bool(int asked)>& goesOn, bool isRefusalCounted);

}
