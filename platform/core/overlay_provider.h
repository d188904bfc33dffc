#pragma once
// What a simulated service shows over the game, for a window to lay out and draw
// (platform/window/overlays.h): banners, dialogs and full-screen panels with their buttons. A
// service that shows something implements OverlayProvider and adds itself to its engine's list,
// so the window layer knows no service by name.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace platform {

class Engine;

struct OverlayButton {
    std::string label;
    Color color{0.35f, 0.7f, 0.95f, 1};
    std::function<void()> press;  ///< runs on release over the button
    bool closeIcon = false;       ///< drawn as a round "x" in the panel's corner
    Rect rect{};                  ///< window pixels (top-left origin), set by layout()
    Rect touch{};                 ///< where a press reaches it: `rect` grown to a fingertip, set by layout()
};

struct OverlayPanel {
    enum class Kind { Banner, Dialog, FullScreen } kind = Kind::Dialog;
    std::string title;
    std::vector<std::string> lines;
    std::vector<OverlayButton> buttons;
    int stars = 0;       ///< rate popup: a row of stars under the title
    int columns = 0;     ///< >0: the row buttons form a grid of this many columns
    Rect screenFrame{};  ///< banner: where it sits on the device's screen (pixels, origin bottom left)
    Color color{1, 1, 1, 1};
    Rect rect{};  ///< window pixels, set by layout()
    bool modal() const { return kind != Kind::Banner; }
};

/// A service with something to show over the game.
class OverlayProvider {
public:
    virtual ~OverlayProvider() = default;
    /// Appends what shows this frame.
    virtual void overlayPanels(std::vector<OverlayPanel>& out) = 0;
    /// A person answers at a window: what waits for an answer stays up until given one, instead
    /// of closing on the profile's timing.
    virtual void answeredByPerson() = 0;
};

/// The overlay providers of one engine, kept as one of its services.
class OverlayProviders {
public:
    /// The engine's list, made on first use.
    static OverlayProviders& of(Engine& e);
    void add(const std::shared_ptr<OverlayProvider>& provider);
    /// Every provider's panels, in the order they were added.
    void gather(std::vector<OverlayPanel>& out) const;
    void answeredByPerson() const;

private:
    std::vector<std::weak_ptr<OverlayProvider>> providers_;
};

}  // namespace platform
