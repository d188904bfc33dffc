/*
 * Connects at most one engine at a time to a window's sound, device hooks, overlays and pointers.
 * fitScreen() changes the device's screen and view() reads it back on each call, so touches and
 * drawing use the same mapping. beginDraw() refreshes the panels that pointer() offers presses to
 * before the game.
 */
#include "platform/window/wiring.h"

#include <cstdio>

#include "platform/core/engine.h"

namespace platform {

void WindowWiring::attach(Engine& e, std::shared_ptr<LiveAudioOutput> audio, WindowHooks hooks) {
    detach();
    engine_ = &e;
    audio_ = std::move(audio);
    e.setAudioOutput(audio_);
    Device& d = e.device();
    d.onOpenURL = [store = options_.storeWebPage, open = std::move(hooks.open)](const std::string& url) {
        std::string address = Device::openableAddress(url, store);
        if (address.empty()) std::fprintf(stderr, "slime: refused to open %s\n", url.c_str());
        else if (open) open(address);
    };
    d.onVibrate = std::move(hooks.vibrate);
    d.onKeepAwake = std::move(hooks.keepAwake);
    d.onQuit = std::move(hooks.quit);
    // If keep-awake was already on before the hook was set, the window has not heard of it, so it
    // is told here.
    if (d.keepAwake() && d.onKeepAwake) d.onKeepAwake(true);
    overlays_ = serviceOverlays(e, !options_.scripted && !options_.servicesByProfile);
    screenFit_.begin(d);
    fitScreen();
}

void WindowWiring::detach() {
    if (!engine_) return;
    // Comes while engine_ is still set; after that releaseAllTouches() does nothing and the engine
    // would keep its touches down.
    releaseAllTouches();
    Device& d = engine_->device();
    d.onOpenURL = nullptr;
    d.onVibrate = nullptr;
    d.onKeepAwake = nullptr;
    d.onQuit = nullptr;
    if (audio_) audio_->stopEverything();
    audio_.reset();
    engine_->setAudioOutput(std::make_shared<SilentAudio>());
    overlays_ = Overlays{};
    engine_ = nullptr;
    touches_.reset();
}

ViewMapping WindowWiring::view() const {
    Vec2 screen = engine_ ? engine_->device().screenSize() : Vec2{1280, 720};
    return ViewMapping(options_.windowPixels(), screen);
}

void WindowWiring::pointer(bool mouse, std::int64_t finger, Vec2 p, PointerPhase phase, bool personInput) {
    if (!engine_) return;
    ViewMapping v = view();
    touches_.route({*engine_, overlays_, v, personInput}, mouse, finger, p, phase);
}

void WindowWiring::releaseAllTouches() {
    if (engine_) touches_.releaseAll(*engine_, view());
}

void WindowWiring::fitScreen() {
    if (!engine_ || options_.scripted) return;
    if (options_.pixelsPerPoint) engine_->device().setDensity(options_.pixelsPerPoint());
    // follow() has already changed the device's screen, so these lifts are mapped through the new
    // view.
    if (screenFit_.follow(engine_->device(), options_.windowPixels())) releaseAllTouches();
}

void WindowWiring::focusChanged(bool background) {
    if (engine_ && !options_.scripted) engine_->queueFocus(background);
}

// Call only while an engine is attached. The panels are updated before modal() is asked, so a
// modal panel that appears this frame lifts the touches in the same frame.
ViewMapping WindowWiring::beginDraw() {
    ViewMapping v = view();
    overlays_.update(*engine_, v.viewRect());
    if (overlays_.modal() && !touches_.held().empty()) releaseAllTouches();
    return v;
}

std::vector<std::pair<int, Vec2>> WindowWiring::heldTouches() const {
    std::vector<std::pair<int, Vec2>> out;
    ViewMapping v = view();
    for (auto& [finger, px] : touches_.held()) out.emplace_back(finger, v.windowToScreen(px));
    return out;
}

}  // namespace platform
