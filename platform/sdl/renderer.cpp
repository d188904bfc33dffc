#include "platform/sdl/renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <unordered_set>

#include "platform/core/draw_list.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/window/overlay_look.h"

namespace platform::sdl {

namespace {

Uint8 byte(float v) { return static_cast<Uint8>(std::lround(clampf(v, 0, 1) * 255)); }
SDL_Color sdlColor(Color c) { return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)}; }

/// A white texture whose alpha comes from `shape(x, y)` on [-1, 1]^2.
template <class F>
std::vector<unsigned char> shapePixels(int n, F shape) {
    std::vector<unsigned char> px(static_cast<std::size_t>(n) * n * 4, 255);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Sampled at pixel centres, which keeps the shape symmetric: with n = 32 the first
            // column is at -0.96875 and the last at +0.96875.
            float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;
            px[(static_cast<std::size_t>(y) * n + x) * 4 + 3] = byte(shape(u, v));
        }
    return px;
}

}  // namespace

Renderer::Renderer(SDL_Renderer* r) : r_(r) {
    if (SDL_Window* w = SDL_RenderGetWindow(r)) windowFormat_ = SDL_GetWindowPixelFormat(w);
    SDL_RendererInfo info{};
    scalesFreely_ = SDL_GetRendererInfo(r, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE);
    dot_ = makeTexture(preparePicture(shapePixels(32,
                                                  [](float u, float v) {
                                                      float d = std::sqrt(u * u + v * v);
                                                      return clampf((1.0f - d) * 4.0f, 0, 1);  // round with a soft rim
                                                  })
                                          .data(),
                                      32, 32));
    glint_ = makeTexture(preparePicture(shapePixels(48,
                                                    [](float u, float v) {
                                                        float au = std::fabs(u), av = std::fabs(v);
                                                        float beamH = std::max(0.0f, 1 - av * 9 - au * 0.9f);
                                                        float beamV = std::max(0.0f, 1 - au * 9 - av * 0.9f);
                                                        float core = std::max(0.0f, 1 - std::sqrt(u * u + v * v) * 3);
                                                        return clampf(beamH + beamV + core, 0, 1);
                                                    })
                                            .data(),
                                        48, 48));
    font_.load(
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
         "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"},
        48);
    if (font_.loaded())
        fontTexture_ = makeTexture(preparePicture(font_.atlasRgba().data(), font_.atlasWidth(), font_.atlasHeight()));
}

// The SDL renderer must still exist here, as its textures are destroyed one by one. The font, dot
// and glint textures are not in textures_, so they outlive releaseSpriteTextures() and end only
// here.
Renderer::~Renderer() {
    releaseSpriteTextures();
    for (SDL_Texture* t : {fontTexture_, dot_, glint_})
        if (t) SDL_DestroyTexture(t);
}

void Renderer::releaseSpriteTextures() {
    loader_.stop();
    for (auto& [s, t] : textures_) destroy(t);
    textures_.clear();
    followed_ = scratch_ = {};
    particles_.clear();
    lastScene_ = nullptr;
    lastScaledTime_ = -1;
}

// Resetting the entry clears its pointers, so a second call does nothing, and also its failed
// mark. The entry stays in textures_; the callers remove it.
void Renderer::destroy(Tex& t) {
    if (t.texture) SDL_DestroyTexture(t.texture);
    if (t.sized) SDL_DestroyTexture(t.sized);
    t = {};
}

// Textures follow what the loaded scenes' active objects name rather than the whole game: every
// sprite decoded at once would hold far more memory than any one scene shows (a scene may also
// carry big inactive parts, such as the stages of the slimes not chosen).
void Renderer::followScenes(Engine& e) {
    // What to keep is the engine's one rule (platform/core/sprite_residency.h); this only follows it.
    SpritesInUse& now = scratch_;  // kept between frames: no allocation on a frame like the last
    collectSpritesInUse(e, now);
    // Named sprites keep their order, so an unchanged set compares equal as it stands.
    if (now.scenes == followed_.scenes && now.sprites == followed_.sprites) return;
    bool switched = now.scenes != followed_.scenes;
    std::swap(followed_, now);
    // Before this frame draws or uploads anything, so the old scene's textures never stand beside
    // the new one's; a sprite it draws that nobody names is made again then.
    if (switched) dropUnused();
    storeReady(std::chrono::steady_clock::time_point::max());  // what the worker made is kept
    std::vector<SpriteLoader::Job> jobs;
    std::unordered_set<const Sprite*> queued;
    // Sharper pictures asked for and not in yet come first: their sprites show now.
    for (auto& [s, t] : textures_)
        if (t.sharp == Tex::Sharp::Coming)
            if (std::string sharp = sharpPath(e, *s); !sharp.empty()) jobs.push_back({s, sharp});
    for (const Sprite* s : followed_.sprites)
        if (s->rgba.empty() && !textures_.count(s) && queued.insert(s).second)
            jobs.push_back({s, e.assets().spritePath(*s)});
    loader_.start(std::move(jobs));
}

