#pragma once
// The browser backend: the page's canvas, pointer and keys, visibility, sound and device services
// wired to one engine. The page calls the event functions (app/web_main.cpp exports them); the game
// loop calls draw() once a frame. While a person plays, the canvas is the device's screen, as the
// desktop's window is; a play script keeps the profile's screen.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/audio/web_audio.h"
#include "platform/web/web_renderer.h"
#include "platform/window/overlays.h"
#include "platform/window/screen_fit.h"
#include "platform/window/touch_router.h"
#include "platform/window/view.h"

namespace platform {
class Engine;
}

namespace platform::web {

struct BackendOptions {
    /// Driven by a play script: the person's touches and keys do not reach the game, and the
    /// simulated services answer as the profile says.
    bool scripted = false;
    std::string storeWebPage = "https://play.google.com/store/apps/details?id=";
};

class WebBackend {
public:
    explicit WebBackend(BackendOptions options);
    ~WebBackend();
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    void attach(Engine& e);
    void detach();

    /// A pointer of the page: the mouse (touch 0) or a finger (touches 1..9), at canvas pixels.
    void pointer(int pointerId, bool mouse, Vec2 canvasPx, PointerPhase phase);
    /// Escape, or the browser's back gesture. A key let go before any frame saw it down is let go
    /// after the next frame, so a quick press is never lost.
    void backKey(bool down);
    /// The engine has run a frame.
    void afterFrame();
    /// The page was hidden (true) or shown again.
    void setHidden(bool hidden);
    void draw();

    /// The touches held down now, as given to the game: finger (0 the mouse) and logical screen
    /// point, by finger.
    std::vector<std::pair<int, Vec2>> heldTouches() const;
    /// Where a logical screen point (bottom-left origin) is on the canvas, in canvas pixels.
    Vec2 screenToCanvas(Vec2 screen) const;
    ViewMapping view() const;
    const Overlays& overlays() const { return overlays_; }
    WebAudio& audio() { return *audio_; }
    bool hidden() const { return hidden_; }

private:
    void releaseAllTouches();
    /// While a person plays, makes the device's screen the canvas's (platform/window/screen_fit.h).
    void fitScreenToCanvas();

    BackendOptions options_;
    Engine* engine_ = nullptr;
    std::shared_ptr<WebAudio> audio_;
    WebRenderer renderer_;
    Overlays overlays_;
    TouchRouter touches_;
    ScreenFit screenFit_;
    bool hidden_ = false;
    bool backSeen_ = true, backReleaseLater_ = false;
};

/// The address a URL of the game opens in a browser tab ("" when it must not be opened):
/// http and https as they are, store links as the store's web page.
std::string browserAddress(const std::string& url, const std::string& storeWebPage);

}  // namespace platform::web
