#pragma once
// How the game answers a touch and marks a moment, on top of what the scripts do: a sparkle where
// a finger lands, a wobble of something touched that is not ready to move, a soft sound for a tap
// on nothing, the breathing of what may be dragged now, and confetti for a finished slime.
// Scenes switch the touch answers on with their "touch" settings. None of it is a script event:
// when asked (`setTraced`), every touch writes one `touchfx` line (what answered it), the confetti
// one more, and the soft sound of a touch that sounded nothing else a `touchsound` line; the draw
// list draws them (draw_list.h).
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace platform {

class Engine;
class GameObject;
struct AudioClip;

/// A scene's touch answers (scene data "touch").
struct TouchSettings {
    bool on = false;
    const AudioClip* tapSound = nullptr;  ///< for a tap on nothing
    float volume = 0.3f;
};

class TouchAnswers {
public:
    struct Spark {
        Vec2 screen;           ///< engine screen pixels, origin bottom left
        double at;             ///< real time
        bool bubbles = false;  ///< a touch on something at work (a pouring tool, the bowl): bubbles rise
    };
    struct Wobble {
        Ref<GameObject> object;
        double at;  ///< real time
    };
    static constexpr double kSparkSeconds = 0.5, kWobbleSeconds = 0.45, kConfettiSeconds = 3.6;
    /// A child's fingertip in dp: no sparkle is drawn smaller.
    static constexpr float kFingertipDp = 48;

    /// Engine only, phase 4: the pointer went down at `screen`; `world` and `ui` are what it hit.
    void pointerDown(Engine& e, Vec2 screen, GameObject* world, GameObject* ui);
    /// Engine only, after the tweens: the soft sound of a touch nothing else answered with a
    /// sound this frame, a trail of sparkles behind a finger dragged on nothing, hint clocks and
    /// the end of old answers.
    void update(Engine& e);
    /// Whether the answers write their `touchfx` lines; off by default, since a long run of taps
    /// would fill the trace with them.
    void setTraced(bool on) { traced_ = on; }
    /// Confetti over the scene from now on, for a few seconds.
    void celebrate(Engine& e);

    const std::vector<Spark>& sparks() const { return sparks_; }
    const std::vector<Wobble>& wobbles() const { return wobbles_; }
    /// Real time the confetti began, or a negative number.
    double confettiSince() const { return confettiAt_; }
    /// Whether `o` breathes now: it may be moved by touch and has not been picked up yet.
    bool breathes(GameObject& o) const;
    /// Wobble angle in degrees of `o` at `realTime` (0 when it does not wobble).
    float wobbleAngle(const GameObject& o, double realTime) const;
    /// Whether a press at `screen` would reach something live (a button that may be pressed, a
    /// UI press binding, an object a script moves or works by touch): what a touch answer leaves
    /// to that thing.
    static bool pressReachesSomethingLive(Engine& e, Vec2 screen);
    /// A fingertip on this device's screen, in screen pixels: the least a touch answer covers.
    static float fingertipPixels(const Engine& e);
    /// Size factor of a breathing object at `scaledTime`: up to 6 % larger, gently.
    static float breath(double scaledTime);

private:
    void answerWithSound(Engine& e);

    std::vector<Spark> sparks_;
    std::vector<Wobble> wobbles_;
    std::vector<Ref<GameObject>> pickedUp_;
    double confettiAt_ = -1;
    bool traced_ = false;
    bool answerDue_ = false;      ///< a touch this frame waits to hear whether anything sounded
    bool trailing_ = false;       ///< the finger went down on nothing and is still down
    unsigned soundsAtTouch_ = 0;  ///< the engine's sound count when the touch came
    Vec2 lastSpark_{0, 0};
    unsigned audioId_ = 0;
};

}  // namespace platform
