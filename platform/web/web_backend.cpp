#include "platform/web/web_backend.h"

#include <algorithm>
#include <cstdio>

#include "platform/ads/overlay.h"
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
    // A person answers the rate popup and closes full-screen ads here; a play script keeps the
    // profile's answers and timings.
    if (!options_.scripted) e.ratePopup().autoAnswer = "";
    if (auto* ads = e.service<ads::AdsOverlay>(); ads && !options_.scripted) ads->manualClose = true;
    overlays_ = sdl::Overlays{};
    overlays_.interactive = !options_.scripted;
    overlays_.addSource(&sdl::adsOverlay);
    overlays_.addSource(&sdl::rateOverlay);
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
    overlays_ = sdl::Overlays{};
    renderer_.reset();
    engine_ = nullptr;
    fingers_.clear();
    fingerAt_.clear();
    mouseDown_ = mouseOnOverlay_ = false;
}

sdl::ViewMapping WebBackend::view() const {
    int w = 0, h = 0;
    slime_canvas_size(&w, &h);
    Vec2 screen = engine_ ? engine_->device().screenSize() : Vec2{1280, 720};
    return sdl::ViewMapping({static_cast<float>(w), static_cast<float>(h)}, screen);
}

Vec2 WebBackend::screenToCanvas(Vec2 screen) const { return view().screenToWindow(screen); }

std::vector<std::pair<int, Vec2>> WebBackend::heldTouches() const {
    std::vector<std::pair<int, Vec2>> out;
    sdl::ViewMapping v = view();
    for (auto& [finger, px] : fingerAt_) out.emplace_back(finger, v.windowToScreen(px));
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.first < b.first; });
    return out;
}

void WebBackend::touch(int finger, Vec2 px, bool down) {
    if (!engine_) return;
    Rect v = view().viewRect();
    // A finger that slides onto a bar stays at the edge of the game view.
    px = {clampf(px.x, v.min.x, v.max.x - 1), clampf(px.y, v.min.y, v.max.y - 1)};
    engine_->input().setRawTouch(finger, view().windowToScreen(px), down);
    if (down) fingerAt_[finger] = px;
    else fingerAt_.erase(finger);
}

void WebBackend::releaseAllTouches() {
    if (!engine_) return;
    auto held = fingerAt_;
    for (auto& [finger, px] : held) touch(finger, px, false);
    fingers_.clear();
    mouseDown_ = false;
}

void WebBackend::pointer(int pointerId, bool mouse, Vec2 p, PointerPhase phase) {
    if (!engine_) return;
    const bool personInput = !options_.scripted;
    const bool ending = phase == PointerPhase::Up || phase == PointerPhase::Cancel;
    // A cancelled press (the browser took the gesture) lifts the finger but clicks nothing.
    const Vec2 nowhere{-1e9f, -1e9f};
    if (mouse) {
        if (phase == PointerPhase::Down) {
            if (overlays_.press(p)) {
                mouseOnOverlay_ = true;
                return;
            }
            if (!personInput || !view().onView(p)) return;
            mouseDown_ = true;
            touch(0, p, true);
        } else if (phase == PointerPhase::Move) {
            if (mouseDown_) touch(0, p, true);
        } else if (ending) {
            if (mouseOnOverlay_) {
                mouseOnOverlay_ = false;
                overlays_.release(phase == PointerPhase::Up ? p : nowhere);
            } else if (mouseDown_) {
                mouseDown_ = false;
                touch(0, phase == PointerPhase::Up ? p : fingerAt_[0], false);
            }
        }
        return;
    }
    auto it = fingers_.find(pointerId);
    if (phase == PointerPhase::Down) {
        if (it != fingers_.end()) return;
        if (overlays_.press(p)) {
            fingers_[pointerId] = -1;  // this finger works the overlay
            return;
        }
        if (!personInput || !view().onView(p)) return;
        // Touch 0 is the mouse; fingers take the lowest free number from 1.
        int id = 1;
        for (bool taken = true; taken && id < 10;) {
            taken = false;
            for (auto& [k, v] : fingers_)
                if (v == id) { taken = true; ++id; break; }
        }
        if (id >= 10) return;
        fingers_[pointerId] = id;
        touch(id, p, true);
    } else if (it != fingers_.end()) {
        int id = it->second;
        if (ending) {
            fingers_.erase(it);
            if (id < 0) overlays_.release(phase == PointerPhase::Up ? p : nowhere);
            else touch(id, phase == PointerPhase::Up ? p : fingerAt_[id], false);
        } else if (id > 0) {
            touch(id, p, true);
        }
    }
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
    sdl::ViewMapping v = view();
    overlays_.update(*engine_, v.viewRect());
    if (overlays_.modal() && !fingerAt_.empty()) releaseAllTouches();
    int w = 0, h = 0;
    slime_canvas_size(&w, &h);
    renderer_.draw(*engine_, v, {static_cast<float>(w), static_cast<float>(h)}, overlays_);
}

}  // namespace platform::web
