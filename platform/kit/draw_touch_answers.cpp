// The draw list's share of the touch answers and hints (touch_answers.h, gesture.h): drawn only, so both
// window backends show them and no transform, collider or trace of the scene changes.
#include <algorithm>
#include <cmath>

#include "platform/core/draw_list.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace platform {

namespace {

/// A repeatable "random" number in 0..1 for piece `i` and channel `k`.
float hash01(int i, int k) {
    // The sine is blown up so that neighbouring `i` and `k` land far apart, and only the
    // fractional part is kept. Subtracting the floor also brings negative values into range: -2.3
    // gives 0.7. The same pair gives the same number in every frame, which lets addConfetti draw
    // moving pieces without storing them.
    float v = std::sin(static_cast<float>(i) * 12.9898f + static_cast<float>(k) * 78.233f) * 43758.5453f;
    return v - std::floor(v);
}

// Scales the offset from `c` first, then rotates it; z passes through unchanged. With c = (1, 1),
// p = (3, 1), scale 1 and 90 degrees the result is (1, 3).
Vec3 turnAbout(Vec3 p, Vec3 c, float scale, float degrees) {
    float a = degToRad(degrees), cs = std::cos(a), sn = std::sin(a);
    float dx = (p.x - c.x) * scale, dy = (p.y - c.y) * scale;
    return {c.x + dx * cs - dy * sn, c.y + dx * sn + dy * cs, p.z};
}

}  // namespace

// Climbs from the object to the root, so a part moves with whichever ancestor carries the effect.
// The nearest usable gesture and the nearest wobble or breath are each applied once, about the
// position of the object that owns them, and the climb stops when both are found. `corners` and
// `alpha` are changed in place.
void DrawList::applyFeel(Engine& e, GameObject& o, Vec3 corners[4], float& alpha) {
    const TouchAnswers& answers = e.touchAnswers();
    bool hinted = false, felt = false;
    for (GameObject* a = &o; a && !(hinted && felt); a = a->parent()) {
        // A gesture with `pointAtLive` set does not count as found, so one further up can still
        // apply.
        if (!hinted && a->gesture() && !a->gesture()->pointAtLive) {
            hinted = true;
            Gesture::Pose pose = a->gesture()->pose();
            Vec3 c = a->position();
            for (int i = 0; i < 4; ++i) {
                // The pose's offset is added after scaling, so the scale does not stretch it.
                Vec3 p = turnAbout(corners[i], c, pose.scale, 0);
                corners[i] = {p.x + pose.offset.x, p.y + pose.offset.y, p.z};
            }
            alpha *= pose.alpha;
        }
        if (!felt) {
            // A wobble wins over breathing on the same object. The wobble is read on real time,
            // the breath on scaled time.
            float angle = answers.wobbleAngle(*a, e.time().realTime());
            bool breathing = angle == 0 && answers.breathes(*a);
            if (angle != 0 || breathing) {
                felt = true;
                float scale = breathing ? TouchAnswers::breath(e.time().scaledTime()) : 1;
                Vec3 c = a->position();
                for (int i = 0; i < 4; ++i) corners[i] = turnAbout(corners[i], c, scale, angle);
            }
        }
    }
}

