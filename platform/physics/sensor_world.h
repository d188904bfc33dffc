#pragma once
// Contact begin for sensor boxes, as the desktop's Box2D world reports it, for builds that have
// no Box2D (the browser). Every collider in this game is a sensor box, so the whole job is: which
// pairs of boxes touch now that did not touch in the step before. Box2D's rules kept here:
// - a pair counts only when at least one side is a dynamic body;
// - polygons carry a skin of b2_polygonRadius (0.01) each, so boxes touch from 0.02 apart;
// - a fixture made anew (rescaled collider, changed body type) starts with no contacts, so a
//   pair that still overlaps begins again;
// - of the two sides the one with the lower proxy id comes first. Box2D hands out proxy ids from
//   a free list: a destroyed fixture's id is the next one given out, and a rebuilt fixture keeps
//   its id (see ProxyIds).
// Header-only so the native tests can hold it against Box2D itself.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace platform::sensor {

enum class SensorBody : std::uint8_t { Static, Kinematic, Dynamic };

struct SensorShape {
    std::uint64_t key = 0;    ///< new for every fixture made (and on a change of body type)
    std::uint32_t proxy = 0;  ///< its broad-phase proxy id (ProxyIds)
    SensorBody body = SensorBody::Static;
    Vec2 position;          ///< body origin, world
    float angle = 0;        ///< body rotation, radians
    Vec2 centre;            ///< box centre in the body frame
    Vec2 half{0.5f, 0.5f};  ///< half extents
};

/// The four corners of a shape in the world, counter-clockwise.
inline void sensorCorners(const SensorShape& s, Vec2 out[4]) {
    const float c = std::cos(s.angle), n = std::sin(s.angle);
    const Vec2 local[4] = {{s.centre.x - s.half.x, s.centre.y - s.half.y},
                           {s.centre.x + s.half.x, s.centre.y - s.half.y},
                           {s.centre.x + s.half.x, s.centre.y + s.half.y},
                           {s.centre.x - s.half.x, s.centre.y + s.half.y}};
    for (int i = 0; i < 4; ++i)
        out[i] = {s.position.x + c * local[i].x - n * local[i].y, s.position.y + n * local[i].x + c * local[i].y};
}

/// Distance between two convex quadrilaterals; 0 when they overlap.
inline double quadDistance(const Vec2 a[4], const Vec2 b[4]) {
    auto separated = [](const Vec2 p[4], const Vec2 q[4]) {
        for (int i = 0; i < 4; ++i) {
            Vec2 e = p[(i + 1) % 4] - p[i];
            double nx = e.y, ny = -e.x;  // outward for counter-clockwise corners
            double ref = nx * p[i].x + ny * p[i].y;
            bool allOut = true;
            for (int k = 0; k < 4 && allOut; ++k) allOut = nx * q[k].x + ny * q[k].y > ref;
            if (allOut) return true;
        }
        return false;
    };
    if (!separated(a, b) && !separated(b, a)) return 0;
    auto pointSegment = [](Vec2 p, Vec2 s0, Vec2 s1) {
        double dx = s1.x - s0.x, dy = s1.y - s0.y, len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((p.x - s0.x) * dx + (p.y - s0.y) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        double ex = s0.x + t * dx - p.x, ey = s0.y + t * dy - p.y;
        return std::sqrt(ex * ex + ey * ey);
    };
    double best = 1e300;
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) {
            best = std::min(best, pointSegment(a[i], b[k], b[(k + 1) % 4]));
            best = std::min(best, pointSegment(b[i], a[k], a[(k + 1) % 4]));
        }
    return best;
}

/// Box2D's proxy ids, by order only: a freed id is handed out again before any new one, last
/// freed first. (The tree's inner nodes share the free list, but a removal frees one inner node
/// and an insertion takes one back, so they never change which leaf id comes next.)
class ProxyIds {
public:
    std::uint32_t take() {
        if (free_.empty()) return next_++;
        std::uint32_t id = free_.back();
        free_.pop_back();
        return id;
    }
    void give(std::uint32_t id) { free_.push_back(id); }

private:
    std::vector<std::uint32_t> free_;
    std::uint32_t next_ = 0;
};

class SensorWorld {
public:
    /// Box2D's polygon skin on each side, and the tolerance of its overlap test.
    static constexpr double kTouchDistance = 2 * 0.01 + 10 * FLT_EPSILON;

