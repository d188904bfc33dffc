#include "platform/kit/touch_answers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/gesture.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/core/script.h"
#include "platform/core/trace.h"
#include "platform/kit/sound_switch.h"

namespace platform {

namespace {

bool movableByTouch(const GameObject& o) {
    for (const auto& s : o.scripts())
        if (s->enabledState && !o.isRemoving(s.get()) && s->handlesPointer()) return true;
    return false;
}

std::string at(Vec2 p) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d %d", static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
    return buf;
}

/// The object a hint is about: its sibling of that name, or the scene's root for a root hint.
GameObject* hintSubject(Engine& e, GameObject& hint, const std::string& name) {
    if (GameObject* parent = hint.parent()) {
        for (const auto& c : parent->children())
            if (c->name() == name) return c.get();
        return nullptr;
    }
    Scene* scene = e.activeScene();
    if (!scene) return nullptr;
    for (const auto& r : scene->roots())
        if (r->name() == name) return r.get();
    return nullptr;
}

bool onScreen(Engine& e, const GameObject& o) {
    Vec2 p = e.worldToScreen({o.position().x, o.position().y});
    Vec2 size = e.device().screenSize();
    return p.x >= 0 && p.y >= 0 && p.x <= size.x && p.y <= size.y;
}

/// A shown hint's clock runs; a hidden one that is shown again runs its own. A hint is shown
/// again once what it is about has waited `again` seconds, live and not held.
void keepHintClock(Engine& e, GameObject& o, Gesture& g, float dt) {
    if (o.activeInHierarchy() || g.again <= 0) {
        g.shown = o.activeInHierarchy() ? g.shown + dt : 0;
        g.idle = 0;
        g.dueAgain = false;
        return;
    }
    GameObject* subject = hintSubject(e, o, g.about);
    bool parentShown = !o.parent() || o.parent()->activeInHierarchy();
    bool waiting =
        parentShown && subject && subject->activeInHierarchy() && movableByTouch(*subject) && onScreen(e, *subject);
    bool held = subject && e.pressedObject() == subject;
    g.idle = waiting && !held ? g.idle + dt : 0;
    bool due = g.idle >= g.again;
    g.shown = due ? (g.dueAgain ? g.shown + dt : 0) : 0;
    g.dueAgain = due;
}

/// The ring starts when a listed tool's turn ends and stops when one's turn begins or it is full
/// (a moment later, so the full ring is seen).
void keepWaitRing(Engine& e, GameObject& o, WaitRing& ring, float dt) {
    if (!o.activeInHierarchy()) {
        ring.running = -1;
        return;
    }
    if (ring.running >= 0) ring.elapsed += dt;
    for (std::size_t i = 0; i < ring.after.size(); ++i) {
        GameObject* tool = hintSubject(e, o, ring.after[i]);
        bool live = tool && tool->activeInHierarchy() && movableByTouch(*tool);
        if (ring.wasLive[i] && !live) {
            ring.running = static_cast<int>(i);
            ring.elapsed = 0;
        } else if (!ring.wasLive[i] && live) {
            ring.running = -1;
        }
        ring.wasLive[i] = live;
    }
    if (ring.running >= 0 && ring.elapsed > ring.seconds[static_cast<std::size_t>(ring.running)] + 0.5)
        ring.running = -1;
}

/// The tool whose work a shown wait ring waits for, when its picture lies under `world`.
GameObject* toolAtWorkAt(Engine& e, Vec2 world) {
    GameObject* found = nullptr;
    e.forEachObject([&](GameObject& o) {
        const WaitRing* ring = o.waitRing();
        if (!ring || ring->fill() < 0 || !o.activeInHierarchy()) return true;
        GameObject* tool = hintSubject(e, o, ring->after[static_cast<std::size_t>(ring->running)]);
        SpriteRenderer* sr = tool && tool->activeInHierarchy() ? tool->spriteRenderer() : nullptr;
        if (sr && sr->sprite && sr->worldBounds().contains(world)) found = tool;
        return !found;
    });
    return found;
}

}  // namespace

