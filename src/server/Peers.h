// Who a peer is, as far as the server's bounds go. One client can take many addresses that lie close together, so the
// bounds count groups of them: an "address" (IPv4 itself, IPv6 by its /64, which a single device is commonly given) for
// the connections that it holds, and a "network" (IPv4 by /24, IPv6 by /48, what one household or one attacker is
// commonly given) for what its requests cost and store.
#pragma once

#include <boost/asio/ip/address.hpp>

#include <string>
#include <string_view>
#include <unordered_map>

namespace tillwave::server
{

/// An IPv4 address mapped into IPv6 counts as IPv4, and a link-local one counts with all the others of its interface.
std::string AddressOf(const boost::asio::ip::address& address);
/// As `AddressOf`, and all the loopback addresses count as one.
std::string NetworkOf(const boost::asio::ip::address& address);

/// Of an address's text, as a request names its peer ("fe80::1a%lo" with its interface); every text that is no
/// address counts as one address and one network.
std::string AddressOf(std::string_view address);
std::string NetworkOf(std::string_view address);

/// The entry of an address among those that a bound counts, made with its network's entry when it is new. Each entry
/// has its `Name`, an address its network `In`, and a network the count of its `Addresses`; `made` is shown each
/// network that is new.
template <class Address, class Network, class Made>
Address& Enter(std::unordered_map<std::string, Address>& addresses, std::unordered_map<std::string, Network>& networks,
               const std::string& address, const std::string& network, Made made)
{
    const auto [entry, isNew] = addresses.try_emplace(address);
    Address& from = entry->second;
    if (!isNew)
        return from;
    from.Name = address;
    const auto [in, isNewNetwork] = networks.try_emplace(network);
    if (isNewNetwork)
    {
        in->second.Name = network;
        made(in->second);
    }
    from.In = &in->second;
    ++from.In->Addresses;
    return from;
}

}
