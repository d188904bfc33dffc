/*
 * Flattens the scene trees into draw items with screen corners, in the order they are to be
 * painted. A build first walks the world objects into a scratch list, sorts it and copies it out,
 * then appends wait rings, confetti, UI and sparks, so later items cover earlier ones. Corners
 * pass through a flip against the current screen height, so that height must be read before
 * anything is placed. The UI walk shares a stack of attention pulses, which has to be as deep on
 * leaving an element as it was on entering. A separate static path reuses the world sprite
 * placement to make a standalone picture in unit coordinates.
 */
#include "platform/core/draw_list.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace platform {

// Pulls each channel 60 % towards the mean, then darkens it to 62 %. Pure red (1, 0, 0) has a mean
// of 0.33, so it becomes about (0.37, 0.12, 0.12), and an opaque colour ends at alpha 0.7.
Color DrawList::greyed(Color c) {
    float grey = (c.r + c.g + c.b) / 3;
    return {lerp(c.r, grey, 0.6f) * 0.62f, lerp(c.g, grey, 0.6f) * 0.62f, lerp(c.b, grey, 0.6f) * 0.62f, c.a * 0.7f};
}

// The cosine swings the factor between 1 and 1.07 with a period of 1.1 s: 1 at time 0, 1.07 at
// 0.55 s, 1 again at 1.1 s. It never drops below 1, so a pulsing element does not shrink under its
// laid-out size.
float DrawList::pulse(double realTime) {
    return 1 + 0.07f * (0.5f - 0.5f * std::cos(static_cast<float>(realTime) * 2 * kPi / 1.1f));
}

// Compares the upright box around the corners, not the exact shape. A turned sprite whose box
// overlaps the picture therefore counts as inside even if only an empty corner of that box reaches
// in.
bool DrawList::inWings(const Vec2 corners[4], Rect picture) {
    Rect box{corners[0], corners[0]};
    for (int i = 1; i < 4; ++i) {
        box.min = {std::min(box.min.x, corners[i].x), std::min(box.min.y, corners[i].y)};
        box.max = {std::max(box.max.x, corners[i].x), std::max(box.max.y, corners[i].y)};
    }
    return box.max.x <= picture.min.x || box.min.x >= picture.max.x || box.max.y <= picture.min.y ||
           box.min.y >= picture.max.y;
}

void DrawList::build(Engine& e) { build(e, e.time().realTime()); }

void DrawList::build(Engine& e, double realTime) {
    items_.clear();
    effects_.clear();
    world_.clear();
    pulses_.clear();
    realTime_ = realTime;
    // Must come before the first toTopLeft call, which subtracts y from this height.
    screen_ = e.device().screenSize();
    Rect pic = e.pictureOnScreen();
    // The engine's rectangle has y up, so its max.y becomes the top edge. On a screen 960 high, a
    // picture spanning y 120 to 840 gets its top at 960 - 840 = 120 and its bottom at 840.
    spritePicture_ = {toTopLeft({pic.min.x, pic.max.y}), toTopLeft({pic.max.x, pic.min.y})};
    Camera* cam = e.mainCamera();
    Color bg = cam ? cam->background : Camera{}.background;
    // Alpha is forced to 1 whatever the camera holds.
    background_ = {bg.r, bg.g, bg.b, 1};

    Scene* scenes[2] = {e.activeScene(), &e.persistentScene()};
    // World: sprites and particle effects by sorting order, then scene order.
    int seq = 0;
    for (Scene* s : scenes)
        if (s)
            for (std::size_t i = 0; i < s->roots().size(); ++i) collectWorld(e, *s->roots()[i], seq, false);
    // The sequence number runs on across both scenes, so at equal sorting order the active scene's
    // entries come before the persistent scene's.
    std::stable_sort(world_.begin(), world_.end(), [](const WorldEntry& a, const WorldEntry& b) {
        return a.order != b.order ? a.order < b.order : a.seq < b.seq;
    });
    for (const WorldEntry& w : world_) {
        if (w.particles) {
            DrawItem it;
            it.kind = DrawItem::Kind::Particles;
            it.object = w.object;
            items_.push_back(it);
        } else {
            items_.push_back(w.item);
            // Only sprite entries get here, and those are made only for objects that have a sprite
            // renderer, so the pointer needs no check. The strips go in right behind their
            // picture, and everything sorted later still covers them.
            if (w.object->spriteRenderer()->extendToScreen) addExtension(w.item);
        }
    }
    // The rings of tools on their way lie over the world.
    for (Scene* s : scenes)
        if (s)
            for (std::size_t i = 0; i < s->roots().size(); ++i) addWaitRings(e, *s->roots()[i]);
    // Confetti falls over the world but under the UI, so no button is ever covered.
    addConfetti(e);
    // UI in hierarchy order; the persistent scene's canvas lies over the scene's.
    for (Scene* s : scenes)
        if (s)
            for (std::size_t i = 0; i < s->roots().size(); ++i) addUi(e, *s->roots()[i]);
    // A finger's sparkle shows over everything it touched.
    addSparks(e);
}

