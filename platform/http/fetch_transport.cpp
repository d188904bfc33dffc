// The HTTP client's transport in the browser (platform/http/transport.h): the page's `fetch`
// (web/slime_glue.js) in place of libcurl, behind the same checks, limits and trace lines. The
// page does the transfer; each frame poll() collects what has ended.
//
// What the browser decides for us: redirects are followed by fetch itself (its own limit, about
// twenty), there is no separate connect timeout (the total timeout covers it), and a server on
// another origin must allow the page (CORS) or the request ends as a network error.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/http/transport.h"

// --- the page's side (web/slime_glue.js) ---------------------------------------------------------
extern "C" {
/// Starts a GET; the page stops reading past `cap` bytes and gives up after `timeoutMs`.
void slime_fetch_start(int id, const char* url, int cap, int timeoutMs);
/// 0 while running; else 1 and fills status, reason code and body length.
int slime_fetch_state(int id, int* status, int* reason, int* length);
/// Copies the body into `out` (length from slime_fetch_state) and forgets the request.
void slime_fetch_take(int id, unsigned char* out);
void slime_fetch_cancel(int id);
/// The host of `url` as the browser's URL reads it (malloc'd), or null when it does not parse.
char* slime_url_host(const char* url);
}

namespace platform::detail {

namespace {

// Reason codes from the page, in the words the desktop client writes.
const char* reasonWord(int code) {
    switch (code) {
        case 0: return "";
        case 1: return "timeout";
        case 2: return "too-large";
        case 3: return "cut-short";
        case 4: return "scheme";
        case 5: return "bad-url";
        default: return "network";
    }
}

class FetchTransport final : public HttpTransport {
public:
    ~FetchTransport() override {
        for (auto& [transfer, id] : running_) slime_fetch_cancel(id);
    }

    bool begin(HttpTransfer& t, const HttpSettings& settings) override {
        int id = nextId_++;
        int timeoutMs = static_cast<int>(std::max(1.0, settings.totalTimeout * 1000.0));
        slime_fetch_start(id, t.url.c_str(), static_cast<int>(t.cap), timeoutMs);
        running_.emplace_back(&t, id);
        return true;
    }

    void collect(const Ended& ended) override {
        for (std::size_t i = 0; i < running_.size();) {
            auto [transfer, id] = running_[i];
            int status = 0, reason = 0, length = 0;
            if (!slime_fetch_state(id, &status, &reason, &length)) {
                ++i;
                continue;
            }
            HttpOutcome outcome;
            outcome.status = status;
            outcome.failure = reasonWord(reason);
            outcome.body.assign(static_cast<std::size_t>(std::max(0, length)), '\0');
            slime_fetch_take(id, reinterpret_cast<unsigned char*>(outcome.body.data()));
            running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
            ended(*transfer, std::move(outcome));
        }
    }

    void cancel(HttpTransfer& t) override {
        auto it = std::find_if(running_.begin(), running_.end(), [&](auto& r) { return r.first == &t; });
        if (it == running_.end()) return;
        slime_fetch_cancel(it->second);
        running_.erase(it);
    }

    // The page cannot block; the web runner holds its frames instead while requests are in flight.
    void waitForAll(double) override {}

private:
    int nextId_ = 1;
    std::vector<std::pair<HttpTransfer*, int>> running_;
};

}  // namespace

std::unique_ptr<HttpTransport> makeHttpTransport() { return std::make_unique<FetchTransport>(); }

std::optional<std::string> hostAsConnected(std::string_view url) {
    char* host = slime_url_host(std::string(url).c_str());
    if (!host) return std::nullopt;
    std::string out = host;
    std::free(host);
    return out;
}

}  // namespace platform::detail
