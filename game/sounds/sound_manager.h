#pragma once
// The per-scene player of effects: three audio sources and every named clip of the game. Each
// scene that plays sounds carries its own manager (the prefab "SoundManager"); the last created
// is `instance`. Where no manager exists a sound request does nothing: use the static helpers.
#include <vector>

#include "platform/core/script.h"

class SoundManager : public platform::Script {
public:
    static platform::Ref<SoundManager> instance;
    using Clip = const platform::AudioClip*;

    platform::PartRef<platform::AudioSource> effectSource, loopSource, OtherloopSource;

    Clip buttonClick = nullptr, SelectClick = nullptr, hitPSEffect = nullptr, ThinkSoundEffect = nullptr,
         PlayGamesound = nullptr, PlacementSound = nullptr, ThingTapSound = nullptr, NormalButtonSound = nullptr,
         CharacterScreenInSound = nullptr, CharacterScreenOutSound = nullptr, LevelArrowsound = nullptr,
         lightOnOFF = nullptr, windowSound = nullptr, TaskComplete = nullptr, watersound = nullptr, gluesound = nullptr,
         BreakSound = nullptr, SoundForMascara = nullptr, slimeFold = nullptr;
    std::vector<Clip> arrayOfCheerUps;
    Clip LetsPlay = nullptr, DrillMachineSound = nullptr, DrillingSound = nullptr, spooninGlass = nullptr,
         handMovement = nullptr;

    void awake() override;

    void PlayEffect(Clip x);
    void PlayLoop(Clip x);
    void StopLoop();
    /// A random cheer from the list, then `hitPSEffect` with it. An empty list plays only the hit.
    void PlayCherUp();
    void PlayOtherLoop(Clip x);
    void StopOtherLoop();

    // --- safe entry points for scene scripts: nothing happens when the scene has no manager -----
    /// Plays the manager's clip field `field` once, e.g. SoundManager::effect(&SoundManager::TaskComplete).
    static void effect(Clip SoundManager::*field);
    static void loop(Clip SoundManager::*field);
    static void stopLoop();
};
