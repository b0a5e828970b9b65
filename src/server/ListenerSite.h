// What every connection of one listener shares: its settings, its registries under one lock, the allocator's trimming,
// and each connection's place among the others.
#pragma once

#include "server/Admission.h"
#include "server/Bodies.h"
#include "server/Connections.h"
#include "server/HttpListener.h"
#include "server/ListenerMessages.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <exception>
#include <functional>
#include <limits>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace tillwave::server::listener
{

using TlsStream = beast::ssl_stream<beast::tcp_stream>;

/// For a request's header to arrive; also how long an idle connection is kept.
constexpr std::chrono::seconds TRANSFER_TIMEOUT{60};
/// A body is cut when less than `MIN_BODY_BYTES` of it comes in this time.
constexpr std::chrono::seconds BODY_WINDOW{5};
constexpr std::uint64_t MIN_BODY_BYTES = 2048;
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
/// An answer this small goes out in one TLS record, which the system takes whole at once when its send buffer has room
/// for it and for `HEADER_BYTES` more.
constexpr std::size_t WHOLE_AT_ONCE_BYTES = 15 << 10;
constexpr std::size_t HEADER_BYTES = 1 << 10;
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

/// The time that the calling thread has spent working, in microseconds.
inline std::uint64_t WorkedMicroseconds()
{
    timespec worked{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &worked);
    return static_cast<std::uint64_t>(worked.tv_sec) * 1'000'000 + static_cast<std::uint64_t>(worked.tv_nsec) / 1000;
}

/// For whoever watches the server. A line that cannot be written, as on a full disk, is dropped: the server goes on.
inline void Complain(const std::exception& error) noexcept
{
    std::fprintf(stderr, "[HttpListener] %s\n", error.what());
}

/// How many connections the limit of open files leaves room for.
inline std::size_t RoomForConnections()
{
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<std::size_t>::max();
    return files.rlim_cur - std::min(files.rlim_cur / 2, RESERVED_FILES);
}

/// The allocator keeps what it freed for later, and a few large requests or answers at once would leave the server
/// holding hundreds of megabytes for good; so soon after one it hands back what it holds free, once for all that come
/// meanwhile. The server's program also has such large blocks mapped apart, which go back to the system when freed.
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
    server::Bodies Bodies{Options.Limits.BodyBytesPerAddress, Options.Limits.BodyBytesPerNetwork,
                          Options.Limits.BodyBytes};
    /// Its requests that wait hold their connections, which let go of their places and bodies as they end: it ends
    /// first.
    server::Admission Admission{ANSWERING_THREADS, Options.Limits.RequestsPerAddress,
                                Options.Limits.RequestsPerNetwork};
};

using Guard = std::lock_guard<std::recursive_mutex>;

/// A connection's place among the listener's, which it gives up when it ends, wherever its stream goes meanwhile.
/// Everything that a connection does runs on its own executor, one step at a time, and so does its closing when it
/// gives way to another, which the registries ask for on whichever thread made the other's call.
class Place
{
public:
    /// None when no connection can give way to one from the address.
    static std::optional<Place> Take(Site& site, std::string address, std::string network,
                                     const asio::any_io_executor& executor)
    {
        const Guard guard(site.Lock);
        const std::optional<Connections::Id> id = site.Connections.Open(address, network);
        if (!id)
            return std::nullopt;
        Place place(site, *id, std::move(address), std::move(network));
        // A request that waits gives up its turn at once; the rest is for the connection's own executor.
        site.Connections.CloseWith(*id, [&site, id = *id, executor, exit = std::weak_ptr(place.exit)] {
            site.Admission.Drop(id);
            asio::post(executor, [exit] {
                if (const std::shared_ptr<Exit> held = exit.lock())
                    held->GiveWay();
            });
        });
        return place;
    }

    Place(Place&& other) noexcept
        : Address(std::move(other.Address)), Network(std::move(other.Network)),
          site(std::exchange(other.site, nullptr)), id(other.id), exit(std::move(other.exit))
    {
    }
    Place& operator=(Place&&) = delete;

    ~Place()
    {
        if (!site)
            return;
        const Guard guard(site->Lock);
        site->Connections.End(id);
    }

    Connections::Id Id() const { return id; }

    /// On the connection's executor: how it is closed when it gives way, at once if it has already.
    void CloseWith(std::function<void()> close) const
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

    void Handed(bool isWhole) const
    {
        const Guard guard(site->Lock);
        site->Connections.Handed(id, isWhole);
    }

    void BeginAnswer(std::size_t bytes) const
    {
        const Guard guard(site->Lock);
        site->Connections.BeginAnswer(id, bytes);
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
        void GiveWay()
        {
            IsGone = true;
            if (Close)
                std::exchange(Close, nullptr)();
        }

        std::function<void()> Close;
        bool IsGone = false;
    };

    Place(Site& site, Connections::Id id, std::string address, std::string network)
        : Address(std::move(address)), Network(std::move(network)), site(&site), id(id), exit(std::make_shared<Exit>())
    {
    }

    Site* site;
    Connections::Id id;
    std::shared_ptr<Exit> exit;
};

}
