#pragma once
// Draws a frame of the game with SDL_Renderer (the software renderer is enough): the engine's
// draw list (world sprites by sorting order then scene order, particle effects, the UI canvas in
// hierarchy order with the persistent scene on top), the particles themselves, and last the
// overlays of the simulated services.
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/draw_list.h"
#include "platform/core/math.h"
#include "platform/core/sprite_residency.h"
#include "platform/sdl/font.h"
#include "platform/sdl/image_io.h"
#include "platform/sdl/sprite_loader.h"
#include "platform/window/overlay_look.h"
#include "platform/window/overlays.h"
#include "platform/window/particles.h"
#include "platform/window/view.h"

namespace platform {
class Engine;
class GameObject;
struct Sprite;
}  // namespace platform

namespace platform::sdl {

struct DrawStats {
    int sprites = 0, uiImages = 0, particles = 0, overlays = 0;
};

class Renderer : private OverlayCanvas {
public:
    explicit Renderer(SDL_Renderer* r);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Forgets every texture made for the sprites of an engine (its assets are going away).
    void releaseSpriteTextures();
    /// Draws the whole frame into the back buffer (no present). `shake` moves the game view by
    /// that many window pixels (the desktop's stand-in for vibration).
    void draw(Engine& e, const ViewMapping& view, Vec2 shake, const Overlays& overlays);
    /// The back buffer as RGBA, for screenshots; call after draw() and before presenting.
    Image capture();
    const DrawStats& stats() const { return stats_; }
    /// Whether a texture of `s` is held now (made, or failed to load and remembered as such).
    bool holdsTexture(const Sprite* s) const { return textures_.count(s) != 0; }
    /// The pixel size of the texture held for `s`, or 0x0.
    std::pair<int, int> textureSize(const Sprite* s) const {
        auto it = textures_.find(s);
        return it == textures_.end() ? std::pair<int, int>{0, 0} : std::pair<int, int>{it->second.w, it->second.h};
    }

private:
    struct Tex {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        bool failed = false;
        bool opaque = false;  // every pixel of the picture is opaque: drawn without blending
        // A copy at the size the sprite keeps being drawn at: the software renderer copies a
        // picture 1:1 many times faster than it scales and blends one. A renderer that scales as
        // it draws (OpenGL) makes none: the copy would only hold memory.
        SDL_Texture* sized = nullptr;
        int sizedW = 0, sizedH = 0;
        int wantW = 0, wantH = 0, wantFrames = 0;
        // The picture at twice the pixels: not asked for yet, asked for and on its way, or
        // settled (held, or none to be had).
        enum class Sharp { Unasked, Coming, Settled } sharp = Sharp::Unasked;
    };
    /// Pictures of more than this many 1x pixels (the scenes' backdrops, 1.8 million pixels: 29 MB
    /// each at twice the pixels) stay at 1x on a dense output too: soft gradients, where sharpness
    /// shows least. The page's sharper sprites keep to the same limit (web/sharp_sprites.js).
    static constexpr long long kSharpMaxPixels = 1'000'000;
    /// Drawn at more than this many output pixels per 1x pixel, a sprite shows its softness.
    static constexpr float kSharpFrom = 1.1f;
    /// Where the picture of `s` at twice the pixels is read from; empty when there is none or it
    /// is over kSharpMaxPixels.
    std::string sharpPath(Engine& e, const Sprite& s) const;
    /// On a dense output, the first draw of `s` enlarged beyond kSharpFrom asks the workers for its
    /// picture at twice the pixels; the 1x one is drawn until that is ready. Sprites held but not
    /// drawn, or drawn at their size or smaller, keep a quarter of the pixels.
    void sharpenIfEnlarged(Engine& e, const DrawItem& it, const Vec2 window[4], Tex& t);
    /// After a scene switch, drops the textures nobody wants; queues for the workers the wanted
    /// sprites that have no texture yet.
    void followScenes(Engine& e);
    /// Drops the textures of sprites the loaded and prepared scenes do not name.
    void dropUnused();
    void destroy(Tex& t);
    void storeReady(std::chrono::steady_clock::time_point until);
    Tex* texture(Engine& e, const Sprite* s);
    /// The copy of `t` at `w` x `h` once that size has held for a few frames, else nullptr.
    SDL_Texture* sizedCopy(Tex& t, int w, int h);
    SDL_Texture* makeTexture(const PreparedPicture& p);
    Tex& store(const Sprite* s, const PreparedPicture& p);
    void drawItem(Engine& e, const DrawItem& it);
    /// An opaque picture copies straight unless its colour asks for see-through.
    static void blendFor(SDL_Texture* tex, const Tex& t, Color c);
    void drawRadial(SDL_Texture* t, Rect r, float amount, Color c);
    void drawParticles(GameObject& o);
    void drawOverlays(const Overlays& overlays);

    // primitives in window pixels
    Vec2 worldToWindow(Vec2 w) const;
    Vec2 toWindow(Vec2 logicalTopLeft) const;
    void quad(SDL_Texture* t, const Vec2 corners[4], const float uv[4], Color c);
    void fillRect(Rect r, Color c) override;
    void roundRect(Rect r, float radius, Color c) override;
    void circle(Vec2 centre, float radius, Color c) override;
    void star(Vec2 centre, float radius, Color c) override;
    void text(const std::string& s, Vec2 at, float px, Color c, int align,
              float maxWidth) override;  // align -1 left, 0 centre

    SDL_Renderer* r_;
    Uint32 windowFormat_ = SDL_PIXELFORMAT_UNKNOWN;
    std::unordered_map<const Sprite*, Tex> textures_;
    SpritesInUse followed_, scratch_;
    bool scalesFreely_ = false;  // not the software renderer: scaling costs no more than copying
    bool dense_ = false;         // the output has more than 1.1 pixels per pixel of the 1280x720 picture
    SDL_Texture* fontTexture_ = nullptr;
    SDL_Texture* dot_ = nullptr;    // soft round particle
    SDL_Texture* glint_ = nullptr;  // four-point star
    Font font_;
    SpriteLoader loader_;
    ParticleField particles_;
    double lastScaledTime_ = -1;
    const void* lastScene_ = nullptr;
    DrawStats stats_;
    std::chrono::steady_clock::time_point sizedUntil_{};
    SDL_Rect clip_{};
    // frame state
    ViewMapping view_{{1280, 720}, {1280, 720}};
    Vec2 shake_{};
    Vec2 worldOrigin_{}, worldScale_{1, 1};  // world -> logical screen, from the engine
    DrawList list_;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
};

}  // namespace platform::sdl
