#pragma once
// Which addresses the game's requests may reach. The feed, the icons and the click reports come
// from outside, so by default nothing goes to the device's own or its local network: loopback,
// private, link-local and unspecified addresses are refused, by the host written in the address
// and (natively) by every address actually connected to, after each redirect too. The device
// profile's `allowLocalFeed` lifts the rule for development and tests on a local server.
#include <cstdint>
#include <string_view>

struct sockaddr;

namespace platform {

/// An IPv4 address (host order) in 0/8, 10/8, 100.64/10, 127/8, 169.254/16, 172.16/12 or 192.168/16.
bool isLocalIPv4(std::uint32_t address);
/// An IPv6 address (16 bytes): ::, ::1, fe80::/10, fc00::/7, or an IPv4-mapped local address.
bool isLocalIPv6(const unsigned char* bytes);
/// A socket address (AF_INET or AF_INET6) that is local in the sense above.
bool isLocalSocketAddress(const ::sockaddr* address);
/// The host of an http(s) address is a local IP literal or a name of the device itself
/// ("localhost" and names under it). Names that only resolve to local addresses are caught
/// when connecting, where the transport can see the resolved address.
bool urlHostIsLocal(std::string_view url);

}  // namespace platform
