/*
 * Turns each engine frame into one flat array of floats plus one joined string and hands both to
 * the page in a single call. draw() first sets the view and world mapping that the coordinate
 * helpers read, then builds the draw list and appends commands from back to front: items with
 * their particles, then overlays. Sprites are referred to by numbers given on first use and kept
 * until reset(). The commands are submitted only once the page has the pictures they show.
 */
#include "platform/web/web_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/web/page.h"

namespace platform::web {

// The map is keyed by address, so a later engine's sprite at a reused address would otherwise
// inherit an old number. The -1 time makes the next particle step 0 instead of a jump between two
// clocks.
void WebRenderer::reset() {
    sprites_.clear();
    followed_ = scratch_ = {};
    particles_.clear();
    lastScene_ = nullptr;
    lastScaledTime_ = -1;
}

// The number is the map's size before insertion plus one, so the first sprite gets 1. Numbers stay
// unique because entries are removed only all together, in reset().
int WebRenderer::spriteId(Engine&, const Sprite* s) {
    auto [it, fresh] = sprites_.try_emplace(s, static_cast<int>(sprites_.size()) + 1);
    if (fresh) {
        // Pixels are passed only when the buffer holds exactly four bytes per pixel, 16 for a 2x2
        // sprite; otherwise the page gets null with the name and size.
        bool pixels = !s->rgba.empty() && s->rgba.size() == static_cast<std::size_t>(s->width) * s->height * 4;
        slime_sprite(it->second, s->name.c_str(), pixels ? s->rgba.data() : nullptr, s->width, s->height);
    }
    return it->second;
}

// The page decodes what the engine's one residency rule keeps, as the desktop's textures follow it.
void WebRenderer::followScenes(Engine& e) {
    SpritesInUse& now = scratch_;  // kept between frames: no allocation on a frame like the last
    collectSpritesInUse(e, now);
    if (now.scenes == followed_.scenes && now.sprites == followed_.sprites) return;
    const bool sceneSwitch = now.scenes != followed_.scenes;
    // The new set becomes the one to compare with next time, and the old one's storage is reused
    // as scratch.
    std::swap(followed_, now);
    keptIds_.clear();
    // Sprites that carry their own pixels are left out of the list. spriteId() may announce a
    // sprite here before it is first drawn.
    for (const Sprite* s : followed_.sprites)
        if (s->rgba.empty()) keptIds_.push_back(spriteId(e, s));
    slime_sprites_keep(keptIds_.data(), static_cast<int>(keptIds_.size()), sceneSwitch ? 1 : 0);
}

Vec2 WebRenderer::toCanvas(Vec2 p) const { return {view_.min.x + p.x * scale_, view_.min.y + p.y * scale_}; }

Vec2 WebRenderer::worldToCanvas(Vec2 w) const {
    return toCanvas({worldOrigin_.x + w.x * worldScale_.x, worldOrigin_.y - w.y * worldScale_.y});
}

// Appends one fixed-size record: op, id, up to ten values, then the colour at 12 to 15. Unused
// values stay 0; an eleventh would be overwritten by the colour.
void WebRenderer::push(int op, int id, std::initializer_list<float> values, Color c) {
    std::size_t at = commands_.size();
    commands_.resize(at + kDrawStride, 0.0f);
    commands_[at] = static_cast<float>(op);
    commands_[at + 1] = static_cast<float>(id);
    std::size_t i = at + 2;
    for (float v : values) commands_[i++] = v;
    commands_[at + 12] = c.r;
    commands_[at + 13] = c.g;
    commands_[at + 14] = c.b;
    commands_[at + 15] = c.a;
}

// The command's id is the string's index among the joined ones, so separators and textCount_ must
// advance together. An empty string takes no index.
void WebRenderer::text(const std::string& s, Vec2 at, float px, Color c, int align, float maxWidth) {
    if (s.empty()) return;
    if (textCount_ > 0) texts_ += '\x1f';
    texts_ += s;
    push(static_cast<int>(DrawOp::Text), textCount_++, {at.x, at.y, px, static_cast<float>(align), maxWidth}, c);
}

bool WebRenderer::draw(Engine& e, const ViewMapping& view, Vec2 canvas, const Overlays& overlays) {
    commands_.clear();
    texts_.clear();
    textCount_ = 0;
    view_ = view.viewRect();
    scale_ = view.scale();
    Vec2 screen = e.device().screenSize();
    // The camera is orthographic: world to screen is a scale and an offset.
    Vec2 o = e.worldToScreen({0, 0});
    // worldToScreen() counts y upwards and the canvas downwards, hence the flip here and the minus
    // in worldToCanvas().
    worldOrigin_ = {o.x, screen.y - o.y};
    worldScale_ = {e.worldToScreen({1, 0}).x - o.x, e.worldToScreen({0, 1}).y - o.y};

    list_.build(e);
    followScenes(e);
    drawnIds_.clear();
    // The first fill covers the whole canvas, so the bars around the game view get a colour too;
    // the clip then keeps the game inside its view.
    push(static_cast<int>(DrawOp::FillRect), 0, {0, 0, canvas.x, canvas.y}, {24 / 255.0f, 18 / 255.0f, 30 / 255.0f, 1});
    float vw = view_.max.x - view_.min.x, vh = view_.max.y - view_.min.y;
    push(static_cast<int>(DrawOp::Clip), 0, {view_.min.x, view_.min.y, vw, vh}, {});
    push(static_cast<int>(DrawOp::FillRect), 0, {view_.min.x, view_.min.y, vw, vh}, list_.background());

    if (e.activeScene() != lastScene_) {
        particles_.clear();
        lastScene_ = e.activeScene();
    }
    double scaled = e.time().scaledTime();
    // The step follows scaled time. When a refused draw is repeated while the clock stands still,
    // the step is 0 and the particles do not advance twice.
    float dt = lastScaledTime_ < 0 ? 0 : static_cast<float>(scaled - lastScaledTime_);
    lastScaledTime_ = scaled;
    particles_.update(list_.effects(), dt);

    for (const DrawItem& it : list_.items()) drawItem(e, it);
    push(static_cast<int>(DrawOp::Unclip), 0, {}, {});
    drawOverlays(overlays);
    // Never a frame with a hole where a picture will be: the page keeps the last one meanwhile.
    if (!slime_sprites_ready(drawnIds_.data(), static_cast<int>(drawnIds_.size()))) return false;
    slime_draw(commands_.data(), static_cast<int>(commands_.size() / kDrawStride), texts_.c_str());
    return true;
}

void WebRenderer::drawItem(Engine& e, const DrawItem& it) {
    // Corner 0 is the origin, and the edges to corners 1 and 3 span the shape, so rotation and
    // skew survive without sending all four corners.
    Vec2 c0 = toCanvas(it.corners[0]), c1 = toCanvas(it.corners[1]), c3 = toCanvas(it.corners[3]);
    switch (it.kind) {
        case DrawItem::Kind::Particles: drawParticles(*it.object); break;
        case DrawItem::Kind::Solid:
            push(static_cast<int>(DrawOp::Solid), 0, {c1.x - c0.x, c1.y - c0.y, c3.x - c0.x, c3.y - c0.y, c0.x, c0.y},
                 it.color);
            break;
        case DrawItem::Kind::Image: {
            // The page maps the source rect's pixels onto the parallelogram.
            float sw = (it.u1 - it.u0) * static_cast<float>(it.sprite->width);
            float sh = (it.v1 - it.v0) * static_cast<float>(it.sprite->height);
            // An empty or reversed source rect is skipped before the divisions below.
            if (sw <= 0 || sh <= 0) return;
            drawnIds_.push_back(spriteId(e, it.sprite));
            // The edges are divided by the source size to give canvas pixels per source pixel: 64
            // source pixels drawn 128 wide give 2.
            push(static_cast<int>(DrawOp::Image), drawnIds_.back(),
                 {(c1.x - c0.x) / sw, (c1.y - c0.y) / sw, (c3.x - c0.x) / sh, (c3.y - c0.y) / sh, c0.x, c0.y, it.u0,
                  it.v0, it.u1 - it.u0, it.v1 - it.v0},
                 it.color);
            tintAhead(e, it);
            break;
        }
        case DrawItem::Kind::RadialImage: {
            // Only the diagonal from corner 0 to corner 2 is sent, as a width and height, so a
            // radial image carries no rotation.
            Vec2 c2 = toCanvas(it.corners[2]);
            drawnIds_.push_back(spriteId(e, it.sprite));
            push(static_cast<int>(DrawOp::Radial), drawnIds_.back(), {c0.x, c0.y, c2.x - c0.x, c2.y - c0.y, it.fill},
                 it.color);
            tintAhead(e, it);
            break;
        }
    }
}

// A button that can be pressed now is greyed once it cannot (often several at once, as a
// scene's buttons are when one is pressed): its greyed copy is made before that frame.
void WebRenderer::tintAhead(Engine& e, const DrawItem& it) {
    Button* b = it.object ? it.object->button() : nullptr;
    if (!b || !b->interactable) return;
    push(static_cast<int>(DrawOp::TintAhead), spriteId(e, it.sprite), {}, DrawList::greyed(it.color));
}

void WebRenderer::drawParticles(GameObject& o) {
    const std::vector<Particle>& list = particles_.particles(&o);
    ParticleEffect* fx = o.particles();
    if (list.empty() || !fx) return;
    // Particle sizes are diameters in world units, hence the halves below.
    const float k = worldScale_.x * scale_;  // canvas pixels per world unit
    // Fades in over the first 8% of life and out over the last 30%: at t = 0.04 or t = 0.85 the
    // result is 0.5. A life of 0 counts as over and gives 0.
    auto fade = [](const Particle& p) {
        float t = p.life > 0 ? p.age / p.life : 1;
        float in = clampf(t / 0.08f, 0, 1), out = clampf((1 - t) / 0.3f, 0, 1);
        return in * out;
    };
    // y points down on the canvas, so world angles turn the other way.
    auto angleOf = [](Vec2 axis) { return std::atan2(-axis.y, axis.x); };
    for (const Particle& p : list) {
        Color col = p.color;
        col.a *= fade(p);
        if (col.a <= 0.01f) continue;
        Vec2 at = worldToCanvas(p.pos);
        switch (fx->style) {
            case ParticleStyle::Drops: {
                float speed = std::sqrt(p.vel.x * p.vel.x + p.vel.y * p.vel.y);
                // A drop almost at rest has no usable direction, so it points down and the
                // division by a tiny speed is avoided.
                Vec2 axis = speed > 0.01f ? Vec2{p.vel.x / speed, p.vel.y / speed} : Vec2{0, -1};
                // Speed 5 stretches the drop to 1.6 times its width; the cap holds it at 2.4.
                float stretch = 1 + std::min(speed * 0.12f, 1.4f);
                push(static_cast<int>(DrawOp::Ellipse), 0,
                     {at.x, at.y, angleOf(axis), p.size * 0.5f * stretch * k, p.size * 0.5f * k}, col);
                break;
            }
            case ParticleStyle::Powder:
                col.a *= 0.65f + 0.35f * std::sin(p.phase + p.age * 13);
                push(static_cast<int>(DrawOp::Ellipse), 0, {at.x, at.y, 0, p.size * 0.5f * k, p.size * 0.5f * k}, col);
                break;
            case ParticleStyle::Sparkle: {
                float a = degToRad(p.spin * p.age) + p.phase;
                // The size pulses between 0.1 and 1 times p.size.
                float s = p.size * (0.55f + 0.45f * std::sin(p.age * 11 + p.phase));
                push(static_cast<int>(DrawOp::Sparkle), 0, {at.x, at.y, -a, s * 0.5f * k}, col);
                break;
            }
            case ParticleStyle::Cream:
                push(static_cast<int>(DrawOp::Ellipse), 0, {at.x, at.y, 0, p.size * 0.5f * k, p.size * 0.45f * k}, col);
                break;
        }
    }
    // A small light spot on each drop and blob makes them read as wet and round.
    if (fx->style == ParticleStyle::Drops || fx->style == ParticleStyle::Cream) {
        // A second pass, so that the spots lie over all the bodies and no later drop covers them.
        // Particles under 5 canvas pixels get none.
        for (const Particle& p : list) {
            float a = fade(p) * 0.55f * p.color.a;
            if (a <= 0.01f || p.size * k < 5) continue;
            Vec2 at = worldToCanvas({p.pos.x - p.size * 0.16f, p.pos.y + p.size * 0.14f});
            push(static_cast<int>(DrawOp::Ellipse), 0, {at.x, at.y, 0, p.size * 0.16f * k, p.size * 0.16f * k},
                 {1, 1, 1, a});
        }
    }
}

// Overlay rects are already canvas pixels, so these primitives skip toCanvas() and only turn
// corners into position and size.
void WebRenderer::fillRect(Rect r, Color c) {
    push(static_cast<int>(DrawOp::FillRect), 0, {r.min.x, r.min.y, r.max.x - r.min.x, r.max.y - r.min.y}, c);
}

void WebRenderer::roundRect(Rect r, float radius, Color c) {
    push(static_cast<int>(DrawOp::RoundRect), 0, {r.min.x, r.min.y, r.max.x - r.min.x, r.max.y - r.min.y, radius}, c);
}

void WebRenderer::circle(Vec2 centre, float radius, Color c) {
    push(static_cast<int>(DrawOp::Circle), 0, {centre.x, centre.y, radius}, c);
}

void WebRenderer::star(Vec2 centre, float radius, Color c) {
    push(static_cast<int>(DrawOp::Star), 0, {centre.x, centre.y, radius}, c);
}

void WebRenderer::drawOverlays(const Overlays& overlays) { paintOverlays(overlays.panels(), view_, *this); }

}  // namespace platform::web
