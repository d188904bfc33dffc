// The recorder's play script: each change in its frame with whole-frame waits between, touches at
// exact screen points, the profile named from the script's folder, and a frame fed twice said.
#include "app/session_recorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "app/play_script.h"
#include "app/session.h"
#include "support/fixture.h"

namespace {

using testing_support::EngineFixture;

// Feeds a recorder raw touches, key presses, focus changes and screen changes, then checks the
// play script it gives back. A test makes its recorder listen to the fixture's engine, makes
// changes, and calls frameRan once for each frame that passes, so whatever is changed between two
// calls belongs to the later frame. The text is compared exactly and often parsed again, so
// recorder and parser are held to one format. Later tests cover set-up lines, crash files and
// their names, and a whole live session replayed from its own recording until both traces match.
class SessionRecorderTest : public EngineFixture {};

// The 39 frames of the heading are 30 idle ones, four that carry one change each, and five run
// after the back key goes down. A change line without "now" uses up one frame itself, so only
// frames beyond that become a wait.
TEST_F(SessionRecorderTest, ChangesLandInTheirFramesWithWholeFrameWaitsBetween) {
    app::SessionRecorder rec({7, "", 60});
    rec.listen(engine);
    for (int i = 0; i < 30; ++i) rec.frameRan();
    // 0.1f comes out as 0.100000001 because nine significant digits are enough to read any float
    // back to the same value. Fewer digits could move the replayed touch slightly.
    engine.input().setRawTouch(0, {640.25f, 0.1f}, true);
    rec.frameRan();
    engine.input().setRawTouch(0, {641, 2}, true);
    rec.frameRan();
    engine.input().setRawTouch(0, {641, 2}, false);
    rec.frameRan();
    engine.queueFocus(true);
    rec.frameRan();
    engine.input().setBackKey(true);
    // The first of these five frames belongs to the key press, which leaves four to wait: 4 / 60 =
    // 0.066667.
    for (int i = 0; i < 5; ++i) rec.frameRan();
    std::string s = rec.script("/tmp/r.play");
    EXPECT_EQ(s,
              "# a recorded session: 39 frames at 60 a second\n"
              "seed 7\n"
              "screen 1280 720 safe 0 0 1280 720\n"
              "wait 0.500000\n"
              "touch 0 down screen:640.25,0.100000001\n"
              "touch 0 down screen:641,2\n"
              "touch 0 up screen:641,2\n"
              "pause\n"
              "key back down\n"
              "wait 0.066667\n");
    // What it writes is a play script the player reads, each wait back to its whole frames.
    auto commands = app::parsePlayScript(s);
    // Ten lines are written but the heading is a comment, so nine commands remain and the last
    // wait is commands[8]. Its rounded 0.066667 times 60 gives 4.00002, which lround takes back to
    // 4 frames.
    ASSERT_EQ(commands.size(), 9u);
    EXPECT_EQ(std::lround(commands[8].seconds * 60), 4);
}

// Within one frame every change but the last is marked "now", meaning that the player goes on
// without running a frame. The last one carries no mark and takes the frame, so order and timing
// both survive. The third frameRan has no change and becomes the closing wait of 1 / 60.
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
    EXPECT_EQ(s.substr(s.find("touch")),
              "touch 0 down screen:1,1 now\n"
              "touch 1 down screen:2,2 now\n"
              "touch 0 up screen:1,1\n"
              "key back down now\n"
              "key back up now\n"
              "pause\n"
              "wait 0.016667\n");
    auto c = app::parsePlayScript(s.substr(s.find("touch")));
    ASSERT_EQ(c.size(), 7u);
    // c[2] and c[5] close their frames and so must not be "now"; c[6] is the wait.
    EXPECT_TRUE(c[0].now && c[1].now && !c[2].now && c[3].now && c[4].now && !c[5].now);
}

