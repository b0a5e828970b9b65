// A small HTTP server on threads of its own, one a core, which answers on a few workers, with web sockets that
// subscribe to named channels.
#pragma once

#include "server/Certificate.h"
#include "server/ConnectionLimits.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tillwave::server
{

struct HttpRequest
{
    std::string Method;
    std::string Path;
    std::map<std::string, std::string> Query;
    std::string Body;
    /// The server's name and port as the client knows them.
    std::string Host;
    bool IsSecure = false;
    /// The client's address.
    std::string Peer;
};

struct HttpReply
{
    enum class Delivery
    {
        Whole,
        /// The connection breaks in the middle of the answer.
        Cut,
        /// The connection stays open and silent until the client gives up.
        Never
    };

    int Status = 200;
    std::string Body;
    std::string ContentType = "application/json";
    Delivery How = Delivery::Whole;
};

/// The unescaped names and values of "a=1&b=2": a query, or the body of a form.
std::map<std::string, std::string> ParseQuery(std::string_view query);

/// Raises this process's soft limit of open files to its hard one, for a server that holds many connections, and says
/// what the limit is now.
std::string RaiseOpenFilesLimit();

class HttpListener
{
public:
    static constexpr const char* DEFAULT_TLS_GROUPS = "X25519:P-256";

    struct Options
    {
        std::string Address = "127.0.0.1";
        /// 0 takes a free one.
        int Port = 0;
        /// With a certificate the port speaks TLS, and plain HTTP only to peers on the same machine.
        std::optional<Certificate> Tls;
        /// The key exchanges that TLS offers, the one it would rather have first, as OpenSSL names them. A client that
        /// sends its share for one of these has it taken, whatever its place, so the default names only the cheap
        /// ones: every TLS 1.3 client can do one of them.
        std::string TlsGroups = DEFAULT_TLS_GROUPS;
        std::size_t MaxBodyBytes = 1 << 20;
        /// Counted from when a connection is taken, through its TLS and web-socket handshakes, to its end.
        ConnectionLimits Limits;

        /// Charges a request to its sender once its header has come, on its connection's thread, which makes every
        /// step of the connection, for several connections at once, before its body is read; its request has no body. A
        /// reply is sent before the body, which is then read and thrown away as a body is read, so that the connection
        /// may go on.
        std::function<std::optional<HttpReply>(const HttpRequest&)> Charge;
        /// How many requests one counts as in its turn for a worker, as a batch counts its commands, once its body has
        /// come: called on its connection's thread, like `Charge`, so it must look at little. Without it, one.
        std::function<std::size_t(const HttpRequest&)> Weigh;
        /// Called on one of the listener's workers, for several requests at once, while the listener goes on reading
        /// and writing for the others. An exception is answered with status 500.
        std::function<HttpReply(const HttpRequest&)> Answer;
        /// The channels that a secure web socket asks for; none refuses it. Called like `Answer`.
        std::function<std::vector<std::string>(const HttpRequest&)> Subscribe;
    };

    /// Listens from now until it is destroyed. Throws when the port cannot be had, or the groups are not known.
    explicit HttpListener(const Options& options);
    ~HttpListener();

    int Port() const;
    /// Ends in a slash.
    std::string Url() const;

    /// What the bodies being read hold now.
    std::size_t BodyBytes();

    // These three wait for the listener's threads.

    /// Sends the text to every web socket on the channel, and says how many there are.
    int Publish(const std::string& channel, const std::string& text);
    int Subscribers(const std::string& channel);
    /// Ends every web socket with the close code; without one the connections just break.
    void CloseSockets(std::optional<int> code = {});

private:
    class Loop;
    std::unique_ptr<Loop> loop;
};

}
