#pragma once
// The motion of a tool the child drags, shared by the game's drag handlers. A pressed tool keeps
// the offset it was grabbed at and follows the pointer; a circling tool (a stirrer, a kneading
// hand) runs round its rest place instead; a released tool glides back to its rest place; a tool
// whose work is done is let go of and slides away.
//
// The handler keeps the state in its own fields (scene data and tests read them by name); a
// DragMotion is bound to those fields and does the moves:
//
//   platform::DragMotion motion_{*this, {offset, startPosition, _angle, RotateSpeed, Radius}};
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/tween.h"

namespace platform {

class Script;

class DragMotion {
public:
    /// The handler's fields the motion reads and writes.
    struct State {
        Vec3& offset;              ///< object minus pointer (world) at the press
        Vec3& rest;                ///< rest place (world): glide target and circling centre
        float& angle;              ///< circling angle, radians; never reset
        const float& rotateSpeed;  ///< circling speed, radians a second
        const float& radius;       ///< circling radius, world units
    };

    /// How long the glide back to the rest place and the slide away last, seconds.
    static constexpr float kGlideSeconds = 0.5f;
    static constexpr float kSlideAwaySeconds = 0.5f;

    DragMotion(Script& handler, State state) : handler_(handler), s_(state) {}
    // Bound to one handler's fields: a copy would move the other handler's tool.
    DragMotion(const DragMotion&) = delete;
    DragMotion& operator=(const DragMotion&) = delete;

    /// Handler start: where the object is now is its rest place.
    void recordRest();
    /// Press: remember where on the object the pointer took hold.
    void grab();
    /// Drag frame: the object goes to the pointer plus the grab offset, at depth 0.
    void follow();
    /// Drag frame of a circling tool, after `follow`: the angle advances by the frame's scaled
    /// time and the object goes onto the circle about the rest place. Angle 0 is straight above
    /// the centre and the angle grows clockwise, so a new drag goes on from where the last stopped.
    void circle();
    /// Release: one tween step from where the tool is back to its rest place with the default
    /// ease. It belongs to no script, so it runs to its end even when the handler goes meanwhile.
    void glideBack();

    /// The tool's work is done: its handler of type `Handler` and its box collider go at the end of
    /// the frame (so no further press or drag reaches it), and it slides to `localTarget`, linear.
    /// The slide belongs to no script, since the handler and its own tweens go; `then` runs when
    /// it ends.
    template <class Handler>
    void slideAway(const Ref<GameObject>& tool, Vec3 localTarget, Then then = {}) {
        tool->removeScript<Handler>();
        tool->removeBoxCollider();
        unownedChain().localMove(tool, localTarget, kSlideAwaySeconds, Ease::Linear, std::move(then));
    }

private:
    Vec3 pointerWorld() const;
    Chain unownedChain() const;

    Script& handler_;
    State s_;
};

}  // namespace platform
