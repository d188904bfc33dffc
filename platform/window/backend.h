#pragma once
// What a window backend provides: the desktop's SDL window (platform/sdl/desktop_backend.h) and
// the browser's canvas (platform/web/web_backend.h) both are one. A loop in app/ drives it, one
// engine at a time:
//
//   backend.attach(engine);                 // sound, device services, overlays, screen fit
//   while (backend.pollEvents()) {          // what the person did since the last frame
//       engine.frame(dt);                   // or a play script's frames (app/frame_pacing.h)
//       backend.afterFrame();
//       if (backend.visible()) { backend.draw(); backend.present(); }
//   }
//   backend.detach();                       // before the engine goes away
//
// What every backend does the same way, it does through WindowWiring (wiring.h): attach and detach,
// the touch routing, fitting the screen and laying out the overlays. A backend itself only turns
// its window's events into pointers and keys, makes the device services real (open an address,
// vibrate, keep the screen awake) and draws. docs/adding-a-window-backend.md says how to add one.
#include "platform/math.h"
#include "platform/window/overlays.h"
#include "platform/window/view.h"

namespace platform {

class Engine;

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
    /// Draws the frame, the overlays of the simulated services on top.
    virtual void draw() = 0;
    /// Shows what draw() drew.
    virtual void present() = 0;

    // --- what tests and the loop read -------------------------------------------------------------
    /// Where the game's screen sits in the window now.
    virtual ViewMapping view() const = 0;
    virtual const Overlays& overlays() const = 0;
};

}  // namespace platform
