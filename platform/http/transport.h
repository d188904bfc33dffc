#pragma once
// The HTTP client in two halves. client.cpp holds what every request goes through however the
// bytes travel: the checks before anything is sent, the response made from what came back, the
// trace line, waking the waiting routine. A transport moves the bytes: libcurl natively
// (curl_transport.cpp), the page's fetch in the browser (fetch_transport.cpp). Each build links one.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http/http.h"

namespace platform::detail {

enum class Kind { Text, Image, Forget };

struct HttpTransfer {
    std::uint64_t seq = 0;
    std::string url;
    Kind kind = Kind::Text;
    std::size_t cap = kTextBodyCap;  ///< most bytes of body taken
    int fitSide = 0;                 ///< pictures: scaled down to fit this on decoding (0: as they come)
    double sentAt = 0;               ///< real time of the frame it was sent in
    double deadline = -1;            ///< on the virtual clock: when it times out; -1 off it
    bool reported = false;           ///< poll() wrote its line; the response is ready
    bool waiting = false;            ///< a routine awaits it
    RoutineId waiter;
    HttpResponse response;
    std::weak_ptr<HttpCore> core;
};

/// What came back for a transfer that ended.
struct HttpOutcome {
    long status = 0;           ///< of the final answer; 0 when none came
    std::string failure;       ///< the reason word when no usable answer came, else ""
    std::string body;          ///< empty for fire-and-forget requests
    std::size_t received = 0;  ///< bytes of body that came (a decoded picture's encoded size)
    /// Pictures the transport decoded itself (the browser's page): then `image`, or the reason
    /// word in `imageFailure`, instead of `body`.
    bool decoded = false;
    Image image;
    std::string imageFailure;
};

class HttpTransport {
public:
    using Ended = std::function<void(HttpTransfer&, HttpOutcome)>;
    virtual ~HttpTransport() = default;
    /// Sends `t` (already checked: http or https, device online); false when it cannot be sent.
    virtual bool begin(HttpTransfer& t, const HttpSettings& settings) = 0;
    /// Calls `ended` for each transfer that ended since the last call.
    virtual void collect(const Ended& ended) = 0;
    /// Stops a transfer that has not ended; it is never reported.
    virtual void cancel(HttpTransfer& t) = 0;
    /// Blocks until every transfer has ended or `seconds` of real time have passed, if the
    /// platform can block at all.
    virtual void waitForAll(double seconds) = 0;
};

/// The transport of this build.
std::unique_ptr<HttpTransport> makeHttpTransport();

/// The host of `url` as the transport's own URL parser reads it, so that the local-address rule
/// checks the host the request would go to (libcurl's URL API and libidn2 natively, the
/// browser's URL in the page): decoded, an IPv6 literal in brackets. Nothing when it does not
/// parse (then the transport fails the request itself).
std::optional<std::string> hostAsConnected(std::string_view url);

/// Decodes a picture already checked against the body cap (image.cpp, native builds): PNG or
/// JPEG under the size, memory, scan and CPU-time limits of http.h. With `fitSide` > 0 a larger
/// picture is scaled down to fit a square of that side, keeping its proportions. `cancel`, set
/// by another thread, stops it at its next row or scan.
bool decodePicture(const std::string& bytes, Image& out, std::string& reason, int fitSide = 0,
                   const std::atomic<bool>* cancel = nullptr);

class PictureDecoder;

struct HttpCore : std::enable_shared_from_this<HttpCore> {
    HttpCore(Scheduler& s, Device& d, Trace& t);

    HttpCore(const HttpCore&) = delete;
    ~HttpCore();

    std::shared_ptr<HttpTransfer> start(const std::string& url, Kind kind, int fitSide = 0, std::size_t cap = 0);
    void collect();
    void settle();
    void timeOut(std::shared_ptr<HttpTransfer> t);
    void report();
    void cancel(HttpTransfer* t);

    Scheduler& scheduler;
    Device& device;
    Trace& trace;
    HttpSettings settings;
    std::unique_ptr<HttpTransport> transport;
    std::uint64_t nextSeq = 0;
    std::vector<std::shared_ptr<HttpTransfer>> running;   ///< with the transport
    std::vector<std::shared_ptr<HttpTransfer>> finished;  ///< ended, not yet reported
    std::vector<std::shared_ptr<HttpTransfer>> overdue;  ///< timed out on the virtual clock, reported at their deadline
    std::vector<std::shared_ptr<HttpTransfer>> decoding;  ///< answered; the picture is with the worker
    std::unique_ptr<PictureDecoder> decoder;              ///< none where the transport decodes
};

}  // namespace platform::detail
