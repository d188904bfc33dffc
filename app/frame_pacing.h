#pragma once
// How the windowed loops (app/desktop.cpp, app/web_main.cpp) pace the game on a real clock, the
// same way on the desktop and in the browser.
#include <vector>

namespace app {

/// Game seconds for a live frame that comes `elapsed` real seconds after the last: a stall
/// (window dragged, tab in the background, machine busy) must not make the game jump ahead.
double liveFrameSeconds(double elapsed);

/// The frames a play script owes on a real clock: `fps * speed` a real second, the first at once.
/// After a stall it catches up by at most max(2, ceil(speed * 3)) frames, so a script never races.
class ScriptPacer {
public:
    ScriptPacer(double fps, double speed);
    /// Real time has passed.
    void elapse(double seconds);
    bool frameDue() const { return owed_ >= 1; }
    /// A frame has run.
    void frameRun() { owed_ -= 1; }

private:
    double owed_ = 1;
    double perSecond_, cap_;
};

/// Frame times summed up: median, 99th percentile and worst, each a sample of the set (the one
/// nearest that share of the way from the least to the greatest). All zero for no samples.
struct FrameTimes {
    float p50 = 0, p99 = 0, max = 0;
};
FrameTimes summarizeFrameTimes(std::vector<float> samples);

}  // namespace app
