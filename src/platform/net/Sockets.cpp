/*
 * Moves web-socket and TCP connections forward on one asio context that is polled from the
 * engine's transfers phase. A connection is a chain of asynchronous steps; the handler of a step
 * holds a shared pointer to the connection and asks `GoesOn` before the next one starts. A client
 * that is destroyed shuts its connection or begins to close it, while handlers still pending keep
 * it alive. Web-socket events are queued for `DeliverEvents`, whereas TCP bytes are read and
 * written directly by the caller.
 */
#include "platform/net/Sockets.h"

#include "engine/Engine.h"
#include "platform/net/Url.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>

#include <deque>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace tillwave
{

namespace asio = boost::asio;
namespace beast = boost::beast;
using asio::ip::tcp;
using beast::error_code;

namespace
{

// For a web socket this spans the TCP connect and the TLS handshake together, then counts afresh
// for the web-socket handshake. The name lookup comes before it starts.
constexpr std::chrono::seconds CONNECT_TIMEOUT{15};
/// A silent web socket is pinged after half of this, and given up after all of it.
constexpr std::chrono::seconds IDLE_TIMEOUT{120};
constexpr std::size_t MAX_MESSAGE_BYTES = 4 << 20;
constexpr std::size_t MAX_READ_BYTES = 1 << 20;

}

// Shared by the loop and its clients. `Io` is declared last so that it is destroyed first:
// handlers left in it, and the connections they hold, go while the other members still exist.
struct SocketLoop::Core
{
    std::filesystem::path CaFile;
    int Connecting = 0;
    std::optional<asio::ssl::context> Trust;
    asio::io_context Io{1};

    // Builds the context at first use and keeps it until `SetCaFile` drops it. If the certificate
    // file cannot be loaded, the call throws and `Trust` stays empty, so the next call tries
    // again.
    asio::ssl::context& Tls()
    {
        if (Trust)
            return *Trust;

        asio::ssl::context context(asio::ssl::context::tls_client);
        context.set_verify_mode(asio::ssl::verify_peer);
        // The folder is searched on demand, whereas the system's bundle would be parsed whole, here and now.
        context.add_verify_path(X509_get_default_cert_dir());
        if (!CaFile.empty())
            context.load_verify_file(CaFile.string());
        return Trust.emplace(std::move(context));
    }
};

SocketLoop::SocketLoop() : core(std::make_shared<Core>())
{
    Engine::On(Phase::Transfers).Add(this, [this] {
        // A context that has run out of work counts as stopped, and without this `poll` would
        // return at once.
        core->Io.restart();
        core->Io.poll();
    });
}

SocketLoop::~SocketLoop() = default;

void SocketLoop::SetCaFile(std::filesystem::path file)
{
    core->CaFile = std::move(file);
    core->Trust.reset();
}

int SocketLoop::InFlight() const
{
    return core->Connecting;
}

bool SocketLoop::WaitUntilIdle(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    core->Io.restart();
    // `run_one_until` returns 0 at the deadline or when no work is left, which ends the loop.
    // Handlers of open sockets run here as well, but their events are only queued.
    while (core->Connecting > 0 && core->Io.run_one_until(deadline) > 0)
    {
    }
    return core->Connecting == 0;
}

/// What both kinds of connection share. A connection outlives its client until its last operation has ended.
class SocketLink
{
public:
    SocketState State() const { return state; }

protected:
    // Counts itself as connecting from birth; `Enter` takes that back once, on leaving the
    // Connecting state. With two sockets connecting, one opening makes 2 into 1, and its later
    // close leaves 1.
    explicit SocketLink(SocketLoop::Core& core) : core(core), resolver(core.Io) { ++core.Connecting; }

    void Enter(SocketState next)
    {
        if (state == SocketState::Connecting)
            --core.Connecting;
        state = next;
    }

    SocketLoop::Core& core;
    tcp::resolver resolver;

private:
    SocketState state = SocketState::Connecting;
};

class WebSocket::Connection : public SocketLink, public std::enable_shared_from_this<Connection>
{
public:
    const std::string Address;

    Connection(SocketLoop::Core& core, asio::ssl::context& tls, std::string address, Url url, Handlers handlers)
        : SocketLink(core), Address(std::move(address)), url(std::move(url)), handlers(std::move(handlers)),
          stream(core.Io, tls)
    {
    }

    void Start()
    {
        // Peer verification alone would accept a valid certificate of a different host; this ties
        // it to the name that was asked for.
        stream.next_layer().set_verify_callback(asio::ssl::host_name_verification(url.Host));
        SSL_set_tlsext_host_name(stream.next_layer().native_handle(), url.Host.c_str());
        stream.read_message_max(MAX_MESSAGE_BYTES);
        resolver.async_resolve(url.Host, Port(), [self = shared_from_this()](error_code error, const auto& found) {
            if (self->GoesOn(error))
                self->Connect(found);
        });
    }

    // The flag comes first, so that steps still pending stop in `GoesOn` and queue nothing. An
    // open socket starts the closing handshake and shuts when that operation ends, with or without
    // an error; a connecting one shuts right away.
    void Abandon()
    {
        abandoned = true;
        if (State() == SocketState::Open)
        {
            Enter(SocketState::Closing);
            stream.async_close(CLOSE_NORMAL, [self = shared_from_this()](error_code) { self->Shut(); });
        }
        else if (State() == SocketState::Connecting)
            Shut();
    }

    void Deliver()
    {
        while (!abandoned && !events.empty())
        {
            // Taken out of the queue before it runs, as the handler may destroy the socket or ask
            // for delivery again. Destroying it sets `abandoned`, and the remaining events are
            // dropped.
            const std::function<void()> event = std::move(events.front());
            events.pop_front();
            event();
        }
    }

private:
    std::string Port() const { return std::to_string(url.Port != 0 ? url.Port : 443); }

    void Connect(const tcp::resolver::results_type& found)
    {
        beast::tcp_stream& socket = beast::get_lowest_layer(stream);
        socket.expires_after(CONNECT_TIMEOUT);
        socket.async_connect(found, [self = shared_from_this()](error_code error, const tcp::endpoint&) {
            if (self->GoesOn(error))
                self->Secure();
        });
    }

    void Secure()
    {
        error_code ignored;
        beast::get_lowest_layer(stream).socket().set_option(tcp::no_delay(true), ignored);
        stream.next_layer().async_handshake(asio::ssl::stream_base::client,
                                            [self = shared_from_this()](error_code error) {
                                                if (self->GoesOn(error))
                                                    self->Upgrade();
                                            });
    }

    void Upgrade()
    {
        // The web-socket stream brings its own time-outs; the deadline left from `Connect` would
        // otherwise cut the connection after 15 seconds.
        beast::get_lowest_layer(stream).expires_never();
        stream.set_option(beast::websocket::stream_base::timeout{CONNECT_TIMEOUT, IDLE_TIMEOUT, true});
        stream.async_handshake(url.Host + ":" + Port(), url.Target, [self = shared_from_this()](error_code error) {
            if (!self->GoesOn(error))
                return;
            self->Enter(SocketState::Open);
            self->Queue(self->handlers.Opened);
            self->Read();
        });
    }

    void Read()
    {
        stream.async_read(buffer, [self = shared_from_this()](error_code error, std::size_t) {
            if (!self->GoesOn(error))
                return;
            self->Queue(self->handlers.Received, beast::buffers_to_string(self->buffer.data()));
            self->buffer.clear();
            self->Read();
        });
    }

    // Decides whether the next step may start. A failed connect queues `Failed` and then `Closed`
    // with 1006; a peer that closed with code 1001 gives just `Closed` with 1001. Queued events
    // can still be delivered after the shut.
    bool GoesOn(error_code error)
    {
        if (abandoned)
            return false;
        if (!error)
            return true;

        // Once the peer has given its close code, how its end of the TLS session goes down is of no interest.
        const int code = stream.reason().code;
        if (code == beast::websocket::close_code::none)
            Queue(handlers.Failed, error.message());
        Queue(handlers.Closed, code == beast::websocket::close_code::none ? CLOSE_ABNORMAL : code);
        Shut();
        return false;
    }

    void Shut()
    {
        Enter(SocketState::Closed);
        resolver.cancel();
        beast::get_lowest_layer(stream).close();
    }

    template <class Handler, class... Arguments>
    void Queue(const Handler& handler, Arguments... arguments)
    {
        // Arguments are copied into the event, while the handler is only referenced, which holds
        // because `handlers` and `events` belong to the same connection.
        if (handler)
            events.emplace_back([&handler, arguments...] { handler(arguments...); });
    }

    const Url url;
    const Handlers handlers;
    // The `false` leaves out support for compressed messages (permessage-deflate).
    beast::websocket::stream<beast::ssl_stream<beast::tcp_stream>, false> stream;
    beast::flat_buffer buffer;
    std::deque<std::function<void()>> events;
    bool abandoned = false;
};

WebSocket::WebSocket(std::string address, Handlers handlers) : core(Process::Get<SocketLoop>().core)
{
    std::optional<Url> url = Url::Parse(address);
    if (!url || url->Scheme != "wss")
        throw std::invalid_argument("Not a secure web-socket address: " + address);

    connection =
        std::make_shared<Connection>(*core, core->Tls(), std::move(address), std::move(*url), std::move(handlers));
    connection->Start();
}

WebSocket::~WebSocket()
{
    connection->Abandon();
}

const std::string& WebSocket::Address() const
{
    return connection->Address;
}

SocketState WebSocket::State() const
{
    return connection->State();
}

void WebSocket::DeliverEvents()
{
    // A handler may destroy this socket.
    const std::shared_ptr<Connection> kept = connection;
    kept->Deliver();
}

class TcpClient::Connection : public SocketLink, public std::enable_shared_from_this<Connection>
{
public:
    explicit Connection(SocketLoop::Core& core) : SocketLink(core), stream(core.Io) {}

    tcp::socket& Socket() { return stream.socket(); }

    void Start(const std::string& host, int port)
    {
        resolver.async_resolve(host, std::to_string(port),
                               [self = shared_from_this()](error_code error, const auto& found) {
                                   if (self->GoesOn(error))
                                       self->Connect(found);
                               });
    }

    void Shut()
    {
        Enter(SocketState::Closed);
        resolver.cancel();
        stream.close();
    }

private:
    void Connect(const tcp::resolver::results_type& found)
    {
        stream.expires_after(CONNECT_TIMEOUT);
        stream.async_connect(found, [self = shared_from_this()](error_code error, const tcp::endpoint&) {
            // Makes the later peek, read and write return would_block instead of waiting. A
            // failure here lands in `error` and closes the connection like a failed connect.
            if (!error)
                self->Socket().non_blocking(true, error);
            if (self->GoesOn(error))
                self->Enter(SocketState::Open);
        });
    }

    // The state counts as well as the error, because a client destroyed meanwhile has already set
    // it to Closed even if the operation itself succeeded.
    bool GoesOn(error_code error)
    {
        if (error)
            Shut();
        return State() == SocketState::Connecting;
    }

    beast::tcp_stream stream;
};

TcpClient::TcpClient(const std::string& host, int port)
    : core(Process::Get<SocketLoop>().core), connection(std::make_shared<Connection>(*core))
{
    connection->Start(host, port);
}

TcpClient::~TcpClient()
{
    connection->Shut();
}

SocketState TcpClient::State() const
{
    return connection->State();
}

bool TcpClient::IsAlive()
{
    if (State() != SocketState::Open)
        return false;

    // Peeking leaves the byte for `Read`. A quiet connection gives would_block, which counts as
    // alive; one closed by the peer gives end of file.
    char byte = 0;
    error_code error;
    connection->Socket().receive(asio::buffer(&byte, 1), tcp::socket::message_peek, error);
    return !error || error == asio::error::would_block;
}

std::string TcpClient::Read()
{
    if (State() != SocketState::Open)
        return {};

    error_code error;
    // At most 1 MiB per call, so 3 MiB waiting take three calls. Nothing waiting gives an empty
    // string, just as a socket that is not open does.
    std::string bytes(std::min(connection->Socket().available(error), MAX_READ_BYTES), '\0');
    if (!bytes.empty())
        bytes.resize(connection->Socket().read_some(asio::buffer(bytes), error));
    return bytes;
}

bool TcpClient::Write(std::string_view bytes)
{
    error_code error;
    const std::size_t written = connection->Socket().write_some(asio::buffer(bytes), error);
    if (error && error != asio::error::would_block)
        throw std::system_error(error);
    return written == bytes.size();
}

}
