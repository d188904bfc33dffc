// The game binary's command line, run as a user runs it: bad options and files end with exit 2 and
// one line saying why; --seconds bounds a play script; scripts with a byte-order mark run; a
// script whose includes fan out to millions of commands is refused before anything runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

// Starts the real game binary through a shell and judges it from outside, by its exit status, its
// two output streams and the files it leaves. The fixture gives each test a fresh scratch folder;
// a test writes scripts, profiles or settings there with write(), then run() starts the binary
// inside it and returns what came back as an Outcome. Relative names in the arguments therefore
// mean files in that folder. A code of -1 means that no exit status could be read, which keeps a
// failed launch from looking like the success value 0.
struct Outcome {
    int code = -1;
    std::string err;  ///< what it wrote on stderr
    std::string out;  ///< and on stdout
};

// The process id and the test name together make the folder's name unique, so test processes
// running side by side don't share files. The constructor clears leftovers before use, and the
// destructor removes the folder again. The subfolder "folder" exists from the start because
// several cases need a path that is a directory.
class CommandLine : public ::testing::Test {
protected:
    CommandLine() {
        dir = fs::temp_directory_path() / ("slime-cli-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "folder");
    }
    ~CommandLine() override { fs::remove_all(dir); }
    // Binary mode keeps the bytes exactly as given, which the byte-order-mark and damaged-settings
    // tests depend on. The temporary stream closes at the end of the statement, so the text is on
    // disk before run() starts the game.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    /// Runs the game in `dir` with `args`; a run still going after 60 s is killed (exit 124).
    Outcome run(const std::string& args) {
        // The arguments go in unquoted so the shell splits them into words; a file name with a
        // space would need its own quotes. Both streams go to files, which leaves the pipe
        // carrying just the status that echo prints after the game ends. That echo is also why the
        // exit code is read as text here and not taken from pclose().
        std::string cmd = "cd '" + dir.string() + "' && timeout -k 5 60 '" + SLIME_BINARY + "' " + args + " 2>'" +
                          (dir / "err.txt").string() + "' >'" + (dir / "out.txt").string() + "'; echo $?";
        Outcome r;
        if (std::FILE* p = ::popen(cmd.c_str(), "r")) {
            char buf[32] = {};
            if (std::fgets(buf, sizeof buf, p)) r.code = std::atoi(buf);
            ::pclose(p);
        }
        // The output files are read after pclose() has waited for the shell, so they are complete.
        // The redirections truncate them at the next run, so an Outcome holds the text of one run
        // and nothing from an earlier one.
        std::ifstream err(dir / "err.txt"), out(dir / "out.txt");
        r.err.assign(std::istreambuf_iterator<char>(err), {});
        r.out.assign(std::istreambuf_iterator<char>(out), {});
        return r;
    }
    fs::path dir;
};

TEST_F(CommandLine, BadOptionsAndFilesEndWithExit2AndSayWhy) {
    // The include stands on the second line so that the expected message can prove the line
    // number: the error must name includes-folder.play:2, not just the folder.
    write("includes-folder.play", "wait 0.1\ninclude folder\n");
    const std::pair<const char*, const char*> cases[] = {
        {"--headless --play folder", "slime: folder: is a folder, not a play script"},
        {"--headless --play includes-folder.play",
         "slime: includes-folder.play:2: folder: is a folder, not a play script"},
        {"--headless --profile folder", "slime: folder: is a folder, not a device profile"},
        {"--headless --prefs folder", "slime: folder: is a folder, not a settings file"},
        {"--headless --seed 1.5", "slime: --seed needs a whole number from 0 to 1000000000000000"},
        {"--headless --seed -1", "slime: --seed needs a whole number"},
        {"--headless --seed 1e3", "slime: --seed needs a whole number"},
        {"--headless --monkey 2.5", "slime: --monkey needs a whole number"},
        {"--headless --scene NoSuchScene", "slime: --scene NoSuchScene: "},
        {"--headless --bogus", "slime: unknown option --bogus"},
        {"--headless --stats", "slime: --stats is for the desktop window; it does nothing with --headless"},
        {"--headless --speed 2", "slime: --speed is for the desktop window"},
        {"--headless --autoplay pink", "slime: --autoplay is for the desktop window"},
        {"--headless --screenshot shots", "slime: --screenshot is for the desktop window"},
    };
    for (auto& [args, first] : cases) {
        Outcome r = run(args);
        EXPECT_EQ(r.code, 2) << args << "\n" << r.err;
        // Searching backwards from position 0 can match nowhere but at the start, so this is a
        // prefix test. The table can therefore give just the stable beginning of a message, as
        // with "slime: --seed needs a whole number", which leaves off the range.
        EXPECT_EQ(r.err.rfind(first, 0), 0u) << args << "\n" << r.err;
    }
    // The desktop-only refusals are one line.
    EXPECT_EQ(run("--headless --stats").err.find('\n'), run("--headless --stats").err.size() - 1);
    // A well-formed seed must still be accepted, otherwise a binary that refused every --seed
    // would pass the cases above.
    EXPECT_EQ(run("--headless --seed 12 --seconds 1").code, 0);
}

// A device, a pipe or a file past its cap, named as a profile, a play script, an include or a
// script's profile line, is refused at once with one line: before, /dev/zero or a gigabyte was read
// until the memory ran out and a pipe was waited on for ever.
TEST_F(CommandLine, InputsThatAreNotRegularFilesOrTooLargeAreRefusedAtOnce) {
    // Nothing ever opens this pipe for writing, so a game that simply opened it for reading would
    // block until the timeout in run() ended it.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    write("includes-zero.play", "wait 0.1\ninclude /dev/zero\n");
    write("profile-zero.play", "profile /dev/zero\nwait 0.1\n");
    write("big.play", "wait 0.1\n");
    fs::resize_file(dir / "big.play", (16u << 20) + 1);  // sparse: the disk holds none of it
    write("big.json", "{}");
    // One byte past the cap is the smallest size that must be refused: 1 MiB is 1048576 bytes, so
    // this file has 1048577. The matching at-cap.json has two bytes of braces and 1048574 spaces,
    // exactly 1048576, and stays valid JSON because trailing spaces are allowed.
    fs::resize_file(dir / "big.json", (1u << 20) + 1);
    write("at-cap.json", "{}" + std::string((1u << 20) - 2, ' '));
    const std::string device = ": is not a regular file (a device, a pipe or a socket), not a ";
    const std::pair<const char*, std::string> cases[] = {
        {"--headless --profile /dev/zero", "slime: /dev/zero" + device + "device profile"},
        {"--headless --play /dev/zero", "slime: /dev/zero" + device + "play script"},
        {"--headless --play fifo", "slime: fifo" + device + "play script"},
        {"--headless --play includes-zero.play", "slime: includes-zero.play:2: /dev/zero" + device + "play script"},
        {"--headless --play profile-zero.play", "slime: profile-zero.play:1: /dev/zero" + device + "device profile"},
        {"--headless --play big.play", "slime: big.play: is larger than 16 MiB, the most a play script may hold"},
        {"--headless --profile big.json", "slime: big.json: is larger than 1 MiB, the most a device profile may hold"},
    };
    for (auto& [args, line] : cases) {
        auto t0 = std::chrono::steady_clock::now();
        Outcome r = run(args);
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_EQ(r.code, 2) << args << "\n" << r.err;
        // The whole of stderr is compared, so a second line or a missing newline fails too, unlike
        // the prefix test used for bad options.
        EXPECT_EQ(r.err, line + "\n") << args;
        // Ten seconds is generous for a loaded machine yet well below the 60 s timeout, so a run
        // that hangs until it is stopped fails here as well as on its exit code.
        EXPECT_LT(took, 10) << args;
    }
    EXPECT_EQ(run("--headless --profile at-cap.json --seconds 0.1").code, 0) << "a file at the cap is read";
}

TEST_F(CommandLine, SecondsBoundAPlayScript) {
    // The script asks for far more time than --seconds allows, so the limit must be what ends the
    // run. Being cut short counts as success, with exit 0 and a notice on stderr.
    write("long.play", "wait 100000\n");
    Outcome r = run("--headless --play long.play --seconds 2");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("slime: stopped after 2 s (--seconds), before the end of long.play"), std::string::npos)
        << r.err;
    write("short.play", "wait 0.5\n");
    r = run("--headless --play short.play --seconds 2");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err.find("stopped after"), std::string::npos) << "a script that ends first runs to its end";
}

