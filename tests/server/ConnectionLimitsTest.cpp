/*
 * Checks, over real sockets on loopback, what an HttpListener keeps and what it cuts when
 * connections, requests, bodies, answers or push subscriptions reach their limits. A typical test
 * starts a listener with small limits, plays several clients by binding plain sockets to different
 * 127.x addresses, and judges by what each client can still read. Handlers that block on a shared
 * future hold requests in progress until the test releases them. Most steps depend on order, so
 * the tests wait for a visible effect where there is one and sleep for a moment where there is
 * none. Tests about file descriptors run the listener or the call in a forked child, and the
 * subscription tests pump an engine while they wait.
 */
#include "server/HttpListener.h"

#include "platform/net/Sockets.h"
#include "support/TestEngine.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <fmt/core.h>
#include <gmock/gmock.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace tillwave::server
{
namespace
{

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::ElementsAreArray;

/// A plain connection from any loopback address, which tells whether the other end has closed it.
class Peer
{
public:
    /// With a receive buffer of that size, so that an answer unread soon fills what the sockets hold.
    Peer(int port, const std::string& from, int receiveBuffer = 0) : fd(socket(AF_INET, SOCK_STREAM, 0))
    {
        // The size has to be set before connect, because TCP settles the scale of its receive
        // window during the handshake. Zero leaves the system's own buffer size in place.
        if (receiveBuffer > 0)
            setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in address{.sin_family = AF_INET};
        inet_pton(AF_INET, from.c_str(), &address.sin_addr);
        // The port is still zero here, so the system picks a free one and only the source address
        // is fixed. Linux accepts any 127.x address without further setup, which lets one process
        // appear as many clients. The same struct is then refilled with the destination.
        EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << from;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        // Bounds each blocking read at five seconds. A read that times out returns -1, which ends
        // the loops of Ask and ReadAll, so a listener that stays silent fails an expectation
        // rather than hanging the test.
        const timeval limit{.tv_sec = 5, .tv_usec = 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << from;
    }

    // The source is left with -1, so its destructor closes nothing. Vectors of peers move their
    // elements as they grow, and a descriptor closed on the way would look like a connection that
    // the client had ended.
    Peer(Peer&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    ~Peer()
    {
        if (fd >= 0)
            close(fd);
    }

    // The socket blocks, so one call normally takes all the bytes, and a short count fails the
    // expectation. MSG_NOSIGNAL turns a write to a closed connection into an error, where SIGPIPE
    // would end the whole test process.
    void Send(std::string_view bytes) { EXPECT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), bytes.size()); }

    /// Sends its end, and may still read.
    void HalfClose() { shutdown(fd, SHUT_WR); }

    /// Closes with a reset, as a client that has gone.
    void Reset()
    {
        // Lingering for zero seconds makes close drop what is unsent and send a reset in place of
        // the usual end. The descriptor is exchanged for -1 so that the destructor does not close
        // the same number again.
        const linger abort{.l_onoff = 1, .l_linger = 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        close(std::exchange(fd, -1));
    }

    /// The answer to a request, read until it ends with the body, or whatever came within a few seconds.
    std::string Ask(std::string_view request, std::string_view body)
    {
        // An empty request sends nothing and only reads, for an answer to a request that went out
        // earlier.
        if (!request.empty())
            Send(request);
        std::string answer;
        char bytes[4096];
        // The connection may stay open after the answer, so the end of the stream can't mark its
        // end. The text gathered so far is tested as a whole, since a read may split it anywhere.
        // The body must therefore be given exactly, and must follow the blank line directly.
        while (!answer.ends_with(fmt::format("\r\n\r\n{}", body)))
        {
            const ssize_t read = recv(fd, bytes, sizeof bytes, 0);
            if (read <= 0)
                break;
            answer.append(bytes, static_cast<std::size_t>(read));
        }
        return answer;
    }

    /// Reads until the other end closes, each time as much as the size, after the pause; says how much came.
    std::size_t ReadAll(std::size_t size = 1 << 20, std::chrono::milliseconds pause = {})
    {
        std::vector<char> bytes(size);
        std::size_t total = 0;
        // Starts at 1 only to enter the loop. The total is raised after each pass by what that
        // pass read, and the max keeps an error's -1 from turning into a huge unsigned number.
        // Reads of 4096, 100 and 0 give 4196.
        for (ssize_t read = 1; read > 0; total += static_cast<std::size_t>(std::max<ssize_t>(read, 0)))
        {
            std::this_thread::sleep_for(pause);
            read = recv(fd, bytes.data(), bytes.size(), 0);
        }
        return total;
    }

    // For raw calls that Peer does not wrap. The descriptor still belongs to the peer and must not
    // be closed by the caller.
    int Fd() const { return fd; }

    bool IsClosed() const
    {
        // Peeks without waiting, so the byte stays for a later read. Zero means that the other end
        // sent its end, and an error other than "would block", such as a reset, counts as closed
        // too. While unread bytes wait, the result is false even if an end follows them.
        char byte = 0;
        const ssize_t read = recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        return read == 0 || (read < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }

    /// Whether the other end has closed the connection, and not only sent its end: a byte sent to it meets a reset.
    bool IsGone() const { return send(fd, "x", 1, MSG_NOSIGNAL) < 0; }

private:
    // Holds -1 once the peer was moved from or reset, which the destructor takes as nothing to
    // close.
    int fd;
};

// HTTP/1.1 keeps the connection open by default, so the same peer can ask this again to prove that
// its connection still serves.
constexpr std::string_view REQUEST = "POST /a HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n";

// The length in the header matches the body, so the whole text is a valid request. Callers cut it
// short with substr to leave a body unfinished, or ask for more bytes than the listener accepts.
std::string RequestOf(const std::string& path, std::size_t bodyBytes)
{
    return fmt::format("POST {} HTTP/1.1\r\nHost: x\r\nContent-Length: {}\r\n\r\n{}", path, bodyBytes,
                       std::string(bodyBytes, 'b'));
}

/// What a client can leave a connection at without sending a whole request.
const std::string_view IDLE_STARTS[] = {"", "POST /a", "POST /a HTTP/1.1\r\nContent-Length: 9\r\n\r\nabc",
                                        "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03"};

// The fixed body gives Ask a known ending to wait for.
HttpReply Answered(const HttpRequest&)
{
    return {.Body = "ok"};
}

// Looks every 5 ms, and once more after the loop, so a condition that comes true right at the
// deadline still counts. It therefore runs at least twice, even when it holds at once, and must
// bear being repeated.
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    return condition();
}

// Keeps the order of the peers, so a matcher can name by position which ones were cut.
std::vector<bool> ClosedOnes(const std::vector<Peer>& peers)
{
    std::vector<bool> closed;
    for (const Peer& peer : peers)
        closed.push_back(peer.IsClosed());
    return closed;
}

// The limits are 12 connections in all and 4 for an address. The player holds 1 and keeps it
// throughout, while idle connections from other addresses first reach the limit of an address and
// then the total.
TEST(ConnectionLimits, IdleConnectionsGiveWayOnTheAddressThatHoldsTheMostAndNeverPushOutAnotherPlayer)
{
    const HttpListener listener({.Limits = {.Total = 12, .PerAddress = 4}, .Answer = Answered});
    Peer player(listener.Port(), "127.0.0.1");
    ASSERT_THAT(player.Ask(REQUEST, "ok"), testing::StartsWith("HTTP/1.1 200"));

    // One address alone keeps its newest four, whatever it leaves them at.
    std::vector<Peer> one;
    for (int opened = 0; opened < 10; ++opened)
    {
        one.emplace_back(listener.Port(), "127.0.0.2");
        one.back().Send(IDLE_STARTS[opened % std::size(IDLE_STARTS)]);
        // Waits for each cut before opening the next, so the order is settled. The first four
        // displace nothing. From then on the connection opened four earlier has to go: number 4
        // closes number 0, and number 9 closes number 5.
        ASSERT_TRUE(Eventually([&] { return opened < 4 || one[opened - 4].IsClosed(); })) << opened;
    }
    EXPECT_THAT(ClosedOnes(one), ElementsAreArray({true, true, true, true, true, true, false, false, false, false}));

    // Many addresses fill the rest, and then make room for each other: the player, who holds the least, keeps its
    // connection, and a newcomer is answered.
    std::vector<Peer> many;
    for (int opened = 0; opened < 12; ++opened)
    {
        // Yields the addresses ending in 3, 4 and 5 in turn, four connections for each.
        many.emplace_back(listener.Port(), fmt::format("127.0.0.{}", 3 + opened % 3));
        many.back().Send(IDLE_STARTS[opened % std::size(IDLE_STARTS)]);
    }
    const auto open = [](const std::vector<Peer>& peers) { return std::ranges::count(ClosedOnes(peers), false); };
    // Twelve places are shared: 1 for the player, 2 for the first address and 3 for each of the
    // three others. The first address falls from 4 as the others catch up, and an address that
    // then reaches 4 loses one of its own.
    ASSERT_TRUE(Eventually([&] { return open(one) == 2 && open(many) == 9; })) << open(one) << " " << open(many);
    Peer newcomer(listener.Port(), "127.0.0.9");
    EXPECT_THAT(newcomer.Ask(REQUEST, "ok"), testing::StartsWith("HTTP/1.1 200"));
    EXPECT_THAT(player.Ask(REQUEST, "ok"), testing::StartsWith("HTTP/1.1 200"));
    // The player and the newcomer now take 2 of the 12 places, so 10 idle connections are left.
    // Which one made room is left open.
    EXPECT_TRUE(Eventually([&] { return open(one) + open(many) == 10; })) << open(one) << " " << open(many);
}

// Two requests fill their address's limit of 2 while the handler blocks. A third connection from
// there must be turned away itself, since neither of the others is idle. Of the next two
// addresses, the first takes the last of the 3 places and, being idle, yields it to the second.
TEST(ConnectionLimits, ABusyConnectionIsNeverCut)
{
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    const HttpListener listener({.Limits = {.Total = 3, .PerAddress = 2}, .Answer = [released](const HttpRequest&) {
                                     released.wait();
                                     return HttpReply{.Body = "ok"};
                                 }});
    std::vector<Peer> busy;
    for (int opened = 0; opened < 2; ++opened)
    {
        busy.emplace_back(listener.Port(), "127.0.0.2");
        busy.back().Send(REQUEST);
    }
    // Gives both requests time to reach the handler. Until then their connections might still
    // count as idle and could be the ones to give way.
    std::this_thread::sleep_for(200ms);
    Peer refused(listener.Port(), "127.0.0.2");
    EXPECT_TRUE(Eventually([&] { return refused.IsClosed(); }));
    Peer other(listener.Port(), "127.0.0.3");
    Peer last(listener.Port(), "127.0.0.4");
    EXPECT_TRUE(Eventually([&] { return other.IsClosed(); }));

    // Has to come before the answers are read, as each read waits five seconds at most. Both
    // handler calls wait on copies of one shared future, so a single set_value frees them
    // together.
    release.set_value();
    for (Peer& peer : busy)
        EXPECT_THAT(peer.Ask("", "ok"), testing::StartsWith("HTTP/1.1 200"));
    EXPECT_THAT(last.Ask(REQUEST, "ok"), testing::StartsWith("HTTP/1.1 200"));
}

// Asks the listener to end the connection after its answer. ReadAll then stops at that end, and
// the number of bytes tells whether the answer was whole: the headers come on top of the body, so
// a whole one exceeds the body's size.
constexpr std::string_view CLOSING_REQUEST =
    "POST /a HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// The first half leaves the limits at their defaults and pauses for 10 s, after which the rest
// must still come. The second half allows a stall of 3 s and compares a client that reads slowly
// with one that reads nothing.
TEST(ConnectionLimits, AnAnswerBearsAStallOfSecondsAndIsCutWhenItsClientTakesNextToNothingOfItForLonger)
{
    // Far more than the sockets' buffers hold.
    const std::string large(32 << 20, 'x');
    // Refers to the text above, which is declared before both listeners and so outlives them.
    const auto answer = [&](const HttpRequest&) { return HttpReply{.Body = large}; };
    {
        const HttpListener listener({.Answer = answer});
        // As a phone whose link goes dark for a while: it takes a little, then nothing for 10 s.
        Peer pausing(listener.Port(), "127.0.0.2", 4096);
        pausing.Send(CLOSING_REQUEST);
        std::vector<char> bytes(64 << 10);
        std::size_t taken = 0;
        // Takes the first 64 KiB. A read that brings nothing counts as one byte, so the loop comes
        // to an end even when no more data arrives.
        while (taken < bytes.size())
            taken += static_cast<std::size_t>(std::max<ssize_t>(recv(pausing.Fd(), bytes.data(), bytes.size(), 0), 1));
        std::this_thread::sleep_for(10s);
        EXPECT_GT(taken + pausing.ReadAll(), large.size());
    }

    // Two answers of 32 MiB make 64 MiB, well within both byte bounds of 128 MiB. This leaves the
    // stall as the limit under test.
    const HttpListener listener(
        {.Limits = {.AnswerBytesPerNetwork = 128 << 20, .AnswerBytes = 128 << 20, .AnswerStall = 3s},
         .Answer = answer});
    Peer stalled(listener.Port(), "127.0.0.2");
    Peer reading(listener.Port(), "127.0.0.3");
    stalled.Send(CLOSING_REQUEST);
    reading.Send(CLOSING_REQUEST);
    // It takes longer than the stall that the other may make.
    const auto start = std::chrono::steady_clock::now();
    // At 96 KiB a read, 32 MiB takes at least 342 reads, and with 20 ms before each that is almost
    // 7 s. The answer thus lasts over twice the permitted stall, yet must arrive whole because its
    // client keeps taking some.
    EXPECT_GT(reading.ReadAll(96 << 10, 20ms), large.size());
    // The stalled client has read nothing for 12 s by now. What it reads next is what the sockets
    // already held, which must fall short of the body.
    std::this_thread::sleep_until(start + 12s);
    EXPECT_LT(stalled.ReadAll(), large.size());
}

// Two answers of 8 MiB to one address make 16 MiB, under the network's bound of 20 MiB. A third
// one to another address makes 24 MiB, so something has to go, and the address with 16 MiB holds
// more than the one with 8 MiB.
TEST(ConnectionLimits, BeyondTheBytesOfANetworksAnswersTheSlowestOfTheAddressThatHoldsTheMostIsCut)
{
    const std::string large(8 << 20, 'x');
    const HttpListener listener({.Limits = {.AnswerBytesPerNetwork = 20 << 20},
                                 .Answer = [&](const HttpRequest&) { return HttpReply{.Body = large}; }});
    Peer steady(listener.Port(), "127.0.0.2", 4096);
    Peer stalled(listener.Port(), "127.0.0.2", 4096);
    steady.Send(CLOSING_REQUEST);
    // Makes the steady client's answer the older of the two, so that age and speed are both known.
    std::this_thread::sleep_for(100ms);
    stalled.Send(CLOSING_REQUEST);
    std::size_t taken = 0;
    std::vector<char> bytes(4096);
    // Long enough for both to be paced.
    for (const auto until = std::chrono::steady_clock::now() + 9s; std::chrono::steady_clock::now() < until;)
    {
        // Takes at most 4 KiB every 20 ms, so about 450 reads and under 2 MiB in the 9 s. The
        // answer of 8 MiB is then still on its way when the third client comes, although its
        // client has clearly been reading.
        taken += static_cast<std::size_t>(std::max<ssize_t>(recv(steady.Fd(), bytes.data(), bytes.size(), 0), 0));
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_GT(taken, 64 << 10);
    ASSERT_FALSE(stalled.IsClosed());

    // A third answer, of another address, goes beyond the bound: of the address that holds the most, the oldest stays
    // and the slowest goes.
    Peer newcomer(listener.Port(), "127.0.0.4");
    newcomer.Send(CLOSING_REQUEST);
    EXPECT_GT(newcomer.ReadAll(), large.size());
    EXPECT_GT(taken + steady.ReadAll(), large.size());
    EXPECT_LT(stalled.ReadAll(), large.size());
}

// Two answers at once are allowed for the network, and both places are taken by different
// addresses. The byte bounds of 64 MiB hold all three answers of 8 MiB, so the number of answers
// is what forces a cut.
TEST(ConnectionLimits, ANewcomerThatHoldsAsManyAnswersAsOthersOfItsNetworkIsAnsweredAndTheOthersSlowestIsCut)
{
    const std::string large(8 << 20, 'x');
    const HttpListener listener(
        {.Limits = {.AnsweringPerNetwork = 2, .AnswerBytesPerNetwork = 64 << 20, .AnswerBytes = 64 << 20},
         .Answer = [&](const HttpRequest&) { return HttpReply{.Body = large}; }});
    std::vector<Peer> holding;
    holding.reserve(2);
    for (const char* from : {"127.0.0.2", "127.0.0.3"})
    {
        Peer& peer = holding.emplace_back(listener.Port(), from, 4096);
        peer.Send(CLOSING_REQUEST);
        // Its answer is on its way once its first bytes are here.
        char byte = 0;
        // Waits for the first byte but leaves it in the socket, so that ReadAll later counts the
        // complete answer.
        ASSERT_EQ(recv(peer.Fd(), &byte, 1, MSG_PEEK), 1) << from;
    }

    // Its one answer ties with each of theirs: one of those already there gives way, and the newcomer is answered.
    Peer newcomer(listener.Port(), "127.0.0.4");
    newcomer.Send(CLOSING_REQUEST);
    EXPECT_GT(newcomer.ReadAll(), large.size());
    std::vector<bool> whole;
    for (Peer& peer : holding)
        whole.push_back(peer.ReadAll() > large.size());
    // Exactly one of the two must have been cut. Neither read anything before the newcomer came,
    // so the test does not say which.
    EXPECT_THAT(whole, testing::UnorderedElementsAre(true, false));
}

// The first answer holds 8 MiB and the second needs 16 MiB, together 24 MiB against a bound of 20
// MiB. Both must still arrive whole, and the counter shows that the handler ran once for each
// request.
TEST(ConnectionLimits, AnAnswerOfARequestWorkedOnIsNeverRefusedNorCutForAnotherThatHoldsLess)
{
    std::atomic<int> worked = 0;
    const HttpListener listener(
        {.Limits = {.AnswerBytesPerNetwork = 20 << 20}, .Answer = [&](const HttpRequest& request) {
             ++worked;
             return HttpReply{.Body = std::string(request.Path == "/large" ? 16 << 20 : 8 << 20, 'x')};
         }});
    Peer holding(listener.Port(), "127.0.0.2", 4096);
    holding.Send(CLOSING_REQUEST);
    char byte = 0;
    // Proves that the first answer is being sent before the larger request goes out. The byte is
    // only peeked at and still counts in the reading below.
    ASSERT_EQ(recv(holding.Fd(), &byte, 1, MSG_PEEK), 1);

    // Its one answer alone would hold the most of the network's bytes: the bound holds it too, while it is on its way.
    Peer newcomer(listener.Port(), "127.0.0.3");
    newcomer.Send("POST /large HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    EXPECT_GT(newcomer.ReadAll(), std::size_t{16 << 20});
    EXPECT_GT(holding.ReadAll(), std::size_t{8 << 20});
    EXPECT_EQ(worked, 2);
}

// One request at a time is allowed for the network, so the first occupies the handler and the
// other three wait. The handler notes each path it gets to, which shows afterwards which of the
// waiting requests were dropped.
TEST(ConnectionLimits, ARequestIsDroppedWhileItWaitsOnlyWhenItsClientResetsItNotWhenItOnlySendsItsEnd)
{
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::mutex mutex;
    std::vector<std::string> answered;
    const HttpListener listener(
        {.Limits = {.RequestsPerAddress = 1, .RequestsPerNetwork = 1}, .Answer = [&](const HttpRequest& request) {
             released.wait();
             // Taken after the wait, so that a blocked handler does not hold the lock. The list is
             // written on the listener's threads and read by the test.
             const std::lock_guard lock(mutex);
             answered.push_back(request.Path);
             return HttpReply{.Body = "ok"};
         }});
    Peer first(listener.Port(), "127.0.0.2");
    first.Send("POST /first HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
    std::this_thread::sleep_for(200ms);
    Peer gone(listener.Port(), "127.0.0.2");
    gone.Send("POST /gone HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
    Peer halfClosed(listener.Port(), "127.0.0.4");
    halfClosed.Send("POST /half HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
    // Both requests should be waiting in the listener before their clients end. Otherwise the test
    // would show how a request is received, not how a waiting one is treated.
    std::this_thread::sleep_for(200ms);
    gone.Reset();
    halfClosed.HalfClose();
    Peer next(listener.Port(), "127.0.0.3");
    next.Send("POST /next HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
    std::this_thread::sleep_for(200ms);

    release.set_value();
    EXPECT_THAT(first.Ask("", "ok"), testing::StartsWith("HTTP/1.1 200"));
    EXPECT_THAT(halfClosed.Ask("", "ok"), testing::StartsWith("HTTP/1.1 200"));
    EXPECT_THAT(next.Ask("", "ok"), testing::StartsWith("HTTP/1.1 200"));
    // The reset request must be missing, while the one that only sent its end is there and was
    // answered above. The order of those that waited is left open.
    const std::lock_guard lock(mutex);
    EXPECT_THAT(answered, testing::UnorderedElementsAre("/first", "/half", "/next"));
}

// Destroys the listener while its connections are in different states: one request is in the
// handler, seven wait, one body is partly sent and one connection has sent nothing. Right after
// the destructor each client must see its connection closed.
TEST(ConnectionLimits, AStopEndsEveryConnectionAndDropsTheRequestsThatWait)
{
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    // Held in an optional so that reset() can destroy it at a chosen moment while the peers live
    // on.
    std::optional<HttpListener> listener(
        std::in_place, HttpListener::Options{.Limits = {.RequestsPerAddress = 1, .RequestsPerNetwork = 1},
                                             .Answer = [released](const HttpRequest&) {
                                                 released.wait();
                                                 return HttpReply{.Body = "ok"};
                                             }});
    // One worked on, the rest waiting for their turn, one in the middle of its body and one idle.
    std::vector<Peer> peers;
    for (int opened = 0; opened < 8; ++opened)
    {
        peers.emplace_back(listener->Port(), fmt::format("127.0.0.{}", 2 + opened % 3));
        peers.back().Send(RequestOf("/wait", 64 << 10));
    }
    peers.emplace_back(listener->Port(), "127.0.0.5");
    // Sends the header and under 1000 bytes of a body of 64 KiB, so the request stays incomplete.
    peers.back().Send(RequestOf("/half", 64 << 10).substr(0, 1000));
    peers.emplace_back(listener->Port(), "127.0.0.6");
    std::this_thread::sleep_for(300ms);

    // The stop begins while the handler still blocks. This thread is inside reset() by then, so
    // another one has to release the handler.
    std::thread releasing([&] {
        std::this_thread::sleep_for(200ms);
        release.set_value();
    });
    listener.reset();
    releasing.join();
    for (const Peer& peer : peers)
        EXPECT_TRUE(peer.IsClosed());
}

/// The threads of this process.
std::size_t Threads()
{
    // Linux lists one directory per thread there, and the iterator leaves out the dot entries, so
    // the distance is the number of threads.
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator()));
}

// The promises set the order: the first request sits in Answer, the second in Charge, and a third
// from the second's address takes its connection's place before Charge returns. The stop then
// meets a request whose connection had already given way.
TEST(ConnectionLimits, AStopEndsARequestWhoseBodyCameAfterItsConnectionGaveWay)
{
    std::promise<void> answering, charging, charge, release;
    const std::shared_future<void> charged = charge.get_future().share();
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<int> heads = 0;
    std::optional<HttpListener> listener(
        std::in_place,
        HttpListener::Options{.Limits = {.PerAddress = 1, .RequestsPerAddress = 1, .RequestsPerNetwork = 1},
                              .Charge = [&, charged](const HttpRequest& head) -> std::optional<HttpReply> {
                                  ++heads;
                                  if (head.Path == "/held")
                                  {
                                      // A promise can be set only once, and this one is because a
                                      // single request asks for this path.
                                      charging.set_value();
                                      charged.wait();
                                  }
                                  return std::nullopt;
                              },
                              .Answer =
                                  [&, released](const HttpRequest&) {
                                      // A second call would throw, as the promise is already set.
                                      // This test therefore relies on only the first request being
                                      // answered; the other two must end without reaching this
                                      // handler.
                                      answering.set_value();
                                      released.wait();
                                      return HttpReply{.Body = "ok"};
                                  }});
    // A request worked on holds its network's turns. The next one's header has come, and its connection gives way to
    // another of its address before the listener reads on.
    Peer busy(listener->Port(), "127.0.0.2");
    busy.Send(REQUEST);
    answering.get_future().wait();
    Peer late(listener->Port(), "127.0.0.3");
    late.Send("POST /held HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
    charging.get_future().wait();
    Peer newcomer(listener->Port(), "127.0.0.3");
    newcomer.Send(REQUEST);
    // Three headers have been seen: the busy one, the held one and the newcomer's. The newcomer's
    // connection has thus been accepted and read, which at one connection for each address means
    // that the held one had to give way.
    ASSERT_TRUE(Eventually([&] { return heads == 3; }));
    charge.set_value();

    // The worker is let go only once the listener's threads end, so that nothing it leaves behind is run.
    const std::size_t threads = Threads();
    std::thread releasing([&] {
        // The count was taken before this thread started, which adds one. With 6 counted there are
        // now 7, so at least one other thread must end before the condition holds. If none does
        // within 10 s, the release happens anyway and reset() is not left waiting.
        Eventually([&] { return Threads() <= threads; });
        release.set_value();
    });
    listener.reset();
    releasing.join();
    for (const Peer* peer : {&busy, &late, &newcomer})
        EXPECT_TRUE(peer->IsClosed());
}

// Three bodies of about 1200 KiB hold 3600 KiB of the network's 4096 KiB. The player's 512 KiB
// brings that to 4112 KiB, just over the bound, so the address that holds the most has to give up
// one body.
TEST(ConnectionLimits, ABodyCountsWhatHasArrivedAndTheAddressThatHoldsTheMostGivesWayItsSlowestBody)
{
    std::mutex mutex;
    std::vector<std::string> answered;
    // All of loopback is one network.
    HttpListener listener({.MaxBodyBytes = 4 << 20,
                           .Limits = {.BodyBytesPerAddress = 16 << 20, .BodyBytesPerNetwork = 4 << 20},
                           .Answer = [&](const HttpRequest& request) {
                               const std::lock_guard lock(mutex);
                               answered.push_back(request.Path);
                               return HttpReply{.Body = "ok"};
                           }});
    const auto isAnswered = [&](const std::string& path) {
        const std::lock_guard lock(mutex);
        return std::ranges::count(answered, path) > 0;
    };
    // Three bodies that claim more than the network may hold, of which most has come.
    std::vector<Peer> crowd;
    for (int body = 0; body < 3; ++body)
    {
        // The cut counts the header as well, so slightly less than 1200 KiB of each body goes out
        // here. The trickle below makes up the difference that the wait on BodyBytes needs.
        crowd.emplace_back(listener.Port(), "127.0.0.2")
            .Send(RequestOf(fmt::format("/crowd{}", body), 1300 << 10).substr(0, 1200 << 10));
        // Spaces out the starts, so that the first body is the oldest and has the lowest rate for
        // nearly the same number of bytes.
        std::this_thread::sleep_for(100ms);
    }
    // They go on coming slowly, so that only bounds on what bodies hold cut them.
    std::atomic<bool> isTrickling = true;
    std::thread trickle([&] {
        while (isTrickling)
        {
            // Calls send directly, because a connection that was cut makes it fail, and Peer::Send
            // would report that as a test failure. At 3000 bytes a second the missing 100 KiB
            // takes over 30 s, so no body is completed by accident.
            for (const Peer& peer : crowd)
                send(peer.Fd(), std::string(3000, 'b').data(), 3000, MSG_NOSIGNAL);
            std::this_thread::sleep_for(1s);
        }
    });
    // What has come of them is held before the player comes.
    ASSERT_TRUE(Eventually([&] { return listener.BodyBytes() >= 3 * (1200 << 10); })) << listener.BodyBytes();

    // Another address's body finds room at once: the crowd's oldest, which brought the least for its time, gives way.
    Peer player(listener.Port(), "127.0.0.3");
    EXPECT_THAT(player.Ask(RequestOf("/player", 512 << 10), "ok"), testing::StartsWith("HTTP/1.1 200"));
    EXPECT_TRUE(Eventually([&] { return crowd[0].IsClosed(); }));
    EXPECT_FALSE(crowd[1].IsClosed());
    EXPECT_FALSE(crowd[2].IsClosed());
    // From here on the two bodies that are left receive nothing more, which is what has them cut
    // further down.
    isTrickling = false;
    trickle.join();

    // A body that comes slowly is read; those that stopped are cut within seconds.
    Peer slow(listener.Port(), "127.0.0.4");
    // With its header this is a little over 24,600 bytes, so it goes out in 9 pieces, one each
    // second. The last piece is shorter, as substr stops at the end.
    const std::string request = RequestOf("/slow", 24 << 10);
    for (std::size_t sent = 0; sent < request.size(); sent += 3000)
    {
        slow.Send(std::string_view(request).substr(sent, 3000));
        std::this_thread::sleep_for(1s);
    }
    EXPECT_THAT(slow.Ask("", "ok"), testing::StartsWith("HTTP/1.1 200"));
    EXPECT_TRUE(Eventually([&] { return crowd[1].IsClosed() && crowd[2].IsClosed(); }));
    // A body that never became complete must not reach the handler, whether it was pushed out or
    // cut for stalling.
    EXPECT_FALSE(isAnswered("/crowd0") || isAnswered("/crowd1") || isAnswered("/crowd2"));
}

/// Writes the request whole before it reads a byte of the answer, as most clients do, and then reads until the end.
/// Says how the writing went and what came.
template <class Stream>
std::pair<boost::system::error_code, std::string> WriteWholeThenRead(boost::asio::io_context& io, Stream& stream,
                                                                     const std::string& request)
{
    namespace asio = boost::asio;
    std::pair<boost::system::error_code, std::string> result;
    // The timeout of a Beast stream applies to asynchronous operations only, which is why the
    // writing and reading below are asynchronous. It covers both, so a listener that neither reads
    // nor answers ends the call after 30 s.
    boost::beast::get_lowest_layer(stream).expires_after(30s);
    // Reading starts only once the whole request is written. The read's own error is ignored,
    // since reading until the end finishes with one by design; the text that came is what callers
    // judge.
    asio::async_write(stream, asio::buffer(request), [&](boost::system::error_code error, std::size_t) {
        result.first = error;
        if (!error)
            asio::async_read(stream, asio::dynamic_buffer(result.second),
                             [](boost::system::error_code, std::size_t) {});
    });
    // Returns once the write and the read chained to it are done, so the references they captured
    // to the result and the request stay valid.
    io.run();
    return result;
}

// Bodies of 5 and 20 MiB exceed the bound of 4 MiB, and the refusal is known from the header. If
// the listener closed with unread bytes in its socket, TCP would send a reset, and the client
// could lose the answer or fail in its writing. Both plain and TLS connections to the same port
// are tried.
TEST(Refusals, ReachAClientThatWritesItsWholeBodyBeforeItReads)
{
    namespace asio = boost::asio;
    TempFolder folder;
    const Certificate certificate = Certificate::Obtain(folder.Path(), "127.0.0.1");
    const HttpListener listener({.Tls = certificate, .MaxBodyBytes = 4 << 20, .Answer = Answered});
    const boost::asio::ip::tcp::endpoint server(asio::ip::make_address("127.0.0.1"),
                                                static_cast<std::uint16_t>(listener.Port()));
    for (const bool isSecure : {false, true})
        for (const std::size_t bytes : {5 << 20, 20 << 20})
        {
            // Each case gets its own context, because one that has run out of work stays stopped
            // until it is restarted.
            asio::io_context io;
            std::pair<boost::system::error_code, std::string> result;
            if (isSecure)
            {
                asio::ssl::context tls(asio::ssl::context::tls_client);
                tls.load_verify_file(certificate.File.string());
                tls.set_verify_mode(asio::ssl::verify_peer);
                boost::beast::ssl_stream<boost::beast::tcp_stream> stream(io, tls);
                boost::beast::get_lowest_layer(stream).connect(server);
                stream.handshake(asio::ssl::stream_base::client);
                result = WriteWholeThenRead(io, stream, RequestOf("/a", bytes));
            }
            else
            {
                boost::beast::tcp_stream stream(io);
                stream.connect(server);
                result = WriteWholeThenRead(io, stream, RequestOf("/a", bytes));
            }
            EXPECT_FALSE(result.first) << result.first.message() << " " << isSecure << " " << bytes;
            EXPECT_THAT(result.second, testing::StartsWith("HTTP/1.1 413")) << isSecure << " " << bytes;
        }
}

TEST(Refusals, ARequestTurnedAwayAtItsHeaderKeepsItsConnectionOnceItsBodyIsSkippedWithinTheBound)
{
    const HttpListener listener({.MaxBodyBytes = 2 << 20,
                                 .Charge = [](const HttpRequest& request) -> std::optional<HttpReply> {
                                     // An empty optional lets the request go on to Answer, while a
                                     // reply turns it away before its body is read.
                                     if (request.Path != "/refused")
                                         return {};
                                     return HttpReply{.Status = 429, .Body = "later"};
                                 },
                                 .Answer = Answered});
    // Builds chunks of 64 KiB, each led by its size in hexadecimal, 10000, and ends with the chunk
    // of size zero. One MiB makes 16 chunks and 3 MiB makes 48, the latter past the bound of 2
    // MiB. No length is announced, so the size shows only as the chunks come.
    const auto chunked = [](std::size_t bytes) {
        std::string body;
        for (std::size_t sent = 0; sent < bytes; sent += 64 << 10)
            body += fmt::format("{:x}\r\n{}\r\n", 64 << 10, std::string(64 << 10, 'c'));
        return body + "0\r\n\r\n";
    };
    const std::string megabyte(1 << 20, 'b');
    const struct
    {
        std::string_view Headers;
        std::string Body;
        // Whether the connection must serve another request after the refusal.
        bool Keeps;
    } cases[] = {
        {"Content-Length: 0\r\n", "", true},
        {"Content-Length: 1048576\r\n", megabyte, true},
        {"Transfer-Encoding: chunked\r\n", chunked(1 << 20), true},
        {"Connection: close\r\nContent-Length: 1048576\r\n", megabyte, false},
        // Past the bound of a body, it ends as any refusal does.
        {"Transfer-Encoding: chunked\r\n", chunked(3 << 20), false},
    };
    for (const auto& [headers, body, keeps] : cases)
    {
        Peer client(listener.Port(), "127.0.0.1");
        const std::string request = fmt::format("POST /refused HTTP/1.1\r\nHost: x\r\n{}\r\n{}", headers, body);
        EXPECT_THAT(client.Ask(request, "later"), testing::StartsWith("HTTP/1.1 429")) << headers << body.size();
        // The second request on the same connection shows that the refused body was skipped to its
        // exact end. Bytes left over would be taken for the start of the next request. Otherwise
        // nothing may follow the refusal, which Ask has already read in full.
        if (keeps)
            EXPECT_THAT(client.Ask(REQUEST, "ok"), testing::StartsWith("HTTP/1.1 200")) << headers << body.size();
        else
            EXPECT_EQ(client.ReadAll(), 0) << headers << body.size();
    }
}

// One answer at a time is allowed for an address, and a large one is on its way. A refusal to the
// same address is an answer too, but must reach its client without cutting the large one.
TEST(Refusals, CutNoAnswerOnItsWay)
{
    // Far more than the sockets' buffers hold.
    const std::string large(16 << 20, 'x');
    const HttpListener listener({.MaxBodyBytes = 1 << 20,
                                 .Limits = {.AnsweringPerAddress = 1},
                                 .Answer = [&](const HttpRequest&) { return HttpReply{.Body = large}; }});
    Peer answered(listener.Port(), "127.0.0.2");
    answered.Send(CLOSING_REQUEST);
    char byte = 0;
    ASSERT_EQ(recv(answered.Fd(), &byte, 1, MSG_PEEK), 1);

    Peer refused(listener.Port(), "127.0.0.2");
    EXPECT_THAT(refused.Ask(RequestOf("/a", 2 << 20), R"({"error":"Request too large"})"),
                testing::StartsWith("HTTP/1.1 413"));
    EXPECT_GT(answered.ReadAll(), large.size());
}

TEST(Refusals, WhatTheClientSendsAfterARefusalIsDiscardedOnlySoLongAndSoMuch)
{
    const HttpListener listener({.MaxBodyBytes = 1 << 20, .Answer = Answered});
    // Announces a body of 1 GB but brings none of it, so each client decides for itself what to
    // send after the refusal.
    constexpr std::string_view TOO_LARGE = "POST /a HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000000\r\n\r\n";

    // One that sends next to nothing and does not end is let go within the window of a body.
    Peer trickling(listener.Port(), "127.0.0.2");
    EXPECT_THAT(trickling.Ask(TOO_LARGE, R"({"error":"Request too large"})"), testing::StartsWith("HTTP/1.1 413"));
    // IsGone sends a byte each time it is asked, so this polling is also the trickle. IsClosed
    // would not do here, as it is already true once the listener has merely sent its end.
    EXPECT_TRUE(Eventually([&] { return trickling.IsGone(); }));

    // One that sends on is cut once it has sent far more than any body that is taken.
    Peer endless(listener.Port(), "127.0.0.3");
    endless.Send(TOO_LARGE);
    const std::string chunk(4 << 20, 'e');
    std::size_t sent = 0;
    // Writes blocks of 4 MiB until a write fails, or until 256 of them make 1 GiB. Reaching that
    // means the listener went on discarding without a bound, and the expectation fails.
    while (sent < (1u << 30) && send(endless.Fd(), chunk.data(), chunk.size(), MSG_NOSIGNAL) > 0)
        sent += chunk.size();
    EXPECT_LT(sent, 1u << 30);
}

/// The TLS connections of either end alive in this process, counted from the first call on.
int TlsConnectionsAlive()
{
    // OpenSSL calls the first function for each SSL object it creates and the second for each it
    // frees, once the index is registered. The static registers it a single time, and the counter
    // is atomic because the listener's threads create and free such objects too.
    static std::atomic<int> alive = 0;
    [[maybe_unused]] static const int counted = SSL_get_ex_new_index(
        0, nullptr, [](void*, void*, CRYPTO_EX_DATA*, int, long, void*) { ++alive; }, nullptr,
        [](void*, void*, CRYPTO_EX_DATA*, int, long, void*) { --alive; });
    return alive;
}

TEST(Refusals, AConnectionThatEndsKeepsNoneOfItsTlsStateWhileItDiscardsWhatItsClientStillSends)
{
    namespace asio = boost::asio;
    using Client = boost::beast::ssl_stream<boost::beast::tcp_stream>;
    // Has to be called before the listener and the clients exist, so that the counting covers them
    // from the start. Later counts are compared with this one.
    const int before = TlsConnectionsAlive();
    TempFolder folder;
    const Certificate certificate = Certificate::Obtain(folder.Path(), "127.0.0.1");
    HttpListener listener({.Tls = certificate, .MaxBodyBytes = 1 << 20, .Answer = Answered});
    asio::io_context io;
    asio::ssl::context tls(asio::ssl::context::tls_client);
    tls.load_verify_file(certificate.File.string());
    tls.set_verify_mode(asio::ssl::verify_peer);
    constexpr int CLIENTS = 8;
    std::vector<std::unique_ptr<Client>> clients;
    for (int index = 0; index < CLIENTS; ++index)
    {
        Client& client = *clients.emplace_back(std::make_unique<Client>(io, tls));
        boost::beast::get_lowest_layer(client).connect(
            {asio::ip::make_address("127.0.0.1"), static_cast<std::uint16_t>(listener.Port())});
        client.handshake(asio::ssl::stream_base::client);
        // Announces 9,000,000 bytes against a bound of 1 MiB, which is refused with 413 on the
        // header alone. The body itself is not sent through TLS afterwards.
        asio::write(client, asio::buffer(std::string_view("POST /a HTTP/1.1\r\nHost: x\r\nContent-Length: "
                                                          "9000000\r\n\r\n")));
        boost::beast::flat_buffer buffer;
        boost::beast::http::response<boost::beast::http::string_body> response;
        boost::beast::http::read(client, buffer, response);
        EXPECT_EQ(response.result_int(), 413u);
    }
    // They go on sending what they meant to, which the listener reads past TLS and throws away.
    std::atomic<bool> isSending = true;
    std::thread sending([&] {
        const std::string bytes(3000, 'b');
        while (isSending)
        {
            // Writes to the socket beneath the TLS stream, so these bytes are no TLS records and
            // the client's TLS state is left untouched.
            for (const auto& client : clients)
                send(boost::beast::get_lowest_layer(*client).socket().native_handle(), bytes.data(), bytes.size(),
                     MSG_NOSIGNAL);
            std::this_thread::sleep_for(500ms);
        }
    });

    // What each reads into counts among the bodies, and its TLS state is gone: the clients' are all that are left.
    EXPECT_TRUE(Eventually([&] { return listener.BodyBytes() >= CLIENTS * (16 << 10); })) << listener.BodyBytes();
    // Each connection has an SSL object at either end, 16 for 8 clients. A difference of 8 means
    // that the listener has freed its own, although its connections are still being read.
    EXPECT_TRUE(Eventually([&] { return TlsConnectionsAlive() - before == CLIENTS; }))
        << TlsConnectionsAlive() - before;
    isSending = false;
    sending.join();
}

/// Runs the listener in a child process whose soft limit of open files is `softLimit`, so that the connections of
/// the test's own end count against nothing of the listener's. With `filesLeft`, the child then opens files until only
/// that many descriptors are left.
class Child
{
public:
    Child(rlim_t softLimit, ConnectionLimits limits, std::optional<int> filesLeft = {})
    {
        int ports[2];
        int stops[2];
        // One pipe brings the port from the child. Nothing is ever written to the other: its
        // closing tells the child to stop.
        EXPECT_EQ(pipe(ports), 0);
        EXPECT_EQ(pipe(stops), 0);
        pid = fork();
        if (pid == 0)
        {
            // The child must drop its own copy of the writing end of the stop pipe. While it held
            // one, its read would never see the end, and the parent would wait for it forever.
            close(ports[0]);
            close(stops[1]);
            Serve(softLimit, limits, filesLeft, ports[1], stops[0]);
        }
        // Without a writing end in the parent, the read below returns at once if the child dies
        // before it sends its port.
        close(ports[1]);
        close(stops[0]);
        stop = stops[1];
        EXPECT_EQ(read(ports[0], &port, sizeof port), sizeof port);
        close(ports[0]);
    }

    ~Child()
    {
        // Closing comes first, since it ends the read the child waits in. Waiting for the child
        // before that would never finish.
        close(stop);
        int status = 0;
        waitpid(pid, &status, 0);
    }

    int Port() const { return port; }

private:
    /// In the child: gives the listener's port to one pipe, and serves until the other closes.
    [[noreturn]] static void Serve(rlim_t softLimit, const ConnectionLimits& limits, std::optional<int> filesLeft,
                                   int ports, int stops)
    try
    {
        // Lowers only the soft limit and keeps the hard one as it was. This is done before the
        // listener is created, so the listener starts under the lowered limit.
        rlimit files{};
        getrlimit(RLIMIT_NOFILE, &files);
        files.rlim_cur = softLimit;
        setrlimit(RLIMIT_NOFILE, &files);
        const HttpListener listener({.Limits = limits, .Answer = Answered});
        if (filesLeft)
        {
            std::vector<int> opened;
            // Opens files until the process has no descriptor left, then closes the last few
            // again. With 8 asked for, 8 are free for connections. The listener exists already, so
            // what it opened for itself is not affected.
            for (int file = 0; (file = open("/dev/null", O_RDONLY)) >= 0;)
                opened.push_back(file);
            for (int left = 0; left < *filesLeft && !opened.empty(); ++left, opened.pop_back())
                close(opened.back());
        }
        const int port = listener.Port();
        char stop = 0;
        // Blocks until the parent closes its end, where read returns 0. _exit leaves at once,
        // without destructors or exit handlers, so the child does not run the parent's test
        // framework to its end a second time.
        _exit(write(ports, &port, sizeof port) == sizeof port && read(stops, &stop, 1) == 0 ? 0 : 1);
    }
    catch (...)
    {
        // An exception must not leave this function: the child is a copy of the test process and
        // would carry on with the parent's tests.
        _exit(1);
    }

    pid_t pid = -1;
    int stop = -1;
    int port = 0;
};

// 400 idle connections from 20 addresses, 20 each, are far more than 256 descriptors can hold. The
// player comes last and must still be answered, so idle connections have to make room before the
// descriptors run out.
TEST(ConnectionLimits, HoldsNoMoreConnectionsThanItsOpenFilesLeaveRoomFor)
{
    const Child server(256, {});
    std::vector<Peer> idle;
    for (int opened = 0; opened < 400; ++opened)
    {
        idle.emplace_back(server.Port(), fmt::format("127.0.1.{}", 1 + opened % 20));
        idle.back().Send(IDLE_STARTS[opened % std::size(IDLE_STARTS)]);
    }
    Peer player(server.Port(), "127.0.0.1");
    EXPECT_THAT(player.Ask(REQUEST, "ok"), testing::StartsWith("HTTP/1.1 200"));
}

// Here only 8 descriptors are free, however many connections the soft limit of 256 suggests. With
// 40 idle clients, the player gets through only if some of them give up their descriptors.
TEST(ConnectionLimits, AnIdleConnectionGivesWayWhenTheProcessRunsOutOfDescriptors)
{
    const Child server(256, {}, 8);
    std::vector<Peer> idle;
    for (int opened = 0; opened < 40; ++opened)
    {
        idle.emplace_back(server.Port(), fmt::format("127.0.1.{}", 1 + opened % 20));
        idle.back().Send(IDLE_STARTS[opened % std::size(IDLE_STARTS)]);
    }
    Peer player(server.Port(), "127.0.0.1");
    EXPECT_THAT(player.Ask(REQUEST, "ok"), testing::StartsWith("HTTP/1.1 200"));
}

// Runs in a child, because limits belong to a process and a change would last for the tests that
// follow. The child reports through its exit code, as the parent does not see expectations that
// fail there.
TEST(ConnectionLimits, RaisesTheSoftLimitOfOpenFilesToTheHardOne)
{
    const pid_t child = fork();
    if (child == 0)
    {
        rlimit files{};
        getrlimit(RLIMIT_NOFILE, &files);
        // Starts from a low soft limit, at most 64, so that there is normally something to raise.
        files.rlim_cur = std::min<rlim_t>(files.rlim_max, 64);
        setrlimit(RLIMIT_NOFILE, &files);
        const std::string said = RaiseOpenFilesLimit();
        rlimit now{};
        getrlimit(RLIMIT_NOFILE, &now);
        // Succeeds only if the soft limit now equals the hard one and the returned text names the
        // new number.
        _exit(now.rlim_cur == files.rlim_max && said.find(std::to_string(now.rlim_cur)) != std::string::npos ? 0 : 1);
    }
    // Starts at a value that does not read as a normal exit, so a waitpid that fails makes the
    // test fail. A child that crashes is caught by WIFEXITED.
    int status = 1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Call Listen before anything else, as the address of a subscription needs the listener's port.
// The sockets deliver their events only while Run pumps them, so waits on what a socket sees must
// go through Run and not through Eventually.
class Subscriptions : public testing::Test
{
protected:
    void Listen(ConnectionLimits limits)
    {
        listener.emplace(HttpListener::Options{
            .Tls = certificate, .Limits = limits, .Answer = Answered, .Subscribe = [](const HttpRequest& request) {
                // The channel comes from the id in the query, which Address puts there.
                return std::vector{request.Query.at("id")};
            }});
        // Lets the sockets accept the certificate made for this test when they connect over TLS.
        Process::Get<SocketLoop>().SetCaFile(certificate.File);
    }

    std::string Address(const std::string& channel) const
    {
        return fmt::format("wss://127.0.0.1:{}/push/msub?id={}", listener->Port(), channel);
    }

    /// Subscribes one after the other, so that their order is known, and notes which of them are closed.
    void Subscribe(const std::string& channel)
    {
        // The handlers keep the index, not a reference to the element, because the vectors may
        // move their contents as further sockets are added.
        const std::size_t index = sockets.size();
        opened.push_back(false);
        closed.push_back(false);
        sockets.push_back(std::make_unique<WebSocket>(
            Address(channel), WebSocket::Handlers{.Opened = [this, index] { opened[index] = true; },
                                                  .Closed = [this, index](int) { closed[index] = true; }}));
        ASSERT_TRUE(Run([&] { return opened[index]; })) << channel;
    }

    // Runs the engine's frames and delivers the events of each socket before every look at the
    // condition, up to the limit.
    bool Run(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s)
    {
        return Eventually(
            [&] {
                engine.Frames();
                for (const auto& socket : sockets)
                    socket->DeliverEvents();
                return condition();
            },
            limit);
    }

    TempFolder folder;
    TestEngine engine;
    // Needs the folder, so it has to be declared after it: members are initialised in the order in
    // which they are declared.
    const Certificate certificate = Certificate::Obtain(folder.Path(), "127.0.0.1");
    std::optional<HttpListener> listener;
    std::vector<std::unique_ptr<WebSocket>> sockets;
    std::vector<bool> opened;
    std::vector<bool> closed;
};

// With 2 allowed for the channel, the five subscriptions leave numbers 3 and 4. All come from one
// address, which may hold 3.
TEST_F(Subscriptions, KeepTheNewestOfAChannelAndOfAnAddress)
{
    Listen({.SubscriptionsPerAddress = 3, .SubscriptionsPerChannel = 2});
    for (int opened = 0; opened < 5; ++opened)
        Subscribe("mine");
    ASSERT_TRUE(Run([&] { return std::ranges::count(closed, true) == 3; }));
    EXPECT_EQ(listener->Subscribers("mine"), 2);
    EXPECT_THAT(closed, ElementsAre(true, true, true, false, false));

    // This one makes the address's third and displaces nothing. The next one would be its fourth,
    // so the oldest left, number 3, is closed, and one subscription remains on each channel.
    Subscribe("other");
    Subscribe("third");
    ASSERT_TRUE(Run([&] { return std::ranges::count(closed, true) == 4; }));
    EXPECT_EQ(listener->Subscribers("mine"), 1);
    EXPECT_EQ(listener->Subscribers("other") + listener->Subscribers("third"), 2);
    EXPECT_THAT(closed, ElementsAre(true, true, true, true, false, false, false));

    // An address at its limit of subscriptions still has ordinary requests answered, here without
    // TLS on the same port.
    Peer player(listener->Port(), "127.0.0.1");
    EXPECT_THAT(player.Ask(REQUEST, "ok"), testing::StartsWith("HTTP/1.1 200"));
}

TEST_F(Subscriptions, ASubscriberThatAnswersNoPingIsClosed)
{
    Listen({.PingAfter = 1s});
    Subscribe("mine");

    // Its handshake done, this one never reads again, and so never answers a ping.
    namespace asio = boost::asio;
    namespace beast = boost::beast;
    // This context is never run, and nothing reads from the stream after the handshake. Beast
    // answers a ping only during a read, so the connection stays open at the TCP level while its
    // pings go unanswered.
    asio::io_context io;
    asio::ssl::context tls(asio::ssl::context::tls_client);
    tls.load_verify_file(certificate.File.string());
    tls.set_verify_mode(asio::ssl::verify_peer);
    beast::websocket::stream<beast::ssl_stream<beast::tcp_stream>> silent(io, tls);
    beast::get_lowest_layer(silent).connect(
        asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<std::uint16_t>(listener->Port())));
    // The layers are opened from the inside out: first TCP, then TLS on the next layer, and then
    // the WebSocket upgrade.
    silent.next_layer().handshake(asio::ssl::stream_base::client);
    silent.handshake("127.0.0.1", "/push/msub?id=mine");
    ASSERT_TRUE(Run([&] { return listener->Subscribers("mine") == 2; }));

    // Run keeps the game's own socket served meanwhile, so of the two subscribers only the silent
    // one leaves its pings unanswered. The check after this goes on for 3 s, three times the ping
    // delay, to see that the other stays.
    EXPECT_TRUE(Run([&] { return listener->Subscribers("mine") == 1; }));
    // Well past its pings, the game's own socket still listens.
    EXPECT_FALSE(Run([&] { return closed[0]; }, 3s));
    EXPECT_EQ(listener->Subscribers("mine"), 1);
}

}
}
