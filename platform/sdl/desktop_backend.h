#pragma once
// The desktop backend: an SDL window with its renderer and sound, turning SDL events into the
// engine's input and drawing its frames. One backend can serve several engines in turn (the
// autoplay of every style runs one game after another in the same window).
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/sdl/renderer.h"
#include "platform/audio/sdl_audio.h"
#include "platform/sdl/url_opener.h"
#include "platform/window/overlays.h"
#include "platform/window/screen_fit.h"
#include "platform/window/touch_router.h"
#include "platform/window/view.h"

namespace platform {
class Engine;
}

namespace platform::sdl {

struct BackendOptions {
    int width = 1280, height = 720;
    std::string title = "Slime";
    bool vsync = true;
    /// Driven by a play script: the person's pointer and keys do not reach the game, and the
    /// simulated services answer as the profile says.
    bool scripted = false;
    std::string storeWebPage = "https://play.google.com/store/apps/details?id=";
};

class DesktopBackend {
public:
    /// Opens the window; nullptr with `error` set when there is no display or no renderer.
    static std::unique_ptr<DesktopBackend> create(const BackendOptions& options, std::string* error);
    ~DesktopBackend();
    DesktopBackend(const DesktopBackend&) = delete;
    DesktopBackend& operator=(const DesktopBackend&) = delete;

    /// Wires the engine's sound, device services and overlays to this window.
    void attach(Engine& e);
    /// Unwires it again (before the engine goes away).
    void detach();

    /// Handles every pending SDL event; false once the window has been closed.
    bool pollEvents();
    /// Handles one event (tests feed their own).
    void handleEvent(const SDL_Event& ev);
    /// Draws the frame into the back buffer; present() shows it.
    void draw();
    Image capture() { return renderer_->capture(); }
    void present();

    bool presentWaitsForVsync() const { return vsyncPresent_; }
    const char* rendererName() const { return rendererName_.c_str(); }
    ViewMapping view() const;
    SDL_Window* window() const { return window_; }
    Overlays& overlays() { return overlays_; }
    Renderer& renderer() { return *renderer_; }
    SdlAudio& audio() { return *audio_; }
    bool closeRequested() const { return closed_; }
    /// False while the window is minimised: nothing to draw for.
    bool visible() const { return !minimised_; }
    /// How far the picture was moved by the vibration shake in the last draw (window pixels).
    Vec2 lastShake() const { return lastShake_; }
    /// Clicks and keys from the person reach the game (off while a play script drives it).
    bool personInput = true;

private:
    DesktopBackend() = default;
    Vec2 windowPixels(float x, float y) const;  // window coordinates to drawable pixels
    void pointer(bool mouse, std::int64_t finger, Vec2 windowPx, PointerPhase phase);
    void setForeground(bool fg);
    void releaseAllTouches();
    /// While a person plays, makes the device's screen the window's (platform/window/screen_fit.h).
    void fitScreenToWindow();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::shared_ptr<SdlAudio> audio_;
    std::unique_ptr<UrlOpener> urls_;
    Overlays overlays_;
    Engine* engine_ = nullptr;
    BackendOptions options_;
    std::string rendererName_;
    bool vsyncPresent_ = false;
    bool closed_ = false;
    bool foreground_ = true, focused_ = true, minimised_ = false;
    bool cursorShown_ = true;
    double shakeUntil_ = -1;
    Vec2 lastShake_{};
    TouchRouter touches_;
    ScreenFit screenFit_;
};

}  // namespace platform::sdl
