/*
 * Connects the page's events and canvas to one engine. The exported functions at the end pass
 * pointer, back key and visibility events to the backend g_open names, or drop them without one. A
 * back key release may have to wait until afterFrame, so that a frame sees the press first.
 */
#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <cstdio>
#include <string>

#include "platform/core/engine.h"
#include "platform/web/page.h"

namespace platform::web {

static Vec2 canvasPixels() {
    int w = 0, h = 0;
    slime_canvas_size(&w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

WebBackend::WebBackend(BackendOptions options)
    : options_(std::move(options)),
      audio_(std::make_shared<WebAudio>()),
      wiring_({options_.scripted, options_.storeWebPage, &canvasPixels, options_.recording,
               [] { return static_cast<float>(slime_pixel_ratio()); }}) {}

void WebBackend::attach(Engine& e) {
    detach();
    // detach returns early when no engine is attached, so the renderer is reset here as well.
    renderer_.reset();
    WindowHooks hooks;
    hooks.open = [](const std::string& address) { slime_open_url(address.c_str()); };
    hooks.vibrate = [] { slime_vibrate(80); };
    hooks.keepAwake = [](bool on) { slime_keep_awake(on ? 1 : 0); };
    hooks.quit = [] { slime_quit(); };
    wiring_.attach(e, audio_, std::move(hooks));
}

void WebBackend::detach() {
    if (!wiring_.engine()) return;
    wiring_.detach();
    renderer_.reset();
}

void WebBackend::pointer(int pointerId, bool mouse, Vec2 p, PointerPhase phase) {
    wiring_.pointer(mouse, pointerId, p, phase, !options_.scripted);
}

void WebBackend::backKey(bool down) {
    Engine* engine = wiring_.engine();
    if (!engine || options_.scripted) return;
    if (down) {
        backSeen_ = false;
        // A new press cancels a release still pending from the last one; otherwise afterFrame
        // would let go of the key while it is down.
        backReleaseLater_ = false;
        engine->input().setBackKey(true);
    } else if (!backSeen_) {
        backReleaseLater_ = true;
    } else {
        engine->input().setBackKey(false);
    }
}

void WebBackend::afterFrame() {
    wiring_.fitScreen();
    backSeen_ = true;
    // Down and up between two frames: the up only set backReleaseLater_, the frame just run saw
    // the key held, and the release comes now.
    if (backReleaseLater_ && wiring_.engine()) {
        backReleaseLater_ = false;
        wiring_.engine()->input().setBackKey(false);
    }
}

void WebBackend::setHidden(bool hidden) {
    // A repeated report changes nothing, so pausing and the focus change happen once per switch.
    if (hidden == hidden_) return;
    hidden_ = hidden;
    audio_->setPaused(hidden);
    if (hidden) wiring_.releaseAllTouches();
    wiring_.focusChanged(hidden);
}

bool WebBackend::drawIfReady() {
    Engine* engine = wiring_.engine();
    if (!engine) return true;
    ViewMapping v = wiring_.beginDraw();
    return renderer_.draw(*engine, v, canvasPixels(), wiring_.overlays());
}

// The page has one canvas: its events go to the backend open on it now.
static WebBackend* g_open = nullptr;

WebBackend::~WebBackend() {
    // A backend opened later may already own g_open; clearing it then would cut off that one's
    // events.
    if (g_open == this) g_open = nullptr;
    detach();
}

}  // namespace platform::web

std::unique_ptr<platform::WindowBackend> platform::openWindow(const WindowOptions& options, std::string*) {
    auto backend = std::make_unique<web::WebBackend>(options);
    // Only a plain pointer: the caller owns the backend, and its destructor clears this.
    web::g_open = backend.get();
    return backend;
}

// --- what the page calls ---------------------------------------------------------------------------
extern "C" {

EMSCRIPTEN_KEEPALIVE void slime_on_pointer(int id, int mouse, float x, float y, int phase) {
    using platform::web::g_open;
    if (g_open) g_open->pointer(id, mouse != 0, {x, y}, static_cast<platform::PointerPhase>(phase));
}

/// 1 down, 0 up, 2 down and up again (the browser's back gesture).
EMSCRIPTEN_KEEPALIVE void slime_on_back(int state) {
    using platform::web::g_open;
    if (!g_open) return;
    g_open->backKey(state != 0);
    // The first call cleared backSeen_, so this release waits for afterFrame and the next frame
    // sees the press.
    if (state == 2) g_open->backKey(false);
}

EMSCRIPTEN_KEEPALIVE void slime_on_visibility(int hidden) {
    using platform::web::g_open;
    if (g_open) g_open->setHidden(hidden != 0);
}

/// The touches held down, as given to the game: "finger<TAB>x<TAB>y" lines, logical screen pixels.
EMSCRIPTEN_KEEPALIVE const char* slime_touches() {
    using platform::web::g_open;
    // Static, so the returned pointer outlives the call; the next call overwrites the text.
    static std::string out;
    out.clear();
    if (!g_open) return out.c_str();
    for (auto& [finger, p] : g_open->heldTouches()) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%d\t%.1f\t%.1f\n", finger, p.x, p.y);
        out += buf;
    }
    return out.c_str();
}
}
