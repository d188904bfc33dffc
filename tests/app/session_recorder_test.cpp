// The recorder's play script: each change in its frame with whole-frame waits between, touches at
// exact screen points, the profile named from the script's folder, and a frame fed twice said.
#include "app/session_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "app/play_script.h"
#include "app/session.h"
#include "support/fixture.h"

namespace {

using testing_support::EngineFixture;

class SessionRecorderTest : public EngineFixture {};

TEST_F(SessionRecorderTest, ChangesLandInTheirFramesWithWholeFrameWaitsBetween) {
    app::SessionRecorder rec({7, "", 60});
    rec.listen(engine);
    for (int i = 0; i < 30; ++i) rec.frameRan();
    engine.input().setRawTouch(0, {640.25f, 0.1f}, true);
    rec.frameRan();
    engine.input().setRawTouch(0, {641, 2}, true);
    rec.frameRan();
    engine.input().setRawTouch(0, {641, 2}, false);
    rec.frameRan();
    engine.queueFocus(true);
    rec.frameRan();
    engine.input().setBackKey(true);
    for (int i = 0; i < 5; ++i) rec.frameRan();
    std::string s = rec.script("/tmp/r.play");
    EXPECT_EQ(s,
              "# a recorded session: 39 frames at 60 a second, seed 7 (replay with --seed 7)\n"
              "wait 0.500000\n"
              "touch 0 down screen:640.25,0.100000001\n"
              "touch 0 down screen:641,2\n"
              "touch 0 up screen:641,2\n"
              "pause\n"
              "key back down\n"
              "wait 0.066667\n");
    // What it writes is a play script the player reads, each wait back to its whole frames.
    auto commands = app::parsePlayScript(s);
    ASSERT_EQ(commands.size(), 7u);
    EXPECT_EQ(std::lround(commands[6].seconds * 60), 4);
}

TEST_F(SessionRecorderTest, ChangesThatShareAFrameReplayInThatFrame) {
    app::SessionRecorder rec({1, "", 60});
    rec.listen(engine);
    engine.input().setRawTouch(0, {1, 1}, true);
    engine.input().setRawTouch(1, {2, 2}, true);
    engine.input().setRawTouch(0, {1, 1}, false);
    rec.frameRan();
    engine.input().setBackKey(true);
    engine.input().setBackKey(false);
    engine.queueFocus(true);
    rec.frameRan();
    rec.frameRan();
    std::string s = rec.script("r.play");
    EXPECT_EQ(s.substr(s.find('\n') + 1),
              "touch 0 down screen:1,1 now\n"
              "touch 1 down screen:2,2 now\n"
              "touch 0 up screen:1,1\n"
              "key back down now\n"
              "key back up now\n"
              "pause\n"
              "wait 0.016667\n");
    auto c = app::parsePlayScript(s);
    ASSERT_EQ(c.size(), 7u);
    EXPECT_TRUE(c[0].now && c[1].now && !c[2].now && c[3].now && c[4].now && !c[5].now);
}

TEST_F(SessionRecorderTest, ANowFormIsOnlyWhatItSays) {
    for (const char* bad : {"touch 0 down screen:1,1 later", "key back now", "key back down now please", "pause soon", "resume now now"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(app::parsePlayScript(bad), app::PlayError);
    }
}

TEST_F(SessionRecorderTest, TheProfileIsNamedFromTheScriptsFolder) {
    app::SessionRecorder rec({1, "/work/x/plays/profiles/notch.json", 60});
    std::string s = rec.script("/work/x/plays/recorded/session.play");
    EXPECT_EQ(s.substr(0, s.find('\n')), "# profile: ../profiles/notch.json");
}

TEST_F(SessionRecorderTest, AScreenTargetIsTheScreenPointItself) {
    auto p = app::resolveTarget(engine, "screen:640.25,0.100000001");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->x, 640.25f);
    EXPECT_EQ(p->y, 0.1f);
    EXPECT_FALSE(app::resolveTarget(engine, "screen:640"));
}

/// The commands of a script: its lines without the comments.
std::string commandsOf(const std::string& script) {
    std::istringstream in(script);
    std::string out;
    for (std::string l; std::getline(in, l);)
        if (l.rfind("#", 0) != 0) out += l + "\n";
    return out;
}

TEST_F(SessionRecorderTest, TheCrashFileIsTheSameScriptWrittenWithoutTheLibrary) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("slime-crash-file-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path crash = dir / "crashed-session.play";
    app::SessionRecorder rec({9, (dir / "profiles/p.json").string(), 60});
    rec.listen(engine);
    EXPECT_FALSE(rec.writeAfterCrash());  // not prepared: nothing written
    rec.prepareCrashFile(crash.string());
    // Enough commands that the text moves to bigger blocks on the way, and frames left over.
    for (int i = 0; i < 5000; ++i) {
        engine.input().setRawTouch(i % 3, {i * 0.25f, 700.125f - i * 0.1f}, i % 7 != 0);
        for (int f = 0; f < i % 4; ++f) rec.frameRan();
    }
    for (long frames : {0L, 1L, 7L, 12345L}) {
        SCOPED_TRACE(frames);
        for (long f = 0; f < frames; ++f) rec.frameRan();
        ASSERT_TRUE(rec.writeAfterCrash());
        std::ifstream in(crash);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str().rfind("# profile: profiles/p.json\n# a recorded session, written as the game crashed:", 0), 0u);
        EXPECT_NE(text.str().find("seed 9 (replay with --seed 9)"), std::string::npos);
        EXPECT_EQ(commandsOf(text.str()), commandsOf(rec.script(crash.string())));
        EXPECT_FALSE(fs::exists(dir / "crashed-session.play.tmp"));
        EXPECT_NO_THROW(app::parsePlayScript(text.str()));
    }
    fs::remove_all(dir);
}

}  // namespace

