/*
 * Decides whether an address lies on the device itself or on its local network. The range tests
 * work on an IPv4 number in host order or on 16 raw IPv6 bytes; socket addresses and URL hosts are
 * first brought to one of these forms. Nothing here looks up a name, so a URL host that is neither
 * a literal nor under localhost counts as not local.
 */
#include "platform/http/address.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <string>

namespace platform {

bool isLocalIPv4(std::uint32_t a) {
    auto in = [a](std::uint32_t net, int bits) { return (a >> (32 - bits)) == (net >> (32 - bits)); };
    return in(0x00000000u, 8) ||   // "this network": 0.0.0.0 reaches the device itself
           in(0x0A000000u, 8) ||   // 10/8
           in(0x64400000u, 10) ||  // 100.64/10, shared carrier space
           in(0x7F000000u, 8) ||   // loopback
           in(0xA9FE0000u, 16) ||  // link-local
           in(0xAC100000u, 12) ||  // 172.16/12
           in(0xC0A80000u, 16);    // 192.168/16
}

bool isLocalIPv6(const unsigned char* b) {
    static const unsigned char zero[16] = {};
    if (std::memcmp(b, zero, 15) == 0 && (b[15] == 0 || b[15] == 1)) return true;  // :: and ::1
    if (b[0] == 0xFE && (b[1] & 0xC0) == 0x80) return true;                      // fe80::/10
    if ((b[0] & 0xFE) == 0xFC) return true;                                       // fc00::/7
    static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    if (std::memcmp(b, mapped, 12) == 0)
        return isLocalIPv4(std::uint32_t(b[12]) << 24 | std::uint32_t(b[13]) << 16 | std::uint32_t(b[14]) << 8 | b[15]);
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

namespace {

/// The host part of "scheme://[userinfo@]host[:port][/...]", lower case, brackets of an IPv6
/// literal removed.
std::string hostOf(std::string_view url) {
    std::size_t start = url.find("://");
    if (start == std::string_view::npos) return "";
    std::string_view rest = url.substr(start + 3);
    // Cut before the search for '@', so that one in the path or query is not taken for the end of
    // the userinfo.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
    std::string host;
    if (!rest.empty() && rest.front() == '[') {
        host = std::string(rest.substr(1, rest.find(']') - 1));
    } else {
        host = std::string(rest.substr(0, rest.find(':')));
    }
    for (char& c : host)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    while (!host.empty() && host.back() == '.') host.pop_back();  // "localhost." is localhost
    return host;
}

}  // namespace

bool urlHostIsLocal(std::string_view url) {
    std::string host = hostOf(url);
    // ".localhost" has ten characters, so the size test asks for at least one before the dot.
    if (host == "localhost" || (host.size() > 10 && host.ends_with(".localhost"))) return true;
    // inet_aton also reads the short and numeric forms ("127.1", "2130706433") that URL parsers take.
    in_addr v4;
    if (inet_aton(host.c_str(), &v4) != 0) return isLocalIPv4(ntohl(v4.s_addr));
    in6_addr v6;
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return isLocalIPv6(v6.s6_addr);
    return false;
}

}  // namespace platform
