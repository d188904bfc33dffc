#pragma once
// The making scene in a headless session at 60 frames a second, with helpers to drive it by play
// script lines and to read event times back from the trace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/play_script.h"
#include "app/session.h"
#include "platform/engine.h"
#include "platform/script.h"

namespace making_test {

constexpr double kFrame = 1.0 / 60;
/// Trace times have three decimals; two events in the same frame may differ by this much.
constexpr double kSameFrame = 0.0015;

inline app::SessionOptions quietOptions() {
    app::SessionOptions o;
    o.echoLogs = false;
    return o;
}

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
        std::vector<double> out;
        for (const std::string& line : engine().trace().lines()) {
            auto sp = line.find(' ');
            if (sp != std::string::npos && line.compare(sp + 1, std::string::npos, event) == 0)
                out.push_back(std::strtod(line.c_str(), nullptr));
        }
        return out;
    }
    /// Time of the first such line at or after `from` (trace times are rounded to the
    /// millisecond); -1 when there is none.
    double first(const std::string& event, double from = 0) {
        for (double t : times(event))
            if (t >= from - 0.0006) return t;
        return -1;
    }
    /// The trace events of one kind ("log", "sound", ...), without their times, in order.
    std::vector<std::string> eventsOf(const std::string& kind) {
        std::vector<std::string> out;
        for (const std::string& line : engine().trace().lines()) {
            auto sp = line.find(' ');
            if (sp != std::string::npos && line.compare(sp + 1, kind.size() + 1, kind + " ") == 0)
                out.push_back(line.substr(sp + 1));
        }
        return out;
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
