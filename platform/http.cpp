/*
 * Runs HTTP GET requests over one curl multi handle without blocking the frame. start() sets up a
 * transfer and puts it in `running`, or straight into `finished` when it fails before the network.
 * Each poll() first lets curl move bytes and turns ended transfers into responses, then writes
 * their trace lines and wakes the routines that await them. An HttpRequest shares its transfer
 * with these lists and withdraws it when destroyed before the report, so a result reaches the
 * waiting routine only through poll().
 */
#include "platform/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>

#include "platform/device.h"
#include "platform/trace.h"

namespace platform {

namespace detail {

enum class Kind { Text, Image, Forget };

/// Decodes a picture already checked against the body cap (http_image.cpp).
bool decodePicture(const std::string& bytes, Image& out, std::string& reason);

// State of one request, shared by the HttpRequest and the core's lists. While `easy` is set, curl
// holds raw pointers to this object and to its `error` buffer, so the handle must be cleaned up
// before the object goes away.
struct HttpTransfer {
    std::uint64_t seq = 0;
    std::string url;
    Kind kind = Kind::Text;
    std::size_t cap = kTextBodyCap;
    CURL* easy = nullptr;
    std::string body;
    std::size_t received = 0;
    bool overCap = false;
    bool reported = false;  ///< poll() wrote its line; the response is ready
    bool waiting = false;   ///< a routine awaits it
    RoutineId waiter;
    HttpResponse response;
    std::weak_ptr<HttpCore> core;
    char error[CURL_ERROR_SIZE] = {};
};

// Must be owned by a shared_ptr, since start() hands out weak_from_this(). The scheduler, device
// and trace are held by reference and have to outlive it.
struct HttpCore : std::enable_shared_from_this<HttpCore> {
    HttpCore(Scheduler& s, Device& d, Trace& t) : scheduler(s), device(d), trace(t) {}
    ~HttpCore();

    std::shared_ptr<HttpTransfer> start(const std::string& url, Kind kind);
    void collect();
    void finish(HttpTransfer& t, CURLcode code);
    void cancel(HttpTransfer* t);
    void report();

