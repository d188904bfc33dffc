#include "platform/sdl/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/game_object.h"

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
            float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;
            px[(static_cast<std::size_t>(y) * n + x) * 4 + 3] = byte(shape(u, v));
        }
    return px;
}

}  // namespace

Renderer::Renderer(SDL_Renderer* r) : r_(r) {
    dot_ = makeTexture(shapePixels(32, [](float u, float v) {
                           float d = std::sqrt(u * u + v * v);
                           return clampf((1.0f - d) * 4.0f, 0, 1);  // round with a soft rim
                       }).data(), 32, 32, false);
    glint_ = makeTexture(shapePixels(48, [](float u, float v) {
                             float au = std::fabs(u), av = std::fabs(v);
                             float beamH = std::max(0.0f, 1 - av * 9 - au * 0.9f);
                             float beamV = std::max(0.0f, 1 - au * 9 - av * 0.9f);
                             float core = std::max(0.0f, 1 - std::sqrt(u * u + v * v) * 3);
                             return clampf(beamH + beamV + core, 0, 1);
                         }).data(), 48, 48, false);
    font_.load({"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
                "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
                "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"},
               48);
    if (font_.loaded())
        fontTexture_ = makeTexture(font_.atlasRgba().data(), font_.atlasWidth(), font_.atlasHeight(), false);
}

Renderer::~Renderer() {
    releaseSpriteTextures();
    for (SDL_Texture* t : {fontTexture_, dot_, glint_})
        if (t) SDL_DestroyTexture(t);
}

void Renderer::releaseSpriteTextures() {
    for (auto& [s, t] : textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    textures_.clear();
    particles_.clear();
    lastScene_ = nullptr;
    lastScaledTime_ = -1;
}

SDL_Texture* Renderer::makeTexture(const unsigned char* rgba, int w, int h, bool bleed) {
    // ARGB8888 is what the software renderer draws in: no conversion per blit.
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    bool opaque = true;
    for (std::size_t i = 0; i < px.size(); ++i) {
        const unsigned char* p = rgba + i * 4;
        px[i] = (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
        if (p[3] != 255) opaque = false;
    }
    if (bleed && !opaque) {
        // Fully clear pixels take the colour of a visible neighbour, so smooth scaling never
        // blends a sprite's edge with black.
        std::vector<std::uint32_t> src = px;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::size_t i = static_cast<std::size_t>(y) * w + x;
                if (src[i] >> 24) continue;
                const int dx[] = {-1, 1, 0, 0}, dy[] = {0, 0, -1, 1};
                for (int k = 0; k < 4; ++k) {
                    int nx = x + dx[k], ny = y + dy[k];
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    std::uint32_t n = src[static_cast<std::size_t>(ny) * w + nx];
                    if (n >> 24) { px[i] = n & 0x00ffffffu; break; }
                }
            }
    }
    SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
    SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

const Renderer::Tex* Renderer::texture(Engine& e, const Sprite* s) {
    if (!s) return nullptr;
    auto [it, fresh] = textures_.try_emplace(s);
    Tex& t = it->second;
    if (fresh) {
        Image img;
        if (!s->rgba.empty() && s->width > 0 && s->height > 0 &&
            s->rgba.size() == static_cast<std::size_t>(s->width) * s->height * 4) {
            img.width = s->width;
            img.height = s->height;
            img.rgba = s->rgba;
        } else {
            img = loadPng(e.assets().spritePath(*s));
        }
        if (img) t.texture = makeTexture(img.rgba.data(), img.width, img.height, true);
        if (!t.texture) {
            t.failed = true;
            std::fprintf(stderr, "slime: the picture of sprite %s could not be loaded (%s)\n", s->name.c_str(), img ? SDL_GetError() : e.assets().spritePath(*s).c_str());
        } else {
            t.w = img.width;
            t.h = img.height;
        }
    }
    return t.failed ? nullptr : &t;
}

// --- the frame ------------------------------------------------------------------------------

Vec2 Renderer::worldToWindow(Vec2 w) const {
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

    list_.build(e);
    Rect vr = view.viewRect();
    // Whole pixels for the clip, so the bars stay crisp.
    int cx = static_cast<int>(std::lround(vr.min.x)), cy = static_cast<int>(std::lround(vr.min.y));
    SDL_Rect clip{cx, cy, static_cast<int>(std::lround(vr.max.x)) - cx, static_cast<int>(std::lround(vr.max.y)) - cy};
    SDL_RenderSetClipRect(r_, &clip);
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

    for (const DrawItem& it : list_.items()) drawItem(e, it);

    SDL_RenderSetClipRect(r_, nullptr);
    drawOverlays(overlays);
}

Vec2 Renderer::toWindow(Vec2 logicalTopLeft) const {
    Rect v = view_.viewRect();
    return {v.min.x + logicalTopLeft.x * view_.scale() + shake_.x, v.min.y + logicalTopLeft.y * view_.scale() + shake_.y};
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
    bool upright = std::fabs(w[0].y - w[1].y) < 0.01f && std::fabs(w[0].x - w[3].x) < 0.01f && w[1].x > w[0].x &&
                   w[3].y > w[0].y;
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
    const Tex* t = texture(e, it.sprite);
    if (!t) return;
    const Color& c = it.color;
    if (it.kind == DrawItem::Kind::RadialImage) {
        drawRadial(t->texture, {w[0], w[2]}, it.fill, c);
        return;
    }
    if (upright) {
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
    quad(t->texture, w, uv, c);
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
        float s = std::min(std::fabs(dx) > 1e-5f ? hw / std::fabs(dx) : 1e9f, std::fabs(dy) > 1e-5f ? hh / std::fabs(dy) : 1e9f);
        float px = dx * s, py = dy * s;
        verts_.push_back({{ctr.x + px, ctr.y + py}, sc, {0.5f + px / w, 0.5f + py / h}});
        if (i > 0) {
            int n = static_cast<int>(verts_.size());
            indices_.insert(indices_.end(), {0, n - 2, n - 1});
        }
    }
    SDL_RenderGeometry(r_, t, verts_.data(), static_cast<int>(verts_.size()), indices_.data(), static_cast<int>(indices_.size()));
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
            case ParticleStyle::Cream:
                add(p.pos, {1, 0}, p.size * 0.5f, p.size * 0.45f, col);
                break;
        }
    }
    // A small light spot on each drop and blob makes them read as wet and round.
    std::size_t bodyIndices = indices_.size();
    if (fx->style == ParticleStyle::Drops || fx->style == ParticleStyle::Cream) {
        for (const Particle& p : list) {
            float a = fade(p) * 0.55f * p.color.a;
            if (a <= 0.01f || p.size * k < 5) continue;
            add({p.pos.x - p.size * 0.16f, p.pos.y + p.size * 0.14f}, {1, 0}, p.size * 0.16f, p.size * 0.16f, {1, 1, 1, a});
        }
    }
    if (!indices_.empty()) {
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_RenderGeometry(r_, tex, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
    }
    (void)bodyIndices;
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
    SDL_Color sc = sdlColor(c);
    verts_.clear();
    indices_.clear();
    Vec2 ctr = r.center();
    verts_.push_back({{ctr.x, ctr.y}, sc, {0, 0}});
    const Vec2 corners[4] = {{r.max.x - radius, r.min.y + radius}, {r.max.x - radius, r.max.y - radius},
                             {r.min.x + radius, r.max.y - radius}, {r.min.x + radius, r.min.y + radius}};
    const int seg = 8;
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= seg; ++i) {
            float ang = (static_cast<float>(k) - 1 + static_cast<float>(i) / seg) * kPi / 2;
            verts_.push_back({{corners[k].x + std::cos(ang) * radius, corners[k].y + std::sin(ang) * radius}, sc, {0, 0}});
        }
    int n = static_cast<int>(verts_.size());
    for (int i = 1; i < n; ++i) indices_.insert(indices_.end(), {0, i, i + 1 < n ? i + 1 : 1});
    SDL_RenderGeometry(r_, nullptr, verts_.data(), n, indices_.data(), static_cast<int>(indices_.size()));
}

