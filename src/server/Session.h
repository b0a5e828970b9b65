// One connection of the listener, from its handshake through its requests, each read, waiting its turn, worked on and
// answered, to its staged end.
#pragma once

#include "server/ListenerMessages.h"
#include "server/ListenerSite.h"
#include "server/Subscriber.h"
#include "server/TcpInfo.h"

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
        // A connection that has given way meanwhile is closing on its own strand, and its request waits for nothing.
        if (!site.Connections.Holds(ticket.Id()))
            return LetGoOfBody();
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
