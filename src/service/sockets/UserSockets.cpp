/*
 * Sends channel subscriptions to one socket controller per server and treats what the sockets
 * bring back as ordinary server answers. The login's settings sit in a process-wide `SocketSetup`,
 * so `Init` has to come before `Subscribe`, which otherwise drops its channels. `Subscribe` groups
 * channels by server and pool, finds or creates the controller, and passes the names on. Events
 * come back through the handlers that `Create` attaches: messages go to the data updater, while
 * connects and disconnects drive the network state and the statistics.
 */
#include "service/sockets/UserSockets.h"

#include "core/Game.h"
#include "core/GameReloader.h"
#include "engine/base/Process.h"
#include "foundation/GameLogger.h"
#include "foundation/GameTime.h"
#include "foundation/LogMask.h"
#include "player/ServerDataUpdater.h"
#include "player/UserData.h"
#include "service/ServerLogs.h"
#include "service/network/GameNetwork.h"
#include "service/sockets/SocketController.h"
#include "service/sockets/WebSocketController.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

namespace tillwave
{
namespace
{

constexpr const char* TAG = "[UserSockets]";

/// What the login has said about the socket servers.
struct SocketSetup
{
    // Shared by the whole process: disposing any `UserSockets` clears it, and subscriptions are
    // then refused until the next `Init`.
    bool IsInited = false;
    SocketTypes Type = SocketTypes::Redis;
    std::vector<UserSocketSettings> Servers;
    std::string Vhost;
    int PingInterval = 60;
};

SocketSetup& Setup()
{
    return Process::Get<SocketSetup>();
}

/// The server's statistics count the reasons from 1; -1 is any other.
int DisconnectType(std::string_view reason)
{
    using namespace DisconnectReason;
    constexpr std::array REASONS{NO_CONNECTED, PING, CAN_WRITE, SEND_SOCKET, CHECK_CONNECTION};
    const auto found = std::ranges::find(REASONS, reason);
    // The position in the array is the number sent, so the order must stay as it is: `PING` stands
    // second, has index 1 and gives 2. A new reason belongs at the end.
    return found != REASONS.end() ? static_cast<int>(found - REASONS.begin()) + 1 : -1;
}

}

// The map's keys are dropped and only the channels kept. An empty map still counts as an update
// and empties `All`. Pointers that `GetByName` gave out earlier are invalid afterwards.
bool UserSocketChannels::Update(const std::optional<ServerSocketChannels>& channels)
{
    if (!channels)
        return false;
    All.clear();
    for (const auto& [key, channel] : *channels)
        All.push_back(channel);
    return true;
}

// Points into `All`, so the result must not be kept across an `Update`. Null when no channel has
// the name.
const ServerSocketChannel* UserSocketChannels::GetByName(const std::string& name) const
{
    const auto found = std::ranges::find(All, name, &ServerSocketChannel::Name);
    return found != All.end() ? &*found : nullptr;
}

// For a player with the id 42 this looks up "ch:42:frndinfo"; null as long as the server has not
// named that channel.
const ServerSocketChannel* UserSocketChannels::FriendInfoChannel() const
{
    return GetByName(fmt::format("ch:{}:frndinfo", user.Uid()));
}

UserSockets::UserSockets()
{
    // The handler walks `sockets` when the event comes, so controllers created later are told as
    // well.
    Game::GameReloader().ApplicationFocus.Add(this, [this] {
        for (const auto& socket : sockets)
            socket->OnApplicationFocus();
    });
    Game::GameReloader().ApplicationUnFocus.Add(this, [this] {
        for (const auto& socket : sockets)
            socket->OnApplicationUnFocus();
    });
}

// Defined here because destroying the controllers needs their complete type, which the header only
// declares.
UserSockets::~UserSockets() = default;

void UserSockets::Init(const std::optional<GetServerOperation::WebSocketSettings>& webSocketSetup)
{
    SocketSetup& setup = Setup();
    if (setup.IsInited || !webSocketSetup)
        return;
    setup.IsInited = true;
    setup.Type = SocketTypes::Nchan;
    // The id has to be the one that `GetServerId` returns for `Nchan`; with another, `Create`
    // would find no server and throw.
    setup.Servers = {{WEB_SOCKET_KEY, webSocketSetup->Host, webSocketSetup->Port}};
    setup.Vhost = webSocketSetup->Vhost;
}

// With web sockets a channel's own `ServerId` is ignored, so that one controller carries all
// channels.
std::string UserSockets::GetServerId(const ServerSocketChannel& channel)
{
    return Setup().Type == SocketTypes::Nchan ? WEB_SOCKET_KEY : channel.ServerId;
}

// `Create` hands the value to a new TCP controller, which keeps it as a constant; a later change
// does not reach controllers that already exist.
void UserSockets::SetPingInterval(int seconds)
{
    Setup().PingInterval = seconds;
}

void UserSockets::Subscribe(const std::vector<ServerSocketChannel>& channels)
{
    // A channel's name is all that a subscription to it asks for.
    for (const ServerSocketChannel& channel : channels)
        LogMask::AddSecret(channel.Name);

    // Comes after the names are registered as secrets, so that a name which is dropped or put off
    // here is registered too.
    if (!TakesSubscriptions())
        return;
    if (delaySubscribing)
    {
        for (const ServerSocketChannel& channel : channels)
            if (std::ranges::count(delayChannels, channel) == 0)
                delayChannels.push_back(channel);
        return;
    }

    // Grouping gives each pool a single call with all its names. Channels a and b in pool p and c
    // in pool q of one server lead to two calls, {a, b} and {c}, rather than three; with web
    // sockets a call that adds names opens a new socket.
    OrderedMap<std::string, OrderedMap<std::string, std::vector<std::string>>> namesByServerAndPool;
    for (const ServerSocketChannel& channel : channels)
        if (const std::string id = GetServerId(channel);
            !id.empty() && !channel.Name.empty() && !IsConnectedToChannel(channel))
            namesByServerAndPool[id][channel.Pool].push_back(channel.Name);

    for (const auto& [id, pools] : namesByServerAndPool)
    {
        // `Create` throws for an unknown server. Servers handled earlier in the loop keep their
        // new subscriptions then.
        AbstractSocketController* known = Find(id);
        AbstractSocketController& socket = known ? *known : Create(id);
        for (const auto& [pool, names] : pools)
            socket.Subscribe(names, pool);
    }
}

void UserSockets::Subscribe(const ServerSocketChannel& channel)
{
    Subscribe(std::vector{channel});
}

void UserSockets::Unsubscribe(const ServerSocketChannel& channel)
{
    // `IsConnectedToChannel` is true only if `Find` gives a controller, so the result can be used
    // without a null check. The two must go on using the same server id.
    if (TakesSubscriptions() && IsConnectedToChannel(channel))
        Find(GetServerId(channel))->Unsubscribe({channel.Name}, channel.Pool);
}

bool UserSockets::IsConnectedToChannel(const ServerSocketChannel& channel) const
{
    const AbstractSocketController* socket = Find(GetServerId(channel));
    return socket && socket->IsConnectedToChannel(channel.Name, channel.Pool);
}

void UserSockets::StopDelaySubscribing()
{
    // Both members are reset before `Subscribe` runs. With the flag still set, `Subscribe` would
    // just collect the channels again.
    if (std::exchange(delaySubscribing, false))
        Subscribe(std::exchange(delayChannels, {}));
}

void UserSockets::CheckConnection()
{
    if (isDisposed)
        return;
    for (const auto& socket : sockets)
        socket->CheckConnection();
}

// The controllers disconnect before `EndLifetime`, so their last events are raised while this
// object's lifetime still runs. `IsInited` is cleared even on a repeated call.
void UserSockets::Dispose()
{
    Setup().IsInited = false;
    if (std::exchange(isDisposed, true))
        return;
    for (const auto& socket : sockets)
        socket->Disconnect();
    EndLifetime();
}

bool UserSockets::TakesSubscriptions() const
{
    return Setup().IsInited && !isDisposed;
}

AbstractSocketController* UserSockets::Find(const std::string& serverId) const
{
    const auto found = std::ranges::find(sockets, serverId, [](const auto& socket) { return socket->Settings.Id; });
    return found != sockets.end() ? found->get() : nullptr;
}

AbstractSocketController& UserSockets::Create(const std::string& serverId)
{
    const SocketSetup& setup = Setup();
    const auto server = std::ranges::find(setup.Servers, serverId, &UserSocketSettings::Id);
    if (server == setup.Servers.end())
        throw std::runtime_error(fmt::format("{} Unknown socket server {}", TAG, serverId));

    if (setup.Type == SocketTypes::Nchan)
        sockets.push_back(std::make_unique<WebSocketController>(*server, setup.Vhost));
    else
        sockets.push_back(std::make_unique<SocketController>(*server, setup.PingInterval));

    AbstractSocketController& socket = *sockets.back();
    // Attached before the controller is returned, and so before `Subscribe` gives it any channels:
    // no event of the first connection is missed.
    socket.OnConnect.Add(this, [this] { OnConnect(); });
    socket.OnDisconnect.Add(this, [this](std::string_view reason) { OnDisconnect(reason); });
    socket.OnDataReceive.Add(this, [this](const std::string& text) { OnDataReceive(text); });
    return socket;
}

// Text that does not begin with a brace is logged and otherwise ignored, and unreadable JSON costs
// only that message.
void UserSockets::OnDataReceive(const std::string& text)
{
    GameLogger::Debug(fmt::format("{} [OnDataReceive] {}", TAG, text));
    if (!text.starts_with('{'))
        return;

    BaseApiResponse response;
    try
    {
        response = FromJsonText<BaseApiResponse>(text);
    }
    catch (const JsonError& error)
    {
        return GameLogger::Error(fmt::format("{} Unreadable message: {}", TAG, error.what()));
    }
    // Stands outside the try block, so an error while applying the answer is not reported as an
    // unreadable message.
    Game::ServerDataUpdater().Update(response);
}

// Asks for the player's data again only after a loss of more than one unit of game time: lost at
// 1000 and back at 1001 does nothing, back at 1002 reloads. On the first connect `inactiveTime` is
// 0 and nothing is reloaded.
void UserSockets::OnConnect()
{
    Game::Network().OnHaveInternet();
    GameLogger::Debug(fmt::format("{} [OnConnect]", TAG));
    ServerLogs::SocketConnect();

    // Pushes may have been missed meanwhile.
    if (const std::int64_t since = std::exchange(inactiveTime, 0); since != 0 && GameTime::Now() - since > 1)
        Game::GameReloader().GetServerUserInfo();
}

// Only `CHECK_CONNECTION` counts as a lost connection and starts the clock that `OnConnect` reads;
// other reasons just go into the log and the statistics.
void UserSockets::OnDisconnect(std::string_view reason)
{
    GameLogger::Debug(fmt::format("{} [OnDisconnect] {}", TAG, reason));
    if (reason == DisconnectReason::CHECK_CONNECTION)
    {
        inactiveTime = GameTime::Now();
        Game::Network().OnNoInternet();
    }
    ServerLogs::SocketDisconnect(DisconnectType(reason));
}

}
