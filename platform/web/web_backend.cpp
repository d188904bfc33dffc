#include "platform/web/web_backend.h"

#include <algorithm>
#include <cstdio>

#include "platform/engine.h"
#include "platform/web/page.h"

namespace platform::web {

static bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string browserAddress(const std::string& url, const std::string& storeWebPage) {
    // Control characters never belong in an address; refuse rather than pass them on.
    if (url.empty() || std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
        return "";
    if (startsWith(url, "https://") || startsWith(url, "http://")) return url;
    if (startsWith(url, "market://")) {
        if (!startsWith(storeWebPage, "https://") && !startsWith(storeWebPage, "http://")) return "";
        std::string id;
        auto q = url.find('?');
        for (std::size_t p = q == std::string::npos ? url.size() : q + 1; p < url.size();) {
            std::size_t amp = url.find('&', p);
            std::string part = url.substr(p, amp == std::string::npos ? std::string::npos : amp - p);
            if (startsWith(part, "id=")) id = part.substr(3);
            if (amp == std::string::npos) break;
            p = amp + 1;
        }
        return storeWebPage + id;
    }
    return "";
}

WebBackend::WebBackend(BackendOptions options) : options_(std::move(options)), audio_(std::make_shared<WebAudio>()) {}

WebBackend::~WebBackend() { detach(); }

void WebBackend::attach(Engine& e) {
    detach();
    engine_ = &e;
    renderer_.reset();
    e.setAudioOutput(audio_);
    Device& d = e.device();
    std::string store = options_.storeWebPage;
    d.onOpenURL = [store](const std::string& url) {
        std::string address = browserAddress(url, store);
        if (address.empty()) std::fprintf(stderr, "slime: refused to open %s\n", url.c_str());
        else slime_open_url(address.c_str());
    };
    d.onVibrate = [] { slime_vibrate(80); };
    d.onKeepAwake = [](bool on) { slime_keep_awake(on ? 1 : 0); };
    d.onQuit = [] { slime_quit(); };
    if (d.keepAwake()) slime_keep_awake(1);
    overlays_ = serviceOverlays(e, !options_.scripted);
    screenFit_.begin(d);
    fitScreenToCanvas();
}

void WebBackend::fitScreenToCanvas() {
    if (!engine_ || options_.scripted) return;
    int w = 0, h = 0;
    slime_canvas_size(&w, &h);
    // A finger's screen point means something else on a new screen.
    if (screenFit_.follow(engine_->device(), {static_cast<float>(w), static_cast<float>(h)})) releaseAllTouches();
}

void WebBackend::detach() {
    if (!engine_) return;
    releaseAllTouches();
    Device& d = engine_->device();
    d.onOpenURL = nullptr;
    d.onVibrate = nullptr;
    d.onKeepAwake = nullptr;
    d.onQuit = nullptr;
    audio_->stopEverything();
    engine_->setAudioOutput(std::make_shared<SilentAudio>());
    overlays_ = Overlays{};
    renderer_.reset();
    engine_ = nullptr;
    touches_.reset();
}

ViewMapping WebBackend::view() const {
    int w = 0, h = 0;
    slime_canvas_size(&w, &h);
    Vec2 screen = engine_ ? engine_->device().screenSize() : Vec2{1280, 720};
    return ViewMapping({static_cast<float>(w), static_cast<float>(h)}, screen);
}

Vec2 WebBackend::screenToCanvas(Vec2 screen) const { return view().screenToWindow(screen); }

std::vector<std::pair<int, Vec2>> WebBackend::heldTouches() const {
    std::vector<std::pair<int, Vec2>> out;
    ViewMapping v = view();
    for (auto& [finger, px] : touches_.held()) out.emplace_back(finger, v.windowToScreen(px));
    return out;
}

void WebBackend::releaseAllTouches() {
    if (engine_) touches_.releaseAll(*engine_, view());
}

void WebBackend::pointer(int pointerId, bool mouse, Vec2 p, PointerPhase phase) {
    if (!engine_) return;
    ViewMapping v = view();
    touches_.route({*engine_, overlays_, v, !options_.scripted}, mouse, pointerId, p, phase);
}

void WebBackend::backKey(bool down) {
    if (!engine_ || options_.scripted) return;
    if (down) {
        backSeen_ = false;
        backReleaseLater_ = false;
        engine_->input().setBackKey(true);
    } else if (!backSeen_) {
        backReleaseLater_ = true;
    } else {
        engine_->input().setBackKey(false);
    }
}

void WebBackend::afterFrame() {
    fitScreenToCanvas();
    backSeen_ = true;
    if (backReleaseLater_ && engine_) {
        backReleaseLater_ = false;
        engine_->input().setBackKey(false);
    }
}

void WebBackend::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    audio_->setPaused(hidden);
    if (hidden) releaseAllTouches();
    // A play script decides on its own when the app pauses.
    if (engine_ && !options_.scripted) engine_->queueFocus(hidden);
}

void WebBackend::draw() {
    if (!engine_) return;
    ViewMapping v = view();
    overlays_.update(*engine_, v.viewRect());
    if (overlays_.modal() && !touches_.held().empty()) releaseAllTouches();
    int w = 0, h = 0;
    slime_canvas_size(&w, &h);
    renderer_.draw(*engine_, v, {static_cast<float>(w), static_cast<float>(h)}, overlays_);
}

}  // namespace platform::web