void Renderer::dropUnused() {
    std::unordered_set<const Sprite*> keep(followed_.sprites.begin(), followed_.sprites.end());
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (!keep.count(it->first)) {
            destroy(it->second);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::storeReady(std::chrono::steady_clock::time_point until) {
    while (std::chrono::steady_clock::now() < until) {
        auto [key, picture] = loader_.takeAnyReady();
        if (!key) break;
        const Sprite* sprite = static_cast<const Sprite*>(key);
        auto held = textures_.find(sprite);
        if (held == textures_.end()) {
            // A sharper picture whose 1x texture went meanwhile was for frames that are over.
            if (picture.width <= sprite->width) store(sprite, picture);
        } else if (held->second.sharp == Tex::Sharp::Coming) {
            held->second.sharp = Tex::Sharp::Settled;
            if (picture.width <= held->second.w) continue;
            // The sharper picture replaces the 1x one (and the scaled copy made from it).
            Tex old = held->second;
            Tex& t = store(sprite, picture);
            if (t.failed) {
                t = old;  // keep drawing the 1x picture
                continue;
            }
            destroy(old);
        }
    }
}

SDL_Texture* Renderer::makeTexture(const PreparedPicture& p) {
    if (!p) return nullptr;
    // An opaque picture in the window's own format copies without any conversion (its bytes are
    // laid out as RGB888 where BGRA32 is ARGB8888, on little-endian machines).
    constexpr bool bgraIsArgb = SDL_PIXELFORMAT_BGRA32 == SDL_PIXELFORMAT_ARGB8888;
    Uint32 format = bgraIsArgb && p.opaque && windowFormat_ == SDL_PIXELFORMAT_RGB888 ? SDL_PIXELFORMAT_RGB888
                                                                                      : SDL_PIXELFORMAT_BGRA32;
    SDL_Texture* t = SDL_CreateTexture(r_, format, SDL_TEXTUREACCESS_STATIC, p.width, p.height);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, p.bgra.data(), p.width * 4);
    SDL_SetTextureBlendMode(t, p.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

Renderer::Tex& Renderer::store(const Sprite* s, const PreparedPicture& p) {
    Tex& t = textures_[s];
    t = {};
    t.texture = makeTexture(p);
    if (!t.texture) {
        t.failed = true;
        std::fprintf(stderr, "slime: the picture of sprite %s could not be loaded\n", s->name.c_str());
    } else {
        t.w = p.width;
        t.h = p.height;
        t.opaque = p.opaque;
        if (p.width > s->width) t.sharp = Tex::Sharp::Settled;
    }
    return t;
}

std::string Renderer::sharpPath(Engine& e, const Sprite& s) const {
    if (!s.rgba.empty() || static_cast<long long>(s.width) * s.height > kSharpMaxPixels) return {};
    std::string sharp = e.assets().sharpSpritePath(s);
    std::error_code ec;
    return std::filesystem::exists(sharp, ec) ? sharp : std::string{};
}

void Renderer::sharpenIfEnlarged(Engine& e, const DrawItem& it, const Vec2 w[4], Tex& t) {
    if (!dense_ || t.sharp != Tex::Sharp::Unasked || !it.sprite) return;
    const Sprite& s = *it.sprite;
    auto length = [](Vec2 a, Vec2 b) { return std::hypot(b.x - a.x, b.y - a.y); };
    float srcW = std::fabs(it.u1 - it.u0) * static_cast<float>(s.width);
    float srcH = std::fabs(it.v1 - it.v0) * static_cast<float>(s.height);
    if (length(w[0], w[1]) <= srcW * kSharpFrom && length(w[0], w[3]) <= srcH * kSharpFrom) return;
    std::string sharp = sharpPath(e, s);
    t.sharp = sharp.empty() ? Tex::Sharp::Settled : Tex::Sharp::Coming;
    if (!sharp.empty()) loader_.add({&s, std::move(sharp)});
}

Renderer::Tex* Renderer::texture(Engine& e, const Sprite* s) {
    if (!s) return nullptr;
    if (auto it = textures_.find(s); it != textures_.end()) {
        return it->second.failed ? nullptr : &it->second;
    }
    PreparedPicture p;
    if (!s->rgba.empty() && s->width > 0 && s->height > 0 &&
        s->rgba.size() == static_cast<std::size_t>(s->width) * static_cast<std::size_t>(s->height) * 4)
        p = preparePicture(s->rgba.data(), s->width, s->height);  // made at run time (downloaded icons)
    else p = loader_.take(s, e.assets().spritePath(*s));
    Tex& t = store(s, p);
    return t.failed ? nullptr : &t;
}

// --- the frame ------------------------------------------------------------------------------

Vec2 Renderer::worldToWindow(Vec2 w) const {
    // Uses the origin and scale taken at the start of draw(). With an origin of {640, 360} and a
    // scale of {100, -100}, world {1, 2} is screen {740, 160}; the shake is added last, in window
    // pixels.
    Vec2 screen{worldOrigin_.x + w.x * worldScale_.x, worldOrigin_.y + w.y * worldScale_.y};
    return view_.screenToWindow(screen) + shake_;
}

void Renderer::draw(Engine& e, const ViewMapping& view, Vec2 shake, const Overlays& overlays) {
    view_ = view;
    shake_ = shake;
    stats_ = {};
    // The camera is orthographic: world to screen is a scale and an offset (for particles,
    // which live in world units).
    Vec2 o = e.worldToScreen({0, 0});
    worldOrigin_ = o;
    worldScale_ = {e.worldToScreen({1, 0}).x - o.x, e.worldToScreen({0, 1}).y - o.y};

    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, 24, 18, 30, 255);  // the bars beside the game view
    SDL_RenderClear(r_);

    // The sprites are rasterised for a 1280x720 picture; on an output with more than 1.1 pixels per
    // pixel of it (a large or high-density window) those drawn enlarged get their pictures at twice
    // the pixels where the build made them. Textures already held keep their pictures until their
    // scene lets go of them.
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(r_, &outW, &outH) == 0) dense_ = std::min(outW / 1280.0, outH / 720.0) > kSharpFrom;
    followScenes(e);
    // Textures for what the worker has decoded meanwhile, a couple of milliseconds' worth a frame.
    storeReady(std::chrono::steady_clock::now() + std::chrono::milliseconds(2));
    list_.build(e);
    Rect vr = view.viewRect();
    // Whole pixels for the clip, so the bars stay crisp.
    int cx = static_cast<int>(std::lround(vr.min.x)), cy = static_cast<int>(std::lround(vr.min.y));
    clip_ = {cx, cy, static_cast<int>(std::lround(vr.max.x)) - cx, static_cast<int>(std::lround(vr.max.y)) - cy};
    SDL_RenderSetClipRect(r_, &clip_);
    sizedUntil_ = std::chrono::steady_clock::now() + std::chrono::microseconds(2500);
    fillRect(vr, list_.background());

    Scene* active = e.activeScene();
    if (active != lastScene_) {
        particles_.clear();
        lastScene_ = active;
    }
    double scaled = e.time().scaledTime();
    float dt = lastScaledTime_ < 0 ? 0 : static_cast<float>(scaled - lastScaledTime_);
    lastScaledTime_ = scaled;
    particles_.update(list_.effects(), dt);

    // A full-screen ad hides the game entirely: no need to draw what nobody sees.
    bool covered = std::any_of(overlays.panels().begin(), overlays.panels().end(),
                               [](const OverlayPanel& p) { return p.kind == OverlayPanel::Kind::FullScreen; });
    if (!covered)
        for (const DrawItem& it : list_.items()) drawItem(e, it);

    SDL_RenderSetClipRect(r_, nullptr);
    drawOverlays(overlays);
}

Vec2 Renderer::toWindow(Vec2 logicalTopLeft) const {
    Rect v = view_.viewRect();
    return {v.min.x + logicalTopLeft.x * view_.scale() + shake_.x,
            v.min.y + logicalTopLeft.y * view_.scale() + shake_.y};
}

void Renderer::quad(SDL_Texture* t, const Vec2 c[4], const float uv[4], Color col) {
    SDL_Color k = sdlColor(col);
    // uv = {u0, v0, u1, v1}; corners top-left, top-right, bottom-right, bottom-left
    SDL_Vertex v[4] = {
        {{c[0].x, c[0].y}, k, {uv[0], uv[1]}},
        {{c[1].x, c[1].y}, k, {uv[2], uv[1]}},
        {{c[2].x, c[2].y}, k, {uv[2], uv[3]}},
        {{c[3].x, c[3].y}, k, {uv[0], uv[3]}},
    };
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    // Without a texture SDL blends by the renderer's draw mode, which fillRect() may have left at
    // none. With one, the texture's own mode counts, and the caller sets that through blendFor().
    if (!t) SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r_, t, v, 4, idx, 6);
}

