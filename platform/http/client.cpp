// What every request goes through, whichever transport moves its bytes (transport.h).
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/http/address.h"
#include "platform/http/decoder.h"
#include "platform/http/transport.h"
#include "platform/services/device.h"

namespace platform {

namespace detail {

namespace {

/// Addresses come from outside: spaces and control characters would break the trace line.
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

/// Fills the response from what came back; a picture is decoded here unless `deferPicture`.
/// Returns true when a picture is left to decode.
bool fillResponse(HttpTransfer& t, HttpOutcome outcome, PictureDecoder* decoder, bool deferPicture) {
    HttpResponse& r = t.response;
    r.status = outcome.status;
    r.received = outcome.decoded ? outcome.received : outcome.body.size();
    if (!outcome.failure.empty()) {
        r.networkError = true;
        r.reason = std::move(outcome.failure);
    } else if (outcome.status >= 400) {
        r.httpError = true;
    }
    if (t.kind == Kind::Text) {
        r.body = std::move(outcome.body);
    } else if (t.kind == Kind::Image && r.ok()) {
        if (outcome.decoded) {
            r.image = std::move(outcome.image);
            r.reason = std::move(outcome.imageFailure);
            r.imageError = !r.reason.empty();
        } else if (!decoder) {
            r.imageError = true;  // no decoder in this build, and the transport did not decode
            r.reason = "bad-image";
        } else if (deferPicture) {
            r.body = std::move(outcome.body);  // handed to the worker, then dropped
            return true;
        } else {
            PictureDecoder::Job job;
            job.bytes = std::move(outcome.body);
            job.fitSide = t.fitSide;
            decoder->decodeNow(job);
            r.image = std::move(job.image);
            r.reason = std::move(job.reason);
            r.imageError = !job.ok;
        }
    }
    return false;
}

}  // namespace

HttpCore::HttpCore(Scheduler& s, Device& d, Trace& t)
    : scheduler(s), device(d), trace(t), transport(makeHttpTransport()), decoder(makePictureDecoder()) {}

HttpCore::~HttpCore() = default;

std::shared_ptr<HttpTransfer> HttpCore::start(const std::string& url, Kind kind, int fitSide, std::size_t cap) {
    auto t = std::make_shared<HttpTransfer>();
    t->seq = nextSeq++;
    t->url = url;
    t->kind = kind;
    t->cap = kind == Kind::Image ? kImageBodyCap : kTextBodyCap;
    if (cap > 0) t->cap = std::min(t->cap, cap);
    t->fitSide = fitSide;
    t->core = weak_from_this();
    t->sentAt = scheduler.time().realTime();
    auto failNow = [&](const char* reason) {
        t->response.networkError = true;
        t->response.reason = reason;
        finished.push_back(t);
        return t;
    };
    // Checked here too so that nothing but http(s) ever reaches the network.
    if (!isHttpUrl(url)) return failNow("scheme");
    if (!settings.allowLocal && urlHostIsLocal(url)) return failNow("local");
    if (!device.networkReachable()) return failNow("offline");
    if (!transport->begin(*t, settings)) return failNow("network");
    running.push_back(t);
    return t;
}

void HttpCore::collect() {
    if (decoder) {
        for (PictureDecoder::Job& job : decoder->takeDone()) {
            auto it = std::find_if(decoding.begin(), decoding.end(), [&](auto& t) { return t->seq == job.seq; });
            if (it == decoding.end()) continue;  // cancelled meanwhile
            std::shared_ptr<HttpTransfer> t = *it;
            decoding.erase(it);
            HttpResponse& r = t->response;
            if (job.ok) r.image = std::move(job.image);
            else r.imageError = true;
            r.reason = std::move(job.reason);
            finished.push_back(std::move(t));
        }
    }
    if (running.empty()) return;
    transport->collect([this](HttpTransfer& ended, HttpOutcome outcome) {
        auto it = std::find_if(running.begin(), running.end(), [&](auto& t) { return t.get() == &ended; });
        if (it == running.end()) return;
        std::shared_ptr<HttpTransfer> t = *it;
        running.erase(it);
        // On the virtual clock a real timeout may end first or the wait's bound: both read the same.
        if (t->deadline >= 0 && outcome.failure == "timeout") return timeOut(std::move(t));
        if (fillResponse(*t, std::move(outcome), decoder.get(), settings.decodeOnWorker)) {
            PictureDecoder::Job job;
            job.seq = t->seq;
            job.bytes = std::move(t->response.body);
            job.fitSide = t->fitSide;
            decoder->submit(std::move(job));
            t->response.body.clear();
            decoding.push_back(std::move(t));
            return;
        }
        finished.push_back(std::move(t));
    });
}

void HttpCore::settle() {
    if (running.empty() && decoding.empty()) return;
    for (auto& t : running)
        if (t->deadline < 0) t->deadline = t->sentAt + settings.virtualTimeout;
    if (!running.empty()) {
        // The clock stands still for at most the bound; past a second of real time the run says
        // what it waits for, so a silent server never looks like a hung game.
        const double bound = std::min(settings.totalTimeout, settings.virtualTimeout);
        const double first = std::min(bound, settings.saidAfter);
        auto t0 = std::chrono::steady_clock::now();
        transport->waitForAll(first);
        double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        collect();
        if (!running.empty() && bound > first && waited >= first * 0.9) {
            std::string urls;
            for (auto& t : running) urls += " " + traceSafe(t->url);
            char line[160];
            std::snprintf(line, sizeof line, "slime: the game's clock waits up to %g s of real time for an answer from",
                          bound);
            std::fprintf(stderr, "%s%s; then the request ends as a timeout\n", line, urls.c_str());
            transport->waitForAll(bound - waited);
        }
    }
    collect();
    // Pictures the worker has are taken at this fixed point, so the frame they show in never
    // depends on how fast it was.
    if (decoder && !decoding.empty()) {
        decoder->waitIdle();
        collect();
    }
    // Not answered within the bound: waiting longer would stall the run, and what happens then
    // must not depend on the real network.
    auto late = std::move(running);
    running.clear();
    for (auto& t : late) {
        transport->cancel(*t);
        timeOut(std::move(t));
    }
}

// Drops whatever had arrived, so that timed-out requests all read the same, and parks the transfer
// in `overdue`. report() releases it once the clock reaches its deadline, even if the transport
// gave up sooner in real time.
void HttpCore::timeOut(std::shared_ptr<HttpTransfer> t) {
    t->response = HttpResponse{};
    t->response.networkError = true;
    t->response.reason = "timeout";
    overdue.push_back(std::move(t));
}

void HttpCore::report() {
    double now = scheduler.time().realTime();
    for (auto it = overdue.begin(); it != overdue.end();) {
        // The tolerance lets a clock that rounding left just below the deadline count as having
        // reached it; otherwise the result could come a frame late.
        if ((*it)->deadline <= now + kTimeEpsilon) {
            finished.push_back(std::move(*it));
            it = overdue.erase(it);
        } else {
            ++it;
        }
    }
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
        if (r.reason == "local") trace.write("log", "Refused a request to a local address: " + traceSafe(t->url));
        if (t->waiting) scheduler.resumeNextFrame(t->waiter);
    }
}

void HttpCore::cancel(HttpTransfer* t) {
    auto same = [t](auto& p) { return p.get() == t; };
    if (std::any_of(running.begin(), running.end(), same)) transport->cancel(*t);
    std::erase_if(running, same);
    std::erase_if(finished, same);
    std::erase_if(overdue, same);
    // A picture still with the decoder is dropped there too, its bytes at once.
    auto it = std::find_if(decoding.begin(), decoding.end(), same);
    if (it != decoding.end()) {
        decoder->cancel((*it)->seq);
        decoding.erase(it);
    }
}

}  // namespace detail