// Stretches the picture sideways so that its opaque part spans the gap between two named siblings;
// y is untouched. The caller must make sure `o` has a held picture. When a holder is absent or
// inactive, the corners stay as they came.
void DrawList::applyHeldPicture(GameObject& o, Vec3 corners[4]) {
    const HeldPicture& s = *o.heldPicture();
    GameObject* parent = o.parent();
    const Sprite* sprite = o.spriteRenderer() ? o.spriteRenderer()->sprite : nullptr;
    if (!parent || !sprite || sprite->width <= 0) return;
    GameObject *left = nullptr, *right = nullptr;
    // The first child with a matching name is taken; later duplicates are ignored.
    for (const auto& c : parent->children()) {
        if (!left && c->name() == s.left) left = c.get();
        if (!right && c->name() == s.right) right = c.get();
    }
    if (!left || !right || !left->activeInHierarchy() || !right->activeInHierarchy()) return;
    float x0 = left->position().x + s.grip, x1 = right->position().x - s.grip;
    // Where the picture shows on its canvas, in world x: its ends go to the holders.
    float a = static_cast<float>(sprite->opaqueLeft) / static_cast<float>(sprite->width);
    float b = static_cast<float>(sprite->opaqueRight) / static_cast<float>(sprite->width);
    float ea = corners[0].x + (corners[1].x - corners[0].x) * a, eb = corners[0].x + (corners[1].x - corners[0].x) * b;
    // A mirrored picture has corner 1 left of corner 0, so the two ends are put in order here.
    float from = std::min(ea, eb), to = std::max(ea, eb);
    // Holders that nearly meet or have crossed would squash or flip the picture, and an opaque
    // part of almost no width would blow up the division below.
    if (x1 - x0 < 0.1f || to - from < 1e-4f) return;
    float k = (x1 - x0) / (to - from);
    // The transparent margins scale along and fall outside the holders. With from = 2, to = 4, x0
    // = 0 and x1 = 6, k is 3 and a corner at 1.5 goes to -1.5.
    for (int i = 0; i < 4; ++i) corners[i].x = x0 + (corners[i].x - from) * k;
}

// Moves the hint's rectangle level with the first sibling button that can be pressed, keeping its
// size. `o` must have a gesture, since its pose is read unchecked. On false `r` is unchanged.
bool DrawList::placeUiHint(Engine& e, GameObject& o, Rect& r) {
    GameObject* parent = o.parent();
    if (!parent || !o.uiRect()) return false;
    GameObject* live = nullptr;
    for (const auto& c : parent->children()) {
        Button* b = c->button();
        if (c.get() != &o && b && b->enabled && b->interactable && c->activeInHierarchy() && c->uiRect()) {
            live = c.get();
            break;
        }
    }
    if (!live) return false;
    Rect lr = e.uiScreenRect(*live);
    Vec2 centre = toTopLeft(lr.center());
    float w = r.max.x - r.min.x, h = r.max.y - r.min.y;
    // canvas pixels to screen pixels, from the hint's own size
    float k = o.uiRect()->sizeDelta.x > 0 ? w / o.uiRect()->sizeDelta.x : 1;
    Gesture::Pose pose = o.gesture()->pose();
    Vec2 own = r.center();
    // The pose's x offset is mirrored when the button lies to the left, so a positive offset
    // always leads towards it.
    float towards = centre.x < own.x ? -1.0f : 1.0f;
    Vec2 at{own.x + towards * pose.offset.x * k, centre.y};
    r = {{at.x - w / 2, at.y - h / 2}, {at.x + w / 2, at.y + h / 2}};
    return true;
}

void DrawList::addSolid(const Vec2 corners[4], Color c) {
    DrawItem it;
    it.kind = DrawItem::Kind::Solid;
    it.color = c;
    for (int i = 0; i < 4; ++i) it.corners[i] = corners[i];
    items_.push_back(it);
}