    Scheduler& scheduler;
    Device& device;
    Trace& trace;
    HttpSettings settings;
    CURLM* multi = nullptr;
    std::uint64_t nextSeq = 0;
    std::vector<std::shared_ptr<HttpTransfer>> running;   ///< handed to curl
    std::vector<std::shared_ptr<HttpTransfer>> finished;  ///< ended, not yet reported
};

namespace {

void curlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::size_t onData(char* data, std::size_t size, std::size_t n, void* user) {
    auto* t = static_cast<HttpTransfer*>(user);
    std::size_t len = size * n;
    // With a cap of 100 and 90 bytes received, a chunk of 20 would make 110 and ends the transfer;
    // exactly 100 still passes.
    if (t->received + len > t->cap) {
        t->overCap = true;
        return 0;  // anything but len stops the transfer
    }
    t->received += len;
    if (t->kind != Kind::Forget) t->body.append(data, len);
    return len;
}

const char* reasonFor(CURLcode code, bool overCap) {
    // Tested first, because curl only sees a failed write when onData stops it, and the default
    // case would call that "network".
    if (overCap) return "too-large";
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT: return "timeout";
        case CURLE_COULDNT_CONNECT: return "refused";
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return "unresolved";
        case CURLE_FILESIZE_EXCEEDED: return "too-large";
        case CURLE_PARTIAL_FILE: return "cut-short";
        case CURLE_GOT_NOTHING: return "no-answer";
        case CURLE_UNSUPPORTED_PROTOCOL: return "scheme";
        case CURLE_TOO_MANY_REDIRECTS: return "redirects";
        case CURLE_URL_MALFORMAT: return "bad-url";
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CACERT_BADFILE: return "tls";
        default: return "network";
    }
}

/// Addresses come from outside: spaces and control characters would break the trace line.
std::string traceSafe(const std::string& url) {
    std::string out;
    out.reserve(url.size());
    // Unsigned, so that UTF-8 bytes from 0x80 up do not compare as negative and pass through
    // unchanged; a space becomes %20.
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

long millis(double seconds) { return static_cast<long>(std::max(1.0, seconds * 1000.0)); }

}  // namespace

// Each easy handle leaves the multi handle before either is cleaned up, the order curl asks for.
// Requests may still hold these transfers, so `easy` is nulled as well.
HttpCore::~HttpCore() {
    for (auto& t : running) {
        if (t->easy) {
            curl_multi_remove_handle(multi, t->easy);
            curl_easy_cleanup(t->easy);
            t->easy = nullptr;
        }
    }
    running.clear();
    if (multi) curl_multi_cleanup(multi);
}

// Never returns null: a failure before the network is stored in the transfer, which goes to
// `finished` and is reported like any ended one. Adding the handle sends nothing yet; curl begins
// with the next perform call.
std::shared_ptr<HttpTransfer> HttpCore::start(const std::string& url, Kind kind) {
    auto t = std::make_shared<HttpTransfer>();
    t->seq = nextSeq++;
    t->url = url;
    t->kind = kind;
    t->cap = kind == Kind::Image ? kImageBodyCap : kTextBodyCap;
    t->core = weak_from_this();
    auto failNow = [&](const char* reason) {
        t->response.networkError = true;
        t->response.reason = reason;
        finished.push_back(t);
        return t;
    };
    // Checked here too so that nothing but http(s) ever reaches the network.
    if (!isHttpUrl(url)) return failNow("scheme");
    if (!device.networkReachable()) return failNow("offline");

    curlOnce();
    if (!multi) multi = curl_multi_init();
    CURL* e = multi ? curl_easy_init() : nullptr;
    if (!e) return failNow("network");
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirect targets are chosen by the server, so the scheme limit has to be set for them
    // separately.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, settings.maxRedirects);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, millis(settings.connectTimeout));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, millis(settings.totalTimeout));
    // Ends the transfer early when the server announces a length above the cap; onData counts the
    // bytes for answers that announce none.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->cap));
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "slime/1.0");
    if (curl_multi_add_handle(multi, e) != CURLM_OK) {
        curl_easy_cleanup(e);
        return failNow("network");
    }
    t->easy = e;
    running.push_back(t);
    return t;
}

// Turns an ended transfer into its response and frees its curl handle. The status has to be read
// first, as it lives in that handle. A text body is kept even on an error, so a 404 answer has
// httpError set and its page in `body`; a picture is decoded only when the response is ok.
void HttpCore::finish(HttpTransfer& t, CURLcode code) {
    HttpResponse& r = t.response;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = status;
    if (code != CURLE_OK || t.overCap) {
        r.networkError = true;
        r.reason = reasonFor(code, t.overCap);
    } else if (status >= 400) {
        r.httpError = true;
    }
    if (t.kind == Kind::Text) {
        r.body = std::move(t.body);
    } else if (t.kind == Kind::Image && r.ok()) {
        if (!decodePicture(t.body, r.image, r.reason)) r.imageError = true;
    }
    t.body = std::string();
    curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
}

// Does one non-blocking round of curl's work, then takes the transfers that have ended, including
// those that ended during waitForInFlight().
void HttpCore::collect() {
    if (!multi || running.empty()) return;
    int still = 0;
    curl_multi_perform(multi, &still);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        CURL* easy = m->easy_handle;
        CURLcode code = m->data.result;  // m is gone once the handle is removed
        auto it = std::find_if(running.begin(), running.end(), [easy](auto& t) { return t->easy == easy; });
        if (it == running.end()) continue;
        std::shared_ptr<HttpTransfer> t = *it;
        running.erase(it);
        finish(*t, code);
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

// The caller has to keep `t` alive through this call, as the lists may drop their references.
// Removing it from `finished` as well means a cancelled request writes no trace line and wakes no
// routine.
void HttpCore::cancel(HttpTransfer* t) {
    if (t->easy) {
        curl_multi_remove_handle(multi, t->easy);
        curl_easy_cleanup(t->easy);
        t->easy = nullptr;
    }
    auto same = [t](auto& p) { return p.get() == t; };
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
        s.resumeNextFrame(id);  // already over: go on next frame, like any other request
        return;
    }
    // report() reads these two to wake the routine. A transfer remembers one waiter, so a second
    // await would replace the first.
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

// The returned reference is dropped, and the core's lists keep the transfer alive until it is
// reported. No HttpRequest is made, as its destructor would cancel the transfer.
void Http::send(const std::string& url) { core_->start(url, detail::Kind::Forget); }

void Http::poll() {
    core_->collect();
    core_->report();
}

// Blocks until curl has no active transfer left, without reporting anything: the results stay with
// curl until the next poll() collects them.
void Http::waitForInFlight() {
    detail::HttpCore& c = *core_;
    if (!c.multi || c.running.empty()) return;
    // curl ends every transfer by its own timeout; this bound only guards against a clock jump.
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(detail::millis(c.settings.totalTimeout + 1.0));
    for (;;) {
        int still = 0;
        curl_multi_perform(c.multi, &still);
        if (still == 0 || std::chrono::steady_clock::now() >= deadline) break;
        curl_multi_poll(c.multi, nullptr, 0, 20, nullptr);
    }
}

// Ended but unreported requests count too, so 0 means that every request was reported or
// cancelled.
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
