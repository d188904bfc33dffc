#pragma once
// The desktop backend (platform/window/backend.h): an SDL window with its renderer and sound,
// turning SDL events into the engine's input and drawing its frames. One backend can serve
// several engines in turn (the autoplay of every style runs one game after another in the same
// window).
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/sdl/renderer.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/url_opener.h"
#include "platform/window/backend.h"
#include "platform/window/wiring.h"

namespace platform {
class Engine;
}

namespace platform::sdl {

using BackendOptions = WindowOptions;

class DesktopBackend final : public WindowBackend {
public:
    /// Opens the window; nullptr with `error` set when there is no display or no renderer.
    static std::unique_ptr<DesktopBackend> create(const BackendOptions& options, std::string* error);
    ~DesktopBackend() override;
    DesktopBackend(const DesktopBackend&) = delete;
    DesktopBackend& operator=(const DesktopBackend&) = delete;

    void attach(Engine& e) override;
    void detach() override;

    /// Handles every pending SDL event; false once the window has been closed.
    bool pollEvents() override;
    void afterFrame() override {}
    /// False while the window is minimised: nothing to draw for.
    bool visible() const override { return !minimised_; }
    /// Draws the frame into the back buffer; present() shows it.
    bool draw() override;
    void present() override;
    ViewMapping view() const override { return wiring_.view(); }
    const Overlays& overlays() const override { return wiring_.overlays(); }

    /// Handles one event (tests feed their own).
    void handleEvent(const SDL_Event& ev);
    Image capture() { return renderer_->capture(); }

    bool presentWaitsForDisplay() const override { return vsyncPresent_; }
    const char* rendererName() const override { return rendererName_.c_str(); }
    bool saveScreenshot(const std::string& path) override;
    SDL_Window* window() const { return window_; }
    Overlays& overlays() { return wiring_.overlays(); }
    Renderer& renderer() { return *renderer_; }
    SdlAudio& audio() { return *audio_; }
    bool closeRequested() const { return closed_; }
    /// How far the picture was moved by the vibration shake in the last draw (window pixels).
    Vec2 lastShake() const { return lastShake_; }
    /// Clicks and keys from the person reach the game (off while a play script drives it).
    bool personInput = true;

private:
    explicit DesktopBackend(const BackendOptions& options);
    Vec2 windowPixels(float x, float y) const;  // window coordinates to drawable pixels
    Vec2 drawablePixels() const;
    void setForeground(bool fg);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::shared_ptr<SdlAudio> audio_;
    std::unique_ptr<UrlOpener> urls_;
    BackendOptions options_;
    WindowWiring wiring_;
    std::string rendererName_;
    bool vsyncPresent_ = false;
    bool closed_ = false;
    bool foreground_ = true, focused_ = true, minimised_ = false;
    bool cursorShown_ = true;
    double shakeUntil_ = -1;
    Vec2 lastShake_{};
};

}  // namespace platform::sdl
