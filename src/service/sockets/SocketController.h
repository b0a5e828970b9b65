// Push channels over plain TCP: text commands go out, length-prefixed messages come in.
#pragma once

#include "engine/async/Promise.h"
#include "service/sockets/AbstractSocketController.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tillwave
{

class TcpClient;

/// Finds the messages in a stream of "$", a decimal length, CR LF and that many bytes; skips whatever lies between.
class FrameReader
{
public:
    static constexpr std::size_t MAX_FRAME_BYTES = 4 << 20;

    /// Takes the next piece of the stream, and gives the messages that it completes.
    std::vector<std::string> Feed(std::string_view bytes);

    /// After a length that is negative, huge or no number, nothing more can be read.
    bool IsBroken() const { return state == State::Broken; }

private:
    enum class State
    {
        Idle,
        Length,
        AfterReturn,
        Payload,
        Broken
    };

    void StartPayload();

    State state = State::Idle;
    std::string collected;
    std::size_t length = 0;
};

class SocketController final : public AbstractSocketController
{
public:
    /// `pingInterval` is the seconds of silence before a ping; below 0 there is none.
    SocketController(UserSocketSettings settings, int pingInterval);
    ~SocketController() override;

    void Unsubscribe(const std::vector<std::string>& names, const std::string& pool) override;
    bool IsConnectedToChannel(const std::string& name, const std::string& pool) const override;
    void CheckConnection() override;
    void Disconnect() override;

private:
    /// Name and pool.
    using Channel = std::pair<std::string, std::string>;

    void AddChannels(const std::vector<std::string>& names, const std::string& pool) override;

    bool IsConnected() const;
    Promise<> Connect();
    /// True once the attempt has ended.
    bool WatchConnecting();
    void Tick();
    void Receive(const std::string& bytes);
    void Ping();
    Promise<> Send(const std::string& message, int attemptsLeft = 3);
    void Reconnect(std::string_view reason, float delay);

    const int pingInterval;
    std::unique_ptr<TcpClient> client;
    std::optional<Promise<>> connecting;
    std::vector<Channel> channels;
    FrameReader reader;
    Subscription timer;
    /// Game time of the last bytes received, connect or ping.
    std::int64_t lastPingTime = 0;
    bool waitingForPong = false;
    bool isReconnecting = false;
};

}
