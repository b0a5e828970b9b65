#include "server/HttpListener.h"

#include "engine/base/Encoding.h"
#include "engine/base/Strings.h"
#include "server/Admission.h"
#include "server/Bodies.h"
#include "server/Connections.h"
#include "server/Peers.h"
#include "server/TcpInfo.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <fmt/core.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <deque>
#include <future>
#include <limits>
#include <malloc.h>
#include <map>
#include <mutex>
#include <ranges>
#include <set>
#include <stdexcept>
#include <sys/resource.h>
#include <thread>
#include <tuple>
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

/// The body of a request that was answered before it was read, read only to reach the request after it.
struct SkippedBody
{
    struct value_type
    {
    };

    struct reader
    {
        template <bool isRequest, class Fields>
        reader(http::header<isRequest, Fields>&, value_type&)
        {
        }

        void init(const boost::optional<std::uint64_t>&, error_code& error) { error = {}; }

        template <class Buffers>
        std::size_t put(const Buffers& buffers, error_code& error)
        {
            error = {};
            return asio::buffer_size(buffers);
        }

        void finish(error_code& error) { error = {}; }
    };
};

/// For a request's header to arrive; also how long an idle connection is kept.
constexpr std::chrono::seconds TRANSFER_TIMEOUT{60};
/// A body is cut when less than `MIN_BODY_BYTES` of it comes in this time.
constexpr std::chrono::seconds BODY_WINDOW{5};
constexpr std::uint64_t MIN_BODY_BYTES = 2048;
/// The least by which the room for a body grows.
constexpr std::size_t MIN_BODY_GROWTH = 16 << 10;
constexpr std::chrono::seconds ANSWER_WINDOW{4};
/// A connection that ends reads and discards what its client still sends, since closing on unread bytes resets it and
/// loses the answer on its way: at most this much, and for at most `LINGER`, a window of which must bring as much of it
/// as of a body. Enough for a client that writes a refused body many times the largest taken whole before it reads.
constexpr std::size_t MAX_DISCARDED_BYTES = 64 << 20;
constexpr std::chrono::seconds LINGER{30};
/// What a connection that discards reads into, which is counted among the bodies of its address and network.
constexpr std::size_t DISCARD_BYTES = 16 << 10;
/// An answer is cut when its client takes less than this of it in the limits' `AnswerStall`.
constexpr std::uint64_t MIN_ANSWER_BYTES = 2048;
/// After a request or an answer this large, the allocator soon hands back what it holds free.
constexpr std::size_t LARGE_BYTES = 64 << 10;
constexpr std::chrono::milliseconds TRIM_AFTER{200};
constexpr std::chrono::milliseconds ACCEPT_PAUSE{100};
constexpr std::size_t MAX_SUBSCRIBER_MESSAGE_BYTES = 4096;
constexpr std::size_t MAX_UNSENT_PUSHES = 256;
/// The threads that answer requests, so that one request that takes long holds up no other.
constexpr std::size_t ANSWERING_THREADS = 4;
/// The threads that accept connections, make their TLS handshakes, read and write, one a core within these bounds.
constexpr std::size_t MIN_CONNECTION_THREADS = 2;
constexpr std::size_t MAX_CONNECTION_THREADS = 16;
/// Descriptors left to the rest of the process: the database, the files read for answers, the log.
constexpr rlim_t RESERVED_FILES = 128;
/// What a request costs its network's turns: a microsecond of a worker's time, or this many bytes of its answer, which
/// the listener encrypts and writes (at about a gigabyte a second on a core).
constexpr std::size_t BYTES_A_MICROSECOND = 1024;

/// A body held as text, which takes memory as it arrives rather than for the length that its header claims, and
/// little more than it has brought: what the listener holds of it is what it counts.
struct ArrivingBody
{
    using value_type = std::string;

    static std::uint64_t size(const value_type& body) { return body.size(); }

    class reader
    {
    public:
        template <bool isRequest, class Fields>
        reader(http::header<isRequest, Fields>&, value_type& body) : body(body)
        {
        }

        void init(const boost::optional<std::uint64_t>& length, error_code& error)
        {
            claimed = length.value_or(std::numeric_limits<std::uint64_t>::max());
            error = {};
        }

