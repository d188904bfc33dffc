#pragma once
// HTTP GET for text and pictures, on libcurl's multi interface polled once a frame (phase 6, just
// before the routines run; in the browser on the page's fetch, see transport.h). A request completes in the background;
// the routine that awaits it goes on in the frame after it completed:
//
//   HttpResponse r = co_await engine().http().get(url);
//   if (!r.networkError && r.status == 200) read(r.body);
//
// Choose between two requests before awaiting (`HttpRequest q = a ? get(x) : getImage(y);
// co_await q;`): GCC 12 evaluates both arms of a ?: written inside co_await, sending both.
//
// The answers come from outside the game, so every request is held to a safe form: only http and
// https (redirects included, at most a few), connect and total timeouts, a cap on the body
// (text 1 MiB, pictures 4 MiB) and on a picture's width and height (1024 each), checked before
// it is decoded. Every request writes one trace line when it ends:
//   http GET <url> <status>[ <reason>]
// status is 0 when no answer came; the reason word names what went wrong (see docs/promo.md).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/routine.h"

namespace platform {

class Device;
class Trace;

constexpr std::size_t kTextBodyCap = 1u << 20;   ///< feeds and other text
constexpr std::size_t kImageBodyCap = 4u << 20;  ///< encoded pictures
constexpr int kImageMaxSide = 1024;              ///< width and height of a picture, each
/// What decoding one picture may cost natively: the scans of a progressive JPEG, and CPU time
/// of the decoding thread. Past either it is refused as `image-over-budget`.
constexpr int kPictureMaxScans = 100;
constexpr double kPictureCpuSeconds = 0.1;

/// Pixels of a decoded picture: RGBA, 8 bits a channel, rows from the top.
struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

/// What a finished request hands back to its routine.
struct HttpResponse {
    bool networkError = false;  ///< no usable answer: refused, timed out, cut short, too large, offline, not http(s)
    bool httpError = false;     ///< an answer came with status 400 or above
    bool imageError = false;    ///< picture requests: the body is no picture we take (corrupt or too large)
    long status = 0;            ///< status of the final answer (after redirects); 0 when none came
    std::string body;           ///< text requests
    Image image;                ///< picture requests, when neither flag above is set
    std::size_t received = 0;   ///< bytes of body that came, whatever became of them
    std::string reason;         ///< one word for the trace when something went wrong, else ""
    bool ok() const { return !networkError && !httpError && !imageError; }
};

/// Timeouts of new requests, in seconds of real time, and the bound of runs on the virtual clock.
struct HttpSettings {
    double connectTimeout = 10;
    double totalTimeout = 20;
    long maxRedirects = 5;
    /// Runs on the virtual clock (waitForInFlight before every frame): a request that has not
    /// answered by then is waited for no longer than this many seconds of real time, and ends as
    /// a timeout this many seconds of game time after it was sent.
    double virtualTimeout = 10;
    /// Such a wait that lasts longer than this says on stderr, once, what it waits for.
    double saidAfter = 1;
    /// Bytes a second one answer may come at (0: as fast as the network goes). Each frame then
    /// takes at most a fraction of a megabyte from the network whatever the connection, so
    /// receiving never lengthens a frame, and the icons never take all of a player's bandwidth.
    double maxReceiveRate = 8u << 20;
    /// Requests may reach loopback, private, link-local and other special-purpose addresses (address.h): the
    /// device profile's `allowLocalFeed`, for a feed served on the development machine.
    bool allowLocal = false;
    /// Pictures are decoded on a worker thread (the desktop window), not in the frame that
    /// collects them; runs on the virtual clock wait for the worker before every frame.
    bool decodeOnWorker = false;
};

namespace detail {
struct HttpCore;
struct HttpTransfer;
}  // namespace detail

/// A request in flight, awaited once by a routine. Dropping it (or the routine that awaits it
/// stopping) cancels the transfer, so no routine ever resumes for an object that is gone.
class HttpRequest {
public:
    HttpRequest() = default;
    explicit HttpRequest(std::shared_ptr<detail::HttpTransfer> t) : t_(std::move(t)) {}
    HttpRequest(HttpRequest&& o) noexcept = default;
    HttpRequest& operator=(HttpRequest&& o) noexcept;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;
    ~HttpRequest();

    bool await_ready() const noexcept { return false; }  // always goes on in a later frame
    void await_suspend(Routine::Handle h);
    HttpResponse await_resume();

private:
    void cancel();
    std::shared_ptr<detail::HttpTransfer> t_;
};

/// The engine's HTTP client; reach it as engine().http(). Main thread only.
class Http {
public:
    Http(Scheduler& scheduler, Device& device, Trace& trace);
    ~Http();
    Http(const Http&) = delete;

    /// GET of text (body up to 1 MiB).
    HttpRequest get(const std::string& url);
    /// GET of a picture (up to 4 MiB, 1024 x 1024), decoded to RGBA. With `fitSide`, a larger
    /// picture is scaled down on decoding so that neither side passes it (the size it is drawn
    /// at), so a big source costs no more memory than a small one. `cap` lowers the body cap
    /// below 4 MiB (what is left of a budget); a longer body ends as `too-large`.
    HttpRequest getImage(const std::string& url, int fitSide = 0, std::size_t cap = kImageBodyCap);
    /// GET whose answer nobody looks at (click reports); it still writes its trace line.
    void send(const std::string& url);

    /// Phase 6 of the frame: finished requests write their trace line, in the order they were
    /// made, and their routines are queued to run right after.
    void poll();
    /// Runs on the virtual clock call it before every frame, so a trace does not depend on how
    /// fast the network answered: blocks until every request sent has ended, for at most
    /// `settings().virtualTimeout` seconds of real time. A request still unanswered then (or one
    /// that ran out of time on its own) is dropped and ends as `timeout`, status 0, in the first
    /// frame `virtualTimeout` game seconds after it was sent: a silent server costs that much game
    /// time on every run, whatever the real network did.
    void waitForInFlight();
    /// Requests sent and not yet reported by poll().
    std::size_t inFlight() const;

    HttpSettings& settings();

private:
    std::shared_ptr<detail::HttpCore> core_;
};

/// True for an address whose scheme is http or https (either case).
bool isHttpUrl(std::string_view url);
/// Percent-encodes everything but the unreserved characters A-Z a-z 0-9 - . _ ~ (RFC 3986).
std::string urlEncode(std::string_view text);

}  // namespace platform
