#include "server/HttpListener.h"

#include "engine/base/Encoding.h"
#include "engine/base/Strings.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <fmt/core.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <future>
#include <stdexcept>
#include <thread>
#include <type_traits>

namespace tillwave::server
{

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;
using beast::error_code;

namespace
{

using TlsStream = beast::ssl_stream<beast::tcp_stream>;
using Message = http::request<http::string_body>;

/// For one request to arrive or one answer to leave; also how long an idle connection is kept.
constexpr std::chrono::seconds TRANSFER_TIMEOUT{60};
constexpr std::chrono::milliseconds ACCEPT_PAUSE{100};
constexpr std::size_t MAX_SUBSCRIBER_MESSAGE_BYTES = 4096;
constexpr std::size_t MAX_UNSENT_PUSHES = 256;
/// The threads that answer requests, so that one request that takes long holds up no other.
constexpr std::size_t ANSWERING_THREADS = 4;

std::string Unescape(std::string_view text)
{
    return UrlUnescape(Strings::ReplaceAll(std::string(text), "+", " "));
}

/// Removes and returns the text before the first separator, and drops the separator.
std::string_view TakeUntil(std::string_view& text, char separator)
{
    const std::string_view head = text.substr(0, text.find(separator));
    text.remove_prefix(std::min(text.size(), head.size() + 1));
    return head;
}

/// For whoever watches the server. A line that cannot be written, as on a full disk, is dropped: the server goes on.
void Complain(const std::exception& error) noexcept
{
    std::fprintf(stderr, "[HttpListener] %s\n", error.what());
}

/// Takes the message's body.
HttpRequest ToRequest(Message& message, bool isSecure, std::string peer)
{
    std::string_view target(message.target().data(), message.target().size());
    const std::string_view path = TakeUntil(target, '?');
    return {.Method = std::string(message.method_string()),
            .Path = std::string(path),
            .Query = ParseQuery(target),
            .Body = std::move(message.body()),
            .Host = std::string(message[http::field::host]),
            .IsSecure = isSecure,
            .Peer = std::move(peer)};
}

class Subscriber : public std::enable_shared_from_this<Subscriber>
{
public:
    Subscriber(TlsStream secured, std::vector<std::string> channels)
        : stream(std::move(secured)), channels(std::move(channels))
    {
    }

    void Accept(const Message& upgrade)
    {
        beast::get_lowest_layer(stream).expires_never();
        stream.set_option(beast::websocket::stream_base::timeout::suggested(beast::role_type::server));
        stream.read_message_max(MAX_SUBSCRIBER_MESSAGE_BYTES);
        stream.async_accept(upgrade, [self = shared_from_this()](error_code error) {
            if (error)
                return;
            self->open = true;
            self->Read();
        });
    }

    bool Hears(const std::string& channel) const { return open && std::ranges::count(channels, channel) > 0; }

    void Send(const std::string& text)
    {
        if (unsent.size() >= MAX_UNSENT_PUSHES)
            return Close({});
        unsent.push_back(text);
        if (unsent.size() == 1)
            Write();
    }

    void Close(std::optional<int> code)
    {
        if (std::exchange(open, false) && code)
            stream.async_close(static_cast<std::uint16_t>(*code), [self = shared_from_this()](error_code) {});
        else
            beast::get_lowest_layer(stream).close();
    }

private:
    /// Subscribers have nothing to say, but only a pending read answers their pings and notices their leaving.
    void Read()
    {
        buffer.clear();
        stream.async_read(buffer, [self = shared_from_this()](error_code error, std::size_t) {
            if (error)
                self->open = false;
            else
                self->Read();
        });
    }

    void Write()
    {
        stream.async_write(asio::buffer(unsent.front()), [self = shared_from_this()](error_code error, std::size_t) {
            self->unsent.pop_front();
            if (!error && !self->unsent.empty())
                self->Write();
        });
    }

    beast::websocket::stream<TlsStream, false> stream;
    const std::vector<std::string> channels;
    beast::flat_buffer buffer;
    std::deque<std::string> unsent;
    bool open = false;
};

/// What every connection of one listener shares.
struct Site
{
    HttpListener::Options Options;
    /// Touched on the listener's thread only.
    std::vector<std::weak_ptr<Subscriber>> Subscribers;
};

template <class Stream>
class Session : public std::enable_shared_from_this<Session<Stream>>
{
public:
    Session(Site& site, asio::thread_pool& workers, Stream stream, beast::flat_buffer buffer)
        : site(site), workers(workers), stream(std::move(stream)), buffer(std::move(buffer))
    {
    }

