#pragma once
// The browser backend (platform/window/backend.h): the page's canvas, pointer and keys,
// visibility, sound and device services wired to one engine. The page calls the event functions (app/web_main.cpp exports them); the game
// loop calls draw() once a frame. While a person plays, the canvas is the device's screen, as the
// desktop's window is; a play script keeps the profile's screen.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/audio/web_audio.h"
#include "platform/web/web_renderer.h"
#include "platform/window/backend.h"
#include "platform/window/wiring.h"

namespace platform {
class Engine;
}

namespace platform::web {

struct BackendOptions {
    /// Driven by a play script: the person's touches and keys do not reach the game, and the
    /// simulated services answer as the profile says.
    bool scripted = false;
    std::string storeWebPage = "https://play.google.com/store/apps/details?id=";
    /// A person plays a session that is recorded: the services answer as the profile says.
    bool recording = false;
};

class WebBackend final : public WindowBackend {
public:
    explicit WebBackend(BackendOptions options);
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    void attach(Engine& e) override;
    void detach() override;
    /// The page's events come by the functions above as they happen: nothing to fetch.
    bool pollEvents() override { return true; }
    /// The engine has run a frame.
    void afterFrame() override;
    bool visible() const override { return !hidden_; }
    void draw() override { drawIfReady(); }
    /// Draws the frame; false, drawing nothing, while a picture it shows is not in the page yet.
    bool drawIfReady();
    /// The browser shows the canvas when the animation frame ends.
    void present() override {}
    ViewMapping view() const override { return wiring_.view(); }
    const Overlays& overlays() const override { return wiring_.overlays(); }

    /// A pointer of the page: the mouse (touch 0) or a finger (touches 1..9), at canvas pixels.
    void pointer(int pointerId, bool mouse, Vec2 canvasPx, PointerPhase phase);
    /// Escape, or the browser's back gesture. A key let go before any frame saw it down is let go
    /// after the next frame, so a quick press is never lost.
    void backKey(bool down);
    /// The page was hidden (true) or shown again.
    void setHidden(bool hidden);

    /// The touches held down now, as given to the game: finger (0 the mouse) and logical screen
    /// point, by finger.
    std::vector<std::pair<int, Vec2>> heldTouches() const { return wiring_.heldTouches(); }
    /// Where a logical screen point (bottom-left origin) is on the canvas, in canvas pixels.
    Vec2 screenToCanvas(Vec2 screen) const { return view().screenToWindow(screen); }
    WebAudio& audio() { return *audio_; }
    bool hidden() const { return hidden_; }

private:
    BackendOptions options_;
    std::shared_ptr<WebAudio> audio_;
    WebRenderer renderer_;
    WindowWiring wiring_;
    bool hidden_ = false;
    bool backSeen_ = true, backReleaseLater_ = false;
};

}  // namespace platform::web
