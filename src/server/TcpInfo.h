// What the system knows of a TCP connection that its reads and writes do not show.
#pragma once

#include <cstdint>
#include <optional>

namespace tillwave::server
{

/// The bytes that the peer has acknowledged so far; none when the system does not say.
std::optional<std::uint64_t> BytesAcknowledged(int socket);

/// The bytes written that the peer has not acknowledged yet, whether or not the system has sent them.
std::optional<std::uint64_t> BytesUnacknowledged(int socket);

/// The bytes that the system's send buffer takes at once, beside what it holds; none when the system does not say.
std::optional<std::uint64_t> SendRoom(int socket);

/// Whether the peer reset the connection, or it broke, even while what it sent before is still unread. A peer that
/// has only sent its end, and may still read, has not.
bool IsBroken(int socket);

}