void DrawList::collectWorld(Engine& e, GameObject& o, int& seq, bool heldOnStage) {
    // a hint shown again, drawn only, while its object stays hidden
    if (!o.activeInHierarchy() && !(o.gesture() && o.gesture()->dueAgain)) return;
    SpriteRenderer* sr = o.spriteRenderer();
    // Starts from the inherited value, so an object without a sprite hands its ancestor's state on
    // to its children unchanged.
    bool holdsChildren = heldOnStage;
    if (sr && sr->sprite) {
        DrawItem it;
        if (worldSprite(e, o, it)) {
            bool shown = sr->extendToScreen || heldOnStage || !inWings(it.corners, spritePicture_);
            if (shown) world_.push_back({sr->sortingOrder, seq++, &o, false, it});
            // A prop's children draw with it; a background's are props of their own.
            if (!sr->extendToScreen) holdsChildren = shown;
        } else if (!sr->extendToScreen) {
            holdsChildren = false;  // unseen now: its children show by where they stand
        }
    }
    if (o.particles()) {
        // Particles draw with their object's sprite order, or above the world sprites.
        world_.push_back({sr ? sr->sortingOrder : 1 << 20, seq++, &o, true, {}});
        // Reached even when the object's own sprite waits in the wings: the test on the picture
        // applies to sprites alone. The particles take their sequence number after the sprite, so
        // at the same order they lie over it.
        effects_.push_back(&o);
    }
    for (std::size_t i = 0; i < o.children().size(); ++i) collectWorld(e, *o.children()[i], seq, holdsChildren);
}

// On false, `it` may already be partly filled, so callers must not use it. The steps run in a
// fixed order: object transform, held stretch, touch answer, then projection to the screen.
bool DrawList::worldSprite(Engine& e, GameObject& o, DrawItem& it, bool withFeel) {
    SpriteRenderer& sr = *o.spriteRenderer();
    if (sr.color.a <= 0.002f) return false;
    Affine m = o.localToWorld();
    float alpha = sr.color.a;
    // Half the sprite's size in world units, so the quad is centred on the object's origin.
    float hw = sr.sprite->width / kPixelsPerUnit * 0.5f, hh = sr.sprite->height / kPixelsPerUnit * 0.5f;
    // A mirrored sprite is the same picture with its left and right corners swapped.
    float l = sr.flipX ? hw : -hw, r = -l;
    const Vec2 local[4] = {{l, hh}, {r, hh}, {r, -hh}, {l, -hh}};
    it.kind = DrawItem::Kind::Image;
    it.sprite = sr.sprite;
    it.object = &o;
    Vec3 world[4];
    for (int i = 0; i < 4; ++i) world[i] = m.apply({local[i].x, local[i].y, 0});
    if (o.heldPicture()) applyHeldPicture(o, world);
    if (withFeel) applyFeel(e, o, world, alpha);
    // Tested a second time because applyFeel takes alpha by reference and may have faded the
    // sprite out.
    if (alpha <= 0.002f) return false;
    it.color = sr.color;
    it.color.a = alpha;
    for (int i = 0; i < 4; ++i) it.corners[i] = toTopLeft(e.worldToScreen({world[i].x, world[i].y}));
    return true;
}