    void Start()
    {
        // The default argument is for Beast 1.81, which checks this handler against the wrong signature.
        if constexpr (IS_SECURE)
            stream.async_handshake(asio::ssl::stream_base::server, buffer.data(),
                                   [self = this->shared_from_this()](error_code error, std::size_t used = 0) {
                                       self->buffer.consume(used);
                                       if (!error)
                                           self->Read();
                                   });
        else
            Read();
    }

private:
    static constexpr bool IS_SECURE = std::is_same_v<Stream, TlsStream>;

    void Read()
    {
        parser.emplace();
        parser->body_limit(site.Options.MaxBodyBytes);
        beast::get_lowest_layer(stream).expires_after(TRANSFER_TIMEOUT);
        http::async_read(stream, buffer, *parser,
                         [self = this->shared_from_this()](error_code error, std::size_t) { self->OnRead(error); });
    }

    void OnRead(error_code error)
    {
        if (error == http::error::body_limit)
            return Write({.Status = 413, .Body = R"({"error":"Request too large"})"}, false);
        if (error)
            return;

        Message message = parser->release();
        error_code unknown;
        const tcp::endpoint peer = beast::get_lowest_layer(stream).socket().remote_endpoint(unknown);
        HttpRequest request = ToRequest(message, IS_SECURE, peer.address().to_string());
        asio::post(workers, [self = this->shared_from_this(), message = std::move(message),
                             request = std::move(request)]() mutable { self->Answer(std::move(message), request); });
    }

    /// On a worker; what the connection does next goes back to the listener's thread.
    void Answer(Message message, const HttpRequest& request)
    {
        const auto next = [this](auto step) { asio::post(stream.get_executor(), std::move(step)); };
        if (beast::websocket::is_upgrade(message))
        {
            std::vector<std::string> channels = Channels(request);
            return next([self = this->shared_from_this(), message = std::move(message),
                         channels = std::move(channels)]() mutable { self->Upgrade(message, std::move(channels)); });
        }
        next([self = this->shared_from_this(), reply = Reply(request), keepAlive = message.keep_alive()]() mutable {
            self->Write(std::move(reply), keepAlive);
        });
    }

    HttpReply Reply(const HttpRequest& request)
    {
        try
        {
            return site.Options.Answer(request);
        }
        catch (const std::exception& error)
        {
            Complain(error);
            return {.Status = 500, .Body = R"({"error":"Internal error"})"};
        }
    }

    /// None refuses the socket.
    std::vector<std::string> Channels(const HttpRequest& request)
    {
        if (!IS_SECURE || !site.Options.Subscribe)
            return {};
        try
        {
            return site.Options.Subscribe(request);
        }
        catch (const std::exception& error)
        {
            Complain(error);
            return {};
        }
    }

    void Upgrade(const Message& message, std::vector<std::string> channels)
    {
        if constexpr (IS_SECURE)
        {
            if (!channels.empty())
            {
                const auto subscriber = std::make_shared<Subscriber>(std::move(stream), std::move(channels));
                std::erase_if(site.Subscribers, [](const auto& known) { return known.expired(); });
                site.Subscribers.push_back(subscriber);
                return subscriber->Accept(message);
            }
        }
        Write({.Status = 403, .Body = R"({"error":"No such channel"})"}, false);
    }

    void Write(HttpReply reply, bool keepAlive)
    {
        if (reply.How == HttpReply::Delivery::Never)
            return Drain();

        const bool isCut = reply.How == HttpReply::Delivery::Cut;
        response = {};
        response.result(static_cast<unsigned>(reply.Status));
        response.set(http::field::content_type, reply.ContentType);
        response.keep_alive(keepAlive);
        response.content_length(reply.Body.size() + (isCut ? 1 : 0));
        response.body() = isCut ? std::string() : std::move(reply.Body);

        beast::get_lowest_layer(stream).expires_after(TRANSFER_TIMEOUT);
        http::async_write(
            stream, response, [self = this->shared_from_this(), keepAlive, isCut](error_code error, std::size_t) {
                if (error || isCut)
                    return;
                if (keepAlive)
                    return self->Read();
                beast::get_lowest_layer(self->stream).socket().shutdown(tcp::socket::shutdown_send, error);
                self->Drain();
            });
    }

    /// Discards what the client still sends until it hangs up: closing on unread bytes would lose our answer.
    void Drain()
    {
        buffer.clear();
        beast::get_lowest_layer(stream).async_read_some(
            buffer.prepare(16 << 10), [self = this->shared_from_this()](error_code error, std::size_t) {
                if (!error)
                    self->Drain();
            });
    }

