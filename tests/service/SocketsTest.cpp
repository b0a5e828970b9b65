/*
 * Plays the far end of the game's sockets on the loopback and checks what their controllers send,
 * report and do after a break. The frame reader is fed bytes directly. For the rest, Watch gathers
 * connects, disconnect reasons and messages into one list in the order they come, and a test
 * alternates between making the peer act and asking Hears for the events that must follow. Nothing
 * moves unless Until runs frames, so each expectation waits through it.
 */
#include "platform/net/Sockets.h"
#include "engine/base/Strings.h"
#include "foundation/GameTime.h"
#include "server/HttpListener.h"
#include "service/sockets/SocketController.h"
#include "service/sockets/WebSocketController.h"
#include "support/TestEngine.h"

#include <gmock/gmock.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace tillwave
{
namespace
{

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

TEST(FrameReader, FindsMessagesHoweverTheStreamIsCut)
{
    // Only two messages come out: the array header, the status line and the empty frame give none.
    // The last body is the five bytes "$1\r\nx", which look like a frame themselves, so the reader
    // must go by the length and not search for the next dollar sign.
    const std::string stream = "*3\r\n$7\r\nmessage\r\n$0\r\n\r\n+OK\r\n$5\r\n$1\r\nx\r\n";
    // Both ends are included, so one of the two feeds is empty at the first and the last cut.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut)
    {
        FrameReader reader;
        std::vector<std::string> messages = reader.Feed(stream.substr(0, cut));
        std::ranges::copy(reader.Feed(stream.substr(cut)), std::back_inserter(messages));
        EXPECT_THAT(messages, ElementsAre("message", "$1\r\nx")) << cut;
    }
}

TEST(FrameReader, GivesUpOnALengthThatCannotBe)
{
    // Below zero, too large, too long for a 64-bit integer, not a number, and absent.
    for (const char* length : {"-1", "2000000000", "99999999999999999999999", "ten", ""})
    {
        FrameReader reader;
        // The sound frame behind the bad header must not come out either, since after a wrong
        // length nobody knows where the next frame begins.
        EXPECT_THAT(reader.Feed(std::string("$") + length + "\r\n$1\r\nx"), IsEmpty());
        EXPECT_TRUE(reader.IsBroken()) << length;
    }
}

class SocketsTest : public testing::Test
{
protected:
    void Watch(AbstractSocketController& controller)
    {
        controller.OnConnect.Add([this] { events.emplace_back("connect"); });
        controller.OnDisconnect.Add([this](std::string_view reason) { events.emplace_back(reason); });
        controller.OnDataReceive.Add([this](const std::string& text) { events.push_back(text); });
    }

    /// Gives each frame some real time, so that bytes on the loopback can arrive.
    bool Until(const std::function<bool()>& condition, float limit = 60)
    {
        return engine.WaitUntil(
            [&] {
                Process::Get<SocketLoop>().WaitUntilIdle(10s);
                std::this_thread::sleep_for(500us);
                GameTime::MarkNotActual();
                return condition();
            },
            limit);
    }

    bool Hears(const std::vector<std::string>& expected)
    {
        // Waits for the number of events, not their content, so a wrong event fails at the
        // comparison instead of running out the limit. The list is emptied on return, and the next
        // call counts from zero.
        Until([&] { return events.size() >= expected.size(); });
        EXPECT_EQ(events, expected);
        return std::exchange(events, {}) == expected;
    }

    TestEngine engine;
    std::vector<std::string> events;
};

/// Talks to the latest client that has connected.
class TcpPeer
{
public:
    TcpPeer()
    {
        // The port stays 0, so the system picks a free one at bind, and getsockname reads it back.
        sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
        socklen_t size = sizeof address;
        bind(listener, reinterpret_cast<sockaddr*>(&address), size);
        listen(listener, 4);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
        Port = ntohs(address.sin_port);
    }

    ~TcpPeer()
    {
        HangUp();
        close(listener);
    }

    /// All that has come so far.
    const std::string& Received()
    {
        char bytes[256];
        // Without a client the descriptor is -1, recv fails and the loop ends. The old client is
        // drained before a new one is accepted, or its last bytes would be lost.
        for (ssize_t count = 0; (count = recv(client, bytes, sizeof bytes, MSG_DONTWAIT)) > 0;)
            received.append(bytes, count);
        if (const int next = accept(listener, nullptr, nullptr); next >= 0)
        {
            HangUp();
            client = next;
        }
        return received;
    }

    /// Takes every waiting connection and breaks it off at once; gives how many there were.
    int ResetWaiting() const
    {
        int count = 0;
        for (int next = 0; (next = accept(listener, nullptr, nullptr)) >= 0; ++count)
        {
            // With a linger time of zero, close resets the connection instead of ending it in the
            // orderly way.
            const linger abrupt{.l_onoff = 1, .l_linger = 0};
            setsockopt(next, SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
            close(next);
        }
        return count;
    }

    // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would end
    // the test process.
    void Send(std::string_view bytes) const { send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    void HangUp() { close(std::exchange(client, -1)); }

    int Port = 0;

private:
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    int client = -1;
    std::string received;
};

TEST_F(SocketsTest, TcpSubscribesPingsAndComesBackWithItsChannels)
{
    TcpPeer peer;
    SocketController controller({"db", "127.0.0.1", peer.Port}, 3);
    Watch(controller);
    std::string said;
    // The peer adds up its bytes over all connections, so the whole conversation is compared and a
    // line sent twice is noticed.
    const auto says = [&](const std::string& more) {
        said += more;
        return Until([&] { return peer.Received() == said; });
    };

    // The second channel holds a line break that would smuggle in a command of its own; it must
    // not reach the wire.
    controller.Subscribe({"ch:1", "x\r\nflushall"}, "pool");
    ASSERT_TRUE(says("subscribe ch:1\r\n"));
    ASSERT_TRUE(says("ping\n"));
    peer.Send("$4\r\npong\r\n$2\r\n{}\r\n");
    ASSERT_TRUE(Hears({"connect", "pong", "{}"}));

    // This ping gets no answer, so the controller drops the connection and subscribes again on a
    // new one.
    ASSERT_TRUE(says("ping\n"));
    ASSERT_TRUE(says("subscribe ch:1\r\n"));
    ASSERT_TRUE(Hears({"On waitingForPong", "connect"}));

    peer.HangUp();
    ASSERT_TRUE(says("subscribe ch:1\r\n"));
    ASSERT_TRUE(Hears({"!IsConnected", "connect"}));

    peer.Send("$-5\r\n");
    ASSERT_TRUE(says("subscribe ch:1\r\n"));
    ASSERT_TRUE(Hears({"Bad frame length", "connect"}));

    controller.Disconnect();
    EXPECT_TRUE(says("unsubscribe ch:1\r\n"));
    EXPECT_TRUE(Hears({"End Connection"}));
}

TEST_F(SocketsTest, TcpReportsAFailedConnectOnce)
{
    // The temporary peer is gone once this line is done, so nobody listens on its port.
    SocketController controller({"db", "127.0.0.1", TcpPeer().Port}, 60);
    Watch(controller);
    controller.Subscribe({"a", "b"}, "pool");
    // The condition never holds, which lets the full time pass and gives a second report the
    // chance to show.
    Until([] { return false; }, 7);
    EXPECT_THAT(events, ElementsAre("OnFail"));
}

TEST_F(SocketsTest, TcpKeepsToOneReconnectHoweverManySendsFail)
{
    TcpPeer peer;
    SocketController controller({"db", "127.0.0.1", peer.Port}, 60);
    Watch(controller);
    controller.Subscribe({"a", "b", "c", "d"}, "pool");

    int connections = 0;
    // Every connection found waiting is reset at once, so sends on it fail.
    Until([&] { return (connections += peer.ResetWaiting()) >= 40; }, 20);
    EXPECT_GE(connections, 40);
    // Each connection is lost once; a reconnect for every failed send would multiply them.
    EXPECT_LE(std::ranges::count(events, "connect"), connections);
    EXPECT_LE(events.size(), 3u * connections);
}

TEST_F(SocketsTest, APoolRenewsItsSocketAndReconnectsOnlyAfterABreak)
{
    const TempFolder folder;
    const auto certificate = server::Certificate::Obtain(folder.Path(), "127.0.0.1");
    server::HttpListener listener({.Tls = certificate, .Subscribe = [](const server::HttpRequest& request) {
                                       return Strings::Split(request.Query.at("id"), ',');
                                   }});
    Process::Get<SocketLoop>().SetCaFile(certificate.File);
    WebSocketController controller({"wss", "127.0.0.1", listener.Port()}, "push");
    Watch(controller);
    const auto settles = [&](int onA, int onB, float limit = 60) {
        return Until([&] { return listener.Subscribers("a") == onA && listener.Subscribers("b") == onB; }, limit);
    };

    // Put into the query unescaped, the second name would add an id of its own and subscribe to b.
    controller.Subscribe({"a", "b&id=b"}, "pool");
    ASSERT_TRUE(settles(1, 0));
    controller.Subscribe({"b"}, "pool");
    ASSERT_TRUE(settles(1, 1));
    // One connect before the message shows that renewing the socket for b was not reported as a
    // break.
    listener.Publish("a", "hello");
    ASSERT_TRUE(Hears({"connect", "hello"}));

    controller.OnApplicationUnFocus();
    ASSERT_TRUE(settles(0, 0));
    controller.OnApplicationFocus();
    ASSERT_TRUE(settles(1, 1));

    listener.CloseSockets();
    ASSERT_TRUE(Hears({"CheckConnection", "connect"}));
    controller.Unsubscribe({"a"}, "pool");
    ASSERT_TRUE(settles(0, 1));

    // After a close with 4000 the break is reported, but no connect follows and b stays without a
    // subscriber.
    listener.CloseSockets(4000);
    ASSERT_TRUE(Hears({"CheckConnection"}));
    EXPECT_FALSE(settles(0, 1, 7));
}

}
}
