/*
 * Keeps a TCP connection to a socket server, sending text commands and reading frames that begin
 * with their length. Commands go through Send, which connects first if need be; a repeating Tick
 * reads what has arrived, passes it through the FrameReader to the listeners, and pings when the
 * line is quiet. A lost connection ends in Reconnect, which subscribes again to what is in
 * channels, so that list must outlive the client. Delayed steps are bound to the controller's
 * lifetime, which Disconnect renews to call them off.
 */
#include "service/sockets/SocketController.h"

#include "engine/async/Schedule.h"
#include "engine/base/Strings.h"
#include "foundation/GameLogger.h"
#include "foundation/GameTime.h"
#include "platform/net/Sockets.h"

#include <fmt/core.h>

#include <algorithm>
#include <system_error>

namespace tillwave
{
namespace
{

constexpr const char* TAG = "[SocketController]";
constexpr const char* PING_COMMAND = "ping\n";
constexpr std::string_view PONG_ANSWER = "pong";
constexpr std::size_t MAX_LENGTH_DIGITS = 16;
constexpr float TICK_SECONDS = 0.5f;
constexpr float RECONNECT_SECONDS = 5;

std::string SubscribeCommand(const std::string& channel)
{
    return fmt::format("subscribe {}\r\n", channel);
}

}

// The state and the collected bytes survive between calls, so a frame may arrive in pieces. For
// "$4\r\npong" the length state collects "4", the line feed starts the payload, and the fourth
// byte after it completes "pong".
std::vector<std::string> FrameReader::Feed(std::string_view bytes)
{
    std::vector<std::string> messages;
    for (const char byte : bytes)
    {
        switch (state)
        {
        case State::Idle:
            // Bytes between frames are skipped until the next dollar sign, which also drops a line
            // end after a payload.
            if (byte == '$')
                state = State::Length;
            break;
        case State::Length:
            if (byte == '\r')
                state = State::AfterReturn;
            else if ((collected += byte).size() > MAX_LENGTH_DIGITS)
                state = State::Broken;
            break;
        case State::AfterReturn:
            if (byte == '\n')
                StartPayload();
            break;
        case State::Payload:
            if ((collected += byte).size() == length)
            {
                messages.push_back(std::exchange(collected, {}));
                state = State::Idle;
            }
            break;
        // Messages completed before the bad frame are still returned. The reader stays broken
        // until Connect replaces it.
        case State::Broken: return messages;
        }
    }
    return messages;
}

void FrameReader::StartPayload()
{
    // A length that does not parse becomes one more than the maximum, so it takes the same way as
    // a frame that is too long.
    length = Strings::Parse<std::size_t>(std::exchange(collected, {})).value_or(MAX_FRAME_BYTES + 1);
    if (length > MAX_FRAME_BYTES)
        state = State::Broken;
    else
        state = length == 0 ? State::Idle : State::Payload;
}

SocketController::SocketController(UserSocketSettings settings, int pingInterval)
    : AbstractSocketController(std::move(settings)), pingInterval(pingInterval)
{
}

SocketController::~SocketController() = default;

void SocketController::AddChannels(const std::vector<std::string>& names, const std::string& pool)
{
    Connect().Then([] { return Schedule::Frames(1); }).Then(this, [this, names, pool] {
        for (const std::string& name : names)
        {
            Send(SubscribeCommand(name));
            // The name is kept without waiting for the send, so that a reconnect can subscribe it
            // again if the write fails. Names already held are not added twice.
            if (!IsConnectedToChannel(name, pool))
                channels.emplace_back(name, pool);
        }
    });
}

void SocketController::Unsubscribe(const std::vector<std::string>& names, const std::string& pool)
{
    for (const std::string& name : names)
        if (IsConnectedToChannel(name, pool) && IsConnected())
            Send(fmt::format("unsubscribe {}\r\n", name)).Then(this, [this, channel = Channel(name, pool)] {
                std::erase(channels, channel);
            });
}

bool SocketController::IsConnectedToChannel(const std::string& name, const std::string& pool) const
{
    return std::ranges::count(channels, Channel(name, pool)) > 0;
}

void SocketController::CheckConnection()
{
    if (!IsConnected())
        Reconnect(DisconnectReason::CHECK_CONNECTION, 0);
}

void SocketController::Disconnect()
{
    const bool wasOpen = client && client->State() == SocketState::Open;
    // Runs over a copy, because Unsubscribe may erase from channels during the loop. It has to
    // come before the client is dropped.
    for (const auto& [name, pool] : std::vector(channels))
        Unsubscribe({name}, pool);

    // Calls off the timer, and a connect or reconnect that is under way.
    RenewLifetime();
    connecting.reset();
    // The step in Reconnect that clears this flag has been called off with the rest; left set, the
    // flag would block later reconnects.
    isReconnecting = false;
    channels.clear();
    client.reset();
    if (wasOpen)
        OnDisconnect.Emit("End Connection");
}

bool SocketController::IsConnected() const
{
    return client && client->IsAlive();
}

Promise<> SocketController::Connect()
{
    // Callers that come during an attempt share its promise. This is tested before IsConnected, so
    // that they do not replace the client that WatchConnecting is polling.
    if (connecting)
        return *connecting;
    if (IsConnected())
        return Promise<>::Resolved();

    GameLogger::Debug(fmt::format("{} Start connect {}:{}", TAG, Settings.Host, Settings.Port));
    client = std::make_unique<TcpClient>(Settings.Host, Settings.Port);
    // Half a frame or a broken state from the last connection must not run into the first bytes of
    // the new one.
    reader = {};
    Schedule::Routine(this, [this] { return WatchConnecting(); });
    return connecting.emplace();
}

bool SocketController::WatchConnecting()
{
    if (client->State() == SocketState::Connecting)
        return false;

    // Cleared before the promise is settled and the signals go out, so that a callback which calls
    // Connect does not get the finished attempt.
    const Promise<> attempt = *std::exchange(connecting, std::nullopt);
    if (client->State() != SocketState::Open)
    {
        GameLogger::Debug(fmt::format("{} Fail connect to {}:{}", TAG, Settings.Host, Settings.Port));
        attempt.Reject();
        OnDisconnect.Emit("OnFail");
        return true;
    }

    GameLogger::Debug(fmt::format("{} Connected to {}:{}", TAG, Settings.Host, Settings.Port));
    lastPingTime = GameTime::Now();
    timer.Replace(Schedule::Every(this, TICK_SECONDS, [this] { Tick(); }));
    attempt.Resolve();
    OnConnect.Emit();
    return true;
}

void SocketController::Tick()
{
    if (!IsConnected())
        return Reconnect(DisconnectReason::NO_CONNECTED, RECONNECT_SECONDS);
    if (const std::string bytes = client->Read(); !bytes.empty())
        return Receive(bytes);
    // A negative interval turns pings off. With an interval of 10 and the last sign of life at
    // 100, nothing happens at 110 and a ping goes out at 111; if the line stays silent, the tick
    // at 122 reconnects.
    if (pingInterval < 0 || lastPingTime + pingInterval >= GameTime::Now())
        return;

    if (std::exchange(waitingForPong, false))
        Reconnect(DisconnectReason::PING, 0);
    else
        Ping();
}

void SocketController::Receive(const std::string& bytes)
{
    // Any data counts as a sign of life and puts off the next ping, but only a pong clears
    // waitingForPong.
    lastPingTime = GameTime::Now();
    for (const std::string& message : reader.Feed(bytes))
    {
        if (message == PONG_ANSWER)
            waitingForPong = false;
        OnDataReceive.Emit(message);
        // A listener may have called Disconnect, which drops the client; the remaining messages
        // are then not delivered.
        if (!client)
            return;
    }
    if (reader.IsBroken())
        Reconnect("Bad frame length", RECONNECT_SECONDS);
}

void SocketController::Ping()
{
    Send(PING_COMMAND).Then(this, [this] {
        lastPingTime = GameTime::Now();
        waitingForPong = true;
    });
}

Promise<> SocketController::Send(const std::string& message, int attemptsLeft)
{
    // Each retry passes one less, so Send(message, 1) makes a single attempt and is then rejected.
    if (attemptsLeft == 0)
        return Promise<>::Rejected();

    return Connect().Then(this, [=, this] {
        // Another send that failed on the same connection has already started the next one.
        if (!client || client->State() != SocketState::Open)
            return Send(message, attemptsLeft - 1);

        GameLogger::Debug(fmt::format("{} Trying send: {}", TAG, message));
        try
        {
            if (client->Write(message))
            {
                GameLogger::Debug(fmt::format("{} >> {}", TAG, message));
                return Promise<>::Resolved();
            }
            Reconnect(DisconnectReason::CAN_WRITE, RECONNECT_SECONDS);
        }
        catch (const std::system_error& error)
        {
            GameLogger::Warning(fmt::format("{} Socket exception: {}", TAG, error.what()));
            Reconnect(DisconnectReason::SEND_SOCKET, 0);
        }
        // The retry does not wait for the delay: Reconnect has dropped the client, so Connect
        // starts a new one now, and the delayed reconnect then joins it or finds it alive.
        return Send(message, attemptsLeft - 1);
    });
}

void SocketController::Reconnect(std::string_view reason, float delay)
{
    // Taken before OnDisconnect goes out: if a listener disconnects, the lifetime is renewed and
    // the steps bound to this owner do not run.
    const Owner unlessDisconnected = this;
    // During an attempt the client belongs to WatchConnecting, which reads its state through the
    // pointer, so it has to stay.
    if (!connecting)
        client.reset();
    // Otherwise Tick would report the same loss every half second; WatchConnecting starts the
    // timer again once connected.
    timer.Dispose();
    OnDisconnect.Emit(reason);
    // One at a time: each send that fails meanwhile would otherwise add a reconnect that subscribes everything again.
    if (std::exchange(isReconnecting, true))
        return;

    GameLogger::Debug(delay > 0 ? fmt::format("{} Trying reconnect to socket after {} sec", TAG, delay)
                                : fmt::format("{} Trying reconnect to socket immediate", TAG));
    (delay > 0 ? Schedule::Seconds(delay) : Promise<>::Resolved())
        .Then(unlessDisconnected, [this] { return Connect(); })
        .Finally(unlessDisconnected, [this] { isReconnecting = false; })
        .Then(unlessDisconnected, [this] {
            // One attempt each: a failure reconnects, and that subscribes everything again.
            for (const auto& [name, pool] : std::vector(channels))
                Send(SubscribeCommand(name), 1);
        });
}

}
