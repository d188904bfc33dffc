#pragma once
// What a window (desktop or browser) draws over the game for the simulated services: banner ads,
// full-screen ads, the consent form and the rate popup. Panels are gathered from the engine every
// frame (the services offer them through platform/core/overlay_provider.h, the rate popup is the
// engine's own); a modal panel takes the pointer, so the game under it sees no touches until it
// closes.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/overlay_provider.h"

namespace platform {
class Engine;
}

namespace platform {

/// A source of panels (the rate popup, the ad simulators); called once a frame.
using OverlaySource = std::function<void(Engine&, std::vector<OverlayPanel>&)>;

class Overlays {
public:
    void addSource(OverlaySource s) { sources_.push_back(std::move(s)); }
    /// Off while a play script drives the game: panels still show, and take the pointer, but
    /// their buttons do nothing (the profile's timing closes them).
    bool interactive = true;
    /// Gathers this frame's panels and lays them out over the game view (window pixels).
    void update(Engine& e, Rect view);
    const std::vector<OverlayPanel>& panels() const { return panels_; }
    bool modal() const;

    /// Pointer down at a window pixel; true when an overlay takes it.
    bool press(Vec2 window);
    /// Pointer up; true when an overlay takes it (a press it took, or any while modal).
    bool release(Vec2 window);

private:
    void layout(Rect view);
    std::vector<OverlaySource> sources_;
    std::vector<OverlayPanel> panels_;
    Vec2 screen_{};           ///< the device's screen the banners' frames are given on
    std::string pressedKey_;  ///< "panel title|button label" of the button held down
    bool pressTaken_ = false;
};

/// The overlays of the simulated services (ads, consent, the rate popup) for a window showing
/// `e`. A person answers them there: the rate popup waits and full-screen ads stay until closed.
/// A play script keeps the profile's answers and timings, and the panels' buttons do nothing.
Overlays serviceOverlays(Engine& e, bool person);

/// The rate popup's panel: Rate and Later, each calling RatePopup::answer.
void rateOverlay(Engine& e, std::vector<OverlayPanel>& out);
/// The grown-up gate: the question in words, nine shuffled digit buttons and the close picture;
/// locked out, only the close picture.
void gateOverlay(Engine& e, std::vector<OverlayPanel>& out);
/// What the engine's overlay providers show (the simulated ad services: banners, the top
/// full-screen ad, the consent form).
void providedOverlays(Engine& e, std::vector<OverlayPanel>& out);

}  // namespace platform
