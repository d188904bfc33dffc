// The engine's HTTP client in the browser: the same interface, limits and trace lines as the
// desktop's libcurl client (platform/http.cpp), on the page's `fetch` (web/slime_glue.js). The
// page does the transfer; each frame poll() collects what has ended.
//
// What the browser decides for us: redirects are followed by fetch itself (its own limit, about
// twenty), there is no separate connect timeout (the total timeout covers it), and a server on
// another origin must allow the page (CORS) or the request ends as a network error.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/device.h"
#include "platform/http.h"
#include "platform/trace.h"

// --- the page's side (web/slime_glue.js) ---------------------------------------------------------
extern "C" {
/// Starts a GET; the page stops reading past `cap` bytes and gives up after `timeoutMs`.
void slime_fetch_start(int id, const char* url, int cap, int timeoutMs);
/// 0 while running; else 1 and fills status, reason code and body length.
int slime_fetch_state(int id, int* status, int* reason, int* length);
/// Copies the body into `out` (length from slime_fetch_state) and forgets the request.
void slime_fetch_take(int id, unsigned char* out);
void slime_fetch_cancel(int id);
}

namespace platform {

namespace detail {

enum class Kind { Text, Image, Forget };

bool decodePicture(const std::string& bytes, Image& out, std::string& reason);

struct HttpTransfer {
    std::uint64_t seq = 0;
    int id = 0;
    std::string url;
    Kind kind = Kind::Text;
    bool reported = false;
    bool waiting = false;
    RoutineId waiter;
    HttpResponse response;
    std::weak_ptr<HttpCore> core;
};

struct HttpCore : std::enable_shared_from_this<HttpCore> {
    HttpCore(Scheduler& s, Device& d, Trace& t) : scheduler(s), device(d), trace(t) {}
    ~HttpCore() {
        for (auto& t : running) slime_fetch_cancel(t->id);
    }

    std::shared_ptr<HttpTransfer> start(const std::string& url, Kind kind);
    void collect();
    void report();
    void cancel(HttpTransfer* t);

    Scheduler& scheduler;
    Device& device;
    Trace& trace;
    HttpSettings settings;
    std::uint64_t nextSeq = 0;
    int nextId = 1;
    std::vector<std::shared_ptr<HttpTransfer>> running;
    std::vector<std::shared_ptr<HttpTransfer>> finished;
};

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

std::string traceSafe(const std::string& url) {
    std::string out;
    out.reserve(url.size());
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

std::shared_ptr<HttpTransfer> HttpCore::start(const std::string& url, Kind kind) {
    auto t = std::make_shared<HttpTransfer>();
    t->seq = nextSeq++;
    t->url = url;
    t->kind = kind;
    t->core = weak_from_this();
    auto failNow = [&](const char* reason) {
        t->response.networkError = true;
        t->response.reason = reason;
        finished.push_back(t);
        return t;
    };
    if (!isHttpUrl(url)) return failNow("scheme");
    if (!device.networkReachable()) return failNow("offline");
    t->id = nextId++;
    std::size_t cap = kind == Kind::Image ? kImageBodyCap : kTextBodyCap;
    int timeoutMs = static_cast<int>(std::max(1.0, settings.totalTimeout * 1000.0));
    slime_fetch_start(t->id, url.c_str(), static_cast<int>(cap), timeoutMs);
    running.push_back(t);
    return t;
}

void HttpCore::collect() {
    for (std::size_t i = 0; i < running.size();) {
        std::shared_ptr<HttpTransfer> t = running[i];
        int status = 0, reason = 0, length = 0;
        if (!slime_fetch_state(t->id, &status, &reason, &length)) {
            ++i;
            continue;
        }
        std::string body(static_cast<std::size_t>(std::max(0, length)), '\0');
        slime_fetch_take(t->id, reinterpret_cast<unsigned char*>(body.data()));
        running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        HttpResponse& r = t->response;
        r.status = status;
        if (reason != 0) {
            r.networkError = true;
            r.reason = reasonWord(reason);
        } else if (status >= 400) {
            r.httpError = true;
        }
        if (t->kind == Kind::Text) {
            r.body = std::move(body);
        } else if (t->kind == Kind::Image && r.ok()) {
            if (!decodePicture(body, r.image, r.reason)) r.imageError = true;
        }
        finished.push_back(std::move(t));
    }
}

void HttpCore::report() {
    if (finished.empty()) return;
    auto list = std::move(finished);
    finished.clear();
    // Several may end in one frame; the order they were made in keeps traces repeatable.
    std::sort(list.begin(), list.end(), [](auto& a, auto& b) { return a->seq < b->seq; });
    for (auto& t : list) {
        t->reported = true;
        const HttpResponse& r = t->response;
        trace.write("http", "GET " + traceSafe(t->url) + " " + std::to_string(r.status) +
                                (r.reason.empty() ? "" : " " + r.reason));
        if (t->waiting) scheduler.resumeNextFrame(t->waiter);
    }
}

void HttpCore::cancel(HttpTransfer* t) {
    auto same = [t](auto& p) { return p.get() == t; };
    if (std::any_of(running.begin(), running.end(), same)) slime_fetch_cancel(t->id);
    std::erase_if(running, same);
    std::erase_if(finished, same);
}

}  // namespace detail

// --- HttpRequest ---------------------------------------------------------------------------------

HttpRequest& HttpRequest::operator=(HttpRequest&& o) noexcept {
    if (this != &o) {
        cancel();
        t_ = std::move(o.t_);
    }
    return *this;
}

HttpRequest::~HttpRequest() { cancel(); }

void HttpRequest::cancel() {
    if (t_ && !t_->reported)
        if (auto core = t_->core.lock()) core->cancel(t_.get());
    t_.reset();
}

void HttpRequest::await_suspend(Routine::Handle h) {
    Scheduler& s = *h.promise().scheduler;
    RoutineId id = s.idOf(h.promise().slot);
    if (!t_ || t_->reported) {
        s.resumeNextFrame(id);
        return;
    }
    t_->waiting = true;
    t_->waiter = id;
}

HttpResponse HttpRequest::await_resume() {
    if (!t_ || !t_->reported) {
        HttpResponse r;
        r.networkError = true;
        r.reason = "cancelled";
        return r;
    }
    return std::move(t_->response);
}

// --- Http ---------------------------------------------------------------------------------------

Http::Http(Scheduler& scheduler, Device& device, Trace& trace)
    : core_(std::make_shared<detail::HttpCore>(scheduler, device, trace)) {}

Http::~Http() = default;

HttpRequest Http::get(const std::string& url) { return HttpRequest(core_->start(url, detail::Kind::Text)); }

HttpRequest Http::getImage(const std::string& url) { return HttpRequest(core_->start(url, detail::Kind::Image)); }

void Http::send(const std::string& url) { core_->start(url, detail::Kind::Forget); }

void Http::poll() {
    core_->collect();
    core_->report();
}

// The page cannot block; the web runner holds its frames instead while requests are in flight.
void Http::waitForInFlight() {}

std::size_t Http::inFlight() const { return core_->running.size() + core_->finished.size(); }

HttpSettings& Http::settings() { return core_->settings; }

// --- helpers --------------------------------------------------------------------------------------

bool isHttpUrl(std::string_view url) {
    auto startsNoCase = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            char c = url[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != prefix[i]) return false;
        }
        return true;
    };
    return startsNoCase("http://") || startsNoCase("https://");
}

std::string urlEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace platform
