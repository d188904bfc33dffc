/*
 * Gives scene parts the behaviour that reaches beyond their own fields: bounds, traced changes,
 * clicks and sound. Trace events go out through the owning object. Sound goes to the owner's
 * engine under the source's id, while whether a source is playing is worked out from its own
 * fields and the real-time clock, without asking the audio backend.
 */
#include "platform/core/parts.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace platform {

Rect SpriteRenderer::worldBounds() const {
    // With nothing to draw, the box shrinks to a point at the object's position, or at the origin
    // without an owner.
    if (!owner || !sprite) {
        Vec3 p = owner ? owner->position() : Vec3{};
        return {{p.x, p.y}, {p.x, p.y}};
    }
    Affine m = owner->localToWorld();
    float hw = sprite->width / kPixelsPerUnit * 0.5f, hh = sprite->height / kPixelsPerUnit * 0.5f;
    // Starts inside out, so the first corner sets all four sides. A sprite 2 by 2 units turned by
    // 45 degrees ends up with a box about 2.83 wide.
    Rect r{{1e30f, 1e30f}, {-1e30f, -1e30f}};
    for (Vec2 c : {Vec2{-hw, -hh}, Vec2{hw, -hh}, Vec2{hw, hh}, Vec2{-hw, hh}}) {
        Vec3 w = m.apply({c.x, c.y, 0});
        r.min.x = std::min(r.min.x, w.x);
        r.min.y = std::min(r.min.y, w.y);
        r.max.x = std::max(r.max.x, w.x);
        r.max.y = std::max(r.max.y, w.y);
    }
    return r;
}

void SpriteRenderer::setSprite(const Sprite* s) {
    sprite = s;
    if (owner) owner->traceEvent("sprite", owner->path() + " " + (s ? s->name : "none"));
}

void UiImage::setSprite(const Sprite* s) {
    sprite = s;
    if (owner) owner->traceEvent("sprite", owner->path() + " " + (s ? s->name : "none"));
}

void Button::setInteractable(bool value) {
    // Setting the same value again returns here, so the trace holds real changes only.
    if (interactable == value) return;
    interactable = value;
    if (owner) owner->traceEvent("interactable", owner->path() + (value ? " 1" : " 0"));
}

// Runs the onClick bindings first, then the listeners. `interactable` and `enabled` are not
// consulted here; that decision rests with the caller.
void Button::click() {
    // Copies: a handler may load a scene or change the bindings.
    auto bindings = onClick;
    for (auto& b : bindings)
        if (b.invoke) b.invoke();
    auto listeners = this->listeners;
    for (auto& l : listeners)
        if (l) l();
}

void ParticleEffect::play() {
    playing = true;
    if (owner) owner->traceEvent("particles", owner->path() + " play");
}

void ParticleEffect::stop() {
    playing = false;
    if (owner) owner->traceEvent("particles", owner->path() + " stop");
}

// A source sounds through the engine of the object that carries it.
static Engine& engineOf(const GameObject& owner) {
    if (!owner.engine()) throw std::logic_error("the object " + owner.path() + " belongs to no engine");
    return *owner.engine();
}

static double nowReal(const GameObject* owner) {
    return owner && owner->engine() ? owner->engine()->time().realTime() : 0;
}

void AudioSource::play() {
    if (!clip || !owner) return;
    Engine& e = engineOf(*owner);
    // Stops what this id was sounding, so a repeated play() starts over.
    e.audio().stop(id);
    looping = loop;
    // A loop has no end time and is marked by `looping` instead. A 1.5 second clip started at 12.0
    // ends at 13.5.
    playingUntil = loop ? -1 : nowReal(owner) + clip->seconds;
    owner->traceEvent(loop ? "loop" : "play", owner->path() + " " + clip->name);
    e.noteSoundStarted();
    // A muted source still plays, at volume 0, so its playing state and timing stay the same.
    e.audio().play(id, *clip, mute ? 0 : volume, loop);
}

void AudioSource::stop() {
    if (!owner) return;
    // Read before the fields below are reset, because isPlaying() depends on them; a source
    // already silent leaves no trace event.
    bool was = isPlaying();
    looping = false;
    playingUntil = -1;
    if (was) owner->traceEvent("stop", owner->path());
    engineOf(*owner).audio().stop(id);
}

// The top bit gives one-shots a backend id of their own: source 5 uses 0x80000005. Source ids must
// therefore stay below 0x80000000.
void AudioSource::playOneShot(const AudioClip* c, float volumeScale) {
    if (!c || !owner) return;
    owner->traceEvent("sound", owner->path() + " " + c->name);
    Engine& e = engineOf(*owner);
    e.noteSoundStarted();
    // One-shots mix over each other; they do not count as the source playing.
    e.audio().play(0x80000000u | id, *c, (mute ? 0 : volume) * volumeScale, false);
}

void AudioSource::setVolume(float v) {
    // Clamped before the comparison, so asking for 1.5 at volume 1 changes and traces nothing.
    v = clampf(v, 0, 1);
    if (volume == v) return;
    volume = v;
    if (owner) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v);
        owner->traceEvent("volume", owner->path() + " " + buf);
    }
    if (Engine* e = owner ? owner->engine() : nullptr) {
        e->audio().setVolume(id, mute ? 0 : v);
        e->audio().setVolume(0x80000000u | id, mute ? 0 : v);
    }
}

bool AudioSource::isPlaying() const {
    if (looping) return true;
    // Needs no callback at the clip's end: the answer turns false once real time reaches
    // `playingUntil`, and -1 means no timed play.
    return playingUntil >= 0 && nowReal(owner) < playingUntil;
}

}  // namespace platform