// --- HttpRequest ---------------------------------------------------------------------------------
HttpRequest& HttpRequest::operator=(HttpRequest&& o) noexcept {
    // Without this test a self-assignment would cancel its own transfer.
    if (this != &o) {
        cancel();
        t_ = std::move(o.t_);
    }
    return *this;
}

HttpRequest::~HttpRequest() { cancel(); }

void HttpRequest::cancel() {
    // A reported transfer has left the core's lists, so only an unreported one needs the core. The
    // lock fails when the core was destroyed first, and then only the reference is dropped.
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
    // Moved out, so a request gives its full response to one await only.
    return std::move(t_->response);
}

// --- Http ---------------------------------------------------------------------------------------

Http::Http(Scheduler& scheduler, Device& device, Trace& trace)
    : core_(std::make_shared<detail::HttpCore>(scheduler, device, trace)) {}

Http::~Http() = default;

HttpRequest Http::get(const std::string& url) { return HttpRequest(core_->start(url, detail::Kind::Text)); }

HttpRequest Http::getImage(const std::string& url, int fitSide, std::size_t cap) {
    return HttpRequest(core_->start(url, detail::Kind::Image, fitSide, cap));
}

void Http::send(const std::string& url) { core_->start(url, detail::Kind::Forget); }

void Http::poll() {
    core_->collect();
    core_->report();
}

void Http::waitForInFlight() { core_->settle(); }

// Also counts timeouts still waiting for their deadline and pictures with the worker, so it can be
// above 0 after settle().
std::size_t Http::inFlight() const {
    return core_->running.size() + core_->finished.size() + core_->overdue.size() + core_->decoding.size();
}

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
            // The high half of the byte comes first: 0xC3 gives C and then 3, so "é" in UTF-8
            // becomes %C3%A9. The byte is unsigned, which keeps the index within 0 to 15.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace platform