    /// One step with the shapes that exist now, in proxy order. Returns the pairs that began
    /// touching as (key of the lower proxy, key of the higher), newest contact first as Box2D's
    /// contact list gives them.
    const std::vector<std::pair<std::uint64_t, std::uint64_t>>& step(const std::vector<SensorShape>& shapes) {
        begins_.clear();
        corners_.resize(shapes.size() * 4);
        boxes_.resize(shapes.size());
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            sensorCorners(shapes[i], &corners_[i * 4]);
            Rect r{corners_[i * 4], corners_[i * 4]};
            for (int k = 1; k < 4; ++k) {
                Vec2 p = corners_[i * 4 + static_cast<std::size_t>(k)];
                r.min = {std::min(r.min.x, p.x), std::min(r.min.y, p.y)};
                r.max = {std::max(r.max.x, p.x), std::max(r.max.y, p.y)};
            }
            boxes_[i] = r;
        }
        std::set<std::pair<std::uint64_t, std::uint64_t>> now;
        const float reach = static_cast<float>(kTouchDistance);
        for (std::size_t i = 0; i < shapes.size(); ++i)
            for (std::size_t j = i + 1; j < shapes.size(); ++j) {
                const SensorShape &a = shapes[i], &b = shapes[j];
                if (a.body != SensorBody::Dynamic && b.body != SensorBody::Dynamic) continue;
                if (a.key == b.key) continue;
                const Rect &ra = boxes_[i], &rb = boxes_[j];
                if (ra.min.x - reach > rb.max.x || rb.min.x - reach > ra.max.x || ra.min.y - reach > rb.max.y ||
                    rb.min.y - reach > ra.max.y)
                    continue;
                if (quadDistance(&corners_[i * 4], &corners_[j * 4]) >= kTouchDistance) continue;
                auto pair = std::minmax(a.key, b.key);
                now.insert(pair);
                if (!touching_.count(pair))
                    begins_.push_back(a.proxy < b.proxy ? std::pair(a.key, b.key) : std::pair(b.key, a.key));
            }
        touching_ = std::move(now);
        std::reverse(begins_.begin(), begins_.end());
        return begins_;
    }

    /// Forgets every contact (the world is cleared).
    void clear() { touching_.clear(); }
    std::size_t touchingCount() const { return touching_.size(); }

private:
    std::set<std::pair<std::uint64_t, std::uint64_t>> touching_;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> begins_;
    std::vector<Vec2> corners_;
    std::vector<Rect> boxes_;
};

/// The engine's colliders as sensor shapes, with the fixture bookkeeping of the desktop's
/// Physics: one fixture per collider, made when first stepped, rebuilt when the object's scale
/// changes, stripped of contacts when its body type changes, dropped on release.
class SensorColliders {
public:
    /// The shapes of this step's active colliders, in proxy order.
    const std::vector<SensorShape>& update(const std::vector<GameObject*>& objects) {
        shapes_.clear();
        for (GameObject* o : objects) {
            BoxCollider* col = o->boxCollider();
            if (!col || !o->activeInHierarchy()) continue;
            Vec3 scale = o->lossyScale();
            Vec2 want{std::fabs(scale.x), std::fabs(scale.y)};
            SensorBody body = bodyOf(*o);
            auto [it, fresh] = fixtures_.try_emplace(o);
            Fixture& f = it->second;
            if (fresh) f.proxy = proxies_.take();
            if (fresh || f.scale != want || f.body != body) {
                if (!fresh) owners_.erase(f.key);
                f.key = nextKey_++;
                f.body = body;
                f.scale = want;
                owners_[f.key] = o;
            }
            SensorShape s;
            s.key = f.key;
            s.proxy = f.proxy;
            s.body = body;
            Vec3 p = o->position();
            s.position = {p.x, p.y};
            s.angle = degToRad(o->eulerAngles().z);
            s.centre = {col->offset.x * scale.x, col->offset.y * scale.y};
            s.half = {std::max(0.001f, col->size.x * want.x * 0.5f), std::max(0.001f, col->size.y * want.y * 0.5f)};
            shapes_.push_back(s);
        }
        std::sort(shapes_.begin(), shapes_.end(),
                  [](const SensorShape& a, const SensorShape& b) { return a.proxy < b.proxy; });
        return shapes_;
    }
    void release(GameObject& o) {
        auto it = fixtures_.find(&o);
        if (it == fixtures_.end()) return;
        owners_.erase(it->second.key);
        proxies_.give(it->second.proxy);
        fixtures_.erase(it);
    }
    /// The object of a fixture key, or nullptr once released.
    GameObject* owner(std::uint64_t key) const {
        auto it = owners_.find(key);
        return it == owners_.end() ? nullptr : it->second;
    }
    std::size_t count() const { return fixtures_.size(); }

private:
    struct Fixture {
        std::uint64_t key = 0;
        std::uint32_t proxy = 0;
        SensorBody body = SensorBody::Static;
        Vec2 scale{0, 0};
    };
    static SensorBody bodyOf(GameObject& o) {
        switch (o.body() ? o.body()->type : BodyType::Static) {
            case BodyType::Static: return SensorBody::Static;
            case BodyType::Kinematic: return SensorBody::Kinematic;
            case BodyType::Dynamic: return SensorBody::Dynamic;
        }
        return SensorBody::Static;
    }
    std::unordered_map<GameObject*, Fixture> fixtures_;
    std::unordered_map<std::uint64_t, GameObject*> owners_;
    std::vector<SensorShape> shapes_;
    ProxyIds proxies_;
    std::uint64_t nextKey_ = 1;
};

}  // namespace platform::sensor
