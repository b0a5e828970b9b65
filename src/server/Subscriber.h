// A secure web socket that hears the channels it subscribed to.
#pragma once

#include "server/ListenerMessages.h"
#include "server/ListenerSite.h"

#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tillwave::server::listener
{

// Upgrades a TLS connection to a web socket, then pushes queued texts over it while a read loop
// discards whatever arrives. The object must be owned by a `shared_ptr` before `Accept`, since
// each pending operation holds a reference that keeps it alive. Nothing here is locked, so calls
// and handlers must run one at a time on `Executor()`.
class Subscriber : public std::enable_shared_from_this<Subscriber>
{
public:
    Subscriber(TlsStream secured, std::vector<std::string> channels, Place place)
        : stream(std::move(secured)), channels(std::move(channels)), place(std::move(place))
    {
    }

    void Accept(const Message& upgrade, std::chrono::seconds pingAfter)
    {
        place.Subscribe(weak_from_this(), channels);
        // Weak, so that this callback does not itself keep a finished subscriber alive.
        place.CloseWith([weak = weak_from_this()] {
            if (const std::shared_ptr<Subscriber> self = weak.lock())
                self->Close({});
        });

        // The web socket's own timeouts, set below, take over from the TCP stream's deadline,
        // which would otherwise cut a long-lived connection.
        beast::get_lowest_layer(stream).expires_never();
        auto timeout = beast::websocket::stream_base::timeout::suggested(beast::role_type::server);
        // Beast pings after half of this, and closes when nothing came in the other half either.
        timeout.idle_timeout = 2 * pingAfter;
        timeout.keep_alive_pings = true;
        stream.set_option(timeout);
        stream.read_message_max(MAX_SUBSCRIBER_MESSAGE_BYTES);
        stream.async_accept(upgrade, [self = shared_from_this()](error_code error) {
            if (error)
                return;
            self->open = true;
            self->Read();
        });
    }

    asio::any_io_executor Executor() { return stream.get_executor(); }

    bool Hears(const std::string& channel) const { return open && std::ranges::count(channels, channel) > 0; }

    void Send(const std::string& text)
    {
        // The text being written counts too; a peer that reads too slowly is dropped rather than
        // letting the queue grow.
        if (unsent.size() >= MAX_UNSENT_PUSHES)
            return Close({});
        unsent.push_back(text);
        // One write runs at a time: a first text makes the size 1 and starts it, while a second
        // makes it 2 and waits for the handler in `Write`.
        if (unsent.size() == 1)
            Write();
    }

    void Close(std::optional<int> code)
    {
        // The closing handshake needs an open web socket and a code; otherwise, as on a second
        // call, the connection is dropped at once.
        if (std::exchange(open, false) && code)
            stream.async_close(static_cast<std::uint16_t>(*code), [self = shared_from_this()](error_code) {});
        else
            beast::get_lowest_layer(stream).close();
    }

private:
    /// Subscribers have nothing to say, but only a pending read answers their pings and notices their leaving.
    void Read()
    {
        buffer.clear();
        stream.async_read(buffer, [self = shared_from_this()](error_code error, std::size_t) {
            if (error)
                self->open = false;
            else
                self->Read();
        });
    }

    void Write()
    {
        // The buffer only points into the front text, which therefore stays queued until the write
        // ends.
        stream.async_write(asio::buffer(unsent.front()), [self = shared_from_this()](error_code error, std::size_t) {
            self->unsent.pop_front();
            if (!error && !self->unsent.empty())
                self->Write();
        });
    }

    beast::websocket::stream<TlsStream, false> stream;
    const std::vector<std::string> channels;
    beast::flat_buffer buffer;
    std::deque<std::string> unsent;
    // True from a successful handshake until `Close` or a failed read.
    bool open = false;
    const Place place;
};

}
