#pragma once
// The drag handler of the making scene's tools, attached at run time when a tool's turn begins.
// A pressed tool follows the pointer with the offset it was grabbed at and glides back to its rest
// place on release. The spoon and the rainbow kneading hand instead circle around their rest place
// while dragged, and every drag frame advances stirring or kneading. What a tool is comes from the
// name of its object. The moves themselves are platform::DragMotion's.
#include "platform/core/notification.h"
#include "platform/core/script.h"
#include "platform/kit/drag_motion.h"

class KneadedSlime;
class MakingSceneScript;

class ToolDrags : public platform::Script {
public:
    platform::Vec3 offset{};                             ///< object minus pointer (world) at the press
    platform::Notification ActionDownEvent;              ///< raised at the end of a handled press
    platform::Notification ActionMoveEvent;              ///< raised at the end of a handled drag frame
    platform::Notification ActionUpEvent;                ///< raised at the end of a handled release
    platform::Ref<MakingSceneScript> makingSceneScript;  ///< found at start; empty outside the making scene
    platform::Ref<KneadedSlime> kneadedSlime;            ///< found at start; empty outside a kneading stage
    platform::Vec3 startPosition{};                      ///< rest place (world): glide target and circling centre
    float RotateSpeed = 5;                               ///< circling speed, radians a second
    float Radius = 1;                                    ///< circling radius, world units
    float _angle = 0;                                    ///< circling angle; never reset, so a new drag goes on from it

    /// A tool with this handler is the child's way on.
    bool handlesPointer() const override { return true; }

    void start() override;
    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;

private:
    bool isPourTool() const;
    bool isSpoon() const;
    bool isKneadingHand() const;

    platform::DragMotion motion_{*this, {offset, startPosition, _angle, RotateSpeed, Radius}};
};