TEST_F(CommandLine, AByteOrderMarkAtTheStartOfAScriptIsSkipped) {
    // A hex escape takes in as many hex digits as follow it; "w" is not one, so the third byte
    // ends where it should. A script text starting with a letter from a to f would need the
    // literal split. This file is run directly and also through outer.play, which covers the mark
    // at the start of an included script.
    write("bom.play", "\xEF\xBB\xBFwait 0.2\n");
    write("outer.play", "\xEF\xBB\xBF# a comment first\ninclude bom.play\n");
    for (const char* play : {"bom.play", "outer.play"}) {
        Outcome r = run(std::string("--headless --play ") + play);
        EXPECT_EQ(r.code, 0) << play << "\n" << r.err;
    }
}

TEST_F(CommandLine, IncludesThatFanOutAreRefusedBeforeAnythingRuns) {
    // Eight files of ten includes each: 10^7 commands if read in full.
    for (int i = 1; i <= 8; ++i) {
        std::string text;
        // Each level multiplies the count by ten: f8 holds 10 waits, f7 reaches 100 and f3 already
        // reaches 1000000, so f1 lies far above the limit. The chain is eight files deep, which
        // stays within the nesting limit tested below, so the refusal has to come from the command
        // count.
        for (int k = 0; k < 10; ++k) text += i < 8 ? "include f" + std::to_string(i + 1) + ".play\n" : "wait 0\n";
        write("f" + std::to_string(i) + ".play", text);
    }
    Outcome r = run("--headless --play f1.play");
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_NE(r.err.find("the script and its includes hold more than 1000000 commands"), std::string::npos) << r.err;
    // Nine levels of includes are one too many.
    for (int i = 1; i <= 9; ++i)
        write("d" + std::to_string(i) + ".play", "include d" + std::to_string(i + 1) + ".play\n");
    // The last file exists and is valid, so the nesting depth is the one thing left to refuse.
    // From d1 to d10 there are nine includes in a row.
    write("d10.play", "wait 0\n");
    r = run("--headless --play d1.play");
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_NE(r.err.find("scripts include each other too deep (more than 8 levels)"), std::string::npos) << r.err;
}

