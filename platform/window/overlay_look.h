#pragma once
// How the overlay panels of the simulated services look, drawn the same way by every window
// backend through the few primitives it offers.
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/window/overlays.h"

namespace platform {

/// Drawing primitives in window pixels (top-left origin).
class OverlayCanvas {
public:
    virtual ~OverlayCanvas() = default;
    virtual void fillRect(Rect r, Color c) = 0;
    virtual void roundRect(Rect r, float radius, Color c) = 0;
    virtual void circle(Vec2 centre, float radius, Color c) = 0;
    virtual void star(Vec2 centre, float radius, Color c) = 0;
    /// `align` -1: `at` is the left end of the line, 0: its centre. A line wider than `maxWidth`
    /// at `px` is drawn smaller, so that it just fits (fittedTextSize): a label never spills out of
    /// its button or panel, whatever the font and the screen. 0: no limit.
    virtual void text(const std::string& s, Vec2 at, float px, Color c, int align, float maxWidth) = 0;
};

/// The size a line `naturalWidth` wide at `px` is drawn at to be at most `maxWidth` wide.
inline float fittedTextSize(float px, float naturalWidth, float maxWidth) {
    return maxWidth > 0 && naturalWidth > maxWidth ? px * maxWidth / naturalWidth : px;
}

/// Draws `panels` (laid out by Overlays::update) over the game view `view`, the first at the bottom.
void paintOverlays(const std::vector<OverlayPanel>& panels, Rect view, OverlayCanvas& canvas);

}  // namespace platform
