/*
 * Wires the page to one engine: attach() hands the wiring a set of hooks that call the page, and
 * events from the page go through the wiring into the engine's input. After each frame,
 * afterFrame() settles a delayed back key release, and drawIfReady() asks the wiring for the view
 * mapping and the renderer for the picture. The renderer's state lasts for one attachment, so
 * attach() and detach() both reset it.
 */
#include "platform/web/web_backend.h"


#include "platform/engine.h"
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

WebBackend::~WebBackend() { detach(); }

void WebBackend::attach(Engine& e) {
    detach();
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
        // A new press drops a release still waiting from the one before; otherwise afterFrame()
        // would let the key go while it is held.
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
    if (backReleaseLater_ && wiring_.engine()) {
        backReleaseLater_ = false;
        wiring_.engine()->input().setBackKey(false);
    }
}

void WebBackend::setHidden(bool hidden) {
    // Repeated reports of the same state stop here, so sound and focus change once per switch.
    if (hidden == hidden_) return;
    hidden_ = hidden;
    audio_->setPaused(hidden);
    if (hidden) wiring_.releaseAllTouches();
    wiring_.focusChanged(hidden);
}

bool WebBackend::drawIfReady() {
    Engine* engine = wiring_.engine();
    // With no engine there is no picture to wait for, so this counts as done.
    if (!engine) return true;
    ViewMapping v = wiring_.beginDraw();
    return renderer_.draw(*engine, v, canvasPixels(), wiring_.overlays());
}

}  // namespace platform::web
