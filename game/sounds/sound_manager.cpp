/*
 * Plays the game's sounds through three audio sources: one for one-shot effects and two for loops.
 * The static helpers take a pointer to a clip member and look it up on the current instance, so
 * other scripts need no reference to the manager. While there is no instance, such a call does
 * nothing and the sound is not made up for later.
 */
#include "game/sounds/sound_manager.h"

#include <random>

#include "platform/core/engine.h"
#include "platform/core/script_registry.h"

using namespace platform;

Ref<SoundManager> SoundManager::instance;

PLATFORM_SCRIPT(SoundManager, t) {
    t.field("effectSource", &SoundManager::effectSource);
    t.field("loopSource", &SoundManager::loopSource);
    t.field("OtherloopSource", &SoundManager::OtherloopSource);
    t.field("buttonClick", &SoundManager::buttonClick);
    t.field("SelectClick", &SoundManager::SelectClick);
    t.field("hitPSEffect", &SoundManager::hitPSEffect);
    t.field("ThinkSoundEffect", &SoundManager::ThinkSoundEffect);
    t.field("PlayGamesound", &SoundManager::PlayGamesound);
    t.field("PlacementSound", &SoundManager::PlacementSound);
    t.field("ThingTapSound", &SoundManager::ThingTapSound);
    t.field("NormalButtonSound", &SoundManager::NormalButtonSound);
    t.field("CharacterScreenInSound", &SoundManager::CharacterScreenInSound);
    t.field("CharacterScreenOutSound", &SoundManager::CharacterScreenOutSound);
    t.field("LevelArrowsound", &SoundManager::LevelArrowsound);
    t.field("lightOnOFF", &SoundManager::lightOnOFF);
    t.field("windowSound", &SoundManager::windowSound);
    t.field("TaskComplete", &SoundManager::TaskComplete);
    t.field("watersound", &SoundManager::watersound);
    t.field("gluesound", &SoundManager::gluesound);
    t.field("BreakSound", &SoundManager::BreakSound);
    t.field("SoundForMascara", &SoundManager::SoundForMascara);
    t.field("slimeFold", &SoundManager::slimeFold);
    t.field("arrayOfCheerUps", &SoundManager::arrayOfCheerUps);
    t.field("LetsPlay", &SoundManager::LetsPlay);
    t.field("DrillMachineSound", &SoundManager::DrillMachineSound);
    t.field("DrillingSound", &SoundManager::DrillingSound);
    t.field("spooninGlass", &SoundManager::spooninGlass);
    t.field("handMovement", &SoundManager::handMovement);
}

// The latest manager to wake takes over as the instance; unlike BgSoundController, it does not
// look for an earlier holder.
void SoundManager::awake() { instance = Ref<SoundManager>(std::static_pointer_cast<SoundManager>(shared_from_this())); }

void SoundManager::PlayEffect(Clip x) {
    if (auto* s = effectSource.get()) s->playOneShot(x);
}

static void playLoopOn(AudioSource* s, const AudioClip* x) {
    if (!s) return;
    // The clip is set on each call, but play() waits for an idle source, which lets callers ask
    // for the same loop on every update.
    s->setClip(x);
    if (!s->isPlaying()) s->play();
}

static void stopLoopOn(AudioSource* s) {
    if (!s) return;
    s->stop();
    // The source is left with no clip, so the next loop has to bring its own, as playLoopOn does.
    s->setClip(nullptr);
}

// The two loop sources are driven separately, so stopping one does not stop the other.
void SoundManager::PlayLoop(Clip x) { playLoopOn(loopSource.get(), x); }
void SoundManager::StopLoop() { stopLoopOn(loopSource.get()); }
void SoundManager::PlayOtherLoop(Clip x) { playLoopOn(OtherloopSource.get(), x); }
void SoundManager::StopOtherLoop() { stopLoopOn(OtherloopSource.get()); }

// Plays one cheer at random when the list has any, and hitPSEffect in either case.
void SoundManager::PlayCherUp() {
    if (!arrayOfCheerUps.empty()) {
        // Both bounds are included, hence the - 1: four clips give 0 to 3. The empty check has to
        // come first, as 0 - 1 would wrap to a huge unsigned bound.
        std::uniform_int_distribution<std::size_t> pick(0, arrayOfCheerUps.size() - 1);
        PlayEffect(arrayOfCheerUps[pick(engine().random())]);
    }
    PlayEffect(hitPSEffect);
}

// The argument names a member, not a clip: effect(&SoundManager::buttonClick) reads buttonClick
// from whichever manager is current at the time of the call.
void SoundManager::effect(Clip SoundManager::*field) {
    if (auto* m = instance.get()) m->PlayEffect(m->*field);
}

void SoundManager::loop(Clip SoundManager::*field) {
    if (auto* m = instance.get()) m->PlayLoop(m->*field);
}

// Acts on loopSource alone; OtherloopSource is stopped through StopOtherLoop.
void SoundManager::stopLoop() {
    if (auto* m = instance.get()) m->StopLoop();
}
