/*
 * Cuts a client's address to a prefix and returns it as text, so that clients with the same prefix
 * share a key: a narrow one for the address, a wider one for its network. Text is parsed first,
 * and whatever does not parse shares the key "unknown".
 */
#include "server/Peers.h"

#include <fmt/core.h>

#include <algorithm>

namespace tillwave::server
{

namespace asio = boost::asio;

namespace
{

/// The first bits of the address and their count, which name the group.
std::string Prefix(const asio::ip::address& address, int ipv4Bits, int ipv6Bits)
{
    // An IPv4 client on an IPv6 socket arrives mapped, and must get the same key as over plain
    // IPv4.
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return Prefix(asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()), ipv4Bits, ipv6Bits);
    if (address.is_v4())
    {
        // For 24 bits the mask is ~0u << 8, which clears the last byte; 0 bits stands apart, since
        // shifting by all 32 is undefined.
        const std::uint32_t bits = address.to_v4().to_uint();
        return fmt::format("{}/{}", asio::ip::address_v4(ipv4Bits == 0 ? 0 : bits & ~0u << (32 - ipv4Bits)).to_string(),
                           ipv4Bits);
    }

    // Link-local addresses are chosen freely within fe80::/10 on each link, and the same one may be on several.
    const asio::ip::address_v6 ipv6 = address.to_v6();
    const bool isLinkLocal = ipv6.is_link_local();
    const int bits = isLinkLocal ? 10 : ipv6Bits;
    asio::ip::address_v6::bytes_type bytes = ipv6.to_bytes();
    // With 10 bits, clearing starts at 0x20 of byte 1, whose top two bits stay.
    for (int bit = bits; bit < 128; ++bit)
        bytes[bit / 8] &= static_cast<unsigned char>(~(0x80u >> (bit % 8)));
    const std::string prefix = fmt::format("{}/{}", asio::ip::address_v6(bytes).to_string(), bits);
    // The address rebuilt from bytes has lost its scope, without which hosts on different links
    // would share a key.
    return isLinkLocal ? fmt::format("{}%{}", prefix, ipv6.scope_id()) : prefix;
}

}

std::string AddressOf(const asio::ip::address& address)
{
    // One IPv6 host can use many addresses within its /64, so these count as one.
    return Prefix(address, 32, 64);
}

std::string NetworkOf(const asio::ip::address& address)
{
    // For IPv6, `is_loopback` knows only ::1, so a mapped loopback is unwrapped first.
    if (address.is_loopback() || (address.is_v6() && address.to_v6().is_v4_mapped() &&
                                  asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()).is_loopback()))
        return "loopback";
    return Prefix(address, 24, 48);
}

std::string AddressOf(std::string_view address)
{
    boost::system::error_code error;
    const asio::ip::address read = asio::ip::make_address(address, error);
    return error ? "unknown" : AddressOf(read);
}

std::string NetworkOf(std::string_view address)
{
    boost::system::error_code error;
    const asio::ip::address read = asio::ip::make_address(address, error);
    return error ? "unknown" : NetworkOf(read);
}

}
