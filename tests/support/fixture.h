#pragma once
// Small engine fixtures built in code: an engine with no scene files, a scene of hand-made
// objects, and a frame stepper at 60 frames a second.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/script.h"

namespace testing_support {

class EngineFixture : public ::testing::Test {
protected:
    EngineFixture() : engine(platform::EngineConfig{}) {
        engine.trace().setEchoLogs(false);
        scene = &engine.setActiveScene(std::make_unique<platform::Scene>("Test"));
    }
    /// A root object of the test scene, active and awake.
    platform::GameObject& make(const std::string& name, platform::Vec3 pos = {}) {
        auto o = scene->createRoot(name);
        o->setLocalPosition(pos);
        return *o;
    }
    /// Frames until `seconds` of time have passed (the first frame is at 0).
    void run(double seconds) {
        long n = std::lround(seconds * 60);
        for (long i = 0; i < n; ++i) engine.frame(1.0 / 60);
    }
    void step() { engine.frame(1.0 / 60); }
    bool traced(const std::string& text) {
        for (auto& l : engine.trace().lines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    platform::Engine engine;
    platform::Scene* scene;
};

}  // namespace testing_support