void Renderer::circle(Vec2 c, float radius, Color col) { roundRect({{c.x - radius, c.y - radius}, {c.x + radius, c.y + radius}}, radius, col); }

void Renderer::star(Vec2 c, float radius, Color col) {
    SDL_Color sc = sdlColor(col);
    verts_.clear();
    indices_.clear();
    verts_.push_back({{c.x, c.y}, sc, {0, 0}});
    for (int i = 0; i < 10; ++i) {
        float ang = -kPi / 2 + static_cast<float>(i) * kPi / 5;
        float rr = i % 2 == 0 ? radius : radius * 0.45f;
        verts_.push_back({{c.x + std::cos(ang) * rr, c.y + std::sin(ang) * rr}, sc, {0, 0}});
    }
    for (int i = 1; i <= 10; ++i) indices_.insert(indices_.end(), {0, i, i % 10 + 1});
    SDL_RenderGeometry(r_, nullptr, verts_.data(), 11, indices_.data(), static_cast<int>(indices_.size()));
}

void Renderer::text(const std::string& s, Vec2 at, float px, Color c, int align) {
    if (!fontTexture_ || s.empty()) return;
    std::vector<Font::Quad> quads;
    float k = px / font_.pixelHeight();
    float width = font_.layout(s, &quads) * k;
    float x0 = align == 0 ? at.x - width / 2 : at.x;
    float base = at.y + font_.ascent() * k * 0.5f;  // `at` is the middle of the line
    SDL_SetTextureColorMod(fontTexture_, byte(c.r), byte(c.g), byte(c.b));
    SDL_SetTextureAlphaMod(fontTexture_, byte(c.a));
    for (const Font::Quad& q : quads) {
        SDL_Rect src{static_cast<int>(q.u0 * font_.atlasWidth()), static_cast<int>(q.v0 * font_.atlasHeight()),
                     static_cast<int>((q.u1 - q.u0) * font_.atlasWidth()), static_cast<int>((q.v1 - q.v0) * font_.atlasHeight())};
        SDL_FRect dst{x0 + q.x0 * k, base + q.y0 * k, (q.x1 - q.x0) * k, (q.y1 - q.y0) * k};
        SDL_RenderCopyF(r_, fontTexture_, &src, &dst);
    }
}

