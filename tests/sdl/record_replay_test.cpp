#ifdef SLIME_HAVE_SDL
// A desktop session written down with --record replays headless to the same trace: the pink
// autoplay at speed 4 in a window on Xvfb, its recording, and the headless run of that recording,
// compared line by line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines(const fs::path& p) {
    std::ifstream in(p);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

class RecordReplay : public ::testing::Test {
protected:
    RecordReplay() {
        dir = fs::temp_directory_path() / ("slime-record-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~RecordReplay() override { fs::remove_all(dir); }
    int run(const std::string& args) {
        std::string cmd = "'" + std::string(SLIME_BINARY) + "' " + args + " >'" + (dir / "out.txt").string() + "' 2>&1";
        return std::system(cmd.c_str());
    }
    /// The pink autoplay in a window, killed by a segmentation-fault signal once it is in play
    /// (its trace has reached the loading screen), however long a busy machine takes to get
    /// there; bounded at 120 s. What it said.
    std::string crashInPlay() {
        fs::path trace = dir / "window-trace.txt";
        fs::remove(trace);
        std::string game = "env SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software '" + std::string(SLIME_BINARY) +
                           "' --autoplay pink --speed 4 --prefs '" + (dir / "settings.txt").string() + "' --trace '" +
                           trace.string() + "'";
        std::string inner =
            game + " & p=\\$!; i=0; until grep -q 'scene LoadingMenu' '" + trace.string() +
            "' 2>/dev/null || [ \\$i -ge 600 ]; do sleep 0.2; i=\\$((\\$i+1)); done; kill -SEGV \\$p; wait \\$p";
        std::string cmd = "xvfb-run -a sh -c \"" + inner + "\" >'" + (dir / "window-out.txt").string() + "' 2>&1";
        EXPECT_NE(std::system(cmd.c_str()), 0);
        std::ifstream said(dir / "window-out.txt");
        std::stringstream out;
        out << said.rdbuf();
        return out.str();
    }
    fs::path dir;
};

// The windows draw with SDL's software renderer: what is drawn does not matter here, and a GL
// driver unloaded at quit leaves memory a sanitizer build reports as leaked from an unknown module.
TEST_F(RecordReplay, ThePinkAutoplayRecordedInAWindowReplaysHeadlessToTheSameTrace) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    fs::path rec = dir / "pink-session.play", windowTrace = dir / "window.txt", replayTrace = dir / "replay.txt";
    std::string cmd = "xvfb-run -a env SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software '" + std::string(SLIME_BINARY) +
                      "' --autoplay pink --speed 4 --record '" + rec.string() + "' --trace '" + windowTrace.string() +
                      "' >'" + (dir / "window-out.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << std::ifstream(dir / "window-out.txt").rdbuf();
    ASSERT_TRUE(fs::exists(rec));
    std::string said;
    {
        std::ifstream in(dir / "window-out.txt");
        std::stringstream s;
        s << in.rdbuf();
        said = s.str();
    }
    EXPECT_NE(said.find("recorded in " + rec.string()), std::string::npos) << said;

    ASSERT_EQ(run("--headless --play '" + rec.string() + "' --trace '" + replayTrace.string() + "'"), 0)
        << std::ifstream(dir / "out.txt").rdbuf();
    std::vector<std::string> window = lines(windowTrace), replay = lines(replayTrace);
    ASSERT_GT(window.size(), 1000u);  // the whole pink game, not a stub
    for (std::size_t i = 0; i < std::min(window.size(), replay.size()); ++i)
        ASSERT_EQ(replay[i], window[i]) << "first difference at line " << i + 1;
    EXPECT_EQ(replay.size(), window.size());
    // What the window was fed is all in the recording: touches at exact screen points.
    // It sets its replay up itself: the seed and the screen the window gave are lines of it.
    std::ifstream in(rec);
    std::stringstream body;
    body << in.rdbuf();
    EXPECT_NE(body.str().find("\nseed 1\nscreen 1280 720 safe 0 0 1280 720\n"), std::string::npos)
        << body.str().substr(0, 300);
    EXPECT_NE(body.str().find("touch 0 down screen:"), std::string::npos);
}

TEST_F(RecordReplay, ACrashLeavesTheSessionSoFarBesideTheSettingsAndSaysWhere) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    fs::path crash = dir / "crashed-session.play";
    std::string said = crashInPlay();
    std::stringstream out(said);
    ASSERT_TRUE(fs::exists(crash)) << out.str();
    EXPECT_NE(out.str().find("the session so far is recorded in " + crash.string()), std::string::npos) << out.str();
    // It is a play script the headless game runs, with the first touches the window was fed.
    ASSERT_EQ(run("--headless --play '" + crash.string() + "' --trace '" + (dir / "replay.txt").string() + "'"), 0)
        << std::ifstream(dir / "out.txt").rdbuf();
    std::ifstream rec(crash);
    std::stringstream body;
    body << rec.rdbuf();
    EXPECT_NE(body.str().find("touch 0 down screen:"), std::string::npos) << body.str();
}

// What stands at the crash file's temporary name: a link is removed, never written through, and
// the crash recorded; what cannot be removed (a folder with something in it) leaves one line.
TEST_F(RecordReplay, ACrashIsRecordedPastALinkAtItsTemporaryNameOrSaysItCouldNotBe) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    const fs::path crash = dir / "crashed-session.play", tmp = dir / "crashed-session.play.tmp";
    const fs::path victim = fs::temp_directory_path() / ("slime-crash-victim-" + std::to_string(::getpid()));
    const std::pair<const char*, std::function<void()>> plants[] = {
        {"hard link", [&] { fs::create_hard_link(victim, tmp); }},
        {"symbolic link", [&] { fs::create_symlink(victim, tmp); }},
        {"a folder that is not empty", [&] { fs::create_directories(tmp / "inside"); }},
    };
    for (auto& [kind, plant] : plants) {
        SCOPED_TRACE(kind);
        fs::remove_all(crash);
        fs::remove_all(tmp);
        { std::ofstream(victim) << "keep me\n"; }
        plant();
        std::string said = crashInPlay();
        std::ifstream v(victim);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(v), {}), "keep me\n") << "written through the link";
        const bool folder = fs::is_directory(tmp);
        if (folder) {
            EXPECT_FALSE(fs::exists(crash));
            EXPECT_NE(said.find("slime: the crash could not be recorded in " + crash.string() + "\n"),
                      std::string::npos)
                << said;
        } else {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(crash))) << said;
            EXPECT_NE(said.find("the session so far is recorded in " + crash.string()), std::string::npos) << said;
            EXPECT_FALSE(fs::exists(fs::symlink_status(tmp)));
        }
    }
    fs::remove(victim);
}

TEST_F(RecordReplay, RecordingSeveralGamesAtOnceIsRefused) {
    EXPECT_EQ(WEXITSTATUS(run("--autoplay all --record '" + (dir / "x.play").string() + "'")), 2);
    EXPECT_FALSE(fs::exists(dir / "x.play"));
}

}  // namespace
#endif  // SLIME_HAVE_SDL