void DrawList::addSparks(Engine& e) {
    const TouchAnswers& answers = e.touchAnswers();
    if (answers.sparks().empty()) return;
    double now = e.time().realTime();
    // Sized by a fingertip on this device, so a phone shows it as plainly as a desktop window.
    float tip = TouchAnswers::fingertipPixels(e);
    static const Color colours[3] = {{1, 0.74f, 0.1f, 1}, {1, 0.36f, 0.66f, 1}, {0.58f, 0.42f, 1, 1}};
    for (const TouchAnswers::Spark& s : answers.sparks()) {
        float t = static_cast<float>((now - s.at) / TouchAnswers::kSparkSeconds);
        // Sparks outside their lifetime are only skipped; the list is read here, not pruned.
        if (t < 0 || t > 1) continue;
        Vec2 c = toTopLeft(s.screen);
        // Eases out, fast first and then slowing: t = 0.5 already gives 0.75.
        float out = 1 - (1 - t) * (1 - t);
        // a ripple from under the finger to past its edge: a fingertip across and more
        float outer = tip * (0.3f + 0.45f * out), inner = outer - tip * (0.16f - 0.1f * t);
        Color ring{1, 1, 1, 0.85f * (1 - t)};
        const int segments = 16;
        for (int i = 0; i < segments; ++i) {
            float a0 = 2 * kPi * static_cast<float>(i) / segments, a1 = 2 * kPi * static_cast<float>(i + 1) / segments;
            Vec2 q[4] = {{c.x + std::cos(a0) * inner, c.y + std::sin(a0) * inner},
                         {c.x + std::cos(a0) * outer, c.y + std::sin(a0) * outer},
                         {c.x + std::cos(a1) * outer, c.y + std::sin(a1) * outer},
                         {c.x + std::cos(a1) * inner, c.y + std::sin(a1) * inner}};
            addSolid(q, ring);
        }
        if (s.bubbles) {
            // bubbles rise from under the finger, wobbling, and fade: what is at work can be played with
            for (int b = 0; b < 5; ++b) {
                // Each bubble has its own pace, from 0.6 to 1.6 of the shared rise, so the five
                // spread out vertically.
                float rise = tip * (0.3f + 1.2f * out) * (0.6f + 0.25f * static_cast<float>(b));
                float x = c.x + tip * 0.35f * static_cast<float>(b - 2) +
                          tip * 0.08f * std::sin(t * 12 + static_cast<float>(b));
                float rad = tip * (0.1f + 0.04f * static_cast<float>(b % 3));
                Vec2 bc{x, c.y - rise};
                for (int k = 0; k < 10; ++k) {
                    float a0 = 2 * kPi * static_cast<float>(k) / 10, a1 = 2 * kPi * static_cast<float>(k + 1) / 10;
                    Vec2 q[4] = {{bc.x + std::cos(a0) * rad * 0.7f, bc.y + std::sin(a0) * rad * 0.7f},
                                 {bc.x + std::cos(a0) * rad, bc.y + std::sin(a0) * rad},
                                 {bc.x + std::cos(a1) * rad, bc.y + std::sin(a1) * rad},
                                 {bc.x + std::cos(a1) * rad * 0.7f, bc.y + std::sin(a1) * rad * 0.7f}};
                    addSolid(q, {0.75f, 0.92f, 1, 0.9f * (1 - t)});
                }
            }
        }
        for (int i = 0; i < 6; ++i) {
            // Six directions 60 degrees apart. Colours repeat every three, so opposite diamonds
            // match.
            float ang = degToRad(static_cast<float>(i) * 60 + 15);
            float d = tip * (0.15f + 0.6f * out), half = tip * (0.2f - 0.1f * t);
            Vec2 p{c.x + std::cos(ang) * d, c.y + std::sin(ang) * d};
            // a little diamond pointing outward
            Vec2 ax{std::cos(ang) * half, std::sin(ang) * half}, ay{-ax.y * 0.5f, ax.x * 0.5f};
            Vec2 q[4] = {p - ax, p + ay, p + ax, p - ay};
            Color col = colours[i % 3];
            col.a = 1 - t;
            addSolid(q, col);
        }
    }
}

