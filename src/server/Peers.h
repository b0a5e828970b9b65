// Who a peer is, as far as the server's bounds go. One client can take many addresses that lie close together, so the
// bounds count groups of them: an "address" (IPv4 itself, IPv6 by its /64, which a single device is commonly given) for
// the connections that it holds, and a "network" (IPv4 by /24, IPv6 by /48, what one household or one attacker is
// commonly given) for what its requests cost and store.
#pragma once

#include <boost/asio/ip/address.hpp>

#include <string>
#include <string_view>

namespace tillwave::server
{

/// An IPv4 address mapped into IPv6 counts as IPv4, and a link-local one counts with all the others of its interface.
std::string AddressOf(const boost::asio::ip::address& address);
/// As `AddressOf`, and all of this machine's own addresses count as one.
std::string NetworkOf(const boost::asio::ip::address& address);

/// Of an address's text, as a request names its peer ("fe80::1a%lo" with its interface); every text that is no
/// address counts as one network.
std::string NetworkOf(std::string_view address);

}
