#pragma once
// Tweens: one animated property of one object, in scaled time. Chains run rows one after the
// other, each row's "then" action running when its tween completes; write one row per statement:
//
//   chain()
//       .rotate(WaterGlass, {0, 0, 120}, 1.0f, Ease::Linear)
//       .localMove(WaterGlass, {0.89f, 2.1f, 0}, 1.5f, Ease::Linear, [this] { ... });
//
// A chain starts when the statement that builds it ends. Tweens keep running on inactive targets,
// die silently with their target (or the script that started them), and a new tween on a property
// does not stop an older one: both apply, in start order.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/inline_function.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/time.h"

namespace platform {

class GameObject;
class Script;

enum class Ease { Linear, OutQuad, InQuad, InOutQuad, OutSine, InOutSine, OutBack };
enum class LoopType { Restart, Yoyo, Incremental };
enum class TweenProperty : std::uint8_t { Move, LocalMove, Rotate, Scale, Fade, Fill, Float };

/// The default ease of every tween that names none.
constexpr Ease kDefaultEase = Ease::OutQuad;
float evaluateEase(Ease e, float t);

using Then = InlineFunction<void(), 48>;

/// A tween's target: a scene object (raw pointer or Ref), checked for life before every use.
struct TweenTarget {
    TweenTarget(GameObject* o);
    TweenTarget(const Ref<GameObject>& r) : alive(r.weak()), raw(r.get()) {}
    std::weak_ptr<GameObject> alive;
    GameObject* raw = nullptr;
};

class TweenSystem;

/// Builder for an animation chain; starts its first row when it goes out of scope.
class Chain {
public:
    Chain(TweenSystem& system, std::weak_ptr<Script> owner);
    Chain(Chain&&) noexcept;
    Chain(const Chain&) = delete;
    ~Chain();

    Chain& move(TweenTarget t, Vec3 to, float seconds, Ease ease = kDefaultEase, Then then = {});
    Chain& localMove(TweenTarget t, Vec3 to, float seconds, Ease ease = kDefaultEase, Then then = {});
    Chain& rotate(TweenTarget t, Vec3 euler, float seconds, Ease ease = kDefaultEase, Then then = {});
    Chain& scale(TweenTarget t, float to, float seconds, Ease ease = kDefaultEase, Then then = {});
    Chain& scale(TweenTarget t, Vec3 to, float seconds, Ease ease = kDefaultEase, Then then = {});
    Chain& fade(TweenTarget t, float alpha, float seconds, Ease ease = kDefaultEase, Then then = {});
    Chain& fill(TweenTarget t, float amount, float seconds, Ease ease = kDefaultEase, Then then = {});
    /// Sets the loops of the row just added (-1: for ever).
    Chain& loops(int count, LoopType type = LoopType::Restart);
    /// Starts now instead of at the end of the statement.
    void start();

private:
    Chain& row(TweenProperty p, TweenTarget t, Vec3 to, float seconds, Ease ease, Then then);
    TweenSystem* system_;
    std::weak_ptr<Script> owner_;
    std::uint32_t first_ = UINT32_MAX, last_ = UINT32_MAX;
};

class TweenSystem {
public:
    explicit TweenSystem(Time& time) : time_(time) {}
    TweenSystem(const TweenSystem&) = delete;

    Chain chain(std::weak_ptr<Script> owner = {}) { return Chain(*this, std::move(owner)); }
    /// A bare float tween (benchmarks, UI helpers); `owner` ends it when it dies.
    void tweenFloat(float* value, float to, float seconds, Ease ease = kDefaultEase, std::weak_ptr<void> owner = {});
    /// Phase 7 of the frame: advances every live tween and runs completions.
    void update();
    std::size_t liveTweens() const { return tweens_.size() + floats_.size(); }
    /// Live tweens that will end (not looping for ever).
    std::size_t endingTweens() const;
    /// Tweens whose target is `obj` (tests, probes).
    std::size_t tweensOn(const GameObject* obj) const;
    void clear();
    void reserve(std::size_t n) {
        tweens_.reserve(n);
        floats_.reserve(n);
    }

private:
    friend class Chain;
    struct Row {
        TweenProperty property;
        Ease ease;
        LoopType loopType = LoopType::Restart;
        int loops = 1;
        std::weak_ptr<GameObject> alive;
        GameObject* target;
        std::weak_ptr<Script> owner;
        Vec3 to;
        float seconds;
        Then then;
        std::uint32_t next = UINT32_MAX;
        bool inUse = false;
        bool hasOwner = false;
    };
    struct Tween {
        TweenProperty property;
        Ease ease;
        LoopType loopType;
        bool hasOwner;
        bool dead = false;
        int loops;
        GameObject* target;
        float* value;
        std::weak_ptr<GameObject> alive;
        std::weak_ptr<void> owner;
        Vec3 from, to;
        double start;
        float seconds;
        std::uint32_t row;  // chain row to complete, or UINT32_MAX
    };
    /// Bare float tweens are kept apart and small: they are the many-at-once case.
    struct FloatTween {
        float* value;
        float from, to;
        double start;
        float seconds;
        Ease ease;
        bool hasOwner;
        bool dead = false;
        std::weak_ptr<void> owner;
    };
    std::uint32_t newRow();
    void freeRows(std::uint32_t first);
    void startRow(std::uint32_t row, double at);
    bool step(Tween& t, double now);  // true when finished
    void complete(std::uint32_t row, double endTime);

    Time& time_;
    std::vector<Tween> tweens_;
    std::vector<FloatTween> floats_;
    std::vector<Row> rows_;
    std::vector<std::uint32_t> freeRows_;
    std::vector<std::uint32_t> finished_;
};

}  // namespace platform
