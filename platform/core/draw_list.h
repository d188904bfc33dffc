#pragma once
// What a frame shows, as a flat list a render backend draws front to back in order: first the
// world (sprites and particle effects by sorting order, then scene order, active scene first),
// then the UI of the active scene and of the persistent scene on top, each in hierarchy order.
// The drawing rules every backend must share live here: greyed buttons that cannot be pressed,
// the attention pulse, image fill, preserved aspect, rotation about the pivot.
//
//   DrawList list;
//   list.build(engine);
//   for (const DrawItem& it : list.items()) draw(it);   // corners are logical screen pixels
//
// Coordinates are the engine's logical screen (Device::screenSize) in pixels with the origin at
// the TOP left, y down, which is what canvases and renderers use; the backend maps them to its
// window. Particle effects are items too: the backend simulates and draws their particles.
//
// Props wait in the wings: a world sprite (not a background that extends to the screen) whose
// drawn box lies wholly outside the camera's 16:9 picture is not drawn, so what the scenes park
// just beside the picture stays unseen on a wider or taller screen. Once any part of it enters
// the picture it draws whole. A child of a prop on stage draws with it wherever it reaches.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/sprite_picture.h"

namespace platform {

class Engine;
class GameObject;
struct Sprite;

struct DrawItem {
    enum class Kind : std::uint8_t {
        Image,        ///< `sprite` (its `uv` part) stretched over the four corners
        Solid,        ///< the four corners filled with `color`
        RadialImage,  ///< `sprite` over the corners, shown as a pie of `fill`, clockwise from twelve
        Particles,    ///< the particle effect of `object`
    };
    Kind kind = Kind::Image;
    const Sprite* sprite = nullptr;
    GameObject* object = nullptr;  ///< whose part this is (valid until the frame's end)
    /// Top-left, top-right, bottom-right, bottom-left of the picture (a parallelogram).
    Vec2 corners[4];
    /// Part of the sprite shown, in 0..1 with the origin at its top left; u0 < u1, v0 < v1.
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    Color color;
    float fill = 1;
};

class DrawList {
public:
    /// Gathers the frame of `e` as it stands (call after Engine::frame). `realTime` drives the
    /// attention pulse; by default the engine's real time.
    void build(Engine& e);
    void build(Engine& e, double realTime);

    const std::vector<DrawItem>& items() const { return items_; }
    /// The camera's background colour (opaque).
    Color background() const { return background_; }
    /// Objects whose particle effect is drawn this frame, in draw order.
    const std::vector<GameObject*>& effects() const { return effects_; }
    /// The logical screen the corners refer to.
    Vec2 screen() const { return screen_; }

    /// The greyed look of a button that cannot be pressed: darker and partly see-through, so a
    /// child sees it is not ready.
    static Color greyed(Color c);
    /// Size factor of an element with the attention pulse at `realTime`: up to 7 % larger,
    /// about once a second.
    static float pulse(double realTime);
    /// True when a picture with these corners lies wholly outside `picture` (both in the same
    /// screen coordinates); touching its edge is outside too.
    static bool inWings(const Vec2 corners[4], Rect picture);
    /// The world sprites under `roots` as they stand (their touch answers left out), back to
    /// front, as a picture that keeps their proportions. Empty when none shows.
    static SpritePicture pictureOf(Engine& e, const std::vector<GameObject*>& roots);

private:
    struct WorldEntry {
        int order, seq;
        GameObject* object;
        bool particles;
        DrawItem item;  // a sprite's picture, ready to draw
    };
    struct Pulse {
        Vec2 centre;
        float factor;
    };
    /// `heldOnStage`: the nearest ancestor prop with a picture is drawn, so `o` draws with it.
    void collectWorld(Engine& e, GameObject& o, int& seq, bool heldOnStage);
    /// The picture of a world sprite where it is drawn this frame; false when it is invisible.
    bool worldSprite(Engine& e, GameObject& o, DrawItem& it, bool withFeel = true);
    /// A kept picture's layers fitted into the element's box `r`.
    void addPicture(const SpritePicture& p, GameObject& o, Rect r);
    void addUi(Engine& e, GameObject& o);
    void addUiImage(GameObject& o, Rect r, float rotation, Vec2 pivot);
    /// The strips that carry a background's outermost pixels from its edges on to the screen's.
    void addExtension(const DrawItem& picture);
    // The touch answers and hints of draw_touch_answers.cpp.
    /// Moves the corners of a world sprite of `o` as its hint, breathing or wobble ask.
    void applyFeel(Engine& e, GameObject& o, Vec3 corners[4], float& alpha);
    /// Where a UI hint that points at the live button sits; false when there is none to point at.
    bool placeUiHint(Engine& e, GameObject& o, Rect& r);
    /// Stretches a held picture's corners between its two holders.
    static void applyHeldPicture(GameObject& o, Vec3 corners[4]);
    void addSparks(Engine& e);
    void addWaitRings(Engine& e, GameObject& o);
    void addConfetti(Engine& e);
    void addSolid(const Vec2 corners[4], Color c);
    Vec2 toTopLeft(Vec2 screen) const { return {screen.x, screen_.y - screen.y}; }

    std::vector<DrawItem> items_;
    std::vector<GameObject*> effects_;
    std::vector<WorldEntry> world_;
    std::vector<Pulse> pulses_;
    Color background_;
    Vec2 screen_{1280, 720};
    Rect spritePicture_{{0, 0}, {1280, 720}};  // the camera's 16:9 picture, top-left origin
    double realTime_ = 0;
};

}  // namespace platform
