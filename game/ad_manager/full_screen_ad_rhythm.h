#pragma once
// When a full-screen ad may come, for a game children play: never before the child's first
// finished slime, at most one per finished slime and only at the loading screen right after it
// (so never between making and decorating), and a least gap between two. With both rules at
// their plain values (no gap, not only after a slime) every request is allowed, as the ad
// manager always did.
#include <optional>

class FullScreenAdRhythm {
public:
    double minSecondsBetween = 0;
    bool onlyAfterFinishedSlime = false;

    /// A loading screen asks for an interstitial with `finishedSlimes` finished in the run so far,
    /// at `now` (seconds). Every loading screen's request counts, allowed or not: a finished slime
    /// opens the way for the next loading screen only.
    bool atLoadingScreen(int finishedSlimes, double now);
    /// An ad that comes at no loading screen (the app-open ad on a return to the app): the gap,
    /// and no full-screen ad before the first finished slime.
    bool elsewhere(int finishedSlimes, double now) const;
    /// A full-screen ad was put on screen at `now`: the gap runs from here.
    void shown(double now) { lastShown_ = now; }

private:
    bool gapKept(double now) const { return !lastShown_ || now - *lastShown_ >= minSecondsBetween; }
    int slimesAtLastLoadingScreen_ = 0;
    std::optional<double> lastShown_;
};
