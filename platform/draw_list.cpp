/*
 * Flattens the active and persistent scenes into one list of items in drawing order, with corners
 * in screen pixels from the top left. World entries are collected first, then sorted and turned
 * into items; confetti, UI and sparks follow. The UI walk is recursive and uses pulses_ as a stack
 * of the pulsing buttons around the current element. build() sets the time and screen size before
 * any of these steps run.
 */
#include "platform/draw_list.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/game_object.h"

namespace platform {

Color DrawList::greyed(Color c) {
    // Pulls each channel 60% towards the average, then darkens and thins it: opaque red (1, 0, 0)
    // has grey 0.333 and becomes about (0.37, 0.12, 0.12) with alpha 0.7.
    float grey = (c.r + c.g + c.b) / 3;
    return {lerp(c.r, grey, 0.6f) * 0.62f, lerp(c.g, grey, 0.6f) * 0.62f, lerp(c.b, grey, 0.6f) * 0.62f, c.a * 0.7f};
}

float DrawList::pulse(double realTime) {
    // Swings between 1 and 1.07 once in 1.1 seconds: 1 at time 0, 1.07 at 0.55.
    return 1 + 0.07f * (0.5f - 0.5f * std::cos(static_cast<float>(realTime) * 2 * kPi / 1.1f));
}

void DrawList::build(Engine& e) { build(e, e.time().realTime()); }

void DrawList::build(Engine& e, double realTime) {
    items_.clear();
    effects_.clear();
    world_.clear();
    pulses_.clear();
    realTime_ = realTime;
    screen_ = e.device().screenSize();
    Camera* cam = e.mainCamera();
    Color bg = cam ? cam->background : Camera{}.background;
    background_ = {bg.r, bg.g, bg.b, 1};

    Scene* scenes[2] = {e.activeScene(), &e.persistentScene()};
    // World: sprites and particle effects by sorting order, then scene order.
    int seq = 0;
    for (Scene* s : scenes)
        if (s)
            for (std::size_t i = 0; i < s->roots().size(); ++i) collectWorld(*s->roots()[i], seq);
    std::stable_sort(world_.begin(), world_.end(), [](const WorldEntry& a, const WorldEntry& b) {
        // seq runs on across both scenes, so at equal order the persistent scene's entries come
        // after the active scene's.
        return a.order != b.order ? a.order < b.order : a.seq < b.seq;
    });
    for (const WorldEntry& w : world_) {
        if (w.particles) {
            DrawItem it;
            it.kind = DrawItem::Kind::Particles;
            it.object = w.object;
            items_.push_back(it);
        } else {
            addWorldSprite(e, *w.object);
        }
    }
    // Confetti falls over the world but under the UI, so no button is ever covered.
    addConfetti(e);
    // UI in hierarchy order; the persistent scene's canvas lies over the scene's.
    for (Scene* s : scenes)
        if (s)
            for (std::size_t i = 0; i < s->roots().size(); ++i) addUi(e, *s->roots()[i]);
    // A finger's sparkle shows over everything it touched.
    addSparks(e);
}

void DrawList::collectWorld(GameObject& o, int& seq) {
    if (!o.activeInHierarchy()) return;
    SpriteRenderer* sr = o.spriteRenderer();
    // The sprite takes its seq before the particles do, so an object's particles draw over its own
    // sprite when both share an order.
    if (sr && sr->sprite) world_.push_back({sr->sortingOrder, seq++, &o, false});
    if (o.particles()) {
        // Particles draw with their object's sprite order, or above the world sprites.
        world_.push_back({sr ? sr->sortingOrder : 1 << 20, seq++, &o, true});
        effects_.push_back(&o);
    }
    // Children are numbered after their parent, so at equal order they draw over it.
    for (std::size_t i = 0; i < o.children().size(); ++i) collectWorld(*o.children()[i], seq);
}

void DrawList::addWorldSprite(Engine& e, GameObject& o) {
    SpriteRenderer& sr = *o.spriteRenderer();
    if (sr.color.a <= 0.002f) return;
    Affine m = o.localToWorld();
    float alpha = sr.color.a;
    float hw = sr.sprite->width / kPixelsPerUnit * 0.5f, hh = sr.sprite->height / kPixelsPerUnit * 0.5f;
    // A mirrored sprite is the same picture with its left and right corners swapped.
    float l = sr.flipX ? hw : -hw, r = -l;
    const Vec2 local[4] = {{l, hh}, {r, hh}, {r, -hh}, {l, -hh}};
    DrawItem it;
    it.kind = DrawItem::Kind::Image;
    it.sprite = sr.sprite;
    it.object = &o;
    Vec3 world[4];
    for (int i = 0; i < 4; ++i) world[i] = m.apply({local[i].x, local[i].y, 0});
    if (o.span()) applySpan(o, world);
    applyFeel(e, o, world, alpha);
    // Tested again because alpha has been through applyFeel since the first test.
    if (alpha <= 0.002f) return;
    it.color = sr.color;
    it.color.a = alpha;
    for (int i = 0; i < 4; ++i) it.corners[i] = toTopLeft(e.worldToScreen({world[i].x, world[i].y}));
    items_.push_back(it);
}

void DrawList::addUi(Engine& e, GameObject& o) {
    if (!o.activeInHierarchy()) return;
    bool pushed = false;
    if (o.uiRect()) {
        Rect sr = e.uiScreenRect(o);
        // The top edge is sr.max.y while y points up and becomes the smaller y in r, hence the
        // crossed corners.
        Rect r{toTopLeft({sr.min.x, sr.max.y}), toTopLeft({sr.max.x, sr.min.y})};
        Button* btn = o.button();
        if (btn && btn->attention && btn->enabled) {
            // The centre is stored before any scaling, because the loop below applies this pulse
            // first and the outer ones after it.
            pulses_.push_back({r.center(), pulse(realTime_)});
            pushed = true;
        }
        // A pulsing element carries its children along.
        for (auto it = pulses_.rbegin(); it != pulses_.rend(); ++it) {
            // With factor 1.07 and centre x 100, an edge at 150 moves to 153.5.
            r.min = it->centre + (r.min - it->centre) * it->factor;
            r.max = it->centre + (r.max - it->centre) * it->factor;
        }
        if (o.gesture() && o.gesture()->pointAtLive && !placeUiHint(e, o, r)) {
            // Every way out after the push must pop, or the pulse would go on to scale the
            // siblings that follow.
            if (pushed) pulses_.pop_back();
            return;  // nothing live to point at: the hint waits unseen
        }
        UiRect& ur = *o.uiRect();
        // A pivot y of 0 means the bottom edge, which is r.max.y here.
        Vec2 pivot{r.min.x + (r.max.x - r.min.x) * ur.pivot.x, r.max.y - (r.max.y - r.min.y) * ur.pivot.y};
        float turn = o.eulerAngles().z + e.feel().wobbleAngle(o, e.time().realTime());
        if (o.image() && o.image()->enabled) addUiImage(o, r, turn, pivot);
    }
    for (std::size_t i = 0; i < o.children().size(); ++i) addUi(e, *o.children()[i]);
    if (pushed) pulses_.pop_back();
}

void DrawList::addUiImage(GameObject& o, Rect r, float rotation, Vec2 pivot) {
    UiImage& im = *o.image();
    Color c = im.color;
    if (Button* b = o.button(); b && !b->interactable) c = greyed(c);
    if (c.a <= 0.002f) return;
    float w = r.max.x - r.min.x, h = r.max.y - r.min.y;
    if (w <= 0 || h <= 0) return;
    DrawItem it;
    it.object = &o;
    it.color = c;
    it.sprite = im.sprite;
    it.kind = im.sprite ? DrawItem::Kind::Image : DrawItem::Kind::Solid;
    if (im.sprite && im.preserveAspect && im.sprite->width > 0 && im.sprite->height > 0) {
        // The smaller ratio fits the whole picture: a 50x50 sprite in a 200x100 element gets scale
        // 2, so it is 100x100 and starts 50 pixels in from the left.
        float s = std::min(w / static_cast<float>(im.sprite->width), h / static_cast<float>(im.sprite->height));
        float nw = static_cast<float>(im.sprite->width) * s, nh = static_cast<float>(im.sprite->height) * s;
        r.min = {r.min.x + (w - nw) * 0.5f, r.min.y + (h - nh) * 0.5f};
        r.max = {r.min.x + nw, r.min.y + nh};
        w = nw;
        h = nh;
    }
    // The fill amount matters only with a sprite; a solid box is drawn whole.
    if (im.sprite) {
        float amount = im.fillMethod == FillMethod::None ? 1 : clampf(im.fillAmount, 0, 1);
        if (amount <= 0) return;
        if (im.fillMethod == FillMethod::Horizontal) {
            // Box and texture are cut by the same share, so the picture is cropped, not squeezed:
            // amount 0.25 of a 200 pixel width leaves 50 pixels showing u 0 to 0.25.
            r.max.x = r.min.x + w * amount;
            it.u1 = amount;
        } else if (im.fillMethod == FillMethod::Vertical) {
            // Fills from the bottom up: at 0.25 the top edge drops and the texture starts at v
            // 0.75.
            r.min.y = r.max.y - h * amount;
            it.v0 = 1 - amount;
        } else if (im.fillMethod == FillMethod::Radial && amount < 1) {
            // A full pie stays an ordinary image and so keeps its rotation.
            it.kind = DrawItem::Kind::RadialImage;
            it.fill = amount;
            rotation = 0;  // a pie stays upright
        }
    }
    Vec2 corners[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
    if (std::fabs(rotation) >= 0.01f) {
        // About the pivot; y points down here, so the angle turns the other way.
        float a = degToRad(rotation), cs = std::cos(a), sn = std::sin(a);
        for (Vec2& p : corners) {
            Vec2 d = p - pivot;
            // At 90 degrees a corner 10 pixels right of the pivot lands 10 pixels above it, a
            // counter-clockwise turn on screen.
            p = {pivot.x + d.x * cs + d.y * sn, pivot.y - d.x * sn + d.y * cs};
        }
    }
    for (int i = 0; i < 4; ++i) it.corners[i] = corners[i];
    items_.push_back(it);
}

}  // namespace platform
