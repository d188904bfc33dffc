// Requests from outside input never reach the device's own or its local network unless the
// profile allows it: by the host written in the address, by the address a name resolves to, and
// after a redirect.
#include "platform/http/address.h"

#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>

#include "app/session.h"
#include "platform/engine.h"
#include "platform/http/http.h"
#include "platform/script.h"
#include "support/feed_server.h"

using namespace platform;
using testing_support::FeedServer;
using testing_support::Reply;

namespace {

// Tests the rule for local addresses first as a plain function over URL text, then through a whole
// engine session talking to a real server on this machine. open() builds a session with the
// profile's leave given or withheld, and fetch() runs one request through a script routine,
// stepping frames until the answer is stored. A refusal is judged from both ends: the reason and
// log lines on the client, and the hit count on the local server. open() has to come before
// fetch() or count(), since the session starts out null.
TEST(HttpAddress, LoopbackPrivateAndLinkLocalHostsAreLocal) {
    struct Case {
        const char* url;
        bool local;
    };
    for (Case c : {Case{"http://127.0.0.1/feed", true},          Case{"http://127.8.9.10:80/", true},
                   Case{"http://127.1/", true},                  Case{"http://2130706433/", true},
                   Case{"http://0x7f000001/", true},             Case{"http://0.0.0.0:8080/", true},
                   Case{"http://10.1.2.3/", true},               Case{"http://172.16.0.1/", true},
                   Case{"http://172.31.255.255/", true},         Case{"http://172.32.0.1/", false},
                   Case{"http://192.168.1.1/", true},            Case{"http://169.254.169.254/latest", true},
                   Case{"http://100.64.0.1/", true},             Case{"http://100.128.0.1/", false},
                   Case{"http://8.8.8.8/", false},               Case{"https://192.0.2.2:443/", false},
                   Case{"http://[::1]:8080/", true},             Case{"http://[::]/", true},
                   Case{"http://[fe80::1]/", true},              Case{"http://[fd12:3456::1]/", true},
                   Case{"http://[::ffff:127.0.0.1]/", true},     Case{"http://[::ffff:8.8.8.8]/", false},
                   Case{"http://[2001:db8::1]/", false},         Case{"http://localhost:8080/", true},
                   Case{"HTTP://LOCALHOST./", true},             Case{"http://feed.localhost/", true},
                   Case{"http://localhost.example.org/", false}, Case{"http://user:pw@127.0.0.1/", true},
                   Case{"http://127.0.0.1@feed.example.org/", false}, Case{"https://feed.example.org/icons.json", false},
                   Case{"https://feed.example.org/?h=127.0.0.1", false}})
        EXPECT_EQ(urlHostIsLocal(c.url), c.local) << c.url;
}

struct Getter : Script {
    std::optional<HttpResponse> got;
    // The url is taken by value because the routine goes on after a suspension, when a caller's
    // temporary string would be gone.
    Routine fetch(std::string url) {
        HttpResponse r = co_await engine().http().get(url);
        got = std::move(r);
    }
};

class LocalAddressTest : public ::testing::Test {
protected:
    void open(bool allowLocal) {
        session.reset();  // one engine at a time
        app::SessionOptions o;
        o.echoLogs = false;
        o.profile.allowLocalFeed = allowLocal;
        session = std::make_unique<app::Session>(o);
        // One real second, so that a stuck connection cannot hold a test for long.
        session->engine().http().settings().totalTimeout = 1;
        scene = &session->engine().setActiveScene(std::make_unique<Scene>("Test"));
        getter = scene->createRoot("Getter")->addScript<Getter>();
        session->step();
    }
    HttpResponse fetch(const std::string& url) {
        // Cleared first, so that the answer to an earlier request cannot end the loop below at
        // once.
        getter->got.reset();
        getter->startRoutine(getter->fetch(url));
        for (int i = 0; i < 20 && !getter->got; ++i) session->step();
        // If 20 frames bring no answer, the caller gets a default response, and the checks on its
        // reason or status have to notice.
        return getter->got.value_or(HttpResponse{});
    }
    int count(const std::string& text) {
        int n = 0;
        // Counts lines, not occurrences: a line holding the text twice adds one.
        for (auto& l : session->engine().trace().lines()) n += l.find(text) != std::string::npos;
        return n;
    }
    /// An address of this machine that is not local by the rule (a host on a public network),
    /// if it has one.
    static std::string publicAddressOfThisMachine() {
        ifaddrs* list = nullptr;
        if (getifaddrs(&list) != 0) return "";
        std::string found;
        for (ifaddrs* a = list; a && found.empty(); a = a->ifa_next) {
            // An interface may have no address, so the null check must come before the family is
            // read. Only IPv4 entries pass, which is why sockaddr_in is the right size for
            // getnameinfo below.
            if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || isLocalSocketAddress(a->ifa_addr)) continue;
            char host[NI_MAXHOST];
            if (getnameinfo(a->ifa_addr, sizeof(sockaddr_in), host, sizeof host, nullptr, 0, NI_NUMERICHOST) == 0)
                found = host;
        }
        // The list is released on the one path out of the loop; found is a copy and outlives it.
        freeifaddrs(list);
        return found;
    }