    Site& site;
    asio::thread_pool& workers;
    Stream stream;
    beast::flat_buffer buffer;
    std::optional<http::request_parser<http::string_body>> parser;
    http::response<http::string_body> response;
};

}

std::map<std::string, std::string> ParseQuery(std::string_view query)
{
    std::map<std::string, std::string> values;
    while (!query.empty())
    {
        std::string_view pair = TakeUntil(query, '&');
        const std::string_view name = TakeUntil(pair, '=');
        values.emplace(Unescape(name), Unescape(pair));
    }
    return values;
}

class HttpListener::Loop
{
public:
    explicit Loop(Options options)
        : site{std::move(options)},
          acceptor(io, {asio::ip::make_address(site.Options.Address), static_cast<std::uint16_t>(site.Options.Port)}),
          endpoint(acceptor.local_endpoint())
    {
        if (site.Options.Tls)
        {
            tls.emplace(asio::ssl::context::tls_server);
            SSL_CTX_set_min_proto_version(tls->native_handle(), TLS1_2_VERSION);
            tls->use_certificate_chain_file(site.Options.Tls->File.string());
            tls->use_private_key_file(site.Options.Tls->KeyFile.string(), asio::ssl::context::pem);
        }
        Accept();
        thread = std::thread([this] { io.run(); });
    }

    ~Loop()
    {
        // The workers first: what they finish goes to the listener's thread, and what they leave undone holds
        // connections that must go before the thread's context.
        workers.stop();
        workers.join();
        io.stop();
        thread.join();
    }

    int Port() const { return endpoint.port(); }

    std::string Url() const
    {
        const std::string address = endpoint.address().to_string();
        return fmt::format("{}://{}:{}/", tls ? "https" : "http",
                           endpoint.address().is_v6() ? "[" + address + "]" : address, Port());
    }

    /// Shows every subscriber to the visitor on the listener's thread, and counts those it says true of.
    int Visit(const std::function<bool(Subscriber&)>& visitor)
    {
        std::packaged_task<int()> task([&] {
            return static_cast<int>(std::ranges::count_if(site.Subscribers, [&](const auto& known) {
                const std::shared_ptr<Subscriber> subscriber = known.lock();
                return subscriber && visitor(*subscriber);
            }));
        });
        std::future<int> count = task.get_future();
        asio::post(io, std::move(task));
        return count.get();
    }

private:
    struct Newcomer
    {
        beast::tcp_stream Stream;
        beast::flat_buffer Buffer;
    };

    void Accept()
    {
        acceptor.async_accept([this](error_code error, tcp::socket socket) {
            if (!error)
            {
                Greet(std::move(socket));
                return Accept();
            }
            // Out of descriptors, most likely: trying again at once would only spin.
            pause.expires_after(ACCEPT_PAUSE);
            pause.async_wait([this](error_code) { Accept(); });
        });
    }

    void Greet(tcp::socket socket)
    {
        error_code error;
        socket.set_option(tcp::no_delay(true), error);
        const bool mayBePlain = !tls || socket.remote_endpoint(error).address().is_loopback();

        const auto peer = std::make_shared<Newcomer>(Newcomer{beast::tcp_stream(std::move(socket))});
        peer->Stream.expires_after(TRANSFER_TIMEOUT);
        beast::async_detect_ssl(peer->Stream, peer->Buffer, [this, peer, mayBePlain](error_code error, bool isSecure) {
            if (error)
                return;
            if (isSecure && tls)
                Serve(TlsStream(std::move(peer->Stream), *tls), std::move(peer->Buffer));
            else if (!isSecure && mayBePlain)
                Serve(std::move(peer->Stream), std::move(peer->Buffer));
        });
    }

    template <class Stream>
    void Serve(Stream stream, beast::flat_buffer buffer)
    {
        std::make_shared<Session<Stream>>(site, workers, std::move(stream), std::move(buffer))->Start();
    }

    Site site;
    std::optional<asio::ssl::context> tls;
    asio::io_context io{1};
    asio::thread_pool workers{ANSWERING_THREADS};
    tcp::acceptor acceptor;
    const tcp::endpoint endpoint;
    asio::steady_timer pause{io};
    std::thread thread;
};

HttpListener::HttpListener(const Options& options)
{
    try
    {
        loop = std::make_unique<Loop>(options);
    }
    catch (const boost::system::system_error& error)
    {
        throw std::runtime_error(
            fmt::format("Cannot listen on {}:{}: {}", options.Address, options.Port, error.code().message()));
    }
}

HttpListener::~HttpListener() = default;

int HttpListener::Port() const
{
    return loop->Port();
}

std::string HttpListener::Url() const
{
    return loop->Url();
}

int HttpListener::Publish(const std::string& channel, const std::string& text)
{
    return loop->Visit([&](Subscriber& subscriber) {
        if (!subscriber.Hears(channel))
            return false;
        subscriber.Send(text);
        return true;
    });
}

int HttpListener::Subscribers(const std::string& channel)
{
    return loop->Visit([&](const Subscriber& subscriber) { return subscriber.Hears(channel); });
}

void HttpListener::CloseSockets(std::optional<int> code)
{
    loop->Visit([&](Subscriber& subscriber) {
        subscriber.Close(code);
        return true;
    });
}

}