// "now" is accepted only as the single last word of a complete command. A different word in its
// place, a missing "down" or "up", or anything after "now" must throw instead of being skipped.
TEST_F(SessionRecorderTest, ANowFormIsOnlyWhatItSays) {
    for (const char* bad : {"touch 0 down screen:1,1 later", "key back now", "key back down now please", "pause soon",
                            "resume now now"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(app::parsePlayScript(bad), app::PlayError);
    }
}

// The profile is written relative to the folder of the script path passed to script(): from
// plays/recorded, one step up and into profiles. The leading newline in the search also pins the
// profile line directly after the seed.
TEST_F(SessionRecorderTest, TheProfileIsNamedFromTheScriptsFolder) {
    app::SessionRecorder rec({1, "/work/x/plays/profiles/notch.json", 60});
    std::string s = rec.script("/work/x/plays/recorded/session.play");
    EXPECT_NE(s.find("\nseed 1\nprofile ../profiles/notch.json\n"), std::string::npos) << s;
}

// A screen line takes no frame of its own, unlike a touch or key line, so the frame that first
// sees the new screen is counted in the wait after it. The waits here are 2, 1 and 2 frames, which
// add up to the five that ran.
TEST_F(SessionRecorderTest, AScreenThatChangesBetweenFramesIsWrittenBeforeTheFrameThatSawIt) {
    app::SessionRecorder rec({1, "", 60});
    rec.listen(engine);
    platform::Device& d = engine.device();
    rec.frameRan();
    rec.frameRan();
    d.setScreenSize({1600, 720});  // the window grew after frame 2: frame 3 sees it
    d.setSafeArea({{10.5f, 0}, {1590, 720}});
    rec.frameRan();
    engine.input().setRawTouch(0, {5, 5}, true);
    d.setScreenSize({1280, 600});  // and the touch that came with the next change shares its frame
    // Size, safe area and density are set by separate calls, yet one screen line must carry them
    // all. The touch before them is marked "now" because that line still follows it in the same
    // frame.
    d.setSafeArea({{0, 0}, {1280, 600}});
    d.setDensity(2.625f);  // a page moved to a denser screen: its pixels per dp come along
    rec.frameRan();
    rec.frameRan();
    std::string s = rec.script("r.play");
    EXPECT_EQ(s.substr(s.find('\n') + 1),
              "seed 1\n"
              "screen 1280 720 safe 0 0 1280 720\n"
              "wait 0.033333\n"
              "screen 1600 720 safe 10.5 0 1590 720\n"
              "wait 0.016667\n"
              "touch 0 down screen:5,5 now\n"
              "screen 1280 600 safe 0 0 1280 600 density 2.625\n"
              "wait 0.033333\n");
}

TEST_F(SessionRecorderTest, SetUpLinesAreReadAndMisplacedOnesRefused) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("slime-setup-" + std::to_string(::getpid()));
    fs::create_directories(dir / "profiles");
    // The unnamed stream is destroyed at the end of the statement, which closes the file before
    // the script that names it is loaded.
    std::ofstream(dir / "profiles/wide.json") << "{ \"screen\": [2000, 900] }\n";
    std::ofstream(dir / "s.play")
        << "seed 42\nprofile profiles/wide.json\nscreen 1600 720 safe 8 0 1592 720 density 3\nwait 0.1\nscreen 1280 720\n";
    auto commands = app::loadPlayScript((dir / "s.play").string());
    app::SessionOptions o;
    // The two flags say whether the seed and the profile were already given elsewhere. With both
    // false, the script's own values are taken.
    app::applyScriptSetup(commands, o, false, false);
    EXPECT_EQ(o.seed, 42u);
    // 1600 comes from the script's first screen line, so it wins over the profile's 2000, and the
    // later line's 1280 must not leak into the start.
    EXPECT_EQ(o.profile.screen.x, 1600);  // the first screen line is the screen the session starts on
    EXPECT_EQ(o.profile.safeArea.min.x, 8);
    EXPECT_EQ(o.profile.density, 3);
    // The script names its profile relative to its own folder, so the result must not depend on
    // the directory the test runs in.
    EXPECT_EQ(app::scriptProfileFile(commands), (dir / "profiles/wide.json").lexically_normal().string());
    // A seed or profile the command line gave stays.
    app::SessionOptions given;
    given.seed = 3;
    app::applyScriptSetup(commands, given, true, true);
    EXPECT_EQ(given.seed, 3u);
    // The last screen line comes after a wait: the player sets it on the device in its place.
    EXPECT_EQ(commands.back().verb, app::Verb::Screen);
    // Without a safe part the safe area is the whole screen: the numbers are kept as W H X0 Y0 X1
    // Y1, so index 4 is the right edge, here equal to the width.
    EXPECT_EQ(commands.back().screen[4], 1280);
    EXPECT_EQ(commands.back().density, 0);  // not given: the density stays as it is
    fs::remove_all(dir);

    // Each text is paired with the full message it must give, line number included. A side of 8
    // passes as a number of pixels but fails the minimum of 16, so the two checks have separate
    // messages; density is accepted only after the safe part.
    const std::pair<const char*, const char*> bad[] = {
        {"wait 0.1\nseed 3\n", "line 2: seed and profile come before every other command"},
        {"tap PlayButton\nprofile p.json\n", "line 2: seed and profile come before every other command"},
        {"seed 1.5\n", "line 1: '1.5' is not a whole number from 0 to 1000000000000000"},
        {"seed -1\n", "line 1: '-1' is not a whole number from 0 to 1000000000000000"},
        {"seed\n", "line 1: expected: seed N"},
        {"screen 8 720\n", "line 1: a screen side must be 16 to 16384 pixels"},
        {"screen 1280 1e30\n", "line 1: '1e30' is not a number of pixels from 0 to 16384"},
        {"screen 1280 720 safe 0 0 1300 720\n", "line 1: the safe area must lie on the screen"},
        {"screen 1280 720 safe 0 0\n", "line 1: expected: screen W H [safe X0 Y0 X1 Y1] [density D]"},
        {"screen 1280 720 density\n", "line 1: expected: screen W H [safe X0 Y0 X1 Y1] [density D]"},
        {"screen 1280 720 density 3 safe 0 0 1280 720\n",
         "line 1: expected: screen W H [safe X0 Y0 X1 Y1] [density D]"},
        {"screen 1280 720 density 0.1\n", "line 1: '0.1' is not a density from 0.5 to 8 pixels per dp"},
        {"screen 1280 720 safe 0 0 1280 720 density 3x\n", "line 1: '3x' is not a density from 0.5 to 8 pixels per dp"},
    };
    for (auto& [text, why] : bad) {
        SCOPED_TRACE(text);
        try {
            app::parsePlayScript(text);
            // Reached only when the parser returned without throwing, so a bad text that is
            // accepted fails here.
            ADD_FAILURE() << "not refused";
        } catch (const app::PlayError& e) {
            EXPECT_EQ(std::string(e.what()), why);
        }
    }
}