        template <class Buffers>
        std::size_t put(const Buffers& buffers, error_code& error)
        {
            const std::size_t size = body.size();
            const std::size_t extra = asio::buffer_size(buffers);
            // An eighth more each time, or what the body claims, whichever is less; a string's own growth doubles.
            if (size + extra > body.capacity())
            {
                std::string grown;
                grown.reserve(std::max<std::size_t>(
                    size + extra, std::min<std::uint64_t>(claimed, size + size / 8 + MIN_BODY_GROWTH)));
                grown.append(body);
                body.swap(grown);
            }
            body.resize(size + extra);
            asio::buffer_copy(asio::buffer(body.data() + size, extra), buffers);
            error = {};
            return extra;
        }

        void finish(error_code& error) { error = {}; }

    private:
        value_type& body;
        std::uint64_t claimed = 0;
    };

    using writer = http::string_body::writer;
};

using Message = http::request<ArrivingBody>;

/// The time that the calling thread has spent working, in microseconds.
std::uint64_t WorkedMicroseconds()
{
    timespec worked{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &worked);
    return static_cast<std::uint64_t>(worked.tv_sec) * 1'000'000 + static_cast<std::uint64_t>(worked.tv_nsec) / 1000;
}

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

/// The allocator keeps what it freed for later, and a few large requests or answers at once would leave the server
/// holding hundreds of megabytes for good; so soon after one it hands back what it holds free, once for all that come
/// meanwhile.
class Trimmer
{
public:
    explicit Trimmer(asio::io_context& io) : timer(asio::make_strand(io)) {}

    /// On any of the listener's threads.
    void After(std::size_t bytes)
    {
        if (bytes < LARGE_BYTES || isDue.exchange(true))
            return;
        asio::post(timer.get_executor(), [this] {
            timer.expires_after(TRIM_AFTER);
            timer.async_wait([this](error_code error) {
                isDue = false;
                if (!error)
                    malloc_trim(0);
            });
        });
    }

private:
    asio::steady_timer timer;
    std::atomic<bool> isDue = false;
};

/// What every connection of one listener shares. The registries are touched under `Lock` alone, which whatever they
/// call back holds too: it is taken again by a call back into them, and by a connection that ends meanwhile.
struct Site
{
    HttpListener::Options Options;
    /// The listener's, which ends before the connections do.
    Trimmer& Trim;
    std::recursive_mutex Lock;
    server::Connections Connections{Options.Limits, RoomForConnections()};
    server::Admission Admission{ANSWERING_THREADS, Options.Limits.RequestsPerAddress,
                                Options.Limits.RequestsPerNetwork};
    server::Bodies Bodies{Options.Limits.BodyBytesPerAddress, Options.Limits.BodyBytesPerNetwork,
                          Options.Limits.BodyBytes};
};

using Guard = std::lock_guard<std::recursive_mutex>;

/// A connection's place among the listener's, which it gives up when it ends, wherever its stream goes meanwhile.
/// Everything that a connection does runs on its own executor, one step at a time, and so does its closing when it
/// gives way to another, which the registries ask for on whichever thread made the other's call.
class Ticket
{
public:
    /// None when no connection can give way to one from the address.
    static std::optional<Ticket> Take(Site& site, std::string address, std::string network,
                                      const asio::any_io_executor& executor)
    {
        const Guard guard(site.Lock);
        const std::optional<Connections::Id> id = site.Connections.Open(address, network);
        if (!id)
            return std::nullopt;
        Ticket ticket(site, *id, std::move(address), std::move(network));
        // A request that waits gives up its turn at once; the rest is for the connection's own executor.
        site.Connections.Hold(*id, [&site, id = *id, executor, exit = std::weak_ptr(ticket.exit)] {
            site.Admission.Drop(id);
            asio::post(executor, [exit] {
                if (const std::shared_ptr<Exit> held = exit.lock())
                    held->Leave();
            });
        });
        return ticket;
    }

    Ticket(Ticket&& other) noexcept
        : Address(std::move(other.Address)), Network(std::move(other.Network)),
          site(std::exchange(other.site, nullptr)), id(other.id), exit(std::move(other.exit))
    {
    }
    Ticket& operator=(Ticket&&) = delete;

    ~Ticket()
    {
        if (!site)
            return;
        const Guard guard(site->Lock);
        site->Connections.Leave(id);
    }

    Connections::Id Id() const { return id; }

