// The browser build's contact begin (platform/physics/sensor_world.h) held against the desktop's Box2D
// world: the same boxes, moved the same way, must begin the same contacts in the same frames, with
// the same object first.
#include "platform/physics/sensor_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/core/script.h"
#include "support/fixture.h"

using namespace platform;
using testing_support::EngineFixture;

namespace {

struct Recorder : Script {
    std::vector<std::string>* out = nullptr;
    void onContactBegin(GameObject& other) override { out->push_back(gameObject().name() + ">" + other.name()); }
};

class SensorWorldVsBox2d : public EngineFixture {
protected:
    GameObject& box(const std::string& name, Vec3 pos, Vec2 size, BodyType type) {
        GameObject& o = make(name, pos);
        o.addBoxCollider().size = size;
        o.addBody(type);
        o.addScript<Recorder>()->out = &box2d;
        objects.push_back(&o);
        return o;
    }
    /// One frame in both worlds; returns the begins of each, "self>other" in call order.
    void frame() {
        box2d.clear();
        step();
        mine.clear();
        std::vector<GameObject*> active;
        for (GameObject* o : objects)
            if (o->activeInHierarchy()) active.push_back(o);
        for (auto [a, b] : world.step(colliders.update(active))) {
            mine.push_back(colliders.owner(a)->name() + ">" + colliders.owner(b)->name());
            mine.push_back(colliders.owner(b)->name() + ">" + colliders.owner(a)->name());
        }
    }
    void deactivate(GameObject& o) {
        o.setActive(false);  // Box2D's body goes now
        colliders.release(o);
    }
    std::vector<GameObject*> objects;
    std::vector<std::string> box2d, mine;
    sensor::SensorColliders colliders;
    sensor::SensorWorld world;
};

TEST_F(SensorWorldVsBox2d, TouchingStartsWithinTheSkinOfBothBoxes) {
    struct Case {
        const char* what;
        Vec3 pos;
        float rotation;
        bool touches;
    };
    // A dynamic unit box against a static unit box at the origin.
    const Case cases[] = {
        {"overlapping", {0.5f, 0.2f, 0}, 0, true},
        {"edges 0.015 apart", {1.015f, 0, 0}, 0, true},
        {"edges 0.03 apart", {1.03f, 0, 0}, 0, false},
        {"corner 0.01 from an edge", {0.5f + 0.70711f + 0.01f, 0, 0}, 45, true},
        {"corner 0.05 from an edge", {0.5f + 0.70711f + 0.05f, 0, 0}, 45, false},
        {"far away", {5, 5, 0}, 30, false},
    };
    GameObject& fixed = box("Fixed", {}, {1, 1}, BodyType::Static);
    GameObject& moving = box("Moving", {9, 9, 0}, {1, 1}, BodyType::Dynamic);
    (void)fixed;
    frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        moving.setLocalPosition({9, 9, 0});
        frame();
        moving.setLocalPosition(c.pos);
        moving.setLocalEulerAngles({0, 0, c.rotation});
        frame();
        EXPECT_EQ(mine, box2d);
        EXPECT_EQ(!box2d.empty(), c.touches);
    }
}

TEST_F(SensorWorldVsBox2d, RandomBoxesBeginTheSameContactsInTheSameFrames) {
    std::mt19937 rng(20240611);
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    const BodyType types[] = {BodyType::Static, BodyType::Kinematic, BodyType::Dynamic};
    for (int i = 0; i < 14; ++i)
        box("B" + std::to_string(i), {uni(-3, 3), uni(-2, 2), 0}, {uni(0.2f, 1.5f), uni(0.2f, 1.5f)}, types[i % 3]);
    int begins = 0, frames = 0, ordered = 0;
    for (int f = 0; f < 900; ++f) {
        for (GameObject* o : objects) {
            int roll = static_cast<int>(uni(0, 1000));
            if (roll < 4) {
                if (o->activeSelf()) deactivate(*o);
                else o->setActive(true);  // its body comes back at the next step, as a new proxy
            } else if (roll < 10) {
                o->setLocalScale({uni(-1.5f, 1.5f), uni(0.5f, 1.5f), 1});  // the fixture is rebuilt
            } else if (roll < 14) {
                o->body()->type = types[static_cast<int>(uni(0, 2.999f))];
            } else if (roll < 30) {
                o->setLocalPosition({uni(-3, 3), uni(-2, 2), 0});
            }
            Vec3 p = o->localPosition();
            o->setLocalPosition({std::clamp(p.x + uni(-0.12f, 0.12f), -4.0f, 4.0f),
                                 std::clamp(p.y + uni(-0.12f, 0.12f), -3.0f, 3.0f), 0});
            o->setLocalEulerAngles({0, 0, o->localEulerAngles().z + uni(-6, 6)});
        }
        frame();
        SCOPED_TRACE(f);
        // Begins of one frame may come in another order when several start together (the order
        // of Box2D's tree); each contact and which side comes first must match.
        auto firstSides = [](const std::vector<std::string>& calls) {
            std::vector<std::string> out;  // "A>B" of each contact: A's scripts are called first
            for (std::size_t i = 0; i < calls.size(); i += 2) out.push_back(calls[i]);
            std::sort(out.begin(), out.end());
            return out;
        };
        if (box2d.size() == 2) {
            EXPECT_EQ(mine, box2d);
        }
        ASSERT_EQ(firstSides(mine), firstSides(box2d));
        begins += static_cast<int>(box2d.size() / 2);
        frames += !box2d.empty();
        ordered += !box2d.empty() && box2d == mine;
    }
    // The walk must really exercise the contacts.
    EXPECT_GT(begins, 100);
    RecordProperty("frames_with_begins", frames);
    RecordProperty("frames_in_the_same_order", ordered);
}

}  // namespace