// An inactive element ends the walk for its whole subtree. An element without a UI rectangle draws
// nothing itself, but its children are still visited.
void DrawList::addUi(Engine& e, GameObject& o) {
    if (!o.activeInHierarchy()) return;
    bool pushed = false;
    if (o.uiRect()) {
        Rect sr = e.uiScreenRect(o);
        Rect r{toTopLeft({sr.min.x, sr.max.y}), toTopLeft({sr.max.x, sr.min.y})};
        Button* btn = o.button();
        if (btn && btn->attention && btn->enabled) {
            // The centre is stored as laid out, before any pulse is applied; the loop below then
            // runs from the innermost pulse to the outermost, so nested pulses compose. With
            // centre x 200 and factor 1.07, a child spanning 220 to 260 moves to 221.4 to 264.2.
            pulses_.push_back({r.center(), pulse(realTime_)});
            pushed = true;
        }
        // A pulsing element carries its children along.
        for (auto it = pulses_.rbegin(); it != pulses_.rend(); ++it) {
            r.min = it->centre + (r.min - it->centre) * it->factor;
            r.max = it->centre + (r.max - it->centre) * it->factor;
        }
        if (o.gesture() && o.gesture()->pointAtLive && !placeUiHint(e, o, r)) {
            // Without this pop, the element's pulse would go on scaling its later siblings.
            if (pushed) pulses_.pop_back();
            return;  // nothing live to point at: the hint waits unseen
        }
        UiRect& ur = *o.uiRect();
        // Pivot y counts from the bottom while screen y points down, hence the subtraction from
        // max.y: a pivot of (0.5, 0) is the middle of the bottom edge.
        Vec2 pivot{r.min.x + (r.max.x - r.min.x) * ur.pivot.x, r.max.y - (r.max.y - r.min.y) * ur.pivot.y};
        float turn = o.eulerAngles().z + e.touchAnswers().wobbleAngle(o, e.time().realTime());
        if (o.image() && o.image()->enabled) addUiImage(o, r, turn, pivot);
        // Drawn after the image, so it lies on top; it gets the pulsed box but not the turn.
        if (o.spritePicture()) addPicture(*o.spritePicture(), o, r);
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
        // The smaller scale fits the whole sprite in. A 50 x 50 sprite in a 200 x 100 box gets s =
        // 2, becomes 100 x 100 and moves 50 to the right. The pivot was taken from the full box
        // earlier and stays there.
        float s = std::min(w / static_cast<float>(im.sprite->width), h / static_cast<float>(im.sprite->height));
        float nw = static_cast<float>(im.sprite->width) * s, nh = static_cast<float>(im.sprite->height) * s;
        r.min = {r.min.x + (w - nw) * 0.5f, r.min.y + (h - nh) * 0.5f};
        r.max = {r.min.x + nw, r.min.y + nh};
        w = nw;
        h = nh;
    }
    if (im.sprite) {
        // Applies only with a sprite; a solid rectangle ignores the fill. Without a fill method
        // the amount counts as 1, whatever fillAmount says.
        float amount = im.fillMethod == FillMethod::None ? 1 : clampf(im.fillAmount, 0, 1);
        if (amount <= 0) return;
        if (im.fillMethod == FillMethod::Horizontal) {
            // The corner and the texture edge are cut together, so the picture is uncovered rather
            // than squeezed: at 0.25 a box 200 wide shows 50 pixels, with u1 at 0.25.
            r.max.x = r.min.x + w * amount;
            it.u1 = amount;
        } else if (im.fillMethod == FillMethod::Vertical) {
            // Fills from the bottom up: at 0.25 a box 100 high starts 75 pixels lower, with v0 at
            // 0.75.
            r.min.y = r.max.y - h * amount;
            it.v0 = 1 - amount;
        } else if (im.fillMethod == FillMethod::Radial && amount < 1) {
            // A full pie stays an ordinary image, so it can still turn and be extended.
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
            p = {pivot.x + d.x * cs + d.y * sn, pivot.y - d.x * sn + d.y * cs};
        }
    }
    for (int i = 0; i < 4; ++i) it.corners[i] = corners[i];
    items_.push_back(it);
    if (im.extendToScreen && it.kind == DrawItem::Kind::Image) addExtension(it);
}

SpritePicture DrawList::pictureOf(Engine& e, const std::vector<GameObject*>& roots) {
    struct Layer {
        int order, seq;
        DrawItem item;
    };
    std::vector<Layer> layers;
    // Never built, so it flips y against its default height. That shifts all corners by the same
    // amount, which drops out when the origin is subtracted below.
    DrawList scratch;
    std::vector<GameObject*> seen;  // a piece re-attached under another root is drawn once
    auto walk = [&](auto& self, GameObject& o) -> void {
        if (!o.activeInHierarchy() || std::find(seen.begin(), seen.end(), &o) != seen.end()) return;
        seen.push_back(&o);
        DrawItem it;
        // The wings test is not applied, so sprites outside the camera's picture are included too.
        if (SpriteRenderer* sr = o.spriteRenderer(); sr && sr->sprite && scratch.worldSprite(e, o, it, false))
            layers.push_back({sr->sortingOrder, static_cast<int>(layers.size()), it});
        for (const auto& child : o.children()) self(self, *child);
    };
    for (GameObject* root : roots)
        if (root) walk(walk, *root);
    // Stability matters: layers of equal order keep the order of the walk, parents before
    // children.
    std::stable_sort(layers.begin(), layers.end(), [](const Layer& a, const Layer& b) { return a.order < b.order; });
    SpritePicture picture;
    if (layers.empty()) return picture;
    Rect box{layers[0].item.corners[0], layers[0].item.corners[0]};
    for (const Layer& l : layers)
        for (const Vec2& c : l.item.corners) {
            box.min = {std::min(box.min.x, c.x), std::min(box.min.y, c.y)};
            box.max = {std::max(box.max.x, c.x), std::max(box.max.y, c.y)};
        }
    float w = box.max.x - box.min.x, h = box.max.y - box.min.y, side = std::max(w, h);
    if (side <= 0) return picture;
    // Centred in the unit square, with its own proportions.
    Vec2 origin{box.min.x - (side - w) * 0.5f, box.min.y - (side - h) * 0.5f};
    for (const Layer& l : layers) {
        SpritePictureLayer pl;
        pl.sprite = l.item.sprite;
        pl.color = l.item.color;
        // The longer side spans 0 to 1 and the shorter is centred. For a 200 x 100 box the side is
        // 200 and the origin lies 50 above the box, so y runs from 0.25 to 0.75.
        for (int i = 0; i < 4; ++i) pl.corners[i] = (l.item.corners[i] - origin) * (1 / side);
        picture.layers.push_back(pl);
    }
    return picture;
}

