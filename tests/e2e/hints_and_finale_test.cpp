// What a child sees along the shipped play-through: no hint is drawn once its tool has been used,
// in every stage of every style; a finished slime gets its finale (confetti under the buttons and
// a cheer) at the end of its first whole stretch, and the back button comes with it, not before;
// the main menu's cupboard then shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "app/play_script.h"
#include "app/session.h"
#include "game/shell/button_handler.h"
#include "platform/core/draw_list.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "support/trace_reader.h"

namespace {

using testing_support::quietOptions;

/// The hint objects drawn this frame: those whose picture shows a gesture, and the pointing hands
/// of the spoon, of the rainbow tools and of the rainbow button groups.
std::vector<std::string> drawnHints(platform::Engine& e) {
    platform::DrawList list;
    list.build(e);
    std::set<std::string> seen;
    for (const platform::DrawItem& it : list.items()) {
        platform::GameObject* o = it.object;
        if (o && (o->gesture() || o->name() == "SpoonIndicationHand" || o->name() == "HandForAim" ||
                  o->name().starts_with("handbtn")))
            seen.insert(o->path());
    }
    return {seen.begin(), seen.end()};
}

/// A command that uses a tool: a drag onto an object (not to a point) or a tap.
bool usesATool(const app::PlayCommand& c) {
    if (c.verb == app::Verb::Tap) return true;
    return c.verb == app::Verb::Drag && c.target2.find(',') == std::string::npos;
}

TEST(HintsAlongThePlay, NoHintIsDrawnOnceItsToolIsUsedInAnyStage) {
    app::Session s(quietOptions());
    s.start();
    app::PlayScriptPlayer player(s);
    int checked = 0;
    std::set<std::string> hintsSeen;
    player.afterCommand = [&](const app::PlayCommand& c) {
        std::vector<std::string> drawn = drawnHints(s.engine());
        hintsSeen.insert(drawn.begin(), drawn.end());
        if (!usesATool(c)) return;
        ++checked;
        // A rainbow tool button calls its tool up: the hint at that tool is the next step's. So are
        // the hints of the kneading stage that a tool stage's Next opens.
        bool callsATool = c.target.rfind("op:RainBowButtonMethod", 0) == 0;
        bool opensKneading = c.target == "NextBtn" || c.target == "op:OPenHandSceneOFRainBow";
        for (const std::string& h : drawn) {
            bool nextStep = (callsATool && h.ends_with("/HandForAim")) ||
                            (opensKneading && (h.ends_with("Hand/Hand4") || h.ends_with("RainBOwHandScene/Hand1")));
            if (!nextStep) ADD_FAILURE() << c.file << ":" << c.line << ": " << h << " still drawn";
        }
    };
    player.run(app::loadPlayScript(std::string(SLIME_PLAYS_DIR) + "/all.play"));
    EXPECT_GT(checked, 60);
    // The hints were there while their tools waited: the check above is not vacuous.
    for (const char* h :
         {"FirstMakingScene/HandIndication", "RainBowScene/PinkToolScene/PinkSlimetool/PinkSlimeHandIndication",
          "RainBowScene/BlueToolScene/BlueSlimetool/PinkSlimeHandIndication"})
        EXPECT_TRUE(hintsSeen.count(h)) << h << " never drawn";
    EXPECT_TRUE(std::any_of(hintsSeen.begin(), hintsSeen.end(), [](const std::string& h) {
        return h.ends_with("/handbtn3");
    })) << "the rainbow group hand never drawn";
}

TEST(FinaleAlongThePlay, AStretchedSlimeGetsConfettiAndACheerAndTheCupboardShowsIt) {
    app::Session s(quietOptions());
    s.start();
    app::PlayScriptPlayer player(s);
    platform::Engine& e = s.engine();
    bool looked = false;
    player.afterCommand = [&](const app::PlayCommand&) {
        if (looked || e.touchAnswers().confettiSince() < 0) return;
        looked = true;
        // Confetti falls over the slime and under every button: the back button stays in front.
        platform::DrawList list;
        list.build(e);
        int lastConfetti = -1, backButton = -1;
        for (std::size_t i = 0; i < list.items().size(); ++i) {
            const platform::DrawItem& it = list.items()[i];
            if (it.kind == platform::DrawItem::Kind::Solid && !it.object) lastConfetti = static_cast<int>(i);
            if (it.object && it.object->name() == "SelectionBtn") backButton = static_cast<int>(i);
        }
        EXPECT_GE(lastConfetti, 0) << "no confetti drawn";
        EXPECT_GT(backButton, lastConfetti) << "the back button is covered";
    };
    player.run(app::loadPlayScript(std::string(SLIME_PLAYS_DIR) + "/pink.play"));
    EXPECT_TRUE(looked);

    const auto& lines = e.trace().lines();
    const std::string stage = "RainBowScene/PinkToolScene/PinkSlimeStrectch";
    double finale = testing_support::firstEvent(lines, "finale 1", 0, 0.0006);
    ASSERT_GT(finale, 0) << "no finale";
    EXPECT_EQ(testing_support::eventTimes(lines, "finale 1").size(), 1u);
    // The cheer: one of the cheer clips and the hit with it, in the frame of the finale.
    std::vector<std::string> sounds;
    for (const std::string& l : lines)
        if (auto at = l.find(" sound "); at != std::string::npos && std::abs(std::stod(l) - finale) < 0.0006)
            sounds.push_back(l.substr(at + 7));
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].rfind("RainBowScene/SoundManager/effectSource cheer", 0), 0u) << sounds[0];
    EXPECT_EQ(sounds[1], "RainBowScene/SoundManager/effectSource sparkle");  // hitPSEffect
    // The back button came with the finale, in its frame, and not before.
    double back = testing_support::firstEvent(lines, "active " + stage + "/Canvas/SelectionBtn 1", 0, 0.0006);
    ASSERT_GT(back, 0);
    EXPECT_NEAR(back, finale, 0.0006);
    // The first whole stretch (the left hand out to its stretch point and back in) is the finale's
    // moment: the second stretch picture, not a later one.
    EXPECT_NEAR(testing_support::firstEvent(lines, "sprite " + stage + "/madePickSlime pink_stretch1", 0, 0.0006),
                finale, 0.0006);
    EXPECT_LT(testing_support::firstEvent(lines, "sprite " + stage + "/madePickSlime pink_stretch0", 0, 0.0006),
              finale);
    EXPECT_GT(testing_support::firstEvent(lines, "sprite " + stage + "/madePickSlime pink_stretch2", 0, 0.0006),
              finale);

    // Later, in the main menu, the cupboard shows the pink slime as it was decorated, in place
    // of the stock jars.
    EXPECT_NEAR(testing_support::firstEvent(lines, "kept 1 bowl 1 layers 9 of 1", 0, 0.0006), finale, 0.0006);
    e.loadSceneNow("MainMenu");
    s.run(0.2);
    platform::Scene* menu = e.activeScene();
    ASSERT_EQ(menu->name(), "MainMenu");
    for (const char* stock : {"CupRainbow", "CupPink", "CupBlue"})
        EXPECT_FALSE(menu->findPath(std::string("Canvas/Cupboard/") + stock)->activeSelf()) << stock;
    platform::GameObject* kept = menu->findPath("Canvas/Cupboard/Kept0");
    ASSERT_TRUE(kept && kept->activeInHierarchy());
    ASSERT_TRUE(kept->spritePicture());
    std::set<std::string> sprites;
    for (const auto& layer : kept->spritePicture()->layers) sprites.insert(layer.sprite->name);
    for (const char* mark : {"pink_slime", "pink_nailPaintMark", "pink_mascaraMark", "pink_lipGlossMark", "pink_cream"})
        EXPECT_TRUE(sprites.count(mark)) << mark << " is not in the kept picture";
    EXPECT_FALSE(menu->findPath("Canvas/Cupboard/PreviousButton")->activeSelf());
    EXPECT_FALSE(menu->findPath("Canvas/Cupboard/NextButton")->activeSelf()) << "one slime kept: nothing to browse";
    EXPECT_EQ(*ButtonHandler::clothCount, 0);
    EXPECT_GT(testing_support::firstEvent(lines, "cupboard 1 kept", 0, 0.0006), 0);
}

}  // namespace
