/*
 * Answers ad requests from the finished-slime count and the time gap.
 */
#include "game/ad_manager/full_screen_ad_rhythm.h"

bool FullScreenAdRhythm::atLoadingScreen(int finishedSlimes, double now) {
    // With counts 0, 1, 1 only the second call sees a new slime.
    bool slimeJustFinished = finishedSlimes > slimesAtLastLoadingScreen_;
    slimesAtLastLoadingScreen_ = finishedSlimes;
    if (onlyAfterFinishedSlime && !slimeJustFinished) return false;
    return gapKept(now);
}

bool FullScreenAdRhythm::elsewhere(int finishedSlimes, double now) const {
    if (onlyAfterFinishedSlime && finishedSlimes == 0) return false;
    return gapKept(now);
}