// An inactive object ends the descent, so nothing below it is drawn either. A negative fill hides
// only this object's ring; its children are still visited.
void DrawList::addWaitRings(Engine& e, GameObject& o) {
    if (!o.activeInHierarchy()) return;
    if (const WaitRing* ring = o.waitRing(); ring && ring->fill() >= 0) {
        float fill = ring->fill();
        Vec2 c = toTopLeft(e.worldToScreen({o.position().x, o.position().y}));
        // Converting two world points and subtracting cancels the camera's position and leaves the
        // radius in pixels.
        float r = e.worldToScreen({ring->radius, 0}).x - e.worldToScreen({0, 0}).x;
        float width = 0.22f * r;
        // a soft glow that breathes, a faint track, and the part filled so far from the top, clockwise
        float glow = 0.5f + 0.5f * std::sin(static_cast<float>(e.time().realTime()) * 2 * kPi / 1.2f);
        const int segments = 40;
        for (int i = 0; i < segments; ++i) {
            float t0 = static_cast<float>(i) / segments, t1 = static_cast<float>(i + 1) / segments;
            // Screen y grows downwards here, so -90 degrees is the top and growing angles run
            // clockwise.
            float a0 = -kPi / 2 + 2 * kPi * t0, a1 = -kPi / 2 + 2 * kPi * t1;
            auto at = [&](float a, float rad) { return Vec2{c.x + std::cos(a) * rad, c.y + std::sin(a) * rad}; };
            Vec2 halo[4] = {at(a0, r * 0.55f), at(a0, r + width * 1.6f), at(a1, r + width * 1.6f), at(a1, r * 0.55f)};
            addSolid(halo, {1, 0.95f, 0.7f, 0.10f + 0.12f * glow});
            // A segment counts only once its far end is reached: a fill of 0.51 lights 20 of 40,
            // like 0.5. The small tolerance absorbs float rounding.
            bool filled = t1 <= fill + 1e-4f;
            Vec2 q[4] = {at(a0, r - width / 2), at(a0, r + width / 2), at(a1, r + width / 2), at(a1, r - width / 2)};
            addSolid(q, filled ? Color{1, 0.55f, 0.75f, 0.95f} : Color{1, 1, 1, 0.35f});
        }
    }
    for (const auto& child : o.children()) addWaitRings(e, *child);
}

void DrawList::addConfetti(Engine& e) {
    double since = e.touchAnswers().confettiSince();
    if (since < 0) return;
    float t = static_cast<float>(e.time().realTime() - since);
    if (t < 0 || t > TouchAnswers::kConfettiSeconds) return;
    // Sizes and speeds are given for a screen 720 pixels high; at 1440 they double.
    float unit = screen_.y / 720;
    static const Color colours[6] = {{1, 0.36f, 0.55f, 1},    {1, 0.8f, 0.2f, 1},  {0.3f, 0.78f, 1, 1},
                                     {0.45f, 0.9f, 0.45f, 1}, {0.72f, 0.5f, 1, 1}, {1, 0.55f, 0.25f, 1}};
    const int pieces = 110;
    for (int i = 0; i < pieces; ++i) {
        // Pieces start up to 0.8 seconds apart, so they do not fall as one row.
        float start = hash01(i, 0) * 0.8f;
        float age = t - start;
        if (age < 0) continue;
        float speed = (170 + 160 * hash01(i, 1)) * unit;
        float x =
            hash01(i, 2) * screen_.x + 30 * unit * std::sin(age * (1.5f + 2 * hash01(i, 3)) + 6.28f * hash01(i, 4));
        float y = -20 * unit + speed * age;
        if (y > screen_.y + 20 * unit) continue;
        float spin = age * (200 + 300 * hash01(i, 5)) + 360 * hash01(i, 6);
        // The half height swings between 1 and 5 units, which looks like a flake tumbling; the
        // added unit keeps it from vanishing edge-on.
        float a = degToRad(spin), hw = 7 * unit, hh = 4 * unit * std::fabs(std::cos(age * 5 + hash01(i, 7) * 6)) + unit;
        Vec2 ax{std::cos(a) * hw, std::sin(a) * hw}, ay{-std::sin(a) * hh, std::cos(a) * hh};
        Vec2 c{x, y};
        Vec2 q[4] = {c - ax - ay, c + ax - ay, c + ax + ay, c - ax + ay};
        Color col = colours[i % 6];
        // All pieces fade together over the last 0.6 seconds, whatever their own age: with 0.3
        // seconds left alpha is 0.5.
        col.a = clampf((static_cast<float>(TouchAnswers::kConfettiSeconds) - t) / 0.6f, 0, 1);
        addSolid(q, col);
    }
}

}  // namespace platform
