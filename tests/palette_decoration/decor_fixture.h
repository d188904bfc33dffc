#pragma once
// The decoration scene with the pink or the blue bowl picked, in a headless session at 60 frames
// a second, with helpers to drive it by play script lines and to read event times from the trace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <algorithm>

#include "app/play_script.h"
#include "app/session.h"
#include "game/palette_decoration/pink_slime_general_script.h"
#include "game/palette_decoration/pink_slime_hand_work.h"
#include "game/palette_decoration/pink_slime_tool_drag.h"
#include "game/state/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/script.h"
#include "support/trace_reader.h"

namespace decor_test {

using testing_support::kFrame;
using testing_support::kSameFrame;
using testing_support::quietOptions;

enum class Colour { Pink = 1, Blue = 2 };

/// Names that differ between the two colours' stages.
struct StageNames {
    std::string root, tools, kneading, stretch;
};
inline StageNames namesOf(Colour c) {
    if (c == Colour::Pink) return {"PinkToolScene", "PinkSlimetool", "PinkSlimeHand", "PinkSlimeStrectch"};
    return {"BlueToolScene", "BlueSlimetool", "BlueSlimeHand", "BlueSlimeStrectch"};
}

class DecorScene {
public:
    explicit DecorScene(Colour c = Colour::Pink) : session(quietOptions()), names(namesOf(c)) {
        GameManager::Instance()->SelectedLevel = static_cast<int>(c);
        session.start("RainBowScene");
    }

    platform::Engine& engine() { return session.engine(); }

    /// Runs play script lines from the current frame on.
    void play(const std::string& script) {
        app::PlayScriptPlayer player(session);
        player.run(app::parsePlayScript(script));
    }
    void run(double seconds) { session.run(seconds); }
    void step() { session.step(); }
    /// Frames until the first one at or after `t` (real seconds since the start).
    void runTo(double t) {
        while (now() < t - 1e-7) step();
    }
    double now() { return engine().time().realTime(); }

    /// An object of the open stage by its path under the stage root ("PinkSlimetool/Mascara").
    platform::GameObject& object(const std::string& path) {
        platform::GameObject* o = engine().activeScene()->findPath(names.root + "/" + path);
        if (!o) ADD_FAILURE() << "no object at " << path;
        return *o;
    }
    platform::GameObject& tool(const std::string& name) { return object(names.tools + "/" + name); }
    template <class T>
    T& script(const std::string& path) {
        T* s = object(path).getScript<T>();
        if (!s) ADD_FAILURE() << "no such script on " << path;
        return *s;
    }

    /// The trace path of an object of the open stage.
    std::string at(const std::string& path) const { return "RainBowScene/" + names.root + "/" + path; }
    std::string hintShown() const { return "active " + at(names.tools + "/PinkSlimeHandIndication") + " 1"; }
    static std::string effect(const std::string& clip) {
        return "sound RainBowScene/SoundManager/effectSource " + clip;
    }

    /// Times of the trace lines whose text after the time is exactly `event` ("log Here").
    std::vector<double> times(const std::string& event) {
        return testing_support::eventTimes(engine().trace().lines(), event);
    }
    /// Time of the first such line at or after `from`; -1 when there is none.
    double first(const std::string& event, double from = 0) {
        return testing_support::firstEvent(engine().trace().lines(), event, from);
    }
    /// The trace events of one kind ("log", "sound", ...), without their times, from `from` on.
    std::vector<std::string> eventsOf(const std::string& kind, double from = 0) {
        return testing_support::eventsOfKind(engine().trace().lines(), kind, from);
    }

    /// The tool carries a drag handler that has started (its turn has begun).
    bool armed(const std::string& toolName) {
        auto* h = tool(toolName).getScript<PinkSlimeToolDrag>();
        return h && h->started;
    }
    void waitArmed(const std::string& toolName, double within = 25) {
        double end = now() + within;
        while (!armed(toolName) && now() < end) step();
        if (!armed(toolName)) ADD_FAILURE() << toolName << " was never armed";
    }
    /// Drags `tool` from its centre towards the slime, a little each frame, and lets go in the frame
    /// after it touched; returns the time of the contact (-1 when there was none).
    double dropOnSlime(const std::string& toolName) {
        platform::Engine& e = engine();
        platform::GameObject* slime = app::findTarget(e, "tag:PinkSlimeToolDrag");
        if (!slime) {
            ADD_FAILURE() << "no drop target";
            return -1;
        }
        platform::Vec2 from = *app::resolveTarget(e, toolName);
        platform::Vec2 to = *app::resolveTarget(e, "tag:PinkSlimeToolDrag");
        std::size_t before = times("log Here Coliision").size();
        e.input().setRawTouch(0, from, true);
        step();
        platform::Vec2 p = from;
        for (int i = 1; i <= 90 && times("log Here Coliision").size() == before; ++i) {
            float k = std::min(1.0f, i / 60.0f);
            p = {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k};
            e.input().setRawTouch(0, p, true);
            step();
        }
        e.input().setRawTouch(0, p, false);
        double contact = times("log Here Coliision").size() > before ? lastTime("log Here Coliision") : -1;
        step();
        return contact;
    }
    /// Waits for the tool's turn, then drops it on the slime; returns the contact's time.
    double dropWhenReady(const std::string& toolName, double within = 25) {
        waitArmed(toolName, within);
        return dropOnSlime(toolName);
    }
    double lastTime(const std::string& event) {
        auto t = times(event);
        return t.empty() ? -1 : t.back();
    }
    /// Runs the tool stage through the given number of tools (in order).
    void decorate(int tools) {
        const char* order[] = {"PinkNailPaint",    "Mascara",  "LipStickLower", "LipGloss",
                               "PurpleFoundation", "BaseBack", "Cream"};
        for (int i = 0; i < tools; ++i) dropWhenReady(order[i]);
    }

    /// Opens the kneading stage the way the tool stage's Next button does, without decorating first.
    void openKneading();
    /// Opens the stretch stage the way the kneading stage's stretch button does.
    void openStretch();

    app::Session session;
    StageNames names;
};

inline void DecorScene::openKneading() {
    run(0.1);
    auto* general = object(names.tools).getScript<PinkSlimeGeneralScript>();
    if (names.tools == "PinkSlimetool") general->PinkHandOPenFun();
    else general->BlueHandOPenFun();
    step();
}

inline void DecorScene::openStretch() {
    openKneading();
    object(names.kneading).getScript<PinkSlimeHandWork>()->NexttoStrecth();
    step();
}

}  // namespace decor_test