void Renderer::drawOverlays(const Overlays& overlays) {
    const auto& panels = overlays.panels();
    if (panels.empty()) return;
    Rect vr = view_.viewRect();
    float k = (vr.max.y - vr.min.y) / 720.0f;
    bool dimmed = false;
    for (const OverlayPanel& p : panels) {
        ++stats_.overlays;
        if (p.modal() && !dimmed) {
            fillRect(vr, {0.1f, 0.05f, 0.15f, 0.55f});
            dimmed = true;
        }
        const Color ink{0.25f, 0.2f, 0.35f, 1};
        float w = p.rect.max.x - p.rect.min.x, h = p.rect.max.y - p.rect.min.y;
        switch (p.kind) {
            case OverlayPanel::Kind::Banner: {
                roundRect(p.rect, 10 * k, {0.55f, 0.55f, 0.6f, 1});
                Rect inner{{p.rect.min.x + 3 * k, p.rect.min.y + 3 * k}, {p.rect.max.x - 3 * k, p.rect.max.y - 3 * k}};
                roundRect(inner, 8 * k, p.color);
                // The "Ad" badge and the title sit on one line: in the middle of a strip banner,
                // at the top of a big one.
                float bh = std::min(inner.max.y - inner.min.y - 12 * k, 30 * k);
                float top = inner.max.y - inner.min.y > 80 * k ? inner.min.y + 8 * k : inner.center().y - bh / 2;
                Rect badge{{inner.min.x + 8 * k, top}, {inner.min.x + 8 * k + 44 * k, top + bh}};
                roundRect(badge, 5 * k, {1.0f, 0.78f, 0.2f, 1});
                text("Ad", badge.center(), bh * 0.62f, ink, 0);
                text(p.title, {badge.max.x + 10 * k, badge.center().y}, bh * 0.62f, ink, -1);
                break;
            }
            case OverlayPanel::Kind::Dialog: {
                roundRect({{p.rect.min.x, p.rect.min.y + 6 * k}, {p.rect.max.x, p.rect.max.y + 6 * k}}, 34 * k, {0, 0, 0, 0.25f});
                roundRect(p.rect, 34 * k, p.color);
                float y = p.rect.min.y + 56 * k;
                text(p.title, {p.rect.center().x, y}, 38 * k, ink, 0);
                y += 52 * k;
                if (p.stars > 0) {
                    float step = 62 * k, x = p.rect.center().x - step * (p.stars - 1) / 2.0f;
                    for (int i = 0; i < p.stars; ++i) star({x + step * i, y + 10 * k}, 26 * k, {1.0f, 0.8f, 0.15f, 1});
                    y += 64 * k;
                }
                for (const std::string& line : p.lines) {
                    text(line, {p.rect.center().x, y}, 26 * k, {0.35f, 0.3f, 0.45f, 1}, 0);
                    y += 40 * k;
                }
                break;
            }
            case OverlayPanel::Kind::FullScreen: {
                fillRect(p.rect, p.color);
                text(p.title, {p.rect.center().x, p.rect.min.y + h * 0.38f}, 64 * k, ink, 0);
                float y = p.rect.min.y + h * 0.38f + 80 * k;
                for (const std::string& line : p.lines) {
                    text(line, {p.rect.center().x, y}, 28 * k, {0.35f, 0.3f, 0.45f, 1}, 0);
                    y += 42 * k;
                }
                (void)w;
                break;
            }
        }
        for (const OverlayButton& b : p.buttons) {
            if (b.closeIcon) {
                float rad = (b.rect.max.x - b.rect.min.x) / 2;
                circle(b.rect.center(), rad, {0.2f, 0.15f, 0.25f, 0.85f});
                text("X", b.rect.center(), rad * 1.1f, {1, 1, 1, 1}, 0);
                continue;
            }
            float bh = b.rect.max.y - b.rect.min.y;
            roundRect({{b.rect.min.x, b.rect.min.y + 5 * k}, {b.rect.max.x, b.rect.max.y + 5 * k}}, bh / 2,
                      {b.color.r * 0.7f, b.color.g * 0.7f, b.color.b * 0.7f, 1});
            roundRect(b.rect, bh / 2, b.color);
            text(b.label, b.rect.center(), 32 * k, {1, 1, 1, 1}, 0);
        }
    }
}

Image Renderer::capture() {
    Image img;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r_, &w, &h) != 0 || w <= 0 || h <= 0) return img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    SDL_RenderSetClipRect(r_, nullptr);
    if (SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), w * 4) != 0) return {};
    return img;
}

}  // namespace platform::sdl
