#pragma once
// Which addresses the game's requests may reach. The feed, the icons and the click reports come
// from outside, so by default nothing goes to the device's own or its local network, nor to any
// other special-purpose address (loopback, private, shared, link-local, documentation,
// benchmarking, multicast, reserved, broadcast, translation and tunnel ranges): refused by the
// host as the connection's own URL parser reads it and (natively) by every address actually
// connected to, after each redirect too. The device profile's `allowLocalFeed` lifts the rule for
// development and tests on a local server.
#include <cstdint>
#include <string_view>

struct sockaddr;

namespace platform {

/// An IPv4 address (host order) in a special-purpose range: 0/8, 10/8, 100.64/10, 127/8,
/// 169.254/16, 172.16/12, 192.0.0/24, 192.0.2/24, 192.31.196/24, 192.52.193/24, 192.88.99/24,
/// 192.168/16, 192.175.48/24, 198.18/15, 198.51.100/24, 203.0.113/24, 224/4 (multicast), 240/4
/// (reserved, and 255.255.255.255).
bool isLocalIPv4(std::uint32_t address);
/// An IPv6 address (16 bytes) in a special-purpose range: ::/96 (::, ::1 and the old ::a.b.c.d),
/// 64:ff9b:1::/48, 100::/64, 2001::/23, 2001:db8::/32, 2002::/16, 2620:4f:8000::/48, 3fff::/20,
/// 5f00::/16, fc00::/7, fe80::/10, fec0::/10, ff00::/8; and the IPv4-mapped (::ffff:0:0/96) and
/// translated (64:ff9b::/96) forms of a local IPv4 address.
bool isLocalIPv6(const unsigned char* bytes);
/// A socket address (AF_INET or AF_INET6) that is local in the sense above.
bool isLocalSocketAddress(const ::sockaddr* address);
/// A host as a URL parser gives it (an IPv6 literal in brackets, a zone after '%'): a local IP
/// literal in any of the forms inet_aton and inet_pton read, or a name of the device itself
/// ("localhost" and names under it); any case, trailing dots ignored.
bool hostIsLocal(std::string_view host);
/// The host of the address, as the connection reads it, is local (hostIsLocal). Names that only
/// resolve to local addresses are caught when connecting, where the transport sees the address.
bool urlHostIsLocal(std::string_view url);

}  // namespace platform
