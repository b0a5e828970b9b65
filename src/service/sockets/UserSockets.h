// The push channels that the server names in the player's profile. Whatever arrives on them is applied like an answer.
#pragma once

#include "engine/async/Lifetime.h"
#include "service/network/ServerOperations.h"
#include "service/serverobjects/ServerUser.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tillwave
{

class AbstractSocketController;
class UserData;

class UserSocketChannels
{
public:
    std::vector<ServerSocketChannel> All;

    explicit UserSocketChannels(const UserData& user) : user(user) {}

    /// False, and `All` stays, without a map.
    bool Update(const std::optional<ServerSocketChannels>& channels);
    const ServerSocketChannel* GetByName(const std::string& name) const;
    const ServerSocketChannel* FriendInfoChannel() const;

private:
    const UserData& user;
};

enum class SocketTypes
{
    /// Plain TCP.
    Redis = 1,
    /// Secure web sockets.
    Nchan = 2
};

class UserSockets : public Lifetime
{
public:
    static constexpr const char* WEB_SOCKET_KEY = "wss";

    UserSockets();
    ~UserSockets();

    /// Names the web-socket server; subscriptions are ignored until then. Counts once, until `Dispose`.
    static void Init(const std::optional<GetServerOperation::WebSocketSettings>& webSocketSetup);
    static std::string GetServerId(const ServerSocketChannel& channel);

    /// Seconds of silence after which a TCP connection is pinged; below 0, never. The login sets it before any
    /// player's sockets exist, so it belongs to the process.
    static void SetPingInterval(int seconds);

    void Subscribe(const std::vector<ServerSocketChannel>& channels);
    void Subscribe(const ServerSocketChannel& channel);
    void Unsubscribe(const ServerSocketChannel& channel);
    bool IsConnectedToChannel(const ServerSocketChannel& channel) const;

    /// Collects the channels asked for meanwhile, so that each socket is renewed only once.
    void StartDelaySubscribing() { delaySubscribing = true; }
    void StopDelaySubscribing();

    void CheckConnection();
    void Dispose();

    /// Applies a message that one of the sockets has brought.
    void OnDataReceive(const std::string& text);

private:
    bool TakesSubscriptions() const;
    AbstractSocketController* Find(const std::string& serverId) const;
    AbstractSocketController& Create(const std::string& serverId);
    void OnConnect();
    void OnDisconnect(std::string_view reason);

    /// One for each server. They outlive `Dispose`, which a pushed message may bring about while one is delivering it.
    std::vector<std::unique_ptr<AbstractSocketController>> sockets;
    bool isDisposed = false;
    bool delaySubscribing = false;
    std::vector<ServerSocketChannel> delayChannels;
    /// When the connection was lost, in game time; 0 while it is not.
    std::int64_t inactiveTime = 0;
};

}