    // Declared before the session so that it is destroyed after it: the client's connections are
    // closed while the server still exists.
    FeedServer server;
    std::unique_ptr<app::Session> session;
    // Plain pointers into the current session's engine; each open() sets both again, because the
    // old ones dangle once the session is reset.
    Scene* scene = nullptr;
    Getter* getter = nullptr;
};

TEST_F(LocalAddressTest, ALocalHostIsRefusedBeforeAnythingIsSentWithOneLogLine) {
    server.serve("/feed", Reply::text("[]"));
    open(false);
    for (std::string url : {server.url("/feed"), "http://localhost:" + std::to_string(server.port()) + "/feed",
                            "http://[::1]:" + std::to_string(server.port()) + "/feed"}) {
        // The general count grows over the three addresses, so only its difference shows that this
        // request logged one line.
        int before = count("Refused a request to a local address");
        HttpResponse r = fetch(url);
        EXPECT_TRUE(r.networkError) << url;
        EXPECT_EQ(r.reason, "local") << url;
        EXPECT_EQ(r.status, 0) << url;
        EXPECT_EQ(count("Refused a request to a local address: " + url), 1) << url;
        EXPECT_EQ(count("Refused a request to a local address") - before, 1) << url;
        EXPECT_EQ(count("http GET " + url + " 0 local"), 1) << url;
    }
    EXPECT_EQ(server.hits("/feed"), 0);
    // With the profile's leave, the same server answers.
    open(true);
    EXPECT_TRUE(fetch(server.url("/feed")).ok());
    EXPECT_EQ(server.hits("/feed"), 1);
}

// A name that is not local to read but resolves to a local address is refused when connecting.
TEST_F(LocalAddressTest, ANameResolvingToALocalAddressIsRefusedWhenConnecting) {
    // Zero-filled and passed with one byte less than its size, so the name stays terminated even
    // if it is cut.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) GTEST_SKIP() << "no host name";
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* res = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &res) != 0 || !res) GTEST_SKIP() << name << " does not resolve";
    // Read before freeaddrinfo, which frees the address that res points to. Only the first result
    // is looked at.
    bool local = isLocalSocketAddress(res->ai_addr);
    freeaddrinfo(res);
    // The test needs a name that passes the text rule yet resolves to a local address; with any
    // other name it would not reach the check made on connecting.
    if (!local || urlHostIsLocal(std::string("http://") + name + "/")) GTEST_SKIP() << name << " is not such a name";
    server.serve("/feed", Reply::text("[]"));
    std::string url = std::string("http://") + name + ":" + std::to_string(server.port()) + "/feed";
    open(false);
    HttpResponse r = fetch(url);
    EXPECT_EQ(r.reason, "local") << url;
    EXPECT_EQ(server.hits("/feed"), 0);
    EXPECT_EQ(count("Refused a request to a local address: " + url), 1);
    open(true);
    EXPECT_TRUE(fetch(url).ok()) << url;
}

// A server on a public address sends the request on to a local one: the hop is refused.
TEST_F(LocalAddressTest, ARedirectToALocalAddressIsRefused) {
    std::string address = publicAddressOfThisMachine();
    if (address.empty()) GTEST_SKIP() << "this machine has no address outside the local ranges";
    FeedServer outside(address);
    outside.serve("/feed", Reply::redirect(server.url("/feed")));
    outside.serve("/plain", Reply::text("[]"));
    server.serve("/feed", Reply::text("[]"));
    open(false);
    // The control: this address is reachable without the profile's leave, so the refusal below can
    // only come from the redirect's target.
    EXPECT_TRUE(fetch(outside.url("/plain")).ok()) << outside.url("/plain");
    HttpResponse r = fetch(outside.url("/feed"));
    EXPECT_TRUE(r.networkError);
    EXPECT_EQ(r.reason, "local");
    // The first hop was really sent; only the second was held back.
    EXPECT_EQ(outside.hits("/feed"), 1);
    EXPECT_EQ(server.hits("/feed"), 0);
    // The log line names the address that was asked for, not the one the redirect points to.
    EXPECT_EQ(count("Refused a request to a local address: " + outside.url("/feed")), 1);
    session.reset();  // lets go of its connections before `outside` stops
}

}  // namespace
