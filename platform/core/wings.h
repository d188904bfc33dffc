#pragma once
// Props wait "in the wings": beside or above the 16:9 picture, where a wider or taller screen
// shows more world. DrawList does not draw them (platform/core/draw_list.h), and what is not drawn
// takes no press either, so a tool parked there cannot start before its turn. This is that rule
// for one object, for the presses: its sprite's box (shown or faded out), or without a sprite its
// collider's box, lies wholly outside the picture, and no prop it belongs to stands in the
// picture to hold it on stage. A background that extends to the screen is never in the wings.
namespace platform {

class Engine;
class GameObject;

bool inWings(const Engine& e, GameObject& o);

}  // namespace platform
