#pragma once
// Draws a frame of the game on the page's canvas: the frame's draw list (platform/core/draw_list.h, the
// same rules as the desktop), the particles of its effects, and the overlays of the simulated
// services, turned into one buffer of commands the page draws with its 2D context.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/draw_list.h"
#include "platform/core/sprite_residency.h"
#include "platform/window/overlay_look.h"
#include "platform/window/overlays.h"
#include "platform/window/particles.h"
#include "platform/window/view.h"

namespace platform {
class Engine;
struct Sprite;
}  // namespace platform

namespace platform::web {

class WebRenderer : private OverlayCanvas {
public:
    /// Draws the engine's frame into the canvas through `view` (canvas pixels); false, drawing
    /// nothing, while a picture it shows has not reached the page yet.
    bool draw(Engine& e, const ViewMapping& view, Vec2 canvas, const Overlays& overlays);
    /// Forgets what belongs to an engine that is going away.
    void reset();

private:
    int spriteId(Engine& e, const Sprite* s);
    /// Tells the page what the residency rule keeps, when that changed.
    void followScenes(Engine& e);
    Vec2 toCanvas(Vec2 topLeftScreen) const;
    Vec2 worldToCanvas(Vec2 world) const;
    void push(int op, int id, std::initializer_list<float> values, Color c);
    void fillRect(Rect r, Color c) override;
    void roundRect(Rect r, float radius, Color c) override;
    void circle(Vec2 centre, float radius, Color c) override;
    void star(Vec2 centre, float radius, Color c) override;
    void text(const std::string& s, Vec2 at, float px, Color c, int align, float maxWidth) override;
    void drawItem(Engine& e, const DrawItem& it);
    void tintAhead(Engine& e, const DrawItem& it);
    void drawParticles(GameObject& o);
    void drawOverlays(const Overlays& overlays);

    DrawList list_;
    ParticleField particles_;
    std::unordered_map<const Sprite*, int> sprites_;
    SpritesInUse followed_, scratch_;
    std::vector<int> keptIds_, drawnIds_;  // kept between frames: a frame like the last allocates nothing
    std::vector<float> commands_;
    std::string texts_;
    int textCount_ = 0;
    double lastScaledTime_ = -1;
    const void* lastScene_ = nullptr;
    Rect view_;
    float scale_ = 1;
    Vec2 worldOrigin_, worldScale_{1, 1};  // world to top-left logical screen
};

}  // namespace platform::web
