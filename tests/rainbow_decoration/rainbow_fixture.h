#pragma once
// The decoration scene with the rainbow bowl picked, in a headless session at 60 frames a second,
// with helpers to drive the rainbow stage by play script lines and to read event times from the
// trace.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/play_script.h"
#include "app/session.h"
#include "game/rainbow_decoration/rainbow_hand_work.h"
#include "game/rainbow_decoration/rainbow_working_script.h"
#include "game/state/game_manager.h"
#include "platform/core/engine.h"
#include "support/trace_reader.h"

namespace rainbow_test {

using testing_support::kFrame;
using testing_support::kSameFrame;
using testing_support::quietOptions;

/// The tapped object of each tool, by button value.
inline const char* const kToolNames[20] = {"Glitter",         "BaseBrown",        "Mascara",
                                           "BBCream",         "FoundationBottle", "CreamMakeUp",
                                           "GreeenMascara",   "RedLipstickLower", "PurpleLipstickLower",
                                           "EllipseType1",    "EllipseType2",     "EllipseType3",
                                           "EllipseType4",    "EllipseType5",     "EllipseType6",
                                           "BlueNailPaint",   "RedNailPaint",     "PinkNailPaint",
                                           "PurpleNailPaint", "YellowNailPaint"};
/// The tool buttons under the stage root, by value.
inline const char* const kButtonPaths[20] = {
    "ToolStage/Canvas/LeftPanel/EyeShadowButton",        "ToolStage/Canvas/LeftPanel/BasePowderButton",
    "ToolStage/Canvas/LeftPanel/MascaraButton",          "ToolStage/Canvas/LeftPanel/BBCreamButton",
    "ToolStage/Canvas/LeftPanel/FoundationButton",       "ToolStage/Canvas/LeftPanel/CreamButton",
    "ToolStage/Canvas/LeftPanel/GreenMascaraButton",     "ToolStage/Canvas/LeftPanel/RedLipstickButton",
    "ToolStage/Canvas/LeftPanel/PurpleLipstickButton",   "ToolStage/Canvas/RightPanel/Ellipse1Button",
    "ToolStage/Canvas/RightPanel/Ellipse2Button",        "ToolStage/Canvas/RightPanel/Ellipse3Button",
    "ToolStage/Canvas/RightPanel/Ellipse4Button",        "ToolStage/Canvas/RightPanel/Ellipse5Button",
    "ToolStage/Canvas/RightPanel/Ellipse6Button",        "ToolStage/Canvas/RightPanel/BlueNailPaintButton",
    "ToolStage/Canvas/RightPanel/RedNailPaintButton",    "ToolStage/Canvas/RightPanel/PinkNailPaintButton",
    "ToolStage/Canvas/RightPanel/PurpleNailPaintButton", "ToolStage/Canvas/RightPanel/YellowNailPaintButton"};
/// Seconds from the tap to the end of each tool's chain.
inline const double kChainSeconds[20] = {0.8, 0.8, 1.5, 3.5, 2.5, 3.5, 1.5, 2.0, 2.0, 0.5,
                                         0.5, 0.5, 0.5, 0.5, 0.5, 2.0, 2.0, 2.0, 2.0, 2.0};

class RainbowScene {
public:
    RainbowScene() : session(quietOptions()) {
        GameManager::Instance()->SelectedLevel = 0;
        session.start("RainBowScene");
    }

    platform::Engine& engine() { return session.engine(); }
    void play(const std::string& script) {
        app::PlayScriptPlayer player(session);
        player.run(app::parsePlayScript(script));
    }
    void run(double seconds) { session.run(seconds); }
    void step() { session.step(); }
    double now() { return engine().time().realTime(); }

    /// An object of the rainbow stage by its path under the stage root ("ToolStage/NextBtn").
    platform::GameObject& object(const std::string& path) {
        platform::GameObject* o = engine().activeScene()->findPath("RainBowToolScene/" + path);
        if (!o) ADD_FAILURE() << "no object at " << path;
        return *o;
    }
    RainbowWorkingScript& tools() { return *object("ToolStage").getScript<RainbowWorkingScript>(); }
    RainBOwHandWorlk& kneading() { return *object("RainBOwHandScene/MIxture").getScript<RainBOwHandWorlk>(); }
    platform::GameObject& button(int value) { return *tools().AllButtonForScene[static_cast<std::size_t>(value)]; }

    /// The trace path of an object of the stage.
    static std::string at(const std::string& path) { return "RainBowScene/RainBowToolScene/" + path; }
    static std::string effect(const std::string& clip) {
        return "sound RainBowScene/SoundManager/effectSource " + clip;
    }

    /// Presses tool button `value` (a tap on it) and lets its tool come in.
    void press(int value) { play("tap op:RainBowButtonMethod(" + std::to_string(value) + ")\nwait 0.6\n"); }
    /// Taps tool `value` on the play area.
    void tapTool(int value) { play(std::string("tap ") + kToolNames[value] + "\n"); }
    /// Presses, taps and waits out the chain of each tool from `from` up to `to` (excluded).
    void useTools(int from, int to) {
        for (int v = from; v < to; ++v) {
            press(v);
            tapTool(v);
            run(kChainSeconds[v] + 0.1);
        }
    }

    /// Times of the trace lines whose text after the time is exactly `event`.
    std::vector<double> times(const std::string& event) {
        return testing_support::eventTimes(engine().trace().lines(), event);
    }
    int count(const std::string& event) { return static_cast<int>(times(event).size()); }
    /// Time of the first such line at or after `from`; -1 when there is none.
    double first(const std::string& event, double from = 0) {
        return testing_support::firstEvent(engine().trace().lines(), event, from);
    }
    /// The trace events of one kind ("log", "sound", ...), without their times, from `from` on.
    std::vector<std::string> eventsOf(const std::string& kind, double from = 0) {
        return testing_support::eventsOfKind(engine().trace().lines(), kind, from);
    }

    /// Texts of the log lines written in the frame at `t`.
    std::vector<std::string> logsAt(double t) {
        std::vector<std::string> out;
        for (const std::string& line : engine().trace().lines()) {
            double lt = std::strtod(line.c_str(), nullptr);
            auto sp = line.find(' ');
            if (std::abs(lt - t) < kSameFrame && line.compare(sp + 1, 4, "log ") == 0)
                out.push_back(line.substr(sp + 5));
        }
        return out;
    }

    app::Session session;
};

}  // namespace rainbow_test