// Line breaks inside a note become question marks. Were they kept, "seed 5" would start a line of
// its own and be read as a command; parsing must find only the recorder's seed 2.
TEST_F(SessionRecorderTest, NotesAreCommentLinesThatNoAddressCanBreak) {
    app::SessionRecorder rec({2, "", 60});
    rec.note("the page's feed was http://x/\nseed 5\r");
    std::string s = rec.script("r.play");
    EXPECT_EQ(s.substr(s.find('\n') + 1), "# the page's feed was http://x/?seed 5?\nseed 2\n");
    auto c = app::parsePlayScript(s);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].seed, 2u);
}

// Exact float comparison is intended: the nine digits written for 0.1f must resolve to 0.1f again.
// A point with only one coordinate gives no target.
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
    // getline drops the line ending and the loop puts one back, so two scripts compare equal even
    // if only one ends in a newline. Only a # in the first column marks a comment.
    for (std::string l; std::getline(in, l);)
        if (l.rfind("#", 0) != 0) out += l + "\n";
    return out;
}

// The first record has no number and the next ones run from 2 to 10, which makes ten names. A free
// name is taken first; only when none is left is an existing one given again, chosen by file age.
TEST(CrashRecordingPath, ACrashKeepsTheRecordsEarlierCrashesLeft) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("slime-crash-names-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto leave = [&](const std::string& name, int ageSeconds) {
        std::ofstream(dir / name) << "wait 1\n";
        // The age is set after the stream above has closed, since a later write would renew the
        // file time. Explicit ages keep the order independent of how fast the test runs.
        fs::last_write_time(dir / name, fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
    };
    EXPECT_EQ(app::crashRecordingPath(dir.string()), (dir / "crashed-session.play").string());
    leave("crashed-session.play", 100);
    EXPECT_EQ(app::crashRecordingPath(dir.string()), (dir / "crashed-session-2.play").string());
    for (int n = 2; n <= 4; ++n) leave("crashed-session-" + std::to_string(n) + ".play", 100 - n);
    EXPECT_EQ(app::crashRecordingPath(dir.string()), (dir / "crashed-session-5.play").string());
    // All ten places taken: the oldest record goes, whatever its number.
    for (int n = 5; n <= 10; ++n) leave("crashed-session-" + std::to_string(n) + ".play", 100 - n);
    // Until this line the unnumbered record, 100 seconds old, is the oldest. Ageing number 7 to
    // 500 shows that the choice follows time and not the number.
    leave("crashed-session-7.play", 500);
    EXPECT_EQ(app::crashRecordingPath(dir.string()), (dir / "crashed-session-7.play").string());
    fs::remove_all(dir);
}

