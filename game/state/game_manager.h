#pragma once
// The process-wide game state. A plain object, created on first use and never destroyed, so its
// values survive every scene load.
#include "platform/core/engine.h"

class GameManager {
public:
    /// The one game state of the process (of the running engine, so tests start fresh).
    static GameManager* Instance();

    int SelectedLevel = 0;  ///< 0 rainbow, 1 pink, 2 blue, 3 on: styles added later
    bool ForUI = false;     ///< the settings panel is open
    bool HandlingInstrumentSounds = false;
    /// Style of the slime finished last (0 rainbow, 1 pink, 2 blue), -1 before the first.
    int FinishedSlime = -1;
    /// Slimes finished in this run (the ad rhythm counts them).
    int FinishedSlimeCount = 0;
    /// Index of the bowl picked in bowl selection, kept with the finished slime.
    int SelectedBowl = 0;
    /// The decorated slime as it stood when its tools were done, waiting to be kept when the
    /// slime is finished (game/shell/kept_slimes.h).
    platform::SpritePicture madePicture;

private:
    static platform::EngineLocal<GameManager> instance;
};