void DrawList::addPicture(const SpritePicture& p, GameObject& o, Rect r) {
    // Layers are stored in a unit square, so they are scaled by the shorter side and centred; a
    // box that is not square keeps free margins.
    float side = std::min(r.max.x - r.min.x, r.max.y - r.min.y);
    if (side <= 0) return;
    Vec2 origin{r.center().x - side * 0.5f, r.center().y - side * 0.5f};
    for (const SpritePictureLayer& l : p.layers) {
        if (!l.sprite || l.color.a <= 0.002f) continue;
        DrawItem it;
        it.kind = DrawItem::Kind::Image;
        it.sprite = l.sprite;
        it.object = &o;
        it.color = l.color;
        for (int i = 0; i < 4; ++i) it.corners[i] = origin + l.corners[i] * side;
        items_.push_back(it);
    }
}

// `picture` must not refer to an element of items_: the push_back below can move that storage
// while the loop still reads it.
void DrawList::addExtension(const DrawItem& picture) {
    if (!picture.sprite || picture.sprite->width < 1 || picture.sprite->height < 1) return;
    // The picture's box on screen (backgrounds stand upright); a mirrored one has its first
    // column on the right.
    Rect box{picture.corners[0], picture.corners[0]};
    for (const Vec2& c : picture.corners) {
        box.min = {std::min(box.min.x, c.x), std::min(box.min.y, c.y)};
        box.max = {std::max(box.max.x, c.x), std::max(box.max.y, c.y)};
    }
    bool mirrored = picture.corners[1].x < picture.corners[0].x;
    // The size of one texel in texture coordinates; a sprite 400 wide gives 0.0025, so its last
    // column starts at 0.9975.
    float du = 1.0f / static_cast<float>(picture.sprite->width), dv = 1.0f / static_cast<float>(picture.sprite->height);
    struct Band {
        float from, to, uv0, uv1;
    };
    // Three bands a side: beyond the first edge (its outermost texel), the picture's own span, and
    // beyond the last edge. The outer strips reach one pixel into the picture, so no seam shows.
    float leftU = mirrored ? picture.u1 - du : picture.u0, rightU = mirrored ? picture.u0 : picture.u1 - du;
    const Band cols[3] = {{0, box.min.x + 1, leftU, leftU + du},
                          {box.min.x, box.max.x, picture.u0, picture.u1},
                          {box.max.x - 1, screen_.x, rightU, rightU + du}};
    const Band rows[3] = {{0, box.min.y + 1, picture.v0, picture.v0 + dv},
                          {box.min.y, box.max.y, picture.v0, picture.v1},
                          {box.max.y - 1, screen_.y, picture.v1 - dv, picture.v1}};
    // A side gets strips only where the screen reaches past the picture. With the picture at x 160
    // to 1440 on a 1600 x 720 screen and the full height covered, just two strips result: x 0 to
    // 161 and 1439 to 1600.
    const bool colShown[3] = {box.min.x > 0, true, box.max.x < screen_.x};
    const bool rowShown[3] = {box.min.y > 0, true, box.max.y < screen_.y};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if ((row == 1 && col == 1) || !colShown[col] || !rowShown[row]) continue;  // the picture itself, or no room
            const Band &bx = cols[col], &by = rows[row];
            // The copy carries over sprite, tint and object; only corners and texture part are
            // replaced.
            DrawItem strip = picture;
            float x0 = bx.from, x1 = bx.to, y0 = by.from, y1 = by.to;
            strip.corners[0] = {x0, y0};
            strip.corners[1] = {x1, y0};
            strip.corners[2] = {x1, y1};
            strip.corners[3] = {x0, y1};
            strip.u0 = bx.uv0;
            strip.u1 = bx.uv1;
            strip.v0 = by.uv0;
            strip.v1 = by.uv1;
            // The outer columns are one texel wide, so they have nothing to mirror; their side was
            // already chosen through leftU and rightU.
            if (col == 1 && mirrored) {  // the picture's own columns, mirrored as it is
                strip.corners[0].x = strip.corners[3].x = x1;
                strip.corners[1].x = strip.corners[2].x = x0;
            }
            items_.push_back(strip);
        }
}

}  // namespace platform
