// One connection of the listener, from its handshake through its requests, each read, waiting its turn, worked on and
// answered, to its staged end.
#pragma once

#include "server/ListenerMessages.h"
#include "server/ListenerSite.h"
#include "server/Subscriber.h"
#include "server/TcpInfo.h"

#include <boost/asio/defer.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace tillwave::server::listener
{

/// On a worker that is done with a request, while it gives up its turn: the first request to start then is the one that
/// it takes up next.
inline thread_local bool isHandingOn = false;

template <class Stream>
class Session : public std::enable_shared_from_this<Session<Stream>>
{
public:
    Session(Site& site, asio::thread_pool& workers, Stream stream, beast::flat_buffer buffer, Place place)
        : site(site), workers(workers), stream(std::move(stream)), buffer(std::move(buffer)), place(std::move(place)),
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
        CloseOnGivingWay();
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

    /// A secure session hands its socket to a plain one for its end.
    template <class>
    friend class Session;

    /// How the connection closes when it gives way.
    void CloseOnGivingWay()
    {
        place.CloseWith([weak = this->weak_from_this()] {
            const auto self = weak.lock();
            if (!self)
                return;
            self->LetGoOfBody();
            beast::get_lowest_layer(self->stream).close();
        });
    }

    /// The next request, once what is left of the last is skipped; unless `isMarked`, the connection is marked idle.
    void Read(bool isMarked = false)
    {
        if (!isMarked)
            place.Mark(Connections::Use::Idle);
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
        windowBytes = MIN_BODY_BYTES;
        bodyArrived = 0;
        const Guard guard(site.Lock);
        if (body)
            site.Bodies.End(*body);
        // Once cut, the body is forgotten, and its id is nobody's: the connection closes on its own executor.
        body = site.Bodies.Begin(
            place.Address, place.Network, std::chrono::steady_clock::now(),
            [&site = site, id = place.Id(), weak = this->weak_from_this(), executor = stream.get_executor()] {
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

    std::size_t Weigh(const Message& message, const HttpRequest& request)
    {
        if (!site.Options.Weigh || beast::websocket::is_upgrade(message))
            return 1;
        try
        {
            return site.Options.Weigh(request);
        }
        catch (const std::exception& error)
        {
            Complain(error);
            return 1;
        }
    }

    /// Each window of time must bring a little of the body, or the rest of it.
    void ReadBody()
    {
        http::basic_parser<true>& body = skipped ? static_cast<http::basic_parser<true>&>(*skipped) : *parser;
        if (body.is_done())
            return OnRead({});
        PaceBody();
        http::async_read_some(stream, buffer, body,
                              [self = this->shared_from_this()](error_code error, std::size_t bytes) {
                                  if (error)
                                      return self->OnRead(error);
                                  self->windowBytes += bytes;
                                  const std::size_t held =
                                      self->skipped ? self->buffer.capacity() : self->parser->get().body().Capacity();
                                  // A request whose body has come whole counts its last bytes as it waits for its turn.
                                  if (!self->skipped && self->parser->is_done())
                                  {
                                      self->Arrived(bytes, held);
                                      return self->OnRead({}, true);
                                  }
                                  if (!self->Count(bytes, held))
                                      return self->LetGoOfBody();
                                  self->ReadBody();
                              });
    }

    /// Counts what the body holds now, `bytes` more of it having come; false when it gave way.
    bool Count(std::size_t bytes, std::size_t held)
    {
        Arrived(bytes, held);
        const Guard guard(site.Lock);
        return IsKept();
    }

    void Arrived(std::size_t bytes, std::size_t held)
    {
        bodyArrived += bytes;
        bodyBytes = held;
    }

    /// Under the lock: counts among the bodies what has arrived of this one; false when it gave way.
    bool IsKept()
    {
        return body && site.Bodies.Update(*body, bodyBytes, bodyArrived, std::chrono::steady_clock::now());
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
        if (windowBytes < MIN_BODY_BYTES)
            return;
        windowBytes = 0;
        beast::get_lowest_layer(stream).expires_after(BODY_WINDOW);
    }

    /// The request waits for its turn, idle meanwhile, so that it may give way; a skipped body leads to the next.
    /// With `isArriving`, what last arrived of the body is counted first, and it may give way.
    void OnRead(error_code error, bool isArriving = false)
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
        Message message = parser->release();
        auto& socket = beast::get_lowest_layer(stream).socket();
        error_code unknown;
        HttpRequest request = ToRequest(message, IS_SECURE, socket.remote_endpoint(unknown).address().to_string());
        const std::size_t weight = Weigh(message, request);
        const Guard guard(site.Lock);
        // A connection that has given way meanwhile is closing on its own thread, and its request waits for nothing.
        if (!site.Connections.Holds(place.Id()))
            return LetGoOfBody();
        if (isArriving && !IsKept())
            return LetGoOfBody();
        // Its turn may come on any thread, and the request goes from there to a worker: from its turn on, being worked
        // on, it is cut by nothing, and nothing touches the connection until what comes of it is back on the
        // connection's thread. The few workers bound what they hold, and its answer is never refused once it is done.
        site.Admission.Queue(
            place.Id(), place.Address, place.Network, site.Connections.LeavesAnswers(place.Id()), weight,
            [self = this->shared_from_this(), &site = site, id = place.Id(), waiting = body,
             socket = socket.native_handle(), message = std::move(message), request = std::move(request)]() mutable {
                site.Connections.Mark(id, Connections::Use::Busy);
                if (waiting)
                    site.Bodies.End(*waiting);
                asio::thread_pool& workers = self->workers;
                auto answer = [self = std::move(self), socket, message = std::move(message),
                               request = std::move(request)]() mutable {
                    Session& session = *self;
                    session.Work(std::move(self), socket, std::move(message), std::move(request));
                };
                // A worker that has just given up its turn takes this one up itself once it is free,
                // waking no other.
                if (std::exchange(isHandingOn, false))
                    asio::defer(workers, std::move(answer));
                else
                    asio::post(workers, std::move(answer));
                return true;
            });
    }

    /// On a worker, on the request's turn, which goes to the next once the request is done with; what the connection
    /// does next goes back to its own thread, and so does the session, so that it ends there. When its client has gone
    /// meanwhile, the request is left unanswered.
    void Work(std::shared_ptr<Session> self, int socket, Message message, HttpRequest request)
    {
        const std::uint64_t began = WorkedMicroseconds();
        const auto next = [this, began](auto step, std::size_t answerBytes = 0) {
            const std::uint64_t cost = WorkedMicroseconds() - began + answerBytes / BYTES_A_MICROSECOND;
            {
                const Guard guard(site.Lock);
                isHandingOn = true;
                site.Admission.Done(place.Id(), cost);
                isHandingOn = false;
            }
            asio::post(stream.get_executor(), [this, step = std::move(step)]() mutable {
                // Its body was forgotten among the bodies on its turn.
                body.reset();
                LetGoOfBody();
                step();
            });
        };
        if (IsBroken(socket))
            return next([self = std::move(self)] { beast::get_lowest_layer(self->stream).close(); });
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
                return std::make_shared<Subscriber>(std::move(stream), std::move(channels), std::move(place))
                    ->Accept(message, site.Options.Limits.PingAfter);
            }
        }
        Write({.Status = 403, .Body = R"({"error":"No such channel"})"}, false);
    }

    /// Answers a request that was not worked on. The few bytes of a refusal go to the system at once, so they are not
    /// counted among the answers on their way, whose bounds would cut this one or another for it.
    void Refuse(HttpReply reply, bool keepAlive = false) { Write(std::move(reply), keepAlive, false); }

    void Write(HttpReply reply, bool keepAlive, bool isCounted = true)
    {
        if (reply.How == HttpReply::Delivery::Never)
        {
            place.Mark(Connections::Use::Idle);
            return Discard(false);
        }
        // The answer of a request that was worked on counts while the server holds some of it: one that the system
        // takes whole at once does not.
        if (isCounted)
        {
            const std::optional<std::uint64_t> room =
                SendRoom(beast::get_lowest_layer(stream).socket().native_handle());
            if (reply.Body.size() <= WHOLE_AT_ONCE_BYTES && room && reply.Body.size() + HEADER_BYTES <= *room)
                place.Mark(Connections::Use::Idle);
            else
                place.BeginAnswer(reply.Body.size());
        }

        const bool isCut = reply.How == HttpReply::Delivery::Cut;
        response = {};
        response.result(static_cast<unsigned>(reply.Status));
        response.set(http::field::content_type, reply.ContentType);
        response.keep_alive(keepAlive);
        response.content_length(reply.Body.size() + (isCut ? 1 : 0));
        response.body() = isCut ? std::string() : std::move(reply.Body);

        // No deadline for the whole answer, however large: only a client that takes next to nothing of it is cut.
        beast::get_lowest_layer(stream).expires_never();
        Watch(++answers, {}, std::chrono::steady_clock::now());
        http::async_write(stream, response,
                          [self = this->shared_from_this(), keepAlive, isCut](error_code error, std::size_t) {
                              // A watch that was due as the answer ended may still come, and must find it gone.
                              ++self->answers;
                              self->watch.cancel();
                              const std::size_t size = self->response.body().size();
                              self->response = {};
                              self->site.Trim.After(size);
                              if (error || isCut)
                                  return;
                              // The system has it all and it counts no more, though the system may hold a large
                              // answer for a client that never reads it.
                              const int socket = beast::get_lowest_layer(self->stream).socket().native_handle();
                              const bool isWhole = BytesUnacknowledged(socket).value_or(0) <= MIN_ANSWER_BYTES;
                              {
                                  // Once for the answer and for the wait that follows it.
                                  const Guard guard(self->site.Lock);
                                  self->place.Handed(isWhole);
                                  self->place.Mark(Connections::Use::Idle);
                              }
                              if (keepAlive)
                                  return self->Read(true);
                              self->Linger();
                          });
    }

    /// Paces the answer on its way, and cuts it when its client has taken too little of it since `progress`, when
    /// it had taken `atProgress`; until the answer that `answer` counts has ended.
    void Watch(std::uint64_t answer, std::optional<std::uint64_t> atProgress,
               std::chrono::steady_clock::time_point progress)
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
        watch.async_wait(
            [self = this->shared_from_this(), answer, before = *taken, atProgress, progress](error_code error) {
                if (error || self->answers != answer)
                    return;
                const int socket = beast::get_lowest_layer(self->stream).socket().native_handle();
                self->place.Paced(BytesAcknowledged(socket).value_or(before) - before);
                self->Watch(answer, atProgress, progress);
            });
    }

    /// Ends the connection in stages, as HTTP/1.1 asks: our side's end first, and then what the client still sends is
    /// discarded until it ends too, so that it reads what it was sent. What is discarded is read past TLS, so a secure
    /// connection lets go of its TLS state first, which holds several times what the discarding does: a plain session
    /// takes over its socket and its place.
    void Linger()
    {
        if constexpr (IS_SECURE)
        {
            LetGoOfBody();
            const auto plain = std::make_shared<Session<beast::tcp_stream>>(
                site, workers, beast::tcp_stream(std::move(beast::get_lowest_layer(stream).socket())),
                beast::flat_buffer(), std::move(place));
            plain->CloseOnGivingWay();
            return plain->Linger();
        }
        // What came of a body refused as too large is held no longer.
        parser.reset();
        skipped.reset();
        place.Mark(Connections::Use::Idle);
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
                self->windowBytes += bytes;
                if (isPaced && !self->Count(bytes, self->buffer.capacity()))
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
    Place place;
    asio::steady_timer watch;
    /// Counts each answer as it begins and as it ends, so that only the watch of the one on its way acts.
    std::uint64_t answers = 0;
    /// The body that is read among the listener's, what it holds, and what came of it in this window.
    std::optional<Bodies::Id> body;
    std::size_t bodyBytes = 0;
    std::size_t bodyArrived = 0;
    std::size_t windowBytes = 0;
    std::size_t discardable = std::numeric_limits<std::size_t>::max();
};

}
