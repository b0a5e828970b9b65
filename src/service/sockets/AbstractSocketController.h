// A connection to one socket server: it keeps the subscriptions, stays connected, and hands on what arrives.
#pragma once

#include "engine/async/Lifetime.h"
#include "engine/async/Signal.h"

#include <string>
#include <string_view>
#include <vector>

namespace tillwave
{

struct UserSocketSettings
{
    std::string Id;
    std::string Host;
    int Port = 0;

    std::string ToString() const { return Id + " | " + Host + ":" + std::to_string(Port); }
};

/// The reasons for a disconnect that the server's statistics tell apart.
namespace DisconnectReason
{

inline constexpr std::string_view NO_CONNECTED = "!IsConnected";
inline constexpr std::string_view PING = "On waitingForPong";
inline constexpr std::string_view CAN_WRITE = "On stream.CanWrite";
inline constexpr std::string_view SEND_SOCKET = "On send socket";
inline constexpr std::string_view CHECK_CONNECTION = "CheckConnection";

}

/// A listener may disconnect the controller, but must not destroy it.
class AbstractSocketController : public Lifetime
{
public:
    const UserSocketSettings Settings;

    Signal<> OnConnect;
    Signal<std::string_view> OnDisconnect;
    Signal<const std::string&> OnDataReceive;

    explicit AbstractSocketController(UserSocketSettings settings) : Settings(std::move(settings)) {}
    virtual ~AbstractSocketController() = default;

    /// A name that could alter an address or a command is logged and left out.
    void Subscribe(std::vector<std::string> names, const std::string& pool);
    virtual void Unsubscribe(const std::vector<std::string>& names, const std::string& pool) = 0;
    virtual bool IsConnectedToChannel(const std::string& name, const std::string& pool) const = 0;

    virtual void CheckConnection() {}
    virtual void Disconnect() = 0;
    virtual void OnApplicationFocus() {}
    virtual void OnApplicationUnFocus() {}

protected:
    virtual void AddChannels(const std::vector<std::string>& names, const std::string& pool) = 0;
};

}