void Renderer::drawItem(Engine& e, const DrawItem& it) {
    if (it.kind == DrawItem::Kind::Particles) {
        drawParticles(*it.object);
        return;
    }
    Vec2 w[4];
    for (int i = 0; i < 4; ++i) w[i] = toWindow(it.corners[i]);
    // Upright and not mirrored: a plain (and on the software renderer much faster) copy.
    bool upright =
        std::fabs(w[0].y - w[1].y) < 0.01f && std::fabs(w[0].x - w[3].x) < 0.01f && w[1].x > w[0].x && w[3].y > w[0].y;
    if (it.object && it.object->uiRect()) ++stats_.uiImages;
    else ++stats_.sprites;
    if (it.kind == DrawItem::Kind::Solid) {
        if (upright) {
            fillRect({w[0], w[2]}, it.color);
        } else {
            float uv[4] = {0, 0, 1, 1};
            quad(nullptr, w, uv, it.color);
        }
        return;
    }
    Tex* t = texture(e, it.sprite);
    if (!t) return;
    sharpenIfEnlarged(e, it, w, *t);
    const Color& c = it.color;
    if (it.kind == DrawItem::Kind::RadialImage) {
        blendFor(t->texture, *t, c);
        drawRadial(t->texture, {w[0], w[2]}, it.fill, c);
        return;
    }
    if (upright) {
        bool whole = it.u0 == 0 && it.v0 == 0 && it.u1 == 1 && it.v1 == 1;
        int dw = static_cast<int>(std::lround(w[1].x - w[0].x)), dh = static_cast<int>(std::lround(w[3].y - w[0].y));
        if (whole && !scalesFreely_ && (dw != t->w || dh != t->h)) {
            if (SDL_Texture* sized = sizedCopy(*t, dw, dh)) {
                blendFor(sized, *t, c);
                SDL_SetTextureColorMod(sized, byte(c.r), byte(c.g), byte(c.b));
                SDL_SetTextureAlphaMod(sized, byte(c.a));
                SDL_Rect dst{static_cast<int>(std::lround(w[0].x)), static_cast<int>(std::lround(w[0].y)), dw, dh};
                SDL_RenderCopy(r_, sized, nullptr, &dst);
                return;
            }
        }
        blendFor(t->texture, *t, c);
        SDL_SetTextureColorMod(t->texture, byte(c.r), byte(c.g), byte(c.b));
        SDL_SetTextureAlphaMod(t->texture, byte(c.a));
        SDL_Rect src{static_cast<int>(std::lround(it.u0 * t->w)), static_cast<int>(std::lround(it.v0 * t->h)),
                     std::max(1, static_cast<int>(std::lround((it.u1 - it.u0) * t->w))),
                     std::max(1, static_cast<int>(std::lround((it.v1 - it.v0) * t->h)))};
        SDL_FRect dst{w[0].x, w[0].y, w[1].x - w[0].x, w[3].y - w[0].y};
        SDL_RenderCopyF(r_, t->texture, &src, &dst);
        return;
    }
    float uv[4] = {it.u0, it.v0, it.u1, it.v1};
    blendFor(t->texture, *t, c);
    quad(t->texture, w, uv, c);
}

