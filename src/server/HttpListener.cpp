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
#include <limits>
#include <map>
#include <ranges>
#include <set>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <type_traits>
#include <unordered_map>

#include <sys/resource.h>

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
/// Descriptors left to the rest of the process: the database, the files read for answers, the log.
constexpr rlim_t RESERVED_FILES = 128;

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

/// How many connections the limit of open files leaves room for.
std::size_t RoomForConnections()
{
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<std::size_t>::max();
    return files.rlim_cur - std::min(files.rlim_cur / 2, RESERVED_FILES);
}

/// Who holds a connection as far as its bounds go: an address, or of IPv6 its /64.
std::string HolderOf(const asio::ip::address& address)
{
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return HolderOf(asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()));
    if (address.is_v4())
    {
        const auto bytes = address.to_v4().to_bytes();
        return {bytes.begin(), bytes.end()};
    }
    const auto bytes = address.to_v6().to_bytes();
    return {bytes.begin(), bytes.begin() + 8};
}

class Subscriber;

/// Every connection of one listener from its acceptance to its end, and what it is doing, so that none of its bounds
/// is passed. Whichever gives way is found without looking at the others. Touched on the listener's thread only.
class Connections
{
public:
    using Id = std::uint64_t;

    enum class Use
    {
        /// Being made, between requests, or waiting for the rest of one.
        Idle,
        Busy,
        Subscribed
    };

    Connections(const ConnectionLimits& given, std::size_t room) : limits(given), capacity(std::min(limits.Total, room))
    {
        // A subscription that is just made never gives way to the bound that it passes.
        limits.SubscriptionsPerAddress = std::max<std::size_t>(limits.SubscriptionsPerAddress, 1);
        limits.SubscriptionsPerChannel = std::max<std::size_t>(limits.SubscriptionsPerChannel, 1);
    }

    /// Makes room for a connection from the address by closing another where a bound is reached; none when nothing
    /// can give way.
    std::optional<Id> Admit(const asio::ip::address& peer)
    {
        std::string address = HolderOf(peer);
        const auto known = networks.find(address);
        const bool isRoomy = known != networks.end() && known->second.Count >= limits.PerAddress
                                 ? EvictFrom(known->second)
                                 : held.size() < capacity || EvictAny();
        if (!isRoomy)
            return std::nullopt;

        const auto [entry, isNew] = networks.try_emplace(address);
        if (isNew)
            entry->second.Name = std::move(address);
        ++entry->second.Count;
        Held& connection = held.emplace(++last, Held{.From = &entry->second}).first->second;
        Index(last, connection);
        return last;
    }

    /// How the connection is closed when it has to give way.
    void Hold(Id id, std::function<void()> close)
    {
        if (const auto found = held.find(id); found != held.end())
            found->second.Close = std::move(close);
    }

    void Mark(Id id, Use use)
    {
        const auto found = held.find(id);
        if (found == held.end() || found->second.State == use)
            return;
        Unindex(id, found->second);
        found->second.State = use;
        Index(id, found->second);
    }

    /// Closes the oldest subscriptions of its channels and of its address beyond their bounds.
    void Subscribe(Id id, std::weak_ptr<Subscriber> subscriber, std::vector<std::string> channels)
    {
        const auto found = held.find(id);
        if (found == held.end())
            return;
        Held& connection = found->second;
        Unindex(id, connection);
        std::ranges::sort(channels);
        channels.erase(std::ranges::unique(channels).begin(), channels.end());
        connection.State = Use::Subscribed;
        connection.Subscription = std::move(subscriber);
        connection.Channels = std::move(channels);
        Index(id, connection);

        // It is the newest, so the others go first.
        for (const std::string& channel : connection.Channels)
            while (hearers[channel].size() > limits.SubscriptionsPerChannel)
                Evict(hearers[channel].begin()->second);
        while (connection.From->Subscribed.size() > limits.SubscriptionsPerAddress)
            Evict(connection.From->Subscribed.begin()->second);
    }

    void Leave(Id id)
    {
        if (const auto found = held.find(id); found != held.end())
            Forget(found);
    }

    /// Closes whichever connection gives way first; false when none can. For when the system runs out of descriptors.
    bool Free() { return EvictAny(); }

    std::vector<std::shared_ptr<Subscriber>> Subscribers() const
    {
        std::vector<std::shared_ptr<Subscriber>> subscribers;
        for (const auto& [id, connection] : held)
            if (std::shared_ptr<Subscriber> subscriber = connection.Subscription.lock())
                subscribers.push_back(std::move(subscriber));
        return subscribers;
    }

private:
    /// On a clock of the listener's own, when it began to be used as it is now; then which it is.
    using Age = std::pair<std::uint64_t, Id>;
    /// Of the network that holds the most, one that is idle rather than a subscription, and the oldest; then the name.
    using Rank = std::tuple<std::size_t, bool, std::uint64_t, std::string_view>;

    struct Network
    {
        std::string Name;
        std::size_t Count = 0;
        /// Those that may give way.
        std::set<Age> Idle;
        std::set<Age> Subscribed;
        std::optional<Rank> Ranked;
    };

