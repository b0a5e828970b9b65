// The listener's threads: one a core, and one for the acceptor, each running an io context of its own. The acceptor
// hands each new connection to the next thread in turn, which makes its handshakes and every read and write of it, so
// that handshakes take every core while a connection's steps stay on one thread and wake no other. A request's work
// goes to a few workers (`ANSWERING_THREADS`) straight from whichever thread gives it its turn, a worker that gives up
// its turn taking up the request that it starts, and what comes of it goes back to its connection's thread. The
// registries that the connections share (`Connections`, `Admission`, `Bodies`) live in the `Site`, touched under its
// one lock, which whatever they call back holds too. A registry never touches another connection's stream: to close
// one that gives way it posts to that connection's thread, and a request whose turn has come takes to its worker all
// that it needs, its connection left alone until the worker posts back. The parts: the `Site` and a connection's
// `Place` (ListenerSite.h), the wire's messages (ListenerMessages.h), a connection (`Session`, Session.h) and a push
// subscription (`Subscriber`, Subscriber.h); here the `Loop`, which accepts connections, runs the threads and ends
// them.

#include "server/HttpListener.h"

#include "engine/base/Encoding.h"
#include "engine/base/Strings.h"
#include "server/Peers.h"
#include "server/Session.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <fmt/core.h>

#include <algorithm>
#include <future>
#include <map>
#include <mutex>
#include <ranges>
#include <stdexcept>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace tillwave::server
{

using namespace listener;

namespace
{

std::string Unescape(std::string_view text)
{
    return UrlUnescape(Strings::ReplaceAll(std::string(text), "+", " "));
}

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
          acceptor(contexts.front()->get_executor(),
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
        for (const std::unique_ptr<asio::io_context>& context : contexts)
            threads.emplace_back([&context = *context] {
                // Runs while there is nothing to do, until it is stopped.
                const auto work = asio::make_work_guard(context);
                context.run();
            });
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
            while (GiveWay())
            {
            }
            for (const std::unique_ptr<asio::io_context>& context : contexts)
                context->stop();
        });
        for (std::thread& thread : threads)
            thread.join();
        workers.stop();
        workers.join();
        // A request may have come to wait after its connection was freed, on a thread that was still at work; it ends
        // here, while the context lives.
        const Guard guard(site.Lock);
        site.Admission.DropWaiting();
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
        return site.Bodies.Bytes();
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
        Place Taken;
        beast::flat_buffer Buffer;
    };

    /// Each connection is served on one of the threads, each in turn, which makes every step of it.
    void Accept()
    {
        asio::io_context& context = *contexts[1 + next++ % THREADS];
        acceptor.async_accept(asio::any_io_executor(context.get_executor()),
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
                                  if (isOut && GiveWay())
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
        std::optional<Place> place = Place::Take(site, AddressOf(address), NetworkOf(address), socket.get_executor());
        if (!place)
            return;
        socket.set_option(tcp::no_delay(true), error);
        const bool mayBePlain = !tls || address.is_loopback();

        const auto peer = std::make_shared<Newcomer>(Newcomer{beast::tcp_stream(std::move(socket)), std::move(*place)});
        asio::post(peer->Stream.get_executor(), [this, peer, mayBePlain] {
            peer->Taken.CloseWith([weak = std::weak_ptr(peer)] {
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
    bool GiveWay()
    {
        const Guard guard(site.Lock);
        return site.Connections.GiveWay();
    }

    template <class Stream>
    void Serve(Stream stream, Newcomer peer)
    {
        std::make_shared<Session<Stream>>(site, workers, std::move(stream), std::move(peer.Buffer),
                                          std::move(peer.Taken))
            ->Start();
    }

    /// One a core for the connections.
    static inline const std::size_t THREADS =
        std::clamp<std::size_t>(std::thread::hardware_concurrency(), MIN_CONNECTION_THREADS, MAX_CONNECTION_THREADS);

    Site site;
    std::optional<asio::ssl::context> tls;
    /// Of each thread: the acceptor's, which no connection holds up, and then the connections'.
    std::vector<std::unique_ptr<asio::io_context>> contexts = [] {
        std::vector<std::unique_ptr<asio::io_context>> made;
        for (std::size_t count = 0; count <= THREADS; ++count)
        {
            made.push_back(std::make_unique<asio::io_context>(1));
            // Each context waits on descriptors of its own, made with its first timer or socket: made now, so that a
            // process that runs out of descriptors later still serves on every thread.
            const asio::steady_timer first(*made.back());
        }
        return made;
    }();
    /// The thread of the next connection.
    std::size_t next = 0;
    asio::thread_pool workers{ANSWERING_THREADS};
    tcp::acceptor acceptor;
    const tcp::endpoint endpoint;
    asio::steady_timer pause{acceptor.get_executor()};
    Trimmer trim{*contexts.front()};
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