// The crash text must hold the same commands as script(), so the two writers are compared after
// each of several writes. Writing does not end the recording: the same recorder runs on and writes
// the file again.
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
        // The coordinates give numbers of many lengths, and 0 to 3 frames follow each touch. That
        // yields "now" lines, plain lines and lines with a wait after them.
        engine.input().setRawTouch(i % 3, {i * 0.25f, 700.125f - i * 0.1f}, i % 7 != 0);
        for (int f = 0; f < i % 4; ++f) rec.frameRan();
    }
    // The last touch of the loop is followed by three frames, one of them its own, so 2 are left
    // over at the first write. The added frames pile up across rounds: 2, 3, 10 and then 12355.
    for (long frames : {0L, 1L, 7L, 12345L}) {
        SCOPED_TRACE(frames);
        for (long f = 0; f < frames; ++f) rec.frameRan();
        ASSERT_TRUE(rec.writeAfterCrash());
        std::ifstream in(crash);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str().rfind("# a recorded session, written as the game crashed: 60 frames a second\n"
                                   "seed 9\nprofile profiles/p.json\nscreen 1280 720 safe 0 0 1280 720\n",
                                   0),
                  0u)
            << text.str().substr(0, 200);
        // The headings differ, as the crash one gives no frame count, so only commands are
        // compared. Passing the crash path to script() makes both name the profile from the same
        // folder.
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
    // This must equal the seed handed to the recorder below, because the recorder writes its own
    // value into the script and the replay starts from that.
    o.seed = 5;
    app::Session s(o);
    app::SessionRecorder rec({5, "", 60});
    rec.listen(s.engine());
    s.start();
    platform::Engine& e = s.engine();
    // Every step is paired with one frameRan; a step without it would shift all later changes in
    // the script. Seconds are rounded to whole frames, so 8.5 gives 510.
    auto run = [&](double seconds) {
        for (long i = 0, n = std::lround(seconds * 60); i < n; ++i) {
            s.step();
            rec.frameRan();
        }
    };
    // Press, half-pixel move and release all fall before a single frame, so the script needs two
    // "now" lines and a plain one. A target that is not found returns false before any touch is
    // sent.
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
    // The window resized between two frames, as a phone turned: the replay sets the same screen.
    e.device().setScreenSize({1600, 720});
    e.device().setSafeArea({{40, 0}, {1560, 720}});
    run(1);
    EXPECT_TRUE(click("RightButton"));
    run(2);
    recorded = rec.script("session.play");
    return e.trace().lines();
}

TEST(SessionRecorderReplay, QuickClicksReplayToTheSameTrace) {
    std::string script;
    std::vector<std::string> live = quickClicks(script);
    // These checks on the live run keep the comparison from passing on too little: same-frame
    // changes were recorded, the bowl selection was reached, and the resize was written.
    EXPECT_NE(script.find(" now\n"), std::string::npos);
    bool selection = false;
    for (const std::string& l : live) selection = selection || l.find("scene SelectionScene") != std::string::npos;
    EXPECT_TRUE(selection);
    EXPECT_NE(script.find("\nscreen 1600 720 safe 40 0 1560 720\n"), std::string::npos) << script;
    // The script sets its replay up itself: no seed is given here.
    app::SessionOptions o;
    o.echoLogs = false;
    auto commands = app::parsePlayScript(script);
    // The set-up has to be applied before the session is built, as the session takes its seed and
    // starting screen from these options.
    app::applyScriptSetup(commands, o, false, false);
    app::Session s(o);
    s.start();
    app::PlayScriptPlayer player(s);
    player.run(commands);
    const std::vector<std::string>& replayed = s.engine().trace().lines();
    // The loop stops at the shorter trace so that it never reads past an end, and the first
    // differing line ends the test. The size check after it catches a trace that is only a
    // beginning of the other.
    for (std::size_t i = 0; i < std::min(live.size(), replayed.size()); ++i)
        ASSERT_EQ(live[i], replayed[i]) << "trace line " << i + 1;
    EXPECT_EQ(live.size(), replayed.size());
}

}  // namespace
