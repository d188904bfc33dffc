// The decoration sequence of the pink and blue stages: the seven tools one at a time, each
// chain's rows at their times, the pieces that stay on the slime, the end of the tool stage and
// the Next button, and the settings panel freezing a chain.
#include <gtest/gtest.h>

#include "decor_fixture.h"
#include "game/palette_decoration/pink_slime_general_script.h"
#include "game/palette_decoration/pink_slime_tool_drag.h"

namespace {

using decor_test::Colour;
using decor_test::DecorScene;
using decor_test::kFrame;
using decor_test::kSameFrame;
using platform::GameObject;
using platform::Vec3;

// Trace times fall on frames, so a step due at c + 4 may be logged up to one frame away from it;
// kSameFrame covers the rounding on top.
constexpr double kWithinAFrame = kFrame + kSameFrame;
// Same names in the same order as DecorScene::decorate uses, so decorate(n) plays the first n
// entries here.
const char* const kOrder[] = {"PinkNailPaint",    "Mascara",  "LipStickLower", "LipGloss",
                              "PurpleFoundation", "BaseBack", "Cream"};

// Compares x and y alone, within 0.001; z is ignored, so the 0 given as the third coordinate in
// the callers is not checked.
void expectLocal(GameObject& o, Vec3 want) {
    EXPECT_NEAR(o.localPosition().x, want.x, 1e-3) << o.name();
    EXPECT_NEAR(o.localPosition().y, want.y, 1e-3) << o.name();
}
// The object must have a sprite renderer, because the pointer is used without a check.
float alpha(GameObject& o) { return o.spriteRenderer()->color.a; }

// Drops the seven tools in order for both colours and measures each chain from the contact on the
// slime to the event that ends it. The scene is built anew for each colour, so neither pass
// depends on the state the other left.
TEST(PinkSlimeGeneralScriptTest, EachToolTakesItsTurnAndTheNextArmsAfterItsChain) {
    struct Turn {
        const char* tool;
        double seconds;
    };
    // Seconds from contact to the end of the chain. The two pouring tools take 18.5, so a nail
    // paint that touches at 10.0 must bring the next hint at 28.5.
    const Turn turns[] = {{"PinkNailPaint", 18.5},   {"Mascara", 7.5},  {"LipStickLower", 3.5}, {"LipGloss", 18.5},
                          {"PurpleFoundation", 6.5}, {"BaseBack", 4.0}, {"Cream", 3.5}};
    for (Colour c : {Colour::Pink, Colour::Blue}) {
        SCOPED_TRACE(c == Colour::Pink ? "pink" : "blue");
        DecorScene d(c);
        for (const Turn& t : turns) {
            SCOPED_TRACE(t.tool);
            double contact = d.dropWhenReady(t.tool);
            ASSERT_GT(contact, 0);
            // At most one tool carries a handler at any moment.
            int armed = 0;
            // Each comparison adds 0 or 1. The sum may be 0, since the tool just dropped need not
            // keep its handler while its chain runs.
            for (const char* name : kOrder) armed += d.tool(name).getScript<PinkSlimeToolDrag>() != nullptr;
            EXPECT_LE(armed, 1);
            // A chain ends when the hint for the following tool appears. Cream is the last tool
            // and has no follower, so its chain is timed to the Next button becoming active
            // instead.
            std::string next = std::string(t.tool) == "Cream"
                                   ? "active " + d.at(d.names.tools + "/Canvas/NextBtn") + " 1"
                                   : d.hintShown();
            // The limit of 25 seconds leaves room for the longest chain, 18.5. The hint event
            // reads the same for every tool, which is why the newest occurrence is the one
            // measured below.
            d.play("until \"" + next + "\" within 25\n");
            EXPECT_NEAR(d.lastTime(next) - contact, t.seconds, kWithinAFrame);
        }
        // One contact per tool: a second collision logged during a chain would raise this count.
        EXPECT_EQ(d.times("log Here Coliision").size(), 7u);
        for (const char* name : kOrder) EXPECT_EQ(d.tool(name).getScript<PinkSlimeToolDrag>(), nullptr) << name;
    }
}

// One pouring tool for PourChain. Both run the same timeline and differ in the objects, the sprite
// and the resting position named here.
struct PourCase {
    const char* name;
    // How many tools of kOrder must be used first so that this tool's turn comes; 3 for LipGloss,
    // as nail paint, mascara and lipstick precede it.
    int toolsBefore;
    const char* tool;
    const char* mark;   // under the tool stage
    const char* drops;  // under the tool stage
    const char* openSprite;
    // Local position the tool has reached by 3.5 seconds after contact, before it tips and pours
    // at 4.
    Vec3 onSlime;
};

// GoogleTest finds this overload through the parameter's namespace and prints the case name in
// failure messages instead of the raw bytes of the struct.
void PrintTo(const PourCase& c, std::ostream* os) { *os << c.name; }

class PourChain : public ::testing::TestWithParam<PourCase> {};

// Follows one pour from contact c: the open sprite by c + 1, tipped and pouring at c + 4, the mark
// at 0.4, 0.7 and 1 by c + 8, 11 and 14, the drops stopped at c + 17 and the next hint at c +
// 18.5. The checks must stay in rising time order, since runTo only steps forward.
TEST_P(PourChain, FadesTheMarkInThreeStagesAndStopsTheDropsThreeSecondsLater) {
    const PourCase& p = GetParam();
    DecorScene d;
    d.decorate(p.toolsBefore);
    const std::string T = d.names.tools + "/";
    GameObject& tool = d.tool(p.tool);
    GameObject& mark = d.object(T + p.mark);
    // The mark has to start invisible, otherwise the later alpha values would not show that this
    // pour made it appear.
    EXPECT_EQ(alpha(mark), 0);
    double c = d.dropWhenReady(p.tool);
    d.runTo(c + 0.5);
    EXPECT_NEAR(alpha(tool), 0.5, 1e-3);
    d.runTo(c + 1);
    EXPECT_EQ(tool.spriteRenderer()->sprite->name, p.openSprite);
    d.runTo(c + 2);
    EXPECT_NEAR(alpha(tool), 1, 1e-6);
    d.runTo(c + 3.5);
    expectLocal(tool, p.onSlime);
    d.runTo(c + 4);
    EXPECT_NEAR(tool.eulerAngles().z, 103, 1e-3);
    const std::string dropsAt = d.at(T + p.drops);
    EXPECT_NEAR(d.first("particles " + dropsAt + " play", c), c + 4, kWithinAFrame);
    // The search starts at the contact because in the LipGloss case the nail paint has already
    // played the same "pour" sound.
    EXPECT_NEAR(d.first(DecorScene::effect("pour"), c), c + 4, kWithinAFrame);
    d.runTo(c + 8);
    EXPECT_NEAR(alpha(mark), 0.4, 1e-4);
    d.runTo(c + 11);
    EXPECT_NEAR(alpha(mark), 0.7, 1e-4);
    d.runTo(c + 14);
    EXPECT_NEAR(alpha(mark), 1, 1e-6);
    // The mark is complete here but the drops are still falling; they stop three seconds later.
    EXPECT_TRUE(d.object(T + p.drops).particles()->playing);
    d.runTo(c + 17.5);
    // Event times come from the trace, so the stop at c + 17 can still be checked after running on
    // to c + 17.5.
    EXPECT_NEAR(d.first("particles " + dropsAt + " stop", c), c + 17, kWithinAFrame);
    EXPECT_NEAR(tool.eulerAngles().z, 0, 1e-3);
    d.runTo(c + 18);
    expectLocal(tool, {15, 0, 0});
    // Running a tenth of a second past 18.5 makes sure a hint that comes one frame late is already
    // in the trace.
    d.runTo(c + 18.6);
    EXPECT_NEAR(d.lastTime(d.hintShown()), c + 18.5, kWithinAFrame);
    EXPECT_NEAR(alpha(mark), 1, 1e-6);
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(DecorationSequence, PourChain,
                         ::testing::Values(PourCase{"NailPaint",
                                                    0,
                                                    "PinkNailPaint",
                                                    "ParentObjTray/PinkNailPaintInTray",
                                                    "PinkNailPaint/PinkParticle",
                                                    "pink_nailPaintOpen",
                                                    {-2.57f, -1.11f, 0}},
                                           PourCase{"LipGloss",
                                                    3,
                                                    "LipGloss",
                                                    "ParentObjTray/LipGlossInTray",
                                                    "LipGloss/PinkLipsGloss",
                                                    "pink_lipGlossOpen",
                                                    {-0.57f, -0.11f, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PinkSlimeGeneralScriptTest, TheMascaraLeavesItsMarkWithItsSound) {
    DecorScene d;
    d.decorate(1);
    GameObject& mascara = d.tool("Mascara");
    GameObject& mark = d.object(d.names.tools + "/ParentObjTray/MasacaraAtTray");
    // The wait for the turn spans the rest of the previous chain: the nail paint's 18.5 seconds
    // fit within the default limit of 25.
    double c = d.dropWhenReady("Mascara");
    d.runTo(c + 1);
    EXPECT_EQ(mascara.spriteRenderer()->sprite->name, "pink_mascaraOpen");
    d.runTo(c + 3);
    expectLocal(mascara, {-0.71f, -2.92f, 0});
    d.runTo(c + 6);
    EXPECT_NEAR(alpha(mark), 1, 1e-6);
    EXPECT_NEAR(d.first(DecorScene::effect("mascara"), c), c + 6, kWithinAFrame);
    d.runTo(c + 7);
    expectLocal(mascara, {15, 0, 0});
}

TEST(PinkSlimeGeneralScriptTest, TheLipstickStickStaysOnTheTrayWhileTheCaseLeaves) {
    DecorScene d;
    d.decorate(2);
    const std::string T = d.names.tools + "/";
    GameObject& lipCase = d.tool("LipStickLower");
    GameObject& stick = d.object(T + "LipStickLower/PinkLipstickPart");
    GameObject& tray = d.object(T + "ParentObjTray");
    double c = d.dropWhenReady("LipStickLower");
    d.runTo(c + 1);
    expectLocal(lipCase, {1.71f, -2.92f, 0});
    d.runTo(c + 2);
    // Searched from the start of the session, so this also requires that the nail paint and
    // mascara chains play no "break" sound.
    EXPECT_NEAR(d.first(DecorScene::effect("break")), c + 2, kWithinAFrame);
    EXPECT_EQ(stick.parent(), &tray);
    EXPECT_EQ(stick.spriteRenderer()->sprite->name, "pink_lipstickPiece");
    EXPECT_NEAR(stick.eulerAngles().z, 70, 1e-3);
    // World position, taken once the stick hangs under the tray. If it still followed the case, it
    // would be carried along to x = 15 and the comparison at c + 3 would fail.
    Vec3 onSlime = stick.position();
    d.runTo(c + 3);
    expectLocal(lipCase, {15, 0, 0});
    EXPECT_EQ(stick.parent(), &tray);
    EXPECT_NEAR(stick.position().x, onSlime.x, 1e-4);
    EXPECT_NEAR(stick.position().y, onSlime.y, 1e-4);
}

TEST(PinkSlimeGeneralScriptTest, TheFoundationPoursAndItsPuddleStays) {
    DecorScene d;
    d.decorate(4);
    const std::string T = d.names.tools + "/";
    GameObject& bottle = d.tool("PurpleFoundation");
    GameObject& puddle = d.object(T + "LiquidFoundation");
    EXPECT_LT(puddle.localScale().x, 1);
    double c = d.dropWhenReady("PurpleFoundation");
    d.runTo(c + 2);
    EXPECT_NEAR(bottle.eulerAngles().z, 50, 1e-3);
    d.runTo(c + 3);
    // The puddle changes parent during the chain, so its size is checked as the scale through all
    // its parents rather than as the local one.
    EXPECT_NEAR(puddle.lossyScale().x, 1, 1e-4);
    EXPECT_EQ(puddle.parent(), &d.object(T + "ParentObjTray"));
    // The lipstick, used earlier by decorate(4), has played "break" too, so the search must begin
    // at this contact.
    EXPECT_NEAR(d.first(DecorScene::effect("break"), c), c + 3, kWithinAFrame);
    d.runTo(c + 5.5);
    EXPECT_NEAR(bottle.eulerAngles().z, 0, 1e-3);
    d.runTo(c + 6);
    expectLocal(bottle, {15, 0, 0});
    EXPECT_NEAR(puddle.lossyScale().x, 1, 1e-4);
}

TEST(PinkSlimeGeneralScriptTest, TheBasePieceTakesItsAppliedLookAndStays) {
    DecorScene d;
    d.decorate(5);
    const std::string T = d.names.tools + "/";
    GameObject& container = d.tool("BaseBack");
    GameObject& piece = d.object(T + "BaseBack/BaseFront");
    double c = d.dropWhenReady("BaseBack");
    d.runTo(c + 1);
    expectLocal(container, {-1.96f, -0.97f, 0});
    d.runTo(c + 2);
    EXPECT_EQ(piece.parent(), &d.object(T + "ParentObjTray"));
    EXPECT_EQ(piece.spriteRenderer()->sprite->name, "pink_baseApplied");
    EXPECT_NEAR(d.first(DecorScene::effect("break"), c), c + 2, kWithinAFrame);
    // Recorded after the piece has moved to the tray, to show that the container's departure does
    // not drag it along.
    Vec3 onSlime = piece.position();
    d.runTo(c + 3.5);
    expectLocal(container, {15, 0, 0});
    EXPECT_NEAR(piece.position().x, onSlime.x, 1e-4);
}

TEST(PinkSlimeGeneralScriptTest, TheCreamEndsTheToolStageWithTheRatePopupAndNext) {
    DecorScene d;
    d.decorate(6);
    const std::string T = d.names.tools + "/";
    GameObject& tube = d.tool("Cream");
    GameObject& cap = d.object(T + "Cream/CreamCapHolder/CreamCap");
    GameObject& cream = d.object(T + "CreamLiquid");
    double c = d.dropWhenReady("Cream");
    d.runTo(c + 0.5);
    EXPECT_NEAR(tube.eulerAngles().z, 180, 1e-3);
    d.runTo(c + 1);
    expectLocal(tube, {-1.3f, -0.5f, 0});
    d.runTo(c + 1.5);
    expectLocal(cap, {-0.51f, -1.98f, 0});
    d.runTo(c + 2);
    // Brings the angle into 0 to 360 before comparing, so an equivalent reading passes: -329
    // becomes 31, and so does 391.
    EXPECT_NEAR(std::fmod(cap.eulerAngles().z + 360, 360), 31, 1e-3);
    d.runTo(c + 2.5);
    EXPECT_NEAR(alpha(cap), 0, 1e-6);
    d.runTo(c + 3);
    EXPECT_NEAR(cream.lossyScale().x, 0.7, 1e-4);
    EXPECT_EQ(cream.parent(), &d.object(T + "ParentObjTray"));
    EXPECT_TRUE(tube.activeSelf());
    // Unlike the other tools, which end at x = 15, the tube is switched off where it is.
    d.runTo(c + 3.5);
    EXPECT_FALSE(tube.activeSelf());
    EXPECT_TRUE(d.object(T + "Canvas/NextBtn").activeSelf());
    EXPECT_EQ(d.engine().ratePopup().events(), 1);
    // The end of the stage, in its order and in one frame.
    std::vector<std::string> end;
    // A trace line is a time, a space and the event text: strtod reads the time and substr drops
    // it. Everything logged from about one frame before c + 3.5 is kept, so an extra event of
    // whatever kind fails the comparison as surely as a missing one.
    for (const std::string& l : d.engine().trace().lines())
        if (std::strtod(l.c_str(), nullptr) > c + 3.5 - kWithinAFrame) end.push_back(l.substr(l.find(' ') + 1));
    EXPECT_EQ(end, (std::vector<std::string>{DecorScene::effect("break"), "active " + d.at(T + "Cream") + " 0",
                                             "rate event 1", DecorScene::effect("taskComplete"),
                                             "active " + d.at(T + "Canvas/NextBtn") + " 1"}));
}

TEST(PinkSlimeGeneralScriptTest, NextClosesTheToolStageAndOpensItsColoursKneading) {
    for (Colour c : {Colour::Pink, Colour::Blue}) {
        SCOPED_TRACE(c == Colour::Pink ? "pink" : "blue");
        DecorScene d(c);
        d.decorate(7);
        // decorate returns just after the Cream's contact, so the button is still 3.5 seconds
        // away; the limit of 5 covers that.
        d.play("until \"active " + d.at(d.names.tools + "/Canvas/NextBtn") + " 1\" within 5\nwait 0.5\ntap NextBtn\n");
        d.step();
        EXPECT_FALSE(d.object(d.names.tools).activeSelf());
        EXPECT_TRUE(d.object(d.names.kneading).activeSelf());
        const std::string settings = "interactable RainBowScene/SettingPopup/SettingButton";
        // The activation of the kneading stage stands for the moment of the press. The click sound
        // and the locked settings button must share its frame, and the unlocking must come exactly
        // one frame later.
        double pressed = d.lastTime("active " + d.at(d.names.kneading) + " 1");
        EXPECT_NEAR(d.lastTime(settings + " 0"), pressed, kSameFrame);
        EXPECT_NEAR(d.lastTime(DecorScene::effect("click")), pressed, kSameFrame);
        // The kneading stage makes the settings button usable again when it starts.
        EXPECT_NEAR(d.lastTime(settings + " 1"), pressed + kFrame, kSameFrame);
    }
}

TEST(PinkSlimeGeneralScriptTest, TheSettingsPanelFreezesAChainAndClosingItResumesIt) {
    DecorScene d;
    double c = d.dropWhenReady("PinkNailPaint", 2);
    GameObject& mark = d.object(d.names.tools + "/ParentObjTray/PinkNailPaintInTray");
    // Six seconds in, the pour has begun (4) but the first fade stage has not finished (8), so
    // alpha lies between 0 and 0.4. Opening the panel outside a fade would prove nothing about
    // freezing it.
    d.runTo(c + 6);
    d.play("tap SettingButton\n");
    double opened = d.now();
    float frozen = alpha(mark);
    EXPECT_GT(frozen, 0);
    EXPECT_LT(frozen, 0.4);
    d.play("wait 3\n");
    // Exact equality is intended: a single further fade step during the three seconds would change
    // the value.
    EXPECT_EQ(alpha(mark), frozen);
    d.play("tap CloseButton\n");
    // Real time keeps running while the chain stands still, so the whole pause is added to the
    // chain's length: a pause of 3.1 seconds would move the hint from c + 18.5 to c + 21.6.
    double paused = d.now() - opened;
    d.play("until \"" + d.hintShown() + "\" within 20\n");
    EXPECT_NEAR(d.lastTime(d.hintShown()) - c, 18.5 + paused, kWithinAFrame);
}

}  // namespace
