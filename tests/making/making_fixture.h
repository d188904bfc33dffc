#pragma once
// The making scene in a headless session at 60 frames a second, with helpers to drive it by play
// script lines and to read event times back from the trace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/play_script.h"
#include "app/session.h"
#include "platform/core/engine.h"
#include "platform/core/script.h"
#include "support/trace_reader.h"

namespace making_test {

using testing_support::kFrame;
using testing_support::kSameFrame;
using testing_support::quietOptions;

class MakingScene : public ::testing::Test {
protected:
    MakingScene() : session(quietOptions()), player(session) { session.start("FirstMakingScene"); }

    platform::Engine& engine() { return session.engine(); }

    /// Runs play script lines from the current frame on; the pointer stays where the last line left it.
    void play(const std::string& script) { player.run(app::parsePlayScript(script)); }
    void run(double seconds) { session.run(seconds); }

    platform::GameObject& object(const std::string& path) {
        platform::GameObject* o = engine().activeScene()->findPath(path);
        if (!o) ADD_FAILURE() << "no object at " << path;
        return *o;
    }
    template <class T>
    T& script(const std::string& path) {
        T* s = object(path).getScript<T>();
        if (!s) ADD_FAILURE() << "no such script on " << path;
        return *s;
    }

    /// Times of the trace lines whose text after the time is exactly `event` ("log Here").
    std::vector<double> times(const std::string& event) {
        return testing_support::eventTimes(engine().trace().lines(), event);
    }
    /// Time of the first such line at or after `from` (trace times are rounded to the
    /// millisecond); -1 when there is none.
    double first(const std::string& event, double from = 0) {
        return testing_support::firstEvent(engine().trace().lines(), event, from, 0.0006);
    }
    /// The trace events of one kind ("log", "sound", ...), without their times, in order.
    std::vector<std::string> eventsOf(const std::string& kind) {
        return testing_support::eventsOfKind(engine().trace().lines(), kind);
    }
    double now() { return engine().time().realTime(); }

    /// Waits for the pour tools' hint hand to show, then drags `tool` onto the bowl.
    void pourWhenReady(const std::string& tool) {
        if (!object("HandIndication").activeSelf()) play("until \"" + hintShown() + "\" within 12\n");
        play("drag " + tool + " to Bowl in 0.5\n");
    }
    /// Pours all four tools and waits until the spoon is draggable.
    void makeUpToSpoon() {
        for (const char* tool : {"WaterGlassOBj", "WhiteGlueBowl", "Borex", "vaseline"}) pourWhenReady(tool);
        play("until \"" + spoonHintShown() + "\" within 8\n");
    }

    static std::string hintShown() { return "active FirstMakingScene/HandIndication 1"; }
    static std::string spoonHintShown() { return "active FirstMakingScene/SpoonIndicationHand 1"; }

    app::Session session;
    app::PlayScriptPlayer player;
};

/// The trace path of an object of this scene.
inline std::string at(const std::string& path) { return "FirstMakingScene/" + path; }
/// The trace event of a one-shot on the sound manager's effect source.
inline std::string effect(const std::string& clip) { return "sound " + at("SoundManager/effectSource") + " " + clip; }

}  // namespace making_test
