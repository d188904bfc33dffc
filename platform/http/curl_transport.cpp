// The native transport of the HTTP client: libcurl's multi interface, polled once a frame.
#include <curl/curl.h>
#include <idn2.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <unordered_map>

#include "platform/http/address.h"
#include "platform/http/transport.h"

namespace platform::detail {

namespace {

// libcurl's global setup must run before the first handle exists; begin() calls this each time,
// and call_once makes the repeats do nothing.
void curlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Never below 1, because curl reads a timeout of 0 as its default or as no limit. 2.5 gives 2500;
// 0.0004 gives 1, and so does a zero or negative rest of a wait.
long millis(double seconds) { return static_cast<long>(std::max(1.0, seconds * 1000.0)); }

// The order of the tests decides the word. A transfer stopped by onData ends with curl's write
// error, which would read as "network", so overCap comes first. refusedLocal counts only when
// connecting failed: of several addresses one may be refused and the next connect, and a later
// timeout must still read "timeout", the word HttpCore::collect() compares with.
const char* reasonFor(CURLcode code, bool overCap, bool refusedLocal) {
    if (overCap) return "too-large";
    if (refusedLocal && code == CURLE_COULDNT_CONNECT) return "local";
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

/// One transfer as curl runs it; the body is gathered here until it ends.
struct Easy {
    HttpTransfer* transfer = nullptr;
    CURL* handle = nullptr;
    std::size_t cap = 0;
    bool keepBody = true;
    std::string body;
    std::size_t received = 0;
    bool overCap = false;
    bool allowLocal = false;
    bool refusedLocal = false;  ///< a connection was refused for its address
    char error[CURL_ERROR_SIZE] = {};
};

std::size_t onData(char* data, std::size_t size, std::size_t n, void* user) {
    auto* e = static_cast<Easy*>(user);
    std::size_t len = size * n;
    // Tested before anything is stored, so the body stays within the cap: with a cap of 100 and 90
    // received, a block of 20 is turned away whole. Forget transfers are counted too, though their
    // bytes are dropped.
    if (e->received + len > e->cap) {
        e->overCap = true;
        return 0;  // anything but len stops the transfer
    }
    if (e->keepBody && e->body.empty()) {
        // Room for the whole answer at once when its length is announced (and within the cap):
        // a picture of megabytes is then not copied over and over as it grows.
        curl_off_t announced = -1;
        if (curl_easy_getinfo(e->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK && announced > 0)
            e->body.reserve(std::min(static_cast<std::size_t>(announced), e->cap));
    }
    e->received += len;
    if (e->keepBody) e->body.append(data, len);
    return len;
}

/// Every connection curl opens, to the first host and after each redirect, passes here with the
/// address it resolved to: a local one is refused unless the profile allows it.
curl_socket_t openSocket(void* user, curlsocktype, curl_sockaddr* address) {
    auto* e = static_cast<Easy*>(user);
    if (!e->allowLocal && isLocalSocketAddress(&address->addr)) {
        e->refusedLocal = true;
        return CURL_SOCKET_BAD;
    }
    return ::socket(address->family, address->socktype, address->protocol);
}

// A request has one entry in easies_, made by begin() and removed by collect() when it ends or by
// cancel(). Nothing here is locked, so calls must come from one thread; transfers progress only
// while collect() or waitForAll() drives curl.
class CurlTransport final : public HttpTransport {
public:
    ~CurlTransport() override {
        // Easy handles must go before the multi handle they are attached to. drop() leaves the
        // table alone, so the loop can walk it.
        for (auto& [transfer, easy] : easies_) drop(*easy);
        if (multi_) curl_multi_cleanup(multi_);
    }

    bool begin(HttpTransfer& t, const HttpSettings& settings) override {
        curlOnce();
        if (!multi_) multi_ = curl_multi_init();
        CURL* h = multi_ ? curl_easy_init() : nullptr;
        if (!h) return false;
        auto easy = std::make_unique<Easy>();
        easy->transfer = &t;
        easy->handle = h;
        easy->cap = t.cap;
        easy->keepBody = t.kind != Kind::Forget;
        easy->allowLocal = settings.allowLocal;
        curl_easy_setopt(h, CURLOPT_URL, t.url.c_str());
        // curl keeps these addresses as raw pointers. The Easy lives on the heap, so moving its
        // unique_ptr into easies_ below leaves them valid.
        curl_easy_setopt(h, CURLOPT_PRIVATE, easy.get());
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &onData);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, easy.get());
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, easy->error);
        curl_easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, &openSocket);
        curl_easy_setopt(h, CURLOPT_OPENSOCKETDATA, easy.get());
        // HttpCore::start() checks the scheme of the first address only; these two options hold
        // redirects to http and https as well.
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, settings.maxRedirects);
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, millis(settings.connectTimeout));
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, millis(settings.totalTimeout));
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.cap));
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        if (settings.maxReceiveRate > 0)
            curl_easy_setopt(h, CURLOPT_MAX_RECV_SPEED_LARGE, static_cast<curl_off_t>(settings.maxReceiveRate));
        curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(h, CURLOPT_USERAGENT, "slime/1.0");
        // Easy does not clean up its handle when destroyed, so that is done by hand here; false
        // makes start() report "network".
        if (curl_multi_add_handle(multi_, h) != CURLM_OK) {
            curl_easy_cleanup(h);
            return false;
        }
        easies_[&t] = std::move(easy);
        return true;
    }

    void collect(const Ended& ended) override {
        if (!multi_ || easies_.empty()) return;
        int still = 0;
        curl_multi_perform(multi_, &still);
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            CURLcode code = m->data.result;  // m is gone once the handle is removed
            Easy* easy = nullptr;
            curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &easy);
            if (!easy || !easies_.count(easy->transfer)) continue;
            HttpOutcome outcome;
            curl_easy_getinfo(easy->handle, CURLINFO_RESPONSE_CODE, &outcome.status);
            // A 404 is no failure here: curl ends it with CURLE_OK, failure stays empty, and
            // fillResponse() sets httpError from the status.
            if (code != CURLE_OK || easy->overCap) outcome.failure = reasonFor(code, easy->overCap, easy->refusedLocal);
            outcome.body = std::move(easy->body);
            // Taken out first, since erasing the entry frees the Easy that names the transfer. The
            // callback comes last, when the table no longer holds it.
            HttpTransfer& t = *easy->transfer;
            drop(*easy);
            easies_.erase(&t);
            ended(t, std::move(outcome));
        }
    }

    void cancel(HttpTransfer& t) override {
        auto it = easies_.find(&t);
        if (it == easies_.end()) return;
        drop(*it->second);
        easies_.erase(it);
    }

    // Only moves bytes: ended transfers stay queued inside curl until the next collect() reads
    // them. A poll sleeps at most 20 ms, so the deadline is checked even when no socket stirs.
    void waitForAll(double seconds) override {
        if (!multi_ || easies_.empty()) return;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis(seconds));
        for (;;) {
            int still = 0;
            curl_multi_perform(multi_, &still);
            if (still == 0 || std::chrono::steady_clock::now() >= deadline) break;
            curl_multi_poll(multi_, nullptr, 0, 20, nullptr);
        }
    }