    /// On the connection's executor: how it is closed when it gives way, at once if it has already.
    void Hold(std::function<void()> close) const
    {
        if (exit->IsGone)
            return close();
        exit->Close = std::move(close);
    }

    void Subscribe(std::weak_ptr<void> subscriber, std::vector<std::string> channels) const
    {
        const Guard guard(site->Lock);
        site->Connections.Subscribe(id, std::move(subscriber), std::move(channels));
    }

    void Mark(Connections::Use use) const
    {
        const Guard guard(site->Lock);
        site->Connections.Mark(id, use);
    }

    void Took(bool isWhole) const
    {
        const Guard guard(site->Lock);
        site->Connections.Took(id, isWhole);
    }

    bool Answer(std::size_t bytes) const
    {
        const Guard guard(site->Lock);
        return site->Connections.Answer(id, bytes);
    }

    void Paced(std::uint64_t taken) const
    {
        const Guard guard(site->Lock);
        site->Connections.Paced(id, taken);
    }

    /// As `AddressOf` and `NetworkOf` name them.
    std::string Address;
    std::string Network;

private:
    struct Exit
    {
        void Leave()
        {
            IsGone = true;
            if (Close)
                std::exchange(Close, nullptr)();
        }

        std::function<void()> Close;
        bool IsGone = false;
    };

    Ticket(Site& site, Connections::Id id, std::string address, std::string network)
        : Address(std::move(address)), Network(std::move(network)), site(&site), id(id), exit(std::make_shared<Exit>())
    {
    }

    Site* site;
    Connections::Id id;
    std::shared_ptr<Exit> exit;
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
        ticket.Subscribe(weak_from_this(), channels);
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

    asio::any_io_executor Executor() { return stream.get_executor(); }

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

template <class Stream>
class Session : public std::enable_shared_from_this<Session<Stream>>
{
public:
    Session(Site& site, asio::thread_pool& workers, Stream stream, beast::flat_buffer buffer, Ticket ticket)
        : site(site), workers(workers), stream(std::move(stream)), buffer(std::move(buffer)), ticket(std::move(ticket)),
          watch(this->stream.get_executor())
    {
    }

    ~Session()
    {
        if (!body)
            return;
        const Guard guard(site.Lock);
        site.Bodies.End(*body);
    }