void TouchAnswers::pointerDown(Engine& e, Vec2 screen, GameObject* world, GameObject* ui) {
    Scene* scene = e.activeScene();
    if (!scene || !scene->touch.on) return;
    double now = e.time().realTime();
    // Every touch sparkles and, unless something else sounds in this frame, gets a soft sound;
    // also while the game is paused under the settings panel, whose dim is what lies on top.
    sparks_.push_back({screen, now});
    lastSpark_ = screen;
    answerDue_ = true;
    soundsAtTouch_ = e.soundsStarted();
    trailing_ = false;

    // The UI lies over the world: what it holds answers first.
    if (ui) {
        Button* b = ui->button();
        if (b && b->enabled && !b->interactable) {
            wobbles_.push_back({ui->ref(), now});
            if (traced_) trace("touchfx", "wobble " + ui->path());
            return;
        }
        if (b || ui->pointerDownTrigger()) {
            if (traced_) trace("touchfx", "touch " + at(screen) + " " + ui->path());
            return;
        }
    } else if (world && e.time().timeScale() != 0) {
        if (movableByTouch(*world)) {
            pickedUp_.push_back(world->ref());
            if (traced_) trace("touchfx", "touch " + at(screen) + " " + world->path());
        } else {
            wobbles_.push_back({world->ref(), now});
            sparks_.back().bubbles = true;
            if (traced_) trace("touchfx", "wobble " + world->path());
        }
        return;
    }
    // The tool at work (its collider gone while it pours) can be touched too: it wobbles and bubbles rise.
    if (!ui) {
        if (GameObject* busy = toolAtWorkAt(e, e.screenToWorld(screen))) {
            wobbles_.push_back({busy->ref(), now});
            sparks_.back().bubbles = true;
            if (traced_) trace("touchfx", "wobble " + busy->path());
            return;
        }
    }
    // A tap on nothing: a trail of sparkles follows the finger while it stays down.
    trailing_ = true;
    if (traced_) trace("touchfx", "nothing " + at(screen));
}

void TouchAnswers::answerWithSound(Engine& e) {
    answerDue_ = false;
    Scene* scene = e.activeScene();
    if (!scene || e.soundsStarted() != soundsAtTouch_) return;
    // The soft sound is quieter than any button, and only with the sound switched on.
    const TouchSettings& ts = scene->touch;
    if (!ts.tapSound || !storedSoundOn(e.settings())) return;
    if (audioId_ == 0) audioId_ = e.nextAudioSourceId();
    if (traced_) trace("touchsound", ts.tapSound->name);
    e.audio().play(0x80000000u | audioId_, *ts.tapSound, ts.volume, false);
}

void TouchAnswers::update(Engine& e) {
    if (answerDue_) answerWithSound(e);
    double now = e.time().realTime();
    const Input& in = e.input();
    if (trailing_ && !in.pointerHeld()) trailing_ = false;
    if (trailing_) {
        // a sparkle every half fingertip the finger travels, so a drag on nothing draws a trail
        Vec2 p = in.pointerPosition(), d = p - lastSpark_;
        float step = 0.5f * fingertipPixels(e);
        if (d.x * d.x + d.y * d.y >= step * step) {
            sparks_.push_back({p, now});
            lastSpark_ = p;
        }
    }
    float dt = e.time().deltaTime();
    e.forEachObject([&e, dt](GameObject& o) {
        if (Gesture* g = o.gesture()) keepHintClock(e, o, *g, dt);
        if (WaitRing* r = o.waitRing()) keepWaitRing(e, o, *r, dt);
        return true;
    });
    std::erase_if(sparks_, [now](const Spark& s) { return now - s.at > kSparkSeconds; });
    std::erase_if(wobbles_, [now](const Wobble& w) { return !w.object || now - w.at > kWobbleSeconds; });
    std::erase_if(pickedUp_, [](const Ref<GameObject>& r) { return !r; });
    if (confettiAt_ >= 0 && now - confettiAt_ > kConfettiSeconds) confettiAt_ = -1;
}

bool TouchAnswers::pressReachesSomethingLive(Engine& e, Vec2 screen) {
    if (GameObject* ui = e.uiHit(screen)) {
        const Button* b = ui->button();
        return (b && b->enabled && b->interactable) || ui->pointerDownTrigger();
    }
    GameObject* world = e.colliderAt(e.screenToWorld(screen));
    return world && movableByTouch(*world);
}

float TouchAnswers::fingertipPixels(const Engine& e) {
    // a fingertip on the device, and never less than a tenth of the screen's height on a screen
    // whose density is not known (a desktop window)
    return std::max(kFingertipDp * e.device().density(), e.device().screenSize().y * 0.09f);
}

void TouchAnswers::celebrate(Engine& e) {
    confettiAt_ = e.time().realTime();
    if (traced_) trace("touchfx", "confetti");
}

bool TouchAnswers::breathes(GameObject& o) const {
    if (!o.activeInHierarchy() || !o.boxCollider() || !o.spriteRenderer() || !movableByTouch(o)) return false;
    return std::none_of(pickedUp_.begin(), pickedUp_.end(), [&o](const Ref<GameObject>& r) { return r.get() == &o; });
}

float TouchAnswers::wobbleAngle(const GameObject& o, double realTime) const {
    for (const Wobble& w : wobbles_) {
        if (w.object.get() != &o) continue;
        double t = realTime - w.at;
        if (t < 0 || t > kWobbleSeconds) return 0;
        float k = static_cast<float>(t / kWobbleSeconds);
        // a quick shake that settles: "not yet"
        return 9.0f * (1 - k) * std::sin(static_cast<float>(t) * 2 * kPi * 6.5f);
    }
    return 0;
}

float TouchAnswers::breath(double scaledTime) {
    return 1 + 0.06f * (0.5f - 0.5f * std::cos(static_cast<float>(scaledTime) * 2 * kPi / 1.4f));
}

}  // namespace platform