// The mode belongs to the texture and outlasts a draw, so it is chosen anew for each item: an
// opaque picture may overwrite what is below it, but the same picture drawn half transparent must
// blend.
void Renderer::blendFor(SDL_Texture* tex, const Tex& t, Color c) {
    SDL_SetTextureBlendMode(tex, t.opaque && c.a >= 0.999f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

// Returns a copy of the picture scaled to w by h, or null to tell the caller to draw the original
// scaled. The copy belongs to `t`, which holds one size at a time, so callers must not destroy or
// keep it.
SDL_Texture* Renderer::sizedCopy(Tex& t, int w, int h) {
    if (t.sized && t.sizedW == w && t.sizedH == h) return t.sized;
    if (w < 2 || h < 2 || w > 4096 || h > 4096) return nullptr;
    // Only a size that holds: a sprite being scaled by a tween is drawn scaled meanwhile.
    if (t.wantW == w && t.wantH == h) {
        // Counts requests in a row for one size, not frames: a copy is made at the third at the
        // earliest, and any other size starts again at 1. Two items showing one sprite at
        // different sizes therefore keep resetting each other.
        ++t.wantFrames;
    } else {
        t.wantW = w;
        t.wantH = h;
        t.wantFrames = 1;
    }
    // A few milliseconds of these a frame, so a scene's first frames do not stall.
    if (t.wantFrames < 3 || std::chrono::steady_clock::now() > sizedUntil_) return nullptr;
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    // Taking the source's format keeps an opaque picture's copy in the window's format as well.
    SDL_QueryTexture(t.texture, &format, nullptr, nullptr, nullptr);
    SDL_Texture* copy = SDL_CreateTexture(r_, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!copy) return nullptr;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(t.texture, &mode);
    SDL_SetRenderTarget(r_, copy);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
    SDL_RenderClear(r_);
    // A straight copy of colour and alpha, smoothly scaled.
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
    // An earlier draw may have left its tint on the texture, which would be fixed into the copy.
    // drawItem() sets the tint again before it uses either one.
    SDL_SetTextureColorMod(t.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(t.texture, 255);
    SDL_RenderCopy(r_, t.texture, nullptr, nullptr);
    SDL_SetTextureBlendMode(t.texture, mode);
    SDL_SetRenderTarget(r_, nullptr);
    // The remaining items of the frame rely on the clip, so it is set again once the window is the
    // target.
    SDL_RenderSetClipRect(r_, &clip_);
    SDL_SetTextureBlendMode(copy, mode);
    // The old copy goes only after the new one is complete; the early returns above leave it
    // usable if its size comes back.
    if (t.sized) SDL_DestroyTexture(t.sized);
    t.sized = copy;
    t.sizedW = w;
    t.sizedH = h;
    return copy;
}

void Renderer::drawRadial(SDL_Texture* t, Rect r, float amount, Color c) {
    // Clockwise from twelve o'clock: a fan of thin slices to the rect's edge.
    Vec2 ctr = r.center();
    float w = r.max.x - r.min.x, h = r.max.y - r.min.y;
    if (w <= 0 || h <= 0 || amount <= 0) return;
    float hw = w / 2, hh = h / 2;
    SDL_Color sc = sdlColor(c);
    verts_.clear();
    indices_.clear();
    verts_.push_back({{ctr.x, ctr.y}, sc, {0.5f, 0.5f}});
    int steps = std::max(2, static_cast<int>(std::ceil(amount * 72)));
    for (int i = 0; i <= steps; ++i) {
        float ang = amount * 2 * kPi * static_cast<float>(i) / static_cast<float>(steps);
        float dx = std::sin(ang), dy = -std::cos(ang);
        float s = std::min(std::fabs(dx) > 1e-5f ? hw / std::fabs(dx) : 1e9f,
                           std::fabs(dy) > 1e-5f ? hh / std::fabs(dy) : 1e9f);
        float px = dx * s, py = dy * s;
        verts_.push_back({{ctr.x + px, ctr.y + py}, sc, {0.5f + px / w, 0.5f + py / h}});
        if (i > 0) {
            int n = static_cast<int>(verts_.size());
            indices_.insert(indices_.end(), {0, n - 2, n - 1});
        }
    }
    SDL_RenderGeometry(r_, t, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
}

void Renderer::drawParticles(GameObject& o) {
    const std::vector<Particle>& list = particles_.particles(&o);
    ParticleEffect* fx = o.particles();
    if (list.empty() || !fx) return;
    const float k = worldScale_.x * view_.scale();  // window pixels per world unit
    verts_.clear();
    indices_.clear();
    auto add = [&](Vec2 centre, Vec2 axis, float halfLen, float halfWid, Color col) {
        Vec2 n{-axis.y, axis.x};
        Vec2 a = axis * halfLen, b = n * halfWid;
        Vec2 pts[4] = {centre - a - b, centre - a + b, centre + a + b, centre + a - b};
        SDL_Color sc = sdlColor(col);
        int base = static_cast<int>(verts_.size());
        float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            Vec2 w = worldToWindow(pts[i]);
            verts_.push_back({{w.x, w.y}, sc, {uvs[i][0], uvs[i][1]}});
        }
        for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
    };
    auto fade = [](const Particle& p) {
        float t = p.life > 0 ? p.age / p.life : 1;
        float in = clampf(t / 0.08f, 0, 1), out = clampf((1 - t) / 0.3f, 0, 1);
        return in * out;
    };
    SDL_Texture* tex = fx->style == ParticleStyle::Sparkle ? glint_ : dot_;
    if (fx->style == ParticleStyle::Powder) {
        // Pale grains get a faint shadow so they read on a pale background too.
        for (const Particle& p : list) {
            float a = fade(p) * 0.3f * p.color.a;
            if (a > 0.01f)
                add({p.pos.x + p.size * 0.2f, p.pos.y - p.size * 0.25f}, {1, 0}, p.size * 0.6f, p.size * 0.6f,
                    {0.35f, 0.3f, 0.5f, a});
        }
    }
    for (const Particle& p : list) {
        Color col = p.color;
        col.a *= fade(p);
        if (col.a <= 0.01f) continue;
        switch (fx->style) {
            case ParticleStyle::Drops: {
                float speed = std::sqrt(p.vel.x * p.vel.x + p.vel.y * p.vel.y);
                Vec2 axis = speed > 0.01f ? Vec2{p.vel.x / speed, p.vel.y / speed} : Vec2{0, -1};
                float stretch = 1 + std::min(speed * 0.12f, 1.4f);
                add(p.pos, axis, p.size * 0.5f * stretch, p.size * 0.5f, col);
                break;
            }
            case ParticleStyle::Powder: {
                col.a *= 0.65f + 0.35f * std::sin(p.phase + p.age * 13);
                add(p.pos, {1, 0}, p.size * 0.5f, p.size * 0.5f, col);
                break;
            }
            case ParticleStyle::Sparkle: {
                float a = degToRad(p.spin * p.age) + p.phase;
                float s = p.size * (0.55f + 0.45f * std::sin(p.age * 11 + p.phase));
                add(p.pos, {std::cos(a), std::sin(a)}, s * 0.5f, s * 0.5f, col);
                break;
            }
            case ParticleStyle::Cream: add(p.pos, {1, 0}, p.size * 0.5f, p.size * 0.45f, col); break;
        }
    }
    // A small light spot on each drop and blob makes them read as wet and round.
    if (fx->style == ParticleStyle::Drops || fx->style == ParticleStyle::Cream) {
        for (const Particle& p : list) {
            float a = fade(p) * 0.55f * p.color.a;
            if (a <= 0.01f || p.size * k < 5) continue;
            add({p.pos.x - p.size * 0.16f, p.pos.y + p.size * 0.14f}, {1, 0}, p.size * 0.16f, p.size * 0.16f,
                {1, 1, 1, a});
        }
    }
    if (!indices_.empty()) {
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_RenderGeometry(r_, tex, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
    }
    stats_.particles += static_cast<int>(list.size());
}

// --- overlays -------------------------------------------------------------------------------

void Renderer::fillRect(Rect r, Color c) {
    SDL_SetRenderDrawBlendMode(r_, c.a >= 0.999f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r_, byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    SDL_FRect f{r.min.x, r.min.y, r.max.x - r.min.x, r.max.y - r.min.y};
    SDL_RenderFillRectF(r_, &f);
}

void Renderer::roundRect(Rect r, float radius, Color c) {
    radius = std::min({radius, (r.max.x - r.min.x) / 2, (r.max.y - r.min.y) / 2});
    if (radius < 1) {
        fillRect(r, c);
        return;
    }
    // The straight parts are rectangles (fast on every renderer); only the corners are fans.
    // Whole pixels keep the pieces from overlapping, which would show with see-through colours.
    float x0 = std::round(r.min.x), x1 = std::round(r.max.x), y0 = std::round(r.min.y), y1 = std::round(r.max.y);
    float rr = std::round(radius);
    fillRect({{x0 + rr, y0}, {x1 - rr, y1}}, c);
    fillRect({{x0, y0 + rr}, {x0 + rr, y1 - rr}}, c);
    fillRect({{x1 - rr, y0 + rr}, {x1, y1 - rr}}, c);
    SDL_Color sc = sdlColor(c);
    verts_.clear();
    indices_.clear();
    const Vec2 centres[4] = {{x1 - rr, y0 + rr}, {x1 - rr, y1 - rr}, {x0 + rr, y1 - rr}, {x0 + rr, y0 + rr}};
    const int seg = 8;
    for (int k = 0; k < 4; ++k) {
        int base = static_cast<int>(verts_.size());
        verts_.push_back({{centres[k].x, centres[k].y}, sc, {0, 0}});
        for (int i = 0; i <= seg; ++i) {
            float ang = (static_cast<float>(k) - 1 + static_cast<float>(i) / seg) * kPi / 2;
            verts_.push_back({{centres[k].x + std::cos(ang) * rr, centres[k].y + std::sin(ang) * rr}, sc, {0, 0}});
            if (i > 0) indices_.insert(indices_.end(), {base, base + i, base + i + 1});
        }
    }
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);  // untextured shapes blend by the draw mode
    SDL_RenderGeometry(r_, nullptr, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
}

void Renderer::circle(Vec2 c, float radius, Color col) {
    roundRect({{c.x - radius, c.y - radius}, {c.x + radius, c.y + radius}}, radius, col);
}

void Renderer::star(Vec2 c, float radius, Color col) {
    SDL_Color sc = sdlColor(col);
    verts_.clear();
    indices_.clear();
    verts_.push_back({{c.x, c.y}, sc, {0, 0}});
    for (int i = 0; i < 10; ++i) {
        // Starts at the top and goes round in steps of 36 degrees, with outer points at even i and
        // inner ones at odd i.
        float ang = -kPi / 2 + static_cast<float>(i) * kPi / 5;
        float rr = i % 2 == 0 ? radius : radius * 0.45f;
        verts_.push_back({{c.x + std::cos(ang) * rr, c.y + std::sin(ang) * rr}, sc, {0, 0}});
    }
    // The modulo closes the outline: the last triangle is {0, 10, 1}.
    for (int i = 1; i <= 10; ++i) indices_.insert(indices_.end(), {0, i, i % 10 + 1});
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r_, nullptr, verts_.data(), 11, indices_.data(), static_cast<int>(indices_.size()));
}

void Renderer::text(const std::string& s, Vec2 at, float px, Color c, int align, float maxWidth) {
    if (!fontTexture_ || s.empty()) return;
    std::vector<Font::Quad> quads;
    float natural = font_.layout(s, &quads) / font_.pixelHeight();  // width at 1 px
    float k = fittedTextSize(px, natural * px, maxWidth) / font_.pixelHeight();
    float width = natural * font_.pixelHeight() * k;
    float x0 = align == 0 ? at.x - width / 2 : at.x;
    float base = at.y + font_.ascent() * k * 0.5f;  // `at` is the middle of the line
    SDL_SetTextureColorMod(fontTexture_, byte(c.r), byte(c.g), byte(c.b));
    SDL_SetTextureAlphaMod(fontTexture_, byte(c.a));
    for (const Font::Quad& q : quads) {
        SDL_Rect src{static_cast<int>(q.u0 * font_.atlasWidth()), static_cast<int>(q.v0 * font_.atlasHeight()),
                     static_cast<int>((q.u1 - q.u0) * font_.atlasWidth()),
                     static_cast<int>((q.v1 - q.v0) * font_.atlasHeight())};
        SDL_FRect dst{x0 + q.x0 * k, base + q.y0 * k, (q.x1 - q.x0) * k, (q.y1 - q.y0) * k};
        SDL_RenderCopyF(r_, fontTexture_, &src, &dst);
    }
}

// The view rect is passed without shake_, which toWindow() adds only for the game's items.
void Renderer::drawOverlays(const Overlays& overlays) {
    stats_.overlays += static_cast<int>(overlays.panels().size());
    paintOverlays(overlays.panels(), view_.viewRect(), *this);
}

// Call it after draw() and before presenting, as SDL does not keep the back buffer's contents
// afterwards. An empty image means failure.
Image Renderer::capture() {
    Image img;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r_, &w, &h) != 0 || w <= 0 || h <= 0) return img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    SDL_RenderSetClipRect(r_, nullptr);
    // An Image counts as valid by its width and height alone, so a failed read must return a fresh
    // one, not `img` with its size already set.
    if (SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), w * 4) != 0) return {};
    return img;
}

}  // namespace platform::sdl
