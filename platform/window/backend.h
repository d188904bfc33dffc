#pragma once
// What a window backend provides: the desktop's SDL window (platform/sdl/), the browser's canvas
// (platform/web/) and the windowless backend of headless runs (platform/headless/) all are one.
// The app's frame loop (app/frame_loop.h) drives it, one engine at a time, and names none of them:
// it opens the one this build links with openWindow() (or openWindowless() for a headless run).
//
//   backend.attach(engine);                 // sound, device services, overlays, screen fit
//   while (backend.pollEvents()) {          // what the person did since the last frame
//       engine.frame(dt);                   // or a play script's or a recording's frames
//       backend.afterFrame();
//       if (backend.visible() && backend.draw()) backend.present();
//   }
//   backend.detach();                       // before the engine goes away
//
// What every backend does the same way, it does through WindowWiring (wiring.h): attach and detach,
// the touch routing, fitting the screen and laying out the overlays. A backend itself only turns
// its window's events into pointers and keys, makes the device services real (open an address,
// vibrate, keep the screen awake) and draws. docs/adding-a-window-backend.md says how to add one.
#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/window/overlays.h"
#include "platform/window/view.h"

namespace platform {

class Engine;

/// How a window is opened; a backend uses what applies to it.
struct WindowOptions {
    int width = 1280, height = 720;  ///< a desktop window's size at start
    std::string title = "Slime";
    std::string iconPath;  ///< a PNG for the window's icon; "" keeps the system's
    bool vsync = true;
    /// Driven by a play script: the person's pointer and keys do not reach the game, and the
    /// simulated services answer as the profile says.
    bool scripted = false;
    /// A person plays a session that is recorded: the services answer as the profile says.
    bool recording = false;
    std::string storeWebPage = "https://play.google.com/store/apps/details?id=";
};

class WindowBackend {
public:
    virtual ~WindowBackend() = default;

    /// Wires the engine's sound, device services and overlays to this window (unwiring the last).
    virtual void attach(Engine& e) = 0;
    /// Unwires it again: the engine is left with silent sound and no device hooks.
    virtual void detach() = 0;

    // --- each frame, in this order --------------------------------------------------------------
    /// Hands the engine what the person did since the last frame; false once the window is closed.
    virtual bool pollEvents() = 0;
    /// The engine has run a frame (a key let go too soon for it is let go now).
    virtual void afterFrame() = 0;
    /// False while nobody can see the window (minimised, hidden page): the loop need not draw.
    virtual bool visible() const = 0;
    /// Draws the frame, the overlays of the simulated services on top. False when the frame shows
    /// a picture that has not come yet: the loop then runs no frame until a draw succeeds, so the
    /// game's clock stands still meanwhile.
    virtual bool draw() = 0;
    /// Shows what draw() drew.
    virtual void present() = 0;
    /// Whether present() waits for the display, so that it paces the frames itself.
    virtual bool presentWaitsForDisplay() const { return false; }
    /// Whether the game quitting ends the run: a window closes; a windowless run plays on.
    virtual bool quitEndsRun() const { return true; }

    // --- what tests and the loop read -------------------------------------------------------------
    /// Where the game's screen sits in the window now.
    virtual ViewMapping view() const = 0;
    virtual const Overlays& overlays() const = 0;
    /// What draws the frames, for frame statistics ("none" for a windowless run).
    virtual const char* rendererName() const { return "none"; }
    /// Writes what the last draw() drew as a PNG; false when this backend cannot or the file was
    /// not written.
    virtual bool saveScreenshot(const std::string& path) {
        (void)path;
        return false;
    }
};

/// The window backend this build links (the desktop's or the page's); nullptr with `why` said
/// when no window can be opened. Builds without a window do not define it.
std::unique_ptr<WindowBackend> openWindow(const WindowOptions& options, std::string* why);
/// The backend of headless runs: no window, no events, nothing drawn; every build has it.
std::unique_ptr<WindowBackend> openWindowless();

}  // namespace platform
