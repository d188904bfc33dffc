#pragma once
// The browser backend (platform/window/backend.h): the page's canvas, pointer and keys,
// visibility, sound and device services wired to one engine. The page calls the event functions
// (web_backend.cpp exports them, to the backend open now); the game loop calls draw() once a frame. While a person
// plays, the canvas is the device's screen, as the desktop's window is; a play script keeps the profile's screen.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_renderer.h"
#include "platform/window/backend.h"
#include "platform/window/wiring.h"

namespace platform {
class Engine;
}

namespace platform::web {

using BackendOptions = WindowOptions;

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
    /// Always drawn: the browser sends a hidden page no animation frames anyway, and a page held
    /// upright (hidden to the game, which pauses) still shows its first frame under the turn
    /// picture.
    bool visible() const override { return true; }
    bool draw() override { return drawIfReady(); }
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
