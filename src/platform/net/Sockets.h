// Web-socket and TCP clients. They have no thread of their own: the `SocketLoop` moves them on at the start of
// every frame, so everything here belongs to the main thread.
#pragma once

#include "engine/async/Lifetime.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tillwave
{

/// Reach it with `Process::Get<SocketLoop>()`.
class SocketLoop : public Lifetime
{
public:
    SocketLoop();
    ~SocketLoop();

    /// A certificate to trust besides the system's own.
    void SetCaFile(std::filesystem::path file);

    /// The number of sockets that are still connecting.
    int InFlight() const;

    /// Blocks until no socket is connecting; false when the limit ran out first.
    bool WaitUntilIdle(std::chrono::milliseconds limit);

    struct Core;

private:
    friend class WebSocket;
    friend class TcpClient;

    std::shared_ptr<Core> core;
};

enum class SocketState
{
    Connecting,
    Open,
    Closing,
    Closed
};

/// A secure web socket that only listens. Its events wait in a queue until `DeliverEvents` is called.
class WebSocket
{
public:
    static constexpr int CLOSE_NORMAL = 1000;
    static constexpr int CLOSE_ABNORMAL = 1006;

    struct Handlers
    {
        std::function<void()> Opened;
        std::function<void(const std::string& text)> Received;
        std::function<void(const std::string& error)> Failed;
        std::function<void(int code)> Closed;
    };

    /// Starts connecting. Throws `std::invalid_argument` unless the address is a wss one.
    WebSocket(std::string address, Handlers handlers);
    WebSocket(const WebSocket&) = delete;
    /// Closes with `CLOSE_NORMAL`; no handler is called any more. A handler may destroy its own socket.
    ~WebSocket();

    const std::string& Address() const;
    SocketState State() const;

    void DeliverEvents();

private:
    class Connection;

    /// Keeps the loop's machinery for as long as the connection needs it.
    std::shared_ptr<SocketLoop::Core> core;
    std::shared_ptr<Connection> connection;
};

/// A plain TCP connection that never blocks.
class TcpClient
{
public:
    /// Starts connecting.
    TcpClient(const std::string& host, int port);
    TcpClient(const TcpClient&) = delete;
    ~TcpClient();

    /// What is known without asking the system: stays `Open` after the peer has gone.
    SocketState State() const;

    /// Open, and not closed by the peer. Bytes that are still unread count as a live connection.
    bool IsAlive();

    /// The bytes that have arrived, a bounded amount at a time.
    std::string Read();

    /// False when the system has no room for the bytes. Throws `std::system_error` when the connection is broken.
    bool Write(std::string_view bytes);

private:
    class Connection;

    /// Keeps the loop's machinery for as long as the connection needs it.
    std::shared_ptr<SocketLoop::Core> core;
    std::shared_ptr<Connection> connection;
};

}