    struct Held
    {
        Network* From = nullptr;
        Use State = Use::Idle;
        std::uint64_t Since = 0;
        std::function<void()> Close;
        std::weak_ptr<Subscriber> Subscription;
        /// Each once.
        std::vector<std::string> Channels;
    };

    std::set<Age>* Place(Held& connection)
    {
        switch (connection.State)
        {
        case Use::Idle: return &connection.From->Idle;
        case Use::Subscribed: return &connection.From->Subscribed;
        case Use::Busy: return nullptr;
        }
        return nullptr;
    }

    void Index(Id id, Held& connection)
    {
        connection.Since = ++clock;
        if (std::set<Age>* place = Place(connection))
            place->emplace(connection.Since, id);
        if (connection.State == Use::Subscribed)
            for (const std::string& channel : connection.Channels)
                hearers[channel].emplace(connection.Since, id);
        Rerank(*connection.From);
    }

    void Unindex(Id id, Held& connection)
    {
        if (std::set<Age>* place = Place(connection))
            place->erase({connection.Since, id});
        if (connection.State == Use::Subscribed)
            for (const std::string& channel : connection.Channels)
                if (const auto hearing = hearers.find(channel); hearing != hearers.end() &&
                                                                hearing->second.erase({connection.Since, id}) &&
                                                                hearing->second.empty())
                    hearers.erase(hearing);
        Rerank(*connection.From);
    }

    void Rerank(Network& network)
    {
        if (network.Ranked)
            ranking.erase(*network.Ranked);
        network.Ranked.reset();
        const bool isIdle = !network.Idle.empty();
        if (isIdle || !network.Subscribed.empty())
            ranking.insert(
                *(network.Ranked = Rank(~network.Count, !isIdle,
                                        (isIdle ? network.Idle : network.Subscribed).begin()->first, network.Name)));
    }

    bool EvictAny()
    {
        return !ranking.empty() && EvictFrom(networks.at(std::string(std::get<std::string_view>(*ranking.begin()))));
    }

    bool EvictFrom(Network& network)
    {
        const std::set<Age>& candidates = network.Idle.empty() ? network.Subscribed : network.Idle;
        if (candidates.empty())
            return false;
        Evict(candidates.begin()->second);
        return true;
    }

    void Evict(Id id)
    {
        const auto found = held.find(id);
        const std::function<void()> close = std::move(found->second.Close);
        Forget(found);
        if (close)
            close();
    }

    void Forget(std::map<Id, Held>::iterator found)
    {
        Network& network = *found->second.From;
        Unindex(found->first, found->second);
        held.erase(found);
        --network.Count;
        Rerank(network);
        if (network.Count == 0)
            networks.erase(network.Name);
    }

    ConnectionLimits limits;
    const std::size_t capacity;
    std::map<Id, Held> held;
    std::unordered_map<std::string, Network> networks;
    /// Of every network with a connection that may give way, the first to give way first.
    std::set<Rank> ranking;
    /// The subscriptions of each channel.
    std::unordered_map<std::string, std::set<Age>> hearers;
    Id last = 0;
    std::uint64_t clock = 0;
};

/// A connection's place among the listener's, which it gives up when it ends, wherever its stream goes meanwhile.
class Ticket
{
public:
    Ticket(Connections& connections, Connections::Id id) : connections(&connections), id(id) {}
    Ticket(Ticket&& other) noexcept : connections(std::exchange(other.connections, nullptr)), id(other.id) {}
    Ticket& operator=(Ticket&&) = delete;

    ~Ticket()
    {
        if (connections)
            connections->Leave(id);
    }

    Connections& Of() const { return *connections; }
    Connections::Id Id() const { return id; }
    void Hold(std::function<void()> close) const
    {
        if (connections)
            connections->Hold(id, std::move(close));
    }

    void Mark(Connections::Use use) const
    {
        if (connections)
            connections->Mark(id, use);
    }

private:
    Connections* connections;
    Connections::Id id;
};

class Subscriber : public std::enable_shared_from_this<Subscriber>
{
public:
    Subscriber(TlsStream secured, std::vector<std::string> channels, Ticket ticket)
        : stream(std::move(secured)), channels(std::move(channels)), ticket(std::move(ticket))
    {
    }

    void Accept(const Message& upgrade, std::chrono::seconds pingAfter)
    {
        ticket.Of().Subscribe(ticket.Id(), weak_from_this(), channels);
        ticket.Hold([weak = weak_from_this()] {
            if (const std::shared_ptr<Subscriber> self = weak.lock())
                self->Close({});
        });

        beast::get_lowest_layer(stream).expires_never();
        auto timeout = beast::websocket::stream_base::timeout::suggested(beast::role_type::server);
        // Beast pings after half of this, and closes when nothing came in the other half either.
        timeout.idle_timeout = 2 * pingAfter;
        timeout.keep_alive_pings = true;
        stream.set_option(timeout);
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
    const Ticket ticket;
};

/// What every connection of one listener shares.
struct Site
{
    HttpListener::Options Options;
    Connections Held{Options.Limits, RoomForConnections()};
};

template <class Stream>
class Session : public std::enable_shared_from_this<Session<Stream>>
{
public:
    Session(Site& site, asio::thread_pool& workers, Stream stream, beast::flat_buffer buffer, Ticket ticket)
        : site(site), workers(workers), stream(std::move(stream)), buffer(std::move(buffer)), ticket(std::move(ticket))
    {
    }