TEST_F(CommandLine, VersionAndHelpGoToStandardOutputAndAUsageErrorPointsAtHelp) {
    Outcome version = run("--version");
    EXPECT_EQ(version.code, 0);
    // regex_match must cover the entire output, so stdout may hold the version line and nothing
    // else.
    EXPECT_TRUE(std::regex_match(version.out, std::regex("slime [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << version.out;
    Outcome help = run("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out.rfind("usage: slime [OPTION]...\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("\n  --log-level error|info "), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");
    Outcome bad = run("--seconds=x");
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(bad.err,
              "slime: --seconds needs a number from 0.000000 to 10000000.000000\nslime --help lists the options\n");
    EXPECT_EQ(run("--seconds=1 --headless").code, 0);
}

TEST_F(CommandLine, QuietKeepsTheLogOffStandardErrorButNotTheErrors) {
    const std::string run5s = "--headless --seconds 5 --prefs prefs.txt";
    // Every run below starts from the same damaged file, whatever the run before it did to the
    // settings. Without this, a later run could find readable settings and have no error to print.
    auto damagedPrefs = [&] { write("prefs.txt", "\x01\x02 not settings\n"); };
    damagedPrefs();
    Outcome loud = run(run5s);
    ASSERT_EQ(loud.code, 0) << loud.err;
    // This proves that the ordinary log line does appear by default; without it, its absence in
    // the quiet runs would show nothing.
    EXPECT_NE(loud.err.find("Pelmo consent updated.\n"), std::string::npos) << loud.err;
    EXPECT_NE(loud.err.find("error: Settings file was damaged"), std::string::npos) << loud.err;
    for (const char* quiet : {"--quiet", "--log-level=error", "--log-level error"}) {
        SCOPED_TRACE(quiet);
        damagedPrefs();
        Outcome r = run(run5s + " " + quiet);
        EXPECT_EQ(r.code, 0);
        // The pattern has to match all of stderr and its middle part cannot cross a newline, so
        // exactly one line is allowed: the error stays and no log line comes with it.
        EXPECT_TRUE(std::regex_match(r.err, std::regex("error: Settings file was damaged[^\n]*\n"))) << r.err;
    }
    // The trace still has every line.
    damagedPrefs();
    EXPECT_EQ(run(run5s + " --quiet --trace t.txt").err.find("Pelmo"), std::string::npos);
    // Quiet filters what reaches stderr, not what is recorded: the line just shown to be absent
    // there must be found in the trace of the same run.
    std::ifstream trace(dir / "t.txt");
    std::string text(std::istreambuf_iterator<char>(trace), {});
    EXPECT_NE(text.find(" log Pelmo consent updated."), std::string::npos);
}

}  // namespace
