#include "platform/http/address.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <string>

#include "platform/http/transport.h"

namespace platform {

namespace {

struct Range4 {
    std::uint32_t net;
    int bits;
};

// The special-purpose ranges of the IPv4 address registry, and multicast.
constexpr Range4 kLocal4[] = {
    {0x00000000u, 8},   // "this network": 0.0.0.0 reaches the device itself
    {0x0A000000u, 8},   // 10/8, private
    {0x64400000u, 10},  // 100.64/10, shared carrier space
    {0x7F000000u, 8},   // loopback
    {0xA9FE0000u, 16},  // link-local
    {0xAC100000u, 12},  // 172.16/12, private
    {0xC0000000u, 24},  // 192.0.0/24, protocol assignments
    {0xC0000200u, 24},  // 192.0.2/24, documentation
    {0xC01FC400u, 24},  // 192.31.196/24, AS112
    {0xC034C100u, 24},  // 192.52.193/24, AMT
    {0xC0586300u, 24},  // 192.88.99/24, 6to4 relays
    {0xC0A80000u, 16},  // 192.168/16, private
    {0xC0AF3000u, 24},  // 192.175.48/24, AS112
    {0xC6120000u, 15},  // 198.18/15, benchmarking
    {0xC6336400u, 24},  // 198.51.100/24, documentation
    {0xCB007100u, 24},  // 203.0.113/24, documentation
    {0xE0000000u, 4},   // multicast
    {0xF0000000u, 4},   // reserved, and the broadcast 255.255.255.255
};

struct Range6 {
    unsigned char prefix[16];
    int bits;
};

// The special-purpose ranges of the IPv6 address registry that hold no IPv4 address, and the
// old site-local and multicast ranges.
const Range6 kLocal6[] = {
    {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 96},  // ::/96: ::, ::1, ::a.b.c.d
    {{0x00, 0x64, 0xff, 0x9b, 0x00, 0x01}, 48},  // 64:ff9b:1::/48, local translation
    {{0x01, 0x00}, 64},                          // 100::/64, discard
    {{0x20, 0x01, 0x00, 0x00}, 23},              // 2001::/23, protocol assignments
    {{0x20, 0x01, 0x0d, 0xb8}, 32},              // 2001:db8::/32, documentation
    {{0x20, 0x02}, 16},                          // 2002::/16, 6to4
    {{0x26, 0x20, 0x00, 0x4f, 0x80, 0x00}, 48},  // 2620:4f:8000::/48, AS112
    {{0x3f, 0xff}, 20},                          // 3fff::/20, documentation
    {{0x5f, 0x00}, 16},                          // 5f00::/16, segment routing
    {{0xfc}, 7},                                 // fc00::/7, unique local
    {{0xfe, 0x80}, 10},                          // fe80::/10, link-local
    {{0xfe, 0xc0}, 10},                          // fec0::/10, the old site-local
    {{0xff}, 8},                                 // multicast
};

bool inRange(const unsigned char* b, const Range6& r) {
    int whole = r.bits / 8, rest = r.bits % 8;
    if (std::memcmp(b, r.prefix, static_cast<std::size_t>(whole)) != 0) return false;
    if (rest == 0) return true;
    unsigned char mask = static_cast<unsigned char>(0xFF << (8 - rest));
    return (b[whole] & mask) == (r.prefix[whole] & mask);
}

std::uint32_t ipv4At(const unsigned char* b) {
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
}

}  // namespace

bool isLocalIPv4(std::uint32_t a) {
    for (const Range4& r : kLocal4)
        if ((a >> (32 - r.bits)) == (r.net >> (32 - r.bits))) return true;
    return false;
}

bool isLocalIPv6(const unsigned char* b) {
    for (const Range6& r : kLocal6)
        if (inRange(b, r)) return true;
    // An IPv4 address mapped (::ffff:a.b.c.d) or translated by NAT64 (64:ff9b::a.b.c.d) is held
    // to the IPv4 rule: NAT64 is how an IPv6-only network reaches every public IPv4 host, so only
    // a local one inside it is refused.
    static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    static const unsigned char nat64[12] = {0x00, 0x64, 0xff, 0x9b, 0, 0, 0, 0, 0, 0, 0, 0};
    if (std::memcmp(b, mapped, 12) == 0 || std::memcmp(b, nat64, 12) == 0) return isLocalIPv4(ipv4At(b + 12));
    return false;
}

bool isLocalSocketAddress(const ::sockaddr* address) {
    if (!address) return false;
    if (address->sa_family == AF_INET) {
        sockaddr_in in;
        std::memcpy(&in, address, sizeof in);
        return isLocalIPv4(ntohl(in.sin_addr.s_addr));
    }
    if (address->sa_family == AF_INET6) {
        sockaddr_in6 in6;
        std::memcpy(&in6, address, sizeof in6);
        return isLocalIPv6(in6.sin6_addr.s6_addr);
    }
    return false;
}

bool hostIsLocal(std::string_view given) {
    std::string host(given);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
        host = host.substr(0, host.find('%'));  // a zone names the link, not the address
    }
    for (char& c : host)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    while (!host.empty() && host.back() == '.') host.pop_back();  // "localhost." is localhost
    if (host == "localhost" || (host.size() > 10 && host.ends_with(".localhost"))) return true;
    // inet_aton also reads the short and numeric forms ("127.1", "2130706433") that URL parsers take.
    in_addr v4;
    if (host.find_first_not_of("0123456789abcdefx.") == std::string::npos && inet_aton(host.c_str(), &v4) != 0)
        return isLocalIPv4(ntohl(v4.s_addr));
    in6_addr v6;
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return isLocalIPv6(v6.s6_addr);
    return false;
}

bool urlHostIsLocal(std::string_view url) {
    std::optional<std::string> host = detail::hostAsConnected(url);
    return host && hostIsLocal(*host);
}

}  // namespace platform