    void Start()
    {
        ticket.Hold([weak = this->weak_from_this()] {
            if (const auto self = weak.lock())
                beast::get_lowest_layer(self->stream).close();
        });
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
        ticket.Mark(Connections::Use::Idle);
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

        ticket.Mark(Connections::Use::Busy);
        Message message = parser->release();
        error_code unknown;
        const tcp::endpoint peer = beast::get_lowest_layer(stream).socket().remote_endpoint(unknown);
        HttpRequest request = ToRequest(message, IS_SECURE, peer.address().to_string());
        asio::post(workers, [self = this->shared_from_this(), message = std::move(message),
                             request = std::move(request)]() mutable {
            Session& session = *self;
            session.Answer(std::move(self), std::move(message), request);
        });
    }

    /// On a worker; what the connection does next goes back to the listener's thread, and so does the session, so that
    /// it ends there.
    void Answer(std::shared_ptr<Session> self, Message message, const HttpRequest& request)
    {
        const auto next = [this](auto step) { asio::post(stream.get_executor(), std::move(step)); };
        if (beast::websocket::is_upgrade(message))
        {
            std::vector<std::string> channels = Channels(request);
            return next([self = std::move(self), message = std::move(message),
                         channels = std::move(channels)]() mutable { self->Upgrade(message, std::move(channels)); });
        }
        next([self = std::move(self), reply = Reply(request), keepAlive = message.keep_alive()]() mutable {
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
                return std::make_shared<Subscriber>(std::move(stream), std::move(channels), std::move(ticket))
                    ->Accept(message, site.Options.Limits.PingAfter);
            }
        }
        Write({.Status = 403, .Body = R"({"error":"No such channel"})"}, false);
    }

    void Write(HttpReply reply, bool keepAlive)
    {
        if (reply.How == HttpReply::Delivery::Never)
            return Drain();
        ticket.Mark(Connections::Use::Busy);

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
        ticket.Mark(Connections::Use::Idle);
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
    Ticket ticket;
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

std::string RaiseOpenFilesLimit()
{
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0)
        return "Cannot read the limit of open files";
    const rlim_t before = files.rlim_cur;
    files.rlim_cur = files.rlim_max;
    if (before == files.rlim_max || setrlimit(RLIMIT_NOFILE, &files) != 0)
        return fmt::format("The limit of open files stays at {}", before);
    return fmt::format("Raised the limit of open files from {} to {}", before, files.rlim_max);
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
        // The thread first, so that a connection that a worker leaves undone ends on this one alone; the workers
        // before the thread's context, which their connections need.
        io.stop();
        thread.join();
        workers.stop();
        workers.join();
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
            return static_cast<int>(
                std::ranges::count_if(site.Held.Subscribers(), [&](const std::shared_ptr<Subscriber>& subscriber) {
                    return visitor(*subscriber);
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
        Ticket Place;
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
            // Out of descriptors, most likely. Unless a connection can give way, trying again at once would only spin.
            const bool isOut =
                error == asio::error::no_descriptors || error == boost::system::errc::too_many_files_open_in_system;
            if (isOut && site.Held.Free())
                return Accept();
            pause.expires_after(ACCEPT_PAUSE);
            pause.async_wait([this](error_code) { Accept(); });
        });
    }

    void Greet(tcp::socket socket)
    {
        error_code error;
        const asio::ip::address address = socket.remote_endpoint(error).address();
        const std::optional<Connections::Id> id = site.Held.Admit(address);
        if (error || !id)
            return;
        socket.set_option(tcp::no_delay(true), error);
        const bool mayBePlain = !tls || address.is_loopback();

        const auto peer =
            std::make_shared<Newcomer>(Newcomer{beast::tcp_stream(std::move(socket)), Ticket(site.Held, *id)});
        peer->Place.Hold([weak = std::weak_ptr(peer)] {
            if (const auto newcomer = weak.lock())
                newcomer->Stream.close();
        });
        peer->Stream.expires_after(TRANSFER_TIMEOUT);
        beast::async_detect_ssl(peer->Stream, peer->Buffer, [this, peer, mayBePlain](error_code error, bool isSecure) {
            if (error)
                return;
            if (isSecure && tls)
                Serve(TlsStream(std::move(peer->Stream), *tls), std::move(*peer));
            else if (!isSecure && mayBePlain)
                Serve(std::move(peer->Stream), std::move(*peer));
        });
    }

    template <class Stream>
    void Serve(Stream stream, Newcomer peer)
    {
        std::make_shared<Session<Stream>>(site, workers, std::move(stream), std::move(peer.Buffer),
                                          std::move(peer.Place))
            ->Start();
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
