// Requests from outside input never reach the device's own or its local network unless the
// profile allows it: by the host written in the address, by the address a name resolves to, and
// after a redirect.
#include "platform/http/address.h"

#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include <fstream>
#include <optional>
#include <sstream>

#include "app/session.h"
#include "platform/core/engine.h"
#include "platform/core/script.h"
#include "platform/http/http.h"
#include "support/feed_server.h"

using namespace platform;
using testing_support::FeedServer;
using testing_support::Reply;

namespace {

// The table the page's test reads too (tests/platform/local_urls.txt), natively by libcurl's parser.
TEST(HttpAddress, EveryFormOfALocalOrSpecialPurposeHostIsLocal) {
    std::ifstream in(std::string(SLIME_TEST_DIR) + "/platform/local_urls.txt");
    ASSERT_TRUE(in.is_open()) << "tests/platform/local_urls.txt";
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string native, browser, url;
        fields >> native >> browser >> url;
        ASSERT_TRUE((native == "local" || native == "remote") && !url.empty()) << line;
        EXPECT_EQ(urlHostIsLocal(url), native == "local") << url;
    }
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
public:
    void open(bool allowLocal) {
        session.reset();  // one engine at a time
        app::SessionOptions o;
        o.echoLogs = false;
        o.profile.allowLocalFeed = allowLocal;
        session = std::make_unique<app::Session>(o);
        session->engine().http().settings().totalTimeout = 1;
        scene = &session->engine().setActiveScene(std::make_unique<Scene>("Test"));
        getter = scene->createRoot("Getter")->addScript<Getter>();
        session->step();
    }
    HttpResponse fetch(const std::string& url) {
        getter->got.reset();
        getter->startRoutine(getter->fetch(url));
        // Frames until the answer is in, however long a busy machine (two cores, a sanitizer
        // build) takes to carry it; a fixed count of frames can end before it and read no answer.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!getter->got && std::chrono::steady_clock::now() < until) session->step();
        return getter->got.value_or(HttpResponse{});
    }
    int count(const std::string& text) {
        int n = 0;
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
            if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || isLocalSocketAddress(a->ifa_addr)) continue;
            char host[NI_MAXHOST];
            if (getnameinfo(a->ifa_addr, sizeof(sockaddr_in), host, sizeof host, nullptr, 0, NI_NUMERICHOST) == 0)
                found = host;
        }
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

// A server on a public address sends the request on to a local one: the hop is refused. A machine
// whose only addresses are special-purpose ones (a documentation address, say) gives the test
// one of its own: as root, in a network namespace of the test's child process, on its loopback.
void redirectToALocalAddressIsRefused(LocalAddressTest& t, const std::string& address) {
    FeedServer outside(address), inside;
    outside.serve("/feed", Reply::redirect(inside.url("/feed")));
    outside.serve("/plain", Reply::text("[]"));
    inside.serve("/feed", Reply::text("[]"));
    t.open(false);
    EXPECT_TRUE(t.fetch(outside.url("/plain")).ok()) << outside.url("/plain");
    HttpResponse r = t.fetch(outside.url("/feed"));
    EXPECT_TRUE(r.networkError);
    EXPECT_EQ(r.reason, "local");
    EXPECT_EQ(outside.hits("/feed"), 1);
    EXPECT_EQ(inside.hits("/feed"), 0);
    EXPECT_EQ(t.count("Refused a request to a local address: " + outside.url("/feed")), 1);
    t.session.reset();  // lets go of its connections before `outside` stops
}

TEST_F(LocalAddressTest, ARedirectToALocalAddressIsRefused) {
    std::string address = publicAddressOfThisMachine();
    if (!address.empty()) return redirectToALocalAddressIsRefused(*this, address);
    if (::geteuid() != 0) GTEST_SKIP() << "this machine has no address outside the special-purpose ranges";
    const char* publicAddress = "100.128.0.7";  // outside 100.64/10, so not local by the rule
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string up = std::string("ip link set lo up && ip addr add ") + publicAddress + "/32 dev lo";
        if (::unshare(CLONE_NEWNET) != 0 || std::system(up.c_str()) != 0) ::_exit(77);
        redirectToALocalAddressIsRefused(*this, publicAddress);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "no network namespace of its own";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's failures are above";
}

}  // namespace