    void Start()
    {
        ticket.Hold([weak = this->weak_from_this()] {
            const auto self = weak.lock();
            if (!self)
                return;
            self->LetGoOfBody();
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

    /// The next request, once what is left of the last is skipped.
    void Read()
    {
        ticket.Mark(Connections::Use::Idle);
        if (skipped)
        {
            CountBody();
            return ReadBody();
        }
        parser.emplace();
        parser->body_limit(site.Options.MaxBodyBytes);
        beast::get_lowest_layer(stream).expires_after(TRANSFER_TIMEOUT);
        http::async_read_header(
            stream, buffer, *parser,
            [self = this->shared_from_this()](error_code error, std::size_t) { self->OnHeader(error); });
    }

    /// Before the body is read: whether its request is admitted.
    void OnHeader(error_code error)
    {
        if (error)
            return OnRead(error);
        const Message& head = parser->get();
        if (site.Options.Charge && !beast::websocket::is_upgrade(head))
            if (std::optional<HttpReply> refusal = Charge(head))
            {
                // Its body is still to come, and is skipped before the next request, so that the client need not
                // connect again to ask again.
                const bool keepAlive = head.keep_alive();
                skipped.emplace(std::move(*parser));
                parser.reset();
                return Refuse(std::move(*refusal), keepAlive);
            }
        CountBody();
        ReadBody();
    }

    /// Counts what the connection reads among the bodies from now on, as it arrives; whichever body gives way to it is
    /// cut, maybe this one.
    void CountBody()
    {
        bodyTaken = MIN_BODY_BYTES;
        bodyArrived = 0;
        const Guard guard(site.Lock);
        if (body)
            site.Bodies.End(*body);
        // Once cut, the body is forgotten, and its id is nobody's: the connection closes on its own executor.
        body = site.Bodies.Begin(
            ticket.Address, ticket.Network, std::chrono::steady_clock::now(),
            [&site = site, id = ticket.Id(), weak = this->weak_from_this(), executor = stream.get_executor()] {
                site.Admission.Drop(id);
                asio::post(executor, [weak] {
                    if (const auto self = weak.lock())
                        self->Close();
                });
            });
    }

    std::optional<HttpReply> Charge(const Message& head)
    {
        try
        {
            error_code unknown;
            const tcp::endpoint peer = beast::get_lowest_layer(stream).socket().remote_endpoint(unknown);
            Message bare(head.base());
            return site.Options.Charge(ToRequest(bare, IS_SECURE, peer.address().to_string()));
        }
        catch (const std::exception& error)
        {
            Complain(error);
            return HttpReply{.Status = 500, .Body = R"({"error":"Internal error"})"};
        }
    }

    /// Each window of time must bring a little of the body, or the rest of it.
    void ReadBody()
    {
        http::basic_parser<true>& body = skipped ? static_cast<http::basic_parser<true>&>(*skipped) : *parser;
        if (body.is_done())
            return OnRead({});
        PaceBody();
        http::async_read_some(
            stream, buffer, body, [self = this->shared_from_this()](error_code error, std::size_t bytes) {
                if (error)
                    return self->OnRead(error);
                self->bodyTaken += bytes;
                if (!self->Hold(bytes, self->skipped ? self->buffer.capacity() : self->parser->get().body().capacity()))
                    return self->LetGoOfBody();
                self->ReadBody();
            });
    }

    /// Counts what the body holds now, `bytes` more of it having come; false when it gave way.
    bool Hold(std::size_t bytes, std::size_t held)
    {
        bodyArrived += bytes;
        bodyBytes = held;
        const Guard guard(site.Lock);
        return body && site.Bodies.Hold(*body, bodyBytes, bodyArrived, std::chrono::steady_clock::now());
    }

    /// The body held by the request is gone, or goes with the session.
    void LetGoOfBody()
    {
        if (body)
        {
            const Guard guard(site.Lock);
            site.Bodies.End(*std::exchange(body, std::nullopt));
        }
        site.Trim.After(std::exchange(bodyBytes, 0));
    }

    /// Starts the next window once the last brought enough; a window that brings too little closes the connection.
    void PaceBody()
    {
        if (bodyTaken < MIN_BODY_BYTES)
            return;
        bodyTaken = 0;
        beast::get_lowest_layer(stream).expires_after(BODY_WINDOW);
    }

    /// The request waits for its turn, idle meanwhile, so that it may give way; a skipped body leads to the next.
    void OnRead(error_code error)
    {
        if (error || skipped)
            LetGoOfBody();
        if (skipped)
        {
            // Its answer is on its way already.
            skipped.reset();
            if (error == http::error::body_limit)
                return Linger();
            if (!error)
                Read();
            return;
        }
        if (error == http::error::body_limit)
            return Refuse({.Status = 413, .Body = R"({"error":"Request too large"})"});
        if (error)
            return;
        beast::get_lowest_layer(stream).expires_never();
        const Guard guard(site.Lock);
        // Its turn may come on any thread, and the request begins on its own; from its turn on, being worked on, it is
        // cut by nothing: the few workers bound what they hold.
        site.Admission.Queue(ticket.Id(), ticket.Address, ticket.Network, site.Connections.LeavesAnswers(ticket.Id()),
                             [self = this->shared_from_this(), &site = site, id = ticket.Id(), waiting = body] {
                                 site.Connections.Mark(id, Connections::Use::Busy);
                                 if (waiting)
                                     site.Bodies.End(*waiting);
                                 asio::post(self->stream.get_executor(), [self] { self->Begin(); });
                                 return true;
                             });
    }

    /// On the request's turn. When its client has gone meanwhile, the request is left unanswered and its turn goes
    /// to the next.
    void Begin()
    {
        auto& socket = beast::get_lowest_layer(stream).socket();
        if (!socket.is_open() || IsBroken(socket.native_handle()))
        {
            LetGoOfBody();
            beast::get_lowest_layer(stream).close();
            const Guard guard(site.Lock);
            site.Admission.Done(ticket.Id());
            return;
        }
        // Its body was forgotten among the bodies on its turn.
        body.reset();
        Message message = parser->release();
        error_code unknown;
        const tcp::endpoint peer = socket.remote_endpoint(unknown);
        HttpRequest request = ToRequest(message, IS_SECURE, peer.address().to_string());
        asio::post(workers, [self = this->shared_from_this(), message = std::move(message),
                             request = std::move(request)]() mutable {
            Session& session = *self;
            session.Answer(std::move(self), std::move(message), std::move(request));
        });
    }

    /// On a worker; what the connection does next goes back to its own executor, and so does the session, so that it
    /// ends there. The request is let go of first.
    void Answer(std::shared_ptr<Session> self, Message message, HttpRequest request)
    {
        const std::uint64_t began = WorkedMicroseconds();
        const auto next = [this, began](auto step, std::size_t answerBytes = 0) {
            const std::uint64_t cost = WorkedMicroseconds() - began + answerBytes / BYTES_A_MICROSECOND;
            asio::post(stream.get_executor(), [this, cost, step = std::move(step)]() mutable {
                {
                    const Guard guard(site.Lock);
                    site.Admission.Done(ticket.Id(), cost);
                }
                LetGoOfBody();
                step();
            });
        };
        if (beast::websocket::is_upgrade(message))
        {
            std::vector<std::string> channels = Channels(request);
            request = {};
            return next([self = std::move(self), message = std::move(message),
                         channels = std::move(channels)]() mutable { self->Upgrade(message, std::move(channels)); });
        }
        HttpReply reply = Reply(request);
        request = {};
        const std::size_t answerBytes = reply.Body.size();
        next([self = std::move(self), reply = std::move(reply),
              keepAlive = message.keep_alive()]() mutable { self->Write(std::move(reply), keepAlive); },
             answerBytes);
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

    /// Answers a request whose body is not read. The few bytes of a refusal go to the system at once, so they are not
    /// counted among the answers on their way, whose bounds would cut this one or another for it.
    void Refuse(HttpReply reply, bool keepAlive = false) { Write(std::move(reply), keepAlive, false); }

    void Write(HttpReply reply, bool keepAlive, bool isCounted = true)
    {
        if (reply.How == HttpReply::Delivery::Never)
        {
            ticket.Mark(Connections::Use::Idle);
            return Discard(false);
        }
        // One that would hold more of the answers on their way than those that would give way for it is refused.
        if (isCounted && !ticket.Answer(reply.Body.size()))
            return Refuse({.Status = 503, .Body = R"({"error":"The server is busy; try again later"})"});

        const bool isCut = reply.How == HttpReply::Delivery::Cut;
        response = {};
        response.result(static_cast<unsigned>(reply.Status));
        response.set(http::field::content_type, reply.ContentType);
        response.keep_alive(keepAlive);
        response.content_length(reply.Body.size() + (isCut ? 1 : 0));
        response.body() = isCut ? std::string() : std::move(reply.Body);

        // No deadline for the whole answer, however large: only a client that takes next to nothing of it is cut.
        beast::get_lowest_layer(stream).expires_never();
        Watch({}, std::chrono::steady_clock::now());
        http::async_write(stream, response,
                          [self = this->shared_from_this(), keepAlive, isCut](error_code error, std::size_t) {
                              self->watch.cancel();
                              const std::size_t size = self->response.body().size();
                              self->response = {};
                              self->site.Trim.After(size);
                              if (error || isCut)
                                  return;
                              // The system may hold a large answer for a client that never reads it.
                              const int socket = beast::get_lowest_layer(self->stream).socket().native_handle();
                              self->ticket.Took(BytesUnacknowledged(socket).value_or(0) <= MIN_ANSWER_BYTES);
                              if (keepAlive)
                                  return self->Read();
                              self->Linger();
                          });
    }

    /// Paces the answer on its way, and cuts it when its client has taken too little of it since `progress`, when
    /// it had taken `atProgress`.
    void Watch(std::optional<std::uint64_t> atProgress, std::chrono::steady_clock::time_point progress)
    {
        const int socket = beast::get_lowest_layer(stream).socket().native_handle();
        const std::optional<std::uint64_t> taken = BytesAcknowledged(socket);
        if (!taken)
            return;
        if (!atProgress || *taken - *atProgress >= MIN_ANSWER_BYTES)
        {
            atProgress = taken;
            progress = std::chrono::steady_clock::now();
        }
        else if (std::chrono::steady_clock::now() - progress >= site.Options.Limits.AnswerStall)
            return beast::get_lowest_layer(stream).close();
        watch.expires_after(ANSWER_WINDOW);
        watch.async_wait([self = this->shared_from_this(), before = *taken, atProgress, progress](error_code error) {
            if (error)
                return;
            const int socket = beast::get_lowest_layer(self->stream).socket().native_handle();
            self->ticket.Paced(BytesAcknowledged(socket).value_or(before) - before);
            self->Watch(atProgress, progress);
        });
    }

    /// Ends the connection in stages, as HTTP/1.1 asks: our side's end first, and then what the client still sends is
    /// discarded until it ends too, so that it reads what it was sent.
    void Linger()
    {
        skipped.reset();
        ticket.Mark(Connections::Use::Idle);
        error_code ignored;
        beast::get_lowest_layer(stream).socket().shutdown(tcp::socket::shutdown_send, ignored);
        CountBody();
        discardable = MAX_DISCARDED_BYTES;
        watch.expires_after(LINGER);
        watch.async_wait([self = this->shared_from_this()](error_code error) {
            if (!error)
                self->Close();
        });
        Discard(true);
    }

    /// Reads and discards what comes until the client ends, or has sent more than `discardable`; paced like a body,
    /// or for as long as the client stays.
    void Discard(bool isPaced)
    {
        if (isPaced)
            PaceBody();
        buffer.clear();
        beast::get_lowest_layer(stream).async_read_some(
            buffer.prepare(DISCARD_BYTES),
            [self = this->shared_from_this(), isPaced](error_code error, std::size_t bytes) {
                if (error || self->discardable <= bytes)
                    return self->Close();
                self->discardable -= bytes;
                self->bodyTaken += bytes;
                if (isPaced && !self->Hold(bytes, self->buffer.capacity()))
                    return;
                self->Discard(isPaced);
            });
    }

    void Close()
    {
        watch.cancel();
        beast::get_lowest_layer(stream).close();
    }

    Site& site;
    asio::thread_pool& workers;
    Stream stream;
    beast::flat_buffer buffer;
    std::optional<http::request_parser<ArrivingBody>> parser;
    /// The body of a request answered before it was read, which is read and thrown away before the next request.
    std::optional<http::request_parser<SkippedBody>> skipped;
    http::response<http::string_body> response;
    Ticket ticket;
    asio::steady_timer watch;
    /// The body that is read among the listener's, what it holds, and what came of it in this window.
    std::optional<Bodies::Id> body;
    std::size_t bodyBytes = 0;
    std::size_t bodyArrived = 0;
    std::size_t bodyTaken = 0;
    std::size_t discardable = std::numeric_limits<std::size_t>::max();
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
        : site{.Options = std::move(options), .Trim = trim},
          acceptor(asio::make_strand(io),
                   {asio::ip::make_address(site.Options.Address), static_cast<std::uint16_t>(site.Options.Port)}),
          endpoint(acceptor.local_endpoint())
    {
        if (site.Options.Tls)
        {
            tls.emplace(asio::ssl::context::tls_server);
            SSL_CTX_set_min_proto_version(tls->native_handle(), TLS1_2_VERSION);
            // When the client's first share is not for one of them, ours is the order that picks the one it is asked
            // for, and its ciphers' too.
            SSL_CTX_set_options(tls->native_handle(), SSL_OP_CIPHER_SERVER_PREFERENCE);
            if (SSL_CTX_set1_groups_list(tls->native_handle(), site.Options.TlsGroups.c_str()) != 1)
            {
                ERR_clear_error();
                throw std::invalid_argument(fmt::format("Unknown TLS groups: {}", site.Options.TlsGroups));
            }
            tls->use_certificate_chain_file(site.Options.Tls->File.string());
            tls->use_private_key_file(site.Options.Tls->KeyFile.string(), asio::ssl::context::pem);
        }
        Accept();
        for (std::size_t count = 0; count < THREADS; ++count)
            threads.emplace_back([this] { io.run(); });
    }

    ~Loop()
    {
        // No connection comes any more, and every one gives up its place, and so do the requests that wait for their
        // turn, which hold theirs; then the threads, so that what a worker leaves undone ends with the context that its
        // stream and timers need; the workers before it.
        asio::post(acceptor.get_executor(), [this] {
            error_code ignored;
            acceptor.close(ignored);
            pause.cancel();
            while (Free())
            {
            }
            io.stop();
        });
        for (std::thread& thread : threads)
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

    std::size_t BodyBytes()
    {
        const Guard guard(site.Lock);
        return site.Bodies.Held();
    }

    /// Shows every subscriber to the visitor on its own executor, and counts those it says true of.
    int Visit(const std::function<bool(Subscriber&)>& visitor)
    {
        std::vector<std::shared_ptr<void>> subscribers;
        {
            const Guard guard(site.Lock);
            subscribers = site.Connections.Subscribers();
        }
        std::vector<std::future<bool>> visits;
        for (const std::shared_ptr<void>& held : subscribers)
        {
            auto subscriber = std::static_pointer_cast<Subscriber>(held);
            const asio::any_io_executor executor = subscriber->Executor();
            std::packaged_task<bool()> visit(
                [&visitor, subscriber = std::move(subscriber)] { return visitor(*subscriber); });
            visits.push_back(visit.get_future());
            asio::post(executor, std::move(visit));
        }
        return static_cast<int>(std::ranges::count_if(visits, [](std::future<bool>& visit) { return visit.get(); }));
    }

private:
    struct Newcomer
    {
        beast::tcp_stream Stream;
        Ticket Place;
        beast::flat_buffer Buffer;
    };

    /// Each connection is served on an executor of its own, on whichever of the threads is free.
    void Accept()
    {
        acceptor.async_accept(asio::any_io_executor(asio::make_strand(io)),
                              [this](error_code error, tcp::socket socket) {
                                  if (!error)
                                  {
                                      Greet(std::move(socket));
                                      return Accept();
                                  }
                                  // Out of descriptors, most likely. Unless a connection can give way, trying again at
                                  // once would only spin.
                                  const bool isOut = error == asio::error::no_descriptors ||
                                                     error == boost::system::errc::too_many_files_open_in_system;
                                  if (isOut && Free())
                                      return Accept();
                                  pause.expires_after(ACCEPT_PAUSE);
                                  pause.async_wait([this](error_code) { Accept(); });
                              });
    }

    void Greet(tcp::socket socket)
    {
        error_code error;
        const asio::ip::address address = socket.remote_endpoint(error).address();
        if (error)
            return;
        std::optional<Ticket> ticket =
            Ticket::Take(site, AddressOf(address), NetworkOf(address), socket.get_executor());
        if (!ticket)
            return;
        socket.set_option(tcp::no_delay(true), error);
        const bool mayBePlain = !tls || address.is_loopback();

        const auto peer =
            std::make_shared<Newcomer>(Newcomer{beast::tcp_stream(std::move(socket)), std::move(*ticket)});
        asio::post(peer->Stream.get_executor(), [this, peer, mayBePlain] {
            peer->Place.Hold([weak = std::weak_ptr(peer)] {
                if (const auto newcomer = weak.lock())
                    newcomer->Stream.close();
            });
            peer->Stream.expires_after(TRANSFER_TIMEOUT);
            beast::async_detect_ssl(peer->Stream, peer->Buffer,
                                    [this, peer, mayBePlain](error_code error, bool isSecure) {
                                        if (error)
                                            return;
                                        if (isSecure && tls)
                                            Serve(TlsStream(std::move(peer->Stream), *tls), std::move(*peer));
                                        else if (!isSecure && mayBePlain)
                                            Serve(std::move(peer->Stream), std::move(*peer));
                                    });
        });
    }

    /// Closes whichever connection gives way first; false when none can.
    bool Free()
    {
        const Guard guard(site.Lock);
        return site.Connections.Free();
    }

    template <class Stream>
    void Serve(Stream stream, Newcomer peer)
    {
        std::make_shared<Session<Stream>>(site, workers, std::move(stream), std::move(peer.Buffer),
                                          std::move(peer.Place))
            ->Start();
    }

    /// One a core.
    static inline const std::size_t THREADS =
        std::clamp<std::size_t>(std::thread::hardware_concurrency(), MIN_CONNECTION_THREADS, MAX_CONNECTION_THREADS);

    Site site;
    std::optional<asio::ssl::context> tls;
    asio::io_context io{static_cast<int>(THREADS)};
    asio::thread_pool workers{ANSWERING_THREADS};
    tcp::acceptor acceptor;
    const tcp::endpoint endpoint;
    asio::steady_timer pause{acceptor.get_executor()};
    Trimmer trim{io};
    std::vector<std::thread> threads;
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

std::size_t HttpListener::BodyBytes()
{
    return loop->BodyBytes();
}

void HttpListener::CloseSockets(std::optional<int> code)
{
    loop->Visit([&](Subscriber& subscriber) {
        subscriber.Close(code);
        return true;
    });
}

}
