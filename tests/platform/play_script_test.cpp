/*
 * Checks the path of a play script from text to played commands, and that a mistake anywhere on it
 * throws a PlayError carrying the line at fault. Parsing turns text into a list of commands,
 * loading does the same for a file and follows its includes, and a player then runs the list
 * against a started session. Tests that expect an error put ADD_FAILURE right after the call, so a
 * call that returns normally fails the test. Only the include test writes files, in a temporary
 * folder named after the process.
 */
#include "app/play_script.h"
#include "platform/ads/overlay.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using app::PlayError;
using app::Verb;

namespace {

TEST(PlayScriptParse, ReadsEveryCommandForm) {
    auto cmds = app::parsePlayScript(
        "# comment\n"
        "wait 1.5\n"
        "tap \"Hand Front\"   # trailing comment\n"
        "drag WaterGlassOBj to tag:ToolTag in 0.8\n"
        "hold op:Play for 2\n"
        "touch 1 move 3,-2 in 0.5\n"
        "key back down\n"
        "network off\n"
        "until \"scene MainMenu\" within 6\n");
    // Nine lines give eight commands, because a line that is only a comment makes none.
    ASSERT_EQ(cmds.size(), 8u);
    EXPECT_EQ(cmds[0].verb, Verb::Wait);
    EXPECT_DOUBLE_EQ(cmds[0].seconds, 1.5);
    EXPECT_EQ(cmds[1].target, "Hand Front");
    EXPECT_EQ(cmds[1].line, 3);
    EXPECT_EQ(cmds[2].target2, "tag:ToolTag");
    EXPECT_EQ(cmds[4].finger, 1);
    EXPECT_EQ(cmds[4].text, "move");
    EXPECT_FALSE(cmds[6].flag);
    EXPECT_EQ(cmds[7].text, "scene MainMenu");
    // The limit after "within" lands in the same field as the length of a wait.
    EXPECT_DOUBLE_EQ(cmds[7].seconds, 6);
}

TEST(PlayScriptParse, BadLinesNameTheirLineNumber) {
    struct Case {
        const char* text;
        int line;
        const char* why;
    };
    // Each row breaks one rule and expects a piece of the message for it: "drag A B" lacks its
    // "to", and "until no ad in 3" says "in" where "within" belongs.
    for (Case c : {Case{"wait\n", 1, "expected: wait SECONDS"}, Case{"wait 1\njump X\n", 2, "unknown command 'jump'"},
                   Case{"tap \"open\n", 1, "quote is not closed"}, Case{"wait -1\n", 1, "not a number of seconds"},
                   Case{"touch 12 down X\n", 1, "touch number"}, Case{"drag A B in 1\n", 1, "drag TARGET to"},
                   Case{"network maybe\n", 1, "network on|off"}, Case{"until no ad in 3\n", 1, "until no ad [within"},
                   Case{"until\n", 1, "until \"TEXT\""}}) {
        try {
            app::parsePlayScript(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const PlayError& e) {
            EXPECT_EQ(e.line, c.line) << c.text;
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
    }
}

TEST(PlayScriptRun, ATargetThatMatchesNothingOrAnUntilThatTimesOutFailsWithItsLine) {
    app::SessionOptions o;
    o.echoLogs = false;
    app::Session s(o);
    s.start();
    app::PlayScriptPlayer p(s);
    try {
        p.run(app::parsePlayScript("wait 0.1\ntap NoSuchThing\n"));
        ADD_FAILURE();
    } catch (const PlayError& e) {
        EXPECT_EQ(e.line, 2);
        EXPECT_NE(std::string(e.what()).find("no active object matches 'NoSuchThing'"), std::string::npos);
    }
    try {
        p.run(app::parsePlayScript("until \"never written\" within 0.5\n"));
        ADD_FAILURE();
    } catch (const PlayError& e) {
        // The same player takes a new script after an error, and lines are counted from that
        // script's own start.
        EXPECT_EQ(e.line, 1);
    }
}

TEST(PlayScriptRun, UntilNoAdGoesOnAtOnceWithoutAnAdAndWaitsForOneToClose) {
    app::SessionOptions o;
    o.echoLogs = false;
    app::Session s(o);
    s.start();
    app::PlayScriptPlayer p(s);
    auto cmds = app::parsePlayScript("until no ad within 5\n");
    ASSERT_EQ(cmds.size(), 1u);
    // The flag tells this form from an until that waits for a text.
    EXPECT_TRUE(cmds[0].flag);
    EXPECT_DOUBLE_EQ(cmds[0].seconds, 5);
    double before = s.engine().time().realTime();
    p.run(cmds);
    // Exact equality is meant: with no ad up, not a single frame may run, so the clock has not
    // moved at all.
    EXPECT_EQ(s.engine().time().realTime(), before);
    auto* ads = s.engine().service<platform::ads::AdsOverlay>();
    ASSERT_NE(ads, nullptr);
    bool closed = false;
    ads->open({"primary", "interstitial", "unit"}, 2.0, [&closed] { closed = true; });
    p.run(cmds);
    EXPECT_TRUE(closed);
    // The first run took no time, so "before" is also the moment the ad opened, and the whole
    // difference is the ad's 2 seconds.
    EXPECT_NEAR(s.engine().time().realTime() - before, 2.0, 0.02);
    // Far longer than the half second allowed below, so the wait has to give up first.
    ads->open({"primary", "interstitial", "unit"}, 60, [] {});
    try {
        p.run(app::parsePlayScript("until no ad within 0.5\n"));
        ADD_FAILURE();
    } catch (const PlayError& e) {
        EXPECT_NE(std::string(e.what()).find("still up"), std::string::npos) << e.what();
    }
}

}  // namespace

namespace {

TEST(PlayScriptParse, IncludeReadsAnotherScriptRelativeToTheIncludingFile) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("slime-plays-" + std::to_string(::getpid()));
    fs::create_directories(dir / "parts");
    // Each stream is a temporary that closes at the end of its statement, so the text is on file
    // before anything loads it.
    std::ofstream(dir / "parts" / "menu.play") << "wait 1\ntap PlayButton\n";
    std::ofstream(dir / "parts" / "bad.play") << "wait 1\nfly away\n";
    std::ofstream(dir / "main.play") << "# whole game\ninclude parts/menu.play\nwait 2\n";
    std::ofstream(dir / "broken.play") << "include parts/bad.play\n";
    std::ofstream(dir / "missing.play") << "wait 1\ninclude parts/none.play\n";
    auto cmds = app::loadPlayScript((dir / "main.play").string());
    // The include makes no command itself; the two from menu.play take its place, ahead of "wait
    // 2".
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[1].target, "PlayButton");
    EXPECT_EQ(cmds[1].line, 2);
    EXPECT_NE(cmds[1].file.find("parts/menu.play"), std::string::npos);
    EXPECT_EQ(cmds[2].line, 3);
    try {
        app::loadPlayScript((dir / "broken.play").string());
        ADD_FAILURE();
    } catch (const PlayError& e) {
        EXPECT_EQ(e.line, 2);
        EXPECT_NE(e.file.find("parts/bad.play"), std::string::npos) << "the error names the included file";
    }
    try {
        app::loadPlayScript((dir / "missing.play").string());
        ADD_FAILURE();
    } catch (const PlayError& e) {
        EXPECT_EQ(e.line, 2);
        EXPECT_NE(std::string(e.what()).find("cannot be read"), std::string::npos);
    }
    fs::remove_all(dir);
}

}  // namespace
