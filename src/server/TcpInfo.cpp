#include "server/TcpInfo.h"

// The kernel's own header, whose `tcp_info` is newer than the C library's; the two cannot be included together.
#include <linux/sockios.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace tillwave::server
{

namespace
{

/// The states of the kernel's that `netinet/tcp.h` names TCP_ESTABLISHED and TCP_CLOSE_WAIT.
constexpr std::uint8_t ESTABLISHED = 1;
constexpr std::uint8_t CLOSE_WAIT = 8;

std::optional<tcp_info> InfoOf(int socket)
{
    tcp_info info{};
    socklen_t size = sizeof info;
    if (getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &size) != 0)
        return std::nullopt;
    return info;
}

}

std::optional<std::uint64_t> BytesAcknowledged(int socket)
{
    const std::optional<tcp_info> info = InfoOf(socket);
    return info ? std::optional<std::uint64_t>(info->tcpi_bytes_acked) : std::nullopt;
}

std::optional<std::uint64_t> BytesUnacknowledged(int socket)
{
    int bytes = 0;
    if (ioctl(socket, SIOCOUTQ, &bytes) != 0 || bytes < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(bytes);
}

std::optional<std::uint64_t> SendRoom(int socket)
{
    int buffer = 0;
    socklen_t size = sizeof buffer;
    const std::optional<std::uint64_t> held = BytesUnacknowledged(socket);
    if (getsockopt(socket, SOL_SOCKET, SO_SNDBUF, &buffer, &size) != 0 || buffer < 0 || !held)
        return std::nullopt;
    // The system reports twice what it gives the bytes themselves, the rest being for its bookkeeping.
    const auto bytes = static_cast<std::uint64_t>(buffer) / 2;
    return bytes > *held ? bytes - *held : 0;
}

bool IsBroken(int socket)
{
    const std::optional<tcp_info> info = InfoOf(socket);
    // A peer that has sent its end may still read the answer; any other state of a connection that this end has not
    // closed means that it was reset.
    return !info || (info->tcpi_state != ESTABLISHED && info->tcpi_state != CLOSE_WAIT);
}

}
