/*
 * Keeps a web socket open for each pool of channels and swaps it without a gap when the channels
 * change. `AddChannels` and `Unsubscribe` change a pool's list, and `Renew` then opens a socket
 * whose address carries the whole list. A handler that runs each frame lets the sockets deliver
 * their events, which the pools pass on through the controller's `OnConnect`, `OnDataReceive` and
 * `OnDisconnect`. An abnormal close leads to a new attempt after a pause, and losing the
 * application's focus stops the sockets but keeps the lists.
 */
#include "service/sockets/WebSocketController.h"

#include "engine/async/Schedule.h"
#include "engine/base/Encoding.h"
#include "engine/base/Strings.h"
#include "foundation/GameLogger.h"
#include "platform/net/Sockets.h"

#include <fmt/core.h>

#include <algorithm>
#include <utility>

namespace tillwave
{
namespace
{

constexpr const char* TAG = "[WebSocketController]";
constexpr const char* POOL_TAG = "[WebSocketPool]";
// The log line in `ReconnectLater` spells the number out, so both have to change together.
constexpr float RECONNECT_SECONDS = 5;

}

// Holds up to two sockets, `current` that delivers and `next` that is still opening, together with
// the channel list from which either can be made again.
class WebSocketController::SocketPool : public Lifetime
{
public:
    SocketPool(WebSocketController& controller, std::string name) : controller(controller), name(std::move(name)) {}

    bool Lists(const std::string& channel) const { return std::ranges::count(channels, channel) > 0; }

    // Only names not yet listed are added, and the whole batch costs one renewal: {a, b} with a
    // already listed adds b and renews once. If nothing is new, the running socket is left alone.
    void Add(const std::vector<std::string>& names)
    {
        const std::size_t before = channels.size();
        for (const std::string& channel : names)
            if (!Lists(channel))
                channels.push_back(channel);
        if (channels.size() == before)
            return;
        if (before == 0)
            GameLogger::Debug(fmt::format("{} WebSocket pool {} opened", POOL_TAG, name));
        Renew();
    }

    // Taking out the last channel closes the pool, since `Renew` stops when the list is empty.
    void Remove(const std::vector<std::string>& names)
    {
        if (std::erase_if(channels, [&](const std::string& channel) { return std::ranges::count(names, channel); }) > 0)
            Renew();
    }

    /// The current socket goes on delivering until the new one has opened.
    void Renew()
    {
        // An address without channels is never opened. This also keeps a disposed pool closed when
        // the application regains focus.
        if (channels.empty())
            return Stop();

        // A pending reconnect would later replace the socket that is about to be opened, so it is
        // cancelled first.
        reconnect.Dispose();
        // A socket that has not opened yet was made for the old list and is given up; `current`
        // stays.
        next.reset();
        const int id = ++lastId;
        try
        {
            // Channels a and b end the address with "a,b". If the constructor throws, `next` stays
            // empty and `current` is untouched.
            next = std::make_unique<WebSocket>(
                controller.webSocketUrl + Strings::Join(channels, ","),
                WebSocket::Handlers{.Opened = [this] { OnOpened(); },
                                    .Received = [this, id](const std::string& text) { OnReceived(id, text); },
                                    .Failed = [this, id](const std::string& error) { OnFailed(id, error); },
                                    .Closed = [this, id](int code) { OnClosed(id, code); }});
        }
        catch (const std::exception& error)
        {
            GameLogger::Error(fmt::format("{} {}", POOL_TAG, error.what()));
        }
    }

    // The channel list stays, so a later `Renew` can open the pool again.
    void Stop()
    {
        reconnect.Dispose();
        next.reset();
        current.reset();
        GameLogger::Debug(fmt::format("{} WebSocket pool {} closed", POOL_TAG, name));
    }

    void Dispose()
    {
        // Emptied before the stop, which sets this apart from `Stop`: nothing is left to renew.
        channels.clear();
        Stop();
    }

    void DeliverEvents()
    {
        // The current one first: it is gone, with whatever it still holds, once the next has opened.
        if (current)
            current->DeliverEvents();
        if (next)
            next->DeliverEvents();
    }

private:
    void OnOpened()
    {
        GameLogger::Debug(fmt::format("{} Pool {} channels {}", POOL_TAG, name, Strings::Join(channels, ",")));
        // The old socket may have failed while this one was opening and set the timer, which would
        // now replace a working socket.
        reconnect.Dispose();
        // Destroys the old socket. The new one is delivering its event at this moment; only its
        // owner changes, so the object itself lives on.
        current = std::move(next);
        // Swapping sockets for a changed list is not a new connection, so listeners hear only of
        // the first opening and of one after a loss.
        if (!std::exchange(isConnected, true))
            controller.OnConnect.Emit();
    }

    void OnReceived(int id, const std::string& text)
    {
        GameLogger::Debug(fmt::format("{} Message from socket with ID = {} in pool {}", POOL_TAG, id, name));
        controller.OnDataReceive.Emit(text);
    }

