#pragma once
// What every window backend does the same way (backend.h): attaching an engine (its sound to the
// window's output, the device services to the window's hooks, the overlays of the simulated
// services, the device's screen fitted to the window while a person plays) and detaching it
// again (touches let go, hooks off, sound stopped and silent), the view of the screen in the
// window, the touch routing, and laying the overlays out before a frame is drawn. A backend holds
// one and tells it how large its drawable is.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/math.h"
#include "platform/window/overlays.h"
#include "platform/window/screen_fit.h"
#include "platform/window/touch_router.h"
#include "platform/window/view.h"

namespace platform {

class Engine;

/// What a window makes real of the device's services. A hook left empty does nothing.
struct WindowHooks {
    /// Opens an address, already checked by Device::openableAddress.
    std::function<void(const std::string& address)> open;
    std::function<void()> vibrate;
    std::function<void(bool on)> keepAwake;
    std::function<void()> quit;
};

class WindowWiring {
public:
    struct Options {
        /// Driven by a play script: the person's pointer and keys do not reach the game, the
        /// simulated services answer as the profile says, and the profile's screen stays.
        bool scripted = false;
        /// Where a store link opens (Device::openableAddress).
        std::string storeWebPage;
        /// The window's drawable size in pixels, now.
        std::function<Vec2()> windowPixels;
        /// A person plays a recorded session: the simulated services answer as the profile says,
        /// as in a play script, so that the replay meets the same answers in the same frames.
        bool servicesByProfile = false;
        /// The window's pixels per point (a page's device pixels per CSS pixel), which a person's
        /// screen gives the device as its pixels per dp; unset: the profile's density stays.
        std::function<float()> pixelsPerPoint;
    };
    explicit WindowWiring(Options options) : options_(std::move(options)) {}
    WindowWiring(const WindowWiring&) = delete;
    WindowWiring& operator=(const WindowWiring&) = delete;

    /// Wires `e` to the window (detach() first if another engine is wired).
    void attach(Engine& e, std::shared_ptr<LiveAudioOutput> audio, WindowHooks hooks);
    /// Unwires the engine; nothing when none is wired.
    void detach();
    Engine* engine() const { return engine_; }
    bool scripted() const { return options_.scripted; }

    /// The engine's screen in the window as it is now.
    ViewMapping view() const;
    /// A pointer event at window pixels, to the overlays or the game (platform/window/touch_router.h).
    void pointer(bool mouse, std::int64_t finger, Vec2 windowPx, PointerPhase phase, bool personInput);
    /// Lifts every touch the game holds.
    void releaseAllTouches();
    /// While a person plays, makes the device's screen the window's (screen_fit.h); a change of
    /// screen lifts the touches, whose screen points would mean something else.
    void fitScreen();
    /// The window went to the background (true) or came back; a play script decides on its own
    /// when the app pauses.
    void focusChanged(bool background);
    /// Before a frame is drawn: this frame's overlay panels laid out over the view, and the
    /// game's touches lifted while a modal panel is up. Returns the view to draw with.
    ViewMapping beginDraw();

    Overlays& overlays() { return overlays_; }
    const Overlays& overlays() const { return overlays_; }
    /// The touches the game holds: touch number and logical screen point.
    std::vector<std::pair<int, Vec2>> heldTouches() const;

private:
    Options options_;
    Engine* engine_ = nullptr;
    std::shared_ptr<LiveAudioOutput> audio_;
    Overlays overlays_;
    TouchRouter touches_;
    ScreenFit screenFit_;
};

}  // namespace platform