namespace {

/// Launch, menu and bowl selection played as quick clicks do: press and release between two
/// frames, a second finger, the back key pressed and let go at once, a pause.
std::vector<std::string> quickClicks(std::string& recorded) {
    app::SessionOptions o;
    o.echoLogs = false;
    o.seed = 5;
    app::Session s(o);
    app::SessionRecorder rec({5, "", 60});
    rec.listen(s.engine());
    s.start();
    platform::Engine& e = s.engine();
    auto run = [&](double seconds) {
        for (long i = 0, n = std::lround(seconds * 60); i < n; ++i) {
            s.step();
            rec.frameRan();
        }
    };
    auto click = [&](const std::string& target) {
        std::optional<platform::Vec2> p = app::resolveTarget(e, target);
        if (!p) return false;
        e.input().setRawTouch(0, *p, true);
        e.input().setRawTouch(0, {p->x + 0.5f, p->y}, true);
        e.input().setRawTouch(0, {p->x + 0.5f, p->y}, false);
        run(1.0 / 60);
        return true;
    };
    run(8.5);
    EXPECT_TRUE(click("PlayButton"));
    run(7);
    e.input().setBackKey(true);
    e.input().setBackKey(false);
    e.input().setRawTouch(3, {100.5f, 200.25f}, true);
    run(0.5);
    e.input().setRawTouch(3, {100.5f, 200.25f}, false);
    e.queueFocus(true);
    e.queueFocus(false);
    run(1);
    EXPECT_TRUE(click("RightButton"));
    run(2);
    recorded = rec.script("session.play");
    return e.trace().lines();
}

TEST(SessionRecorderReplay, QuickClicksReplayToTheSameTrace) {
    std::string script;
    std::vector<std::string> live = quickClicks(script);
    EXPECT_NE(script.find(" now\n"), std::string::npos);
    bool selection = false;
    for (const std::string& l : live) selection = selection || l.find("scene SelectionScene") != std::string::npos;
    EXPECT_TRUE(selection);
    app::SessionOptions o;
    o.echoLogs = false;
    o.seed = 5;
    app::Session s(o);
    s.start();
    app::PlayScriptPlayer player(s);
    player.run(app::parsePlayScript(script));
    const std::vector<std::string>& replayed = s.engine().trace().lines();
    for (std::size_t i = 0; i < std::min(live.size(), replayed.size()); ++i) ASSERT_EQ(live[i], replayed[i]) << "trace line " << i + 1;
    EXPECT_EQ(live.size(), replayed.size());
}

}  // namespace
