/*
 * Runs tweens on game objects and plain floats. A Chain records its steps as rows linked by index;
 * starting it turns only the first row into a live Tween. Each update() advances the live tweens,
 * and when one finishes, complete() frees its row, runs its follow-up and starts the next row at
 * the exact end time. Weak pointers to the target and the owning script stop a chain once either
 * is gone. UINT32_MAX stands for no row throughout.
 */
#include "platform/core/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/script.h"

namespace platform {

float evaluateEase(Ease e, float t) {
    switch (e) {
        case Ease::Linear: return t;
        case Ease::OutQuad: return -t * (t - 2);
        case Ease::InQuad: return t * t;
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::OutBack: {
            // OutBack overshoots before it settles: at t = 0.5, u is -0.5 and the result is about
            // 1.088. Callers must accept values above 1.
            const float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

// The raw pointer gives access and the weak one tells whether the object still lives. A null
// object leaves both empty, and startRow then drops the chain.
TweenTarget::TweenTarget(GameObject* o) : raw(o) {
    if (o) alive = o->weak_from_this();
}

// --- Chain --------------------------------------------------------------------------------------

Chain::Chain(TweenSystem& system, std::weak_ptr<Script> owner) : system_(&system), owner_(std::move(owner)) {}

Chain::Chain(Chain&& o) noexcept : system_(o.system_), owner_(std::move(o.owner_)), first_(o.first_), last_(o.last_) {
    // The moved-from chain must forget its rows, or its destructor would start them a second time.
    o.first_ = o.last_ = UINT32_MAX;
}

// A chain written as one statement therefore starts at the end of that statement, after its rows
// and loops() are set.
Chain::~Chain() { start(); }

void Chain::start() {
    if (first_ == UINT32_MAX) return;
    std::uint32_t first = first_;
    // Cleared first, so a later start(), including the destructor's, does nothing. Rows added
    // after this form a new chain.
    first_ = last_ = UINT32_MAX;
    // Inside another tween's follow-up, scaledStart() is that tween's exact end and not the frame
    // time.
    system_->startRow(first, system_->time_.scaledStart());
}

Chain& Chain::row(TweenProperty p, TweenTarget t, Vec3 to, float seconds, Ease ease, Then then) {
    std::uint32_t i = system_->newRow();
    auto& r = system_->rows_[i];
    r.property = p;
    r.ease = ease;
    r.alive = std::move(t.alive);
    r.target = t.raw;
    r.owner = owner_;
    // Remembers that there was an owner at all: later an expired owner_ alone could not be told
    // from a chain written without one.
    r.hasOwner = !owner_.expired();
    r.to = to;
    r.seconds = seconds;
    r.then = std::move(then);
    if (last_ == UINT32_MAX) first_ = i;
    else system_->rows_[last_].next = i;
    last_ = i;
    return *this;
}

Chain& Chain::move(TweenTarget t, Vec3 to, float s, Ease e, Then then) {
    return row(TweenProperty::Move, std::move(t), to, s, e, std::move(then));
}
Chain& Chain::localMove(TweenTarget t, Vec3 to, float s, Ease e, Then then) {
    return row(TweenProperty::LocalMove, std::move(t), to, s, e, std::move(then));
}
Chain& Chain::rotate(TweenTarget t, Vec3 to, float s, Ease e, Then then) {
    return row(TweenProperty::Rotate, std::move(t), to, s, e, std::move(then));
}
Chain& Chain::scale(TweenTarget t, float to, float s, Ease e, Then then) {
    return row(TweenProperty::Scale, std::move(t), {to, to, to}, s, e, std::move(then));
}
Chain& Chain::scale(TweenTarget t, Vec3 to, float s, Ease e, Then then) {
    return row(TweenProperty::Scale, std::move(t), to, s, e, std::move(then));
}
Chain& Chain::fade(TweenTarget t, float a, float s, Ease e, Then then) {
    // Single-number properties travel in x, where readProperty and writeProperty expect them.
    return row(TweenProperty::Fade, std::move(t), {a, 0, 0}, s, e, std::move(then));
}
Chain& Chain::fill(TweenTarget t, float a, float s, Ease e, Then then) {
    return row(TweenProperty::Fill, std::move(t), {a, 0, 0}, s, e, std::move(then));
}

// Applies to the row added last, and does nothing on an empty chain. A count of 0 is taken as 1,
// and a negative count repeats without end.
Chain& Chain::loops(int count, LoopType type) {
    if (last_ != UINT32_MAX) {
        system_->rows_[last_].loops = count == 0 ? 1 : count;
        system_->rows_[last_].loopType = type;
    }
    return *this;
}

// --- TweenSystem ----------------------------------------------------------------------------------

std::uint32_t TweenSystem::newRow() {
    std::uint32_t i;
    if (!freeRows_.empty()) {
        i = freeRows_.back();
        freeRows_.pop_back();
    } else {
        i = static_cast<std::uint32_t>(rows_.size());
        rows_.emplace_back();
    }
    // A reused row still holds its old values. row() does not set the link or the loop settings,
    // so they must be reset here.
    Row& r = rows_[i];
    r.next = UINT32_MAX;
    r.loops = 1;
    r.loopType = LoopType::Restart;
    r.inUse = true;
    return i;
}

// Frees this row and all that follow it in the chain; UINT32_MAX frees nothing. Resetting the
// follow-up also releases what it captured.
void TweenSystem::freeRows(std::uint32_t first) {
    while (first != UINT32_MAX) {
        Row& r = rows_[first];
        std::uint32_t next = r.next;
        r.inUse = false;
        r.then.reset();
        r.alive.reset();
        r.owner.reset();
        freeRows_.push_back(first);
        first = next;
    }
}

static Vec3 readProperty(TweenProperty p, GameObject& o) {
    switch (p) {
        case TweenProperty::Move: return o.position();
        case TweenProperty::LocalMove: return o.localPosition();
        case TweenProperty::Rotate: return o.eulerAngles();
        case TweenProperty::Scale: return o.localScale();
        case TweenProperty::Fade:
            // A sprite renderer comes before an image here and in writeProperty, so both work on
            // the same colour. With neither, the start value is 0 and writes do nothing.
            if (auto* s = o.spriteRenderer()) return {s->color.a, 0, 0};
            if (auto* i = o.image()) return {i->color.a, 0, 0};
            return {};
        case TweenProperty::Fill:
            if (auto* i = o.image()) return {i->fillAmount, 0, 0};
            return {};
        case TweenProperty::Float: return {};
    }
    return {};
}

static void writeProperty(TweenProperty p, GameObject& o, Vec3 v) {
    switch (p) {
        case TweenProperty::Move: o.setPosition(v); break;
        case TweenProperty::LocalMove: o.setLocalPosition(v); break;
        case TweenProperty::Rotate: o.setEulerAngles(v); break;
        case TweenProperty::Scale: o.setLocalScale(v); break;
        case TweenProperty::Fade:
            if (auto* s = o.spriteRenderer()) s->color.a = v.x;
            else if (auto* i = o.image()) i->color.a = v.x;
            break;
        case TweenProperty::Fill:
            if (auto* i = o.image()) i->fillAmount = v.x;
            break;
        case TweenProperty::Float: break;
    }
}

// Moves the target by whole turns so the rotation takes the short way: from 350 to 10 the
// difference -340 becomes 20, and the result is 370.
static float shortestTarget(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return from + d;
}

void TweenSystem::startRow(std::uint32_t rowIndex, double at) {
    Row& r = rows_[rowIndex];
    // A missing target ends the whole chain: the later rows are freed too, and no follow-up runs.
    if (r.alive.expired() || !r.target) {
        freeRows(rowIndex);
        return;
    }
    Tween t;
    t.property = r.property;
    t.ease = r.ease;
    t.loopType = r.loopType;
    t.loops = r.loops;
    t.target = r.target;
    t.value = nullptr;
    t.alive = r.alive;
    t.hasOwner = !r.owner.expired();
    if (t.hasOwner) t.owner = r.owner;
    // Read when the row starts, not when the chain is written, so each step begins where the one
    // before left the property.
    t.from = readProperty(r.property, *r.target);
    t.to = r.to;
    if (r.property == TweenProperty::Rotate)
        t.to = {shortestTarget(t.from.x, r.to.x), shortestTarget(t.from.y, r.to.y), shortestTarget(t.from.z, r.to.z)};
    t.start = at;
    t.seconds = r.seconds;
    t.row = rowIndex;
    tweens_.push_back(std::move(t));
}

void TweenSystem::tweenFloat(float* value, float to, float seconds, Ease ease, std::weak_ptr<void> owner) {
    FloatTween t;
    t.value = value;
    // The start value is taken now. The float is written on later updates, so it must stay valid
    // until the tween ends or the owner expires.
    t.from = *value;
    t.to = to;
    t.start = time_.scaledStart();
    t.seconds = seconds;
    t.ease = ease;
    t.hasOwner = !owner.expired();
    t.owner = std::move(owner);
    floats_.push_back(std::move(t));
}

// Returns true when the tween is over, either because it finished or because its target or owner
// is gone; in the latter cases nothing is written.
bool TweenSystem::step(Tween& t, double now) {
    if (t.target && t.alive.expired()) return true;
    if (t.hasOwner && t.owner.expired()) return true;
    double elapsed = now - t.start;
    if (elapsed < 0) elapsed = 0;
    // A step that starts at this very moment has nothing to add: its start value was read before
    // the older steps on the same property advanced this frame, and writing it would undo them.
    // Without this, a property that gets a new step every frame (a drag starting a chain on each
    // drag frame) would never move.
    if (elapsed <= 0 && t.seconds > 0) return false;
    bool finished = false;
    int loop = 0;
    float u;
    if (t.seconds <= 0) {
        // A step of no length jumps to its end value at once. With endless loops it never finishes
        // and writes that value on every update.
        finished = t.loops >= 0;
        loop = finished ? t.loops - 1 : 0;
        u = 1;
    } else {
        double total = static_cast<double>(t.seconds) * t.loops;
        // The epsilon keeps a step due now from slipping a frame on rounding. Finishing sets u to
        // exactly 1, so the end value does not depend on the frame time.
        if (t.loops >= 0 && elapsed + kTimeEpsilon >= total) {
            finished = true;
            loop = t.loops - 1;
            u = 1;
        } else {
            // The whole part is the pass number, the rest the progress in it: 1.25 s into a 0.5 s
            // step gives 2.5 cycles, so loop 2 and u 0.5.
            double cycles = elapsed / t.seconds;
            loop = static_cast<int>(cycles);
            u = static_cast<float>(cycles - loop);
        }
    }
    float k;
    switch (t.loopType) {
        // Odd passes run backwards, so a yoyo of two loops finishes on loop 1 with 1 - u = 0, back
        // at its start value.
        case LoopType::Yoyo: k = evaluateEase(t.ease, (loop % 2) ? 1 - u : u); break;
        default: k = evaluateEase(t.ease, u); break;
    }
    Vec3 v = lerp(t.from, t.to, k);
    // Each pass begins where the last ended: from 0 to 10 with linear ease, loop 2 and u 0.5 give
    // 5 + 20 = 25.
    if (t.loopType == LoopType::Incremental) v = v + (t.to - t.from) * static_cast<float>(loop);
    if (t.property == TweenProperty::Float) {
        *t.value = v.x;
    } else {
        writeProperty(t.property, *t.target, v);
    }
    return finished;
}

void TweenSystem::complete(std::uint32_t rowIndex, double endTime) {
    Row& r = rows_[rowIndex];
    std::uint32_t next = r.next;
    // Cutting the link makes freeRows release this row alone. What is needed later is copied out
    // first, because the follow-up may start chains that reuse the row.
    r.next = UINT32_MAX;
    Then then = std::move(r.then);
    std::weak_ptr<Script> owner = r.owner;
    bool hasOwner = r.hasOwner;
    freeRows(rowIndex);
    // The script that wrote the chain is gone: its actions must not run.
    if (hasOwner && owner.expired()) {
        freeRows(next);
        return;
    }
    // While this lives, chains and floats started by the follow-up count from endTime, not from
    // the later frame time.
    Time::ScaledCause cause(time_, endTime);
    if (then) then();
    if (next == UINT32_MAX) return;
    // Checked again because the follow-up itself may have destroyed the script.
    if (hasOwner && owner.expired()) freeRows(next);
    else startRow(next, endTime);
}

void TweenSystem::update() {
    double now = time_.scaledTime();
    bool floatsDied = false;
    for (FloatTween& t : floats_) {
        if (t.hasOwner && t.owner.expired()) {
            t.dead = floatsDied = true;
            continue;
        }
        double elapsed = now - t.start;
        // Writes the target itself on the last step, so no rounding from the ease remains.
        if (t.seconds <= 0 || elapsed + kTimeEpsilon >= t.seconds) {
            *t.value = t.to;
            t.dead = floatsDied = true;
            continue;
        }
        float u = elapsed > 0 ? static_cast<float>(elapsed / t.seconds) : 0.0f;
        *t.value = t.from + (t.to - t.from) * evaluateEase(t.ease, u);
    }
    if (floatsDied)
        floats_.erase(std::remove_if(floats_.begin(), floats_.end(), [](const FloatTween& t) { return t.dead; }),
                      floats_.end());
    // Completions may start new tweens; they are appended and advanced in this same pass, from
    // their exact start, so a chain's rows add up to the sum of their durations.
    bool anyDied = false;
    // Goes by index and reads the size anew each time, because a follow-up may append to tweens_
    // and move its elements.
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        if (tweens_[i].dead) continue;
        if (!step(tweens_[i], now)) continue;
        // Marked before complete() runs, so a follow-up that asks tweensOn() or endingTweens()
        // does not count this tween.
        tweens_[i].dead = true;
        anyDied = true;
        std::uint32_t row = tweens_[i].row;
        bool targetGone = tweens_[i].target && tweens_[i].alive.expired();
        // The planned end, not the frame time: a 0.5 s step with 3 loops started at 1.0 ends at
        // 2.5, even if the frame is at 2.51.
        double end = tweens_[i].start + static_cast<double>(tweens_[i].seconds) * std::max(tweens_[i].loops, 1);
        if (row != UINT32_MAX) {
            // With the target gone the chain is dropped without its follow-up. A lost owner goes
            // through complete(), which makes the same choice.
            if (targetGone) freeRows(row);
            else complete(row, end);
        }
    }
    if (anyDied)
        tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.dead; }),
                      tweens_.end());
}

// Counts live tweens only; rows still waiting in a chain are not included.
std::size_t TweenSystem::tweensOn(const GameObject* obj) const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [obj](const Tween& t) { return !t.dead && t.target == obj; }));
}

// Leaves out tweens that loop without end, so a caller waiting for this to reach 0 is not held up
// by them.
std::size_t TweenSystem::endingTweens() const {
    return floats_.size() + static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) {
               return !t.dead && t.loops >= 0;
           }));
}

// Drops everything without running follow-ups. Row indices held elsewhere are void after this, so
// no chain with unstarted rows may outlive the call.
void TweenSystem::clear() {
    tweens_.clear();
    floats_.clear();
    rows_.clear();
    freeRows_.clear();
}

}  // namespace platform
