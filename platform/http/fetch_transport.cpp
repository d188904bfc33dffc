// The HTTP client's transport in the browser (platform/http/transport.h): the page's `fetch`
// (web/slime_glue.js) in place of libcurl, behind the same checks, limits and trace lines. The
// page does the transfer; each frame poll() collects what has ended.
//
// What the browser decides for us: redirects are followed by fetch itself (its own limit, about
// twenty), there is no separate connect timeout (the total timeout covers it), and a server on
// another origin must allow the page (CORS) or the request ends as a network error.
//
// Pictures are decoded by the page as well (createImageBitmap, off the main thread, scaled to
// the side they are drawn at): the code carries no picture decoder. Only PNG and JPEG are taken,
// and the size is read from the header before anything is decoded, as natively.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/http/decoder.h"
#include "platform/http/transport.h"

// --- the page's side (web/slime_glue.js) ---------------------------------------------------------
extern "C" {
/// Starts a GET; the page stops reading past `cap` bytes and gives up after `timeoutMs`. With
/// `picture`, the body is decoded to RGBA (no side over `maxSide`, scaled to fit `fitSide`
/// when that is > 0) before the request counts as ended.
void slime_fetch_start(int id, const char* url, int cap, int timeoutMs, int picture, int maxSide, int fitSide);
/// 0 while running; else 1 and fills status, reason code and body length; for a picture also
/// its width, height and the bytes that came.
int slime_fetch_state(int id, int* status, int* reason, int* length, int* width, int* height, int* received);
/// Copies the body (or the picture's pixels) into `out` (length from slime_fetch_state) and
/// forgets the request.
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
        case 7: return "bad-image";
        case 8: return "image-too-large";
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
        bool picture = t.kind == Kind::Image;
        slime_fetch_start(id, t.url.c_str(), static_cast<int>(t.cap), timeoutMs, picture, kImageMaxSide, t.fitSide);
        running_.emplace_back(&t, id);
        return true;
    }

    void collect(const Ended& ended) override {
        for (std::size_t i = 0; i < running_.size();) {
            auto [transfer, id] = running_[i];
            int status = 0, reason = 0, length = 0, width = 0, height = 0, received = 0;
            if (!slime_fetch_state(id, &status, &reason, &length, &width, &height, &received)) {
                ++i;
                continue;
            }
            HttpOutcome outcome;
            outcome.status = status;
            std::string word = reasonWord(reason);
            bool pictureWord = word == "bad-image" || word == "image-too-large";
            if (!pictureWord) outcome.failure = word;
            outcome.received = static_cast<std::size_t>(std::max(0, received));
            if (transfer->kind == Kind::Image && outcome.failure.empty() && status < 400) {
                // The page decoded it: pixels, or the reason it could not.
                outcome.decoded = true;
                outcome.imageFailure = pictureWord ? word : "";
                if (!pictureWord) {
                    outcome.image.width = width;
                    outcome.image.height = height;
                    outcome.image.rgba.assign(static_cast<std::size_t>(std::max(0, length)), 0);
                }
                slime_fetch_take(id, outcome.image.rgba.data());
            } else {
                outcome.body.assign(static_cast<std::size_t>(std::max(0, length)), '\0');
                slime_fetch_take(id, reinterpret_cast<unsigned char*>(outcome.body.data()));
            }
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

// The page hands pictures back decoded: there is nothing for the client to decode.
std::unique_ptr<PictureDecoder> makePictureDecoder() { return nullptr; }

}  // namespace platform::detail