    // Just logs. Recovery starts in `OnClosed`, which an error leads to as well.
    void OnFailed(int id, const std::string& error)
    {
        GameLogger::Warning(fmt::format("{} WebSocket error. Socket ID = {}. Pool name = {}. Error message = {}",
                                        POOL_TAG, id, name, error));
    }

    void OnClosed(int id, int code)
    {
        if (code == WebSocket::CLOSE_NORMAL)
            return;

        // Every error ends in this code.
        if (code == WebSocket::CLOSE_ABNORMAL)
            ReconnectLater(id, code);
        else
            GameLogger::Warning(fmt::format("{} {}: WebSocket with ID {} in pool {} closed. CloseCode = {}", POOL_TAG,
                                            Time::Frame(), id, name, code));
        // Reported once per loss: when further attempts fail during the same outage, the flag is
        // already false and no event follows.
        if (std::exchange(isConnected, false))
            controller.OnDisconnect.Emit(DisconnectReason::CHECK_CONNECTION);
    }

    void ReconnectLater(int id, int code)
    {
        GameLogger::Warning(fmt::format("{} WebSocket closed after error. URL = {}, CloseCode = {}", POOL_TAG,
                                        controller.webSocketUrl, code));
        GameLogger::Debug(fmt::format("{} WebSocket set reconnect after 5 seconds.", POOL_TAG));
        // `Replace` puts the new timer in the place of a waiting one, so a pool has at most one
        // reconnect pending.
        reconnect.Replace(Schedule::After(this, RECONNECT_SECONDS, [this, id] {
            GameLogger::Debug(fmt::format("{} WebSocket reconnecting after failed socket with ID {} in pool {}.",
                                          POOL_TAG, id, name));
            Renew();
        }));
    }

    // The controller owns the pool through `pools`, so the reference stays valid as long as the
    // pool exists.
    WebSocketController& controller;
    const std::string name;
    std::vector<std::string> channels;
    std::unique_ptr<WebSocket> current;
    std::unique_ptr<WebSocket> next;
    Subscription reconnect;
    int lastId = 0;
    bool isConnected = false;
};

// The base class is initialised first, so `Settings` is ready for the address. The parameter
// `settings` has been moved from by then and must not be read here.
WebSocketController::WebSocketController(UserSocketSettings settings, const std::string& vhost)
    : AbstractSocketController(std::move(settings)),
      webSocketUrl(fmt::format("wss://{}:{}/{}/msub?id=", Settings.Host, Settings.Port, UrlEscape(vhost, "/")))
{
    // A handler may subscribe to a new pool during this loop. That is allowed because inserting
    // into a `std::map` leaves its iterators valid, and pools are never erased, only stopped.
    Schedule::EachFrame(this, [this] {
        for (const auto& [name, pool] : pools)
            pool->DeliverEvents();
    });
}

// Defined here because `SocketPool` is complete only in this file.
WebSocketController::~WebSocketController() = default;

void WebSocketController::AddChannels(const std::vector<std::string>& names, const std::string& pool)
{
    GameLogger::Debug(fmt::format("{} Add subscription pool {} channels {}", TAG, pool, Strings::Join(names, ", ")));
    std::unique_ptr<SocketPool>& known = pools[pool];
    if (!known)
        known = std::make_unique<SocketPool>(*this, pool);
    known->Add(names);
}

// An emptied pool stays in the map, stopped, and `AddChannels` can open it again.
void WebSocketController::Unsubscribe(const std::vector<std::string>& names, const std::string& pool)
{
    if (!pools.contains(pool))
        return;
    GameLogger::Debug(fmt::format("{} Remove subscription pool {} channels {}", TAG, pool, Strings::Join(names, ", ")));
    pools.at(pool)->Remove(names);
}

// Tells whether the channel is listed, not whether its socket is open: true as soon as
// `AddChannels` returns, and still true while the pool is reconnecting.
bool WebSocketController::IsConnectedToChannel(const std::string& name, const std::string& pool) const
{
    return pools.contains(pool) && pools.at(pool)->Lists(name);
}

void WebSocketController::Disconnect()
{
    for (const auto& [name, pool] : pools)
        pool->Dispose();
    EndLifetime();
    // The reason is free text and none of the `DisconnectReason` constants, since this end is
    // deliberate.
    OnDisconnect.Emit(fmt::format("{} End Connection", TAG));
}

// After a loss of focus the pools have no socket, so messages come again only once the new ones
// have opened. Pools without channels stay closed.
void WebSocketController::OnApplicationFocus()
{
    GameLogger::Debug(fmt::format("{} OnApplicationFocus", TAG));
    for (const auto& [name, pool] : pools)
        pool->Renew();
}

// Cancels waiting reconnects too, so that no timer reopens a socket in the background.
void WebSocketController::OnApplicationUnFocus()
{
    GameLogger::Debug(fmt::format("{} OnApplicationUnFocus", TAG));
    for (const auto& [name, pool] : pools)
        pool->Stop();
}

}
