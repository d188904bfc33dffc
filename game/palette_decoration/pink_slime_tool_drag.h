#pragma once
// The drag handler of the pink and blue decoration tools and of their kneading hand, attached at
// run time when a tool's turn begins. A pressed tool follows the finger with the offset it was
// grabbed at and glides back to its rest place on release, hiding the stage's hint hand while it
// is held. The kneading hand ("HandWork") instead circles around its rest place while dragged,
// and every drag frame advances the kneading. What an object is comes from its name. The moves
// themselves are platform::DragMotion's.
#include "platform/core/notification.h"
#include "platform/core/script.h"
#include "platform/kit/drag_motion.h"

class PinkSlimeGeneralScript;
class PinkSlimeHandWork;

class PinkSlimeToolDrag : public platform::Script {
public:
    platform::Vec3 offset{};                                        ///< object minus pointer (world) at the press
    platform::Notification ActionDownEvent;                         ///< raised at the end of a handled press
    platform::Notification ActionMoveEvent;                         ///< raised at the end of a handled drag frame
    platform::Notification ActionUpEvent;                           ///< raised at the end of a handled release
    platform::Ref<PinkSlimeGeneralScript> _pinkSlimeGeneralScript;  ///< found at start: owner of the hint hand
    platform::Vec3 startPosition{};  ///< rest place (world): glide target and circling centre
    float RotateSpeed = 5;           ///< circling speed, radians a second
    float Radius = 1;                ///< circling radius, world units
    float _angle = 0;                ///< circling angle; never reset, so a new drag goes on from it
    platform::Ref<PinkSlimeHandWork> _pinkSlimeHandWork;  ///< found at start; empty outside kneading

    void start() override;
    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;
    /// An armed tool (one with this handler) is the child's way on.
    bool handlesPointer() const override { return true; }

private:
    bool isDecorationTool() const;
    bool isKneadingHand() const;

    platform::DragMotion motion_{*this, {offset, startPosition, _angle, RotateSpeed, Radius}};
};