private:
    // The handle must be removed from the multi handle before its cleanup. Erasing the table entry
    // is left to the caller.
    void drop(Easy& e) {
        if (!e.handle) return;
        curl_multi_remove_handle(multi_, e.handle);
        curl_easy_cleanup(e.handle);
        e.handle = nullptr;
    }

    CURLM* multi_ = nullptr;
    std::unordered_map<HttpTransfer*, std::unique_ptr<Easy>> easies_;
};

}  // namespace

std::unique_ptr<HttpTransport> makeHttpTransport() { return std::make_unique<CurlTransport>(); }

std::optional<std::string> hostAsConnected(std::string_view url) {
    std::optional<std::string> host;
    CURLU* u = curl_url();
    if (!u) return host;
    char* part = nullptr;
    if (curl_url_set(u, CURLUPART_URL, std::string(url).c_str(), 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &part, CURLU_URLDECODE) == CURLUE_OK && part)
        host = part;
    curl_free(part);
    curl_url_cleanup(u);
    if (!host || std::all_of(host->begin(), host->end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return host;
    // curl turns a name that is not ASCII into its ASCII form with libidn2 before resolving it,
    // and that mapping makes "１２７。０.０.１" or "①②⑦.0.0.1" the loopback: read it the same way.
    char* ascii = nullptr;
    const auto* in = reinterpret_cast<const std::uint8_t*>(host->c_str());
    // The nontransitional mapping keeps letters such as ß, the transitional one turns it into ss;
    // the second is tried only when the first rejects the name. If both fail, the host is returned
    // unmapped.
    int rc = idn2_lookup_u8(in, reinterpret_cast<std::uint8_t**>(&ascii), IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
    if (rc != IDN2_OK)
        rc = idn2_lookup_u8(in, reinterpret_cast<std::uint8_t**>(&ascii), IDN2_NFC_INPUT | IDN2_TRANSITIONAL);
    if (rc == IDN2_OK && ascii) host = ascii;
    idn2_free(ascii);
    return host;
}

}  // namespace platform::detail
