#pragma once
// The rainbow kneading stage: three presses fold the slime, then the child drags the kneading hand
// around it (the making scene's drag handler ToolDrags moves the hand and calls RainBowHandMethod
// on every drag frame) until the slime has passed through its six pictures; Next opens the
// stretch stage.
#include <vector>

#include "game/making/kneaded_slime.h"
#include "platform/core/script.h"

class RainBOwHandWorlk : public KneadedSlime {
public:
    platform::Ref<platform::GameObject> MIxture;               ///< the slime being kneaded (has a sprite)
    platform::Ref<platform::GameObject> HAnd;                  ///< the kneading hand, object "Hand"
    std::vector<const platform::Sprite*> MixtureSpriteChange;  ///< the slime's six stage pictures
    int CountHands = 0;                                        ///< kneading stage, 0 to 5
    platform::Ref<platform::GameObject> NextStretchBtn;
    platform::Ref<platform::GameObject> RainBOwHandScene;      ///< root of this stage
    platform::Ref<platform::GameObject> RainBOwStrectchScene;  ///< root of the stretch stage
    platform::Ref<platform::GameObject> Hand1;                 ///< hint hand over the slime, until the first press
    platform::PartRef<platform::Button> SettingBtn;            ///< the scene's settings open button
    /// The kneading sound stops when the finger lifts off the hand, as it does on the pink and blue
    /// hands, and the next drag starts it again. Off, it sounds on until kneading is done.
    bool kneadSoundStopsOnRelease = false;

    void start() override;
    /// A press on this script's own object (its collider lies over the slime): one fold.
    void onPointerDown() override;
    /// The folds are pressed on this object until the hand comes in.
    bool handlesPointer() const override { return CountHands < 3; }

    /// Called by the drag handler on every drag frame of the kneading hand.
    void RainBowHandMethod();
    void kneadStroke() override { RainBowHandMethod(); }
    bool kneadingDone() const override { return CountHands == 5; }
    platform::Ref<platform::GameObject> kneadingHand() const override { return HAnd; }
    bool kneadSoundStopsWhenLifted() const override { return kneadSoundStopsOnRelease; }
    /// The Next button: on to the stretch stage.
    void RainbowStretchScene();

private:
    void takeSprite(int index);
    /// The hand's 0.5 s entry move is under way; presses then fold nothing more.
    bool handEntering_ = false;
};
