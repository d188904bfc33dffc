/*
 * Exercises a settings store against real files in a temporary directory that each test gets for
 * itself. Values go in through one store, and a second store opened on the same path shows what
 * reached the disk. Damage is written straight into the file, after which the tests look at the
 * values, the error lines in the engine's trace and the files left beside it. Cases that may
 * block, use much memory, change user or die part way run in a forked child. The child works on a
 * copy of the parent's memory, so its results come back through its exit code and the disk.
 */
#include "platform/services/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <thread>

#include "platform/services/safe_file.h"
#include "support/fixture.h"

using namespace platform;
using testing_support::EngineFixture;
namespace fs = std::filesystem;

namespace {

class SettingsStoreTest : public EngineFixture {
protected:
    SettingsStoreTest() {
        // The process id and test name keep apart tests that run at the same time in different
        // processes.
        dir = fs::temp_directory_path() / ("slime-settings-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "settings.txt").string();
    }
    ~SettingsStoreTest() override {
        std::error_code ec;
        // A test that takes write permission from the directory may stop before giving it back,
        // and then the files inside could not be deleted. The error_code overloads keep the
        // destructor from throwing.
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    std::string file;
    int errors() {
        int n = 0;
        // The comparison adds 0 or 1, so a line counts once however often the word occurs in it.
        for (auto& l : engine.trace().lines()) n += l.find(" error ") != std::string::npos;
        return n;
    }
};

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Runs `body` in a child process and returns its exit code, or -1 when it has not ended within
/// `seconds` (then it is killed): for faults whose failure is to block for ever.
int inChild(const std::function<int()>& body, double seconds = 10) {
    pid_t pid = ::fork();
    // _exit skips destructors and exit handlers. A normal return would let the child run the rest
    // of the test program and delete the directory the parent still checks.
    if (pid == 0) ::_exit(body());
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child still runs, so the loop can watch the deadline
    // between 10 ms sleeps.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A child ended by a signal gives -2, which cannot be mistaken for the timeout's -1 or for an
    // exit code, since those are 0 to 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

TEST_F(SettingsStoreTest, MissingKeysReadZeroAndWritesSurviveAReopen) {
    SettingsStore s;
    s.open(file);
    EXPECT_EQ(s.getInt("Music"), 0);
    s.setInt("Music", 1);
    s.setInt("Volume", -7);
    // The first store is still open here, so these values can be read back only if setInt itself
    // wrote them out.
    SettingsStore again;
    again.open(file);
    EXPECT_EQ(again.getInt("Music"), 1);
    EXPECT_EQ(again.getInt("Volume"), -7);
    EXPECT_TRUE(traced("prefs Music 1"));
}

TEST_F(SettingsStoreTest, ACorruptFileIsSetAsideWithOneErrorLine) {
    // One bad line spoils the whole file: in the first case "Music 1" is well formed, yet Music
    // must read 0. The second value does not fit in 32 bits, and the third line has a key with no
    // value.
    for (const char* bad : {"Music 1\ngarbage\n", "Music 99999999999\n", "Music\n", "\x01\x02\x03"}) {
        // The setInt at the end of each round leaves a good copy behind. If it stayed, the next
        // round would restore Music as 1 and the check for 0 would fail.
        fs::remove(SettingsStore::backupPath(file));  // no good copy to restore from
        { std::ofstream(file) << bad; }
        engine.trace().clearLines();
        SettingsStore s;
        s.open(file);
        EXPECT_EQ(s.getInt("Music"), 0) << bad;
        EXPECT_TRUE(fs::exists(file + ".corrupt")) << bad;
        int errors = 0;
        for (auto& l : engine.trace().lines()) errors += l.find(" error ") != std::string::npos;
        EXPECT_EQ(errors, 1) << bad;
        s.setInt("Music", 1);
        SettingsStore again;
        again.open(file);
        EXPECT_EQ(again.getInt("Music"), 1) << "the store starts empty and writes a good file again";
    }
}

TEST_F(SettingsStoreTest, AFailedWriteIsKeptAndSavedWithTheNextOne) {
    if (::geteuid() == 0) {
        // Root ignores directory permissions: use the injected failure instead.
        SettingsStore s;
        s.open(file);
        s.setFailWrites(true);
        s.setInt("Vibration", 1);
        // dirty() tells that memory holds a value the disk lacks. The next successful setInt
        // writes the whole set, which is how Vibration gets to disk along with Music.
        EXPECT_TRUE(s.dirty());
        s.setFailWrites(false);
        s.setInt("Music", 1);
        SettingsStore again;
        again.open(file);
        EXPECT_EQ(again.getInt("Vibration"), 1);
        EXPECT_EQ(again.getInt("Music"), 1);
        EXPECT_TRUE(traced("error Settings could not be saved"));
        return;
    }
    // Without write permission on the directory no file can be created or renamed in it, so the
    // save fails although the store keeps the value in memory.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    SettingsStore s;
    s.open(file);
    s.setInt("Vibration", 1);
    EXPECT_TRUE(s.dirty());
    fs::permissions(dir, fs::perms::owner_all);
    s.setInt("Music", 1);
    SettingsStore again;
    again.open(file);
    EXPECT_EQ(again.getInt("Vibration"), 1);
}

// The child reports a number through the pipe once setInt has returned for it. Every number the
// parent reads therefore stands for a key that must survive the kill, even if the child is then in
// the middle of a later write.
TEST_F(SettingsStoreTest, AKillBetweenWritesLosesNothingWrittenBefore) {
    int pipefd[2];
    ASSERT_EQ(::pipe(pipefd), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipefd[0]);
        SettingsStore s;
        s.open(file);
        // The loop has no end of its own, so the child never falls through into the parent's half
        // of the test. It leaves by SIGKILL or by _exit.
        for (int i = 0;; ++i) {
            s.setInt("key" + std::to_string(i), i);
            if (::write(pipefd[1], &i, sizeof i) != sizeof i) ::_exit(1);
        }
    }
    ::close(pipefd[1]);
    // Reading stops once 40 has arrived, which means keys 0 to 40 are checked. Starting at -1
    // makes the check loop empty if nothing arrives.
    int last = -1, got = 0;
    while (last < 40 && ::read(pipefd[0], &got, sizeof got) == sizeof got) last = got;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(pipefd[0]);
    SettingsStore after;
    after.open(file);
    // The fallback of -1 matters for key0: with a fallback of 0, a lost key would look the same as
    // its stored value 0.
    for (int i = 0; i <= last; ++i) EXPECT_EQ(after.getInt("key" + std::to_string(i), -1), i) << "key" << i;
    EXPECT_FALSE(fs::exists(file + ".corrupt"));
}

TEST_F(SettingsStoreTest, ALinkPlantedAtTheTemporaryNameIsNotFollowed) {
    fs::path victim = dir / "victim.txt";
    { std::ofstream(victim) << "keep me\n"; }
    fs::create_symlink(victim, file + ".tmp");
    // A save writes two files, the settings and their good copy, each through its own temporary
    // name, so both names get a link.
    fs::create_symlink(victim, SettingsStore::backupPath(file) + ".tmp");
    SettingsStore s;
    s.open(file);
    s.setInt("Music", 1);
    EXPECT_EQ(readAll(victim), "keep me\n") << "the write went through the link";
    EXPECT_EQ(readAll(file), "Music 1\n");
    EXPECT_EQ(readAll(SettingsStore::backupPath(file)), "Music 1\n");
    // symlink_status looks at the name itself and not at what it points to, so a link left there
    // would count as existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(file + ".tmp")));
    EXPECT_EQ(errors(), 0);
}

TEST_F(SettingsStoreTest, ADamagedFileIsRestoredFromThePreviousGoodCopyAndEveryDamagedFileIsKept) {
    {
        SettingsStore s;
        s.open(file);
        s.setInt("Music", 1);
        s.setInt("Vibration", 0);
        s.setInt("Volume", 1);
    }
    // The first is a file of nothing but NULs, the second a text cut off in the middle of a key.
    // The second round damages the file the first one restored, and as ".corrupt" is taken by
    // then, its copy must go to ".corrupt.2".
    const std::string damaged[] = {std::string(64, '\0'), "Music 1\nVibr"};
    const std::string aside[] = {file + ".corrupt", file + ".corrupt.2"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        { std::ofstream(file, std::ios::binary) << damaged[i]; }
        engine.trace().clearLines();
        SettingsStore s;
        s.open(file);
        // Comparing the whole map also shows that Vibration is present with the value 0. getInt
        // could not tell that from a missing key.
        EXPECT_EQ(s.values(), (std::map<std::string, std::int32_t>{{"Music", 1}, {"Vibration", 0}, {"Volume", 1}}))
            << "no switch is lost";
        EXPECT_EQ(errors(), 1);
        EXPECT_TRUE(traced("error Settings file was damaged and has been set aside as " + aside[i] +
                           "; restored from " + SettingsStore::backupPath(file)));
        EXPECT_EQ(readAll(file), "Music 1\nVibration 0\nVolume 1\n") << "the good file is written back at once";
    }
    EXPECT_EQ(readAll(aside[0]), damaged[0]) << "a second damaged file leaves the first one's copy alone";
    EXPECT_EQ(readAll(aside[1]), damaged[1]);
}

/// A literal's bytes, NULs included.
template <std::size_t N>
std::string bytes(const char (&literal)[N]) {
    // N counts the literal's closing NUL, so N - 1 drops just that one. "Music \0\0\n" gives 9
    // bytes, where a string built from the bare pointer would stop after the 6 of "Music ".
    return std::string(literal, N - 1);
}

const char* g_killAt = "";
// g_killSeen is raised in the child's copy of memory alone, so the parent's stays 0 and each kill
// point starts counting afresh.
int g_killNth = 0, g_killSeen = 0;

const std::map<std::string, std::int32_t> kGood = {
    {"Music", 1}, {"Vibration", 0}, {"Volume", 1}, {"ads.consentStatus", 3}};

TEST_F(SettingsStoreTest, AMissingUnreadableOrNotTextFileComesBackFromTheGoodCopy) {
    const std::string backup = SettingsStore::backupPath(file);
    const std::string restoredLine = "; restored from " + backup;
    struct Case {
        const char* name;
        std::optional<std::string> damaged;  ///< nullopt: no file at all
        bool unreadable;
        std::string line;
    };
    const std::string damagedLine =
        "error Settings file was damaged and has been set aside as " + file + ".corrupt" + restoredLine;
    const Case cases[] = {
        {"missing", std::nullopt, false, "error Settings file was missing" + restoredLine},
        {"unreadable", std::string("Music 0\n"), true,
         "error Settings file could not be read and has been set aside as " + file + ".corrupt" + restoredLine},
        {"NULs for a switch", bytes("Music \0\0\n"), false, damagedLine},
        {"NULs for the consent", bytes("Music 1\nads.consentStatus \0\0\n"), false, damagedLine},
        {"a control byte", std::string("Music 1\x01\n"), false, damagedLine},
        {"a byte that is not UTF-8", std::string("Mus\xff\xfe 1\n"), false, damagedLine},
        {"a lone carriage return", std::string("Music 1\rVolume 0\n"), false, damagedLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty directory for each case keeps the expected name at ".corrupt", as a copy left
        // by the case before would take it.
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            SettingsStore s;
            s.open(file);
            for (auto& [k, v] : kGood) s.setInt(k, v);
        }
        fs::remove(file);
        if (c.damaged) std::ofstream(file, std::ios::binary) << *c.damaged;
        // Unreadable: no read permission. Root reads anything, so a child that is not root opens it.
        if (c.unreadable) {
            fs::permissions(file, fs::perms::none);
            // The child may run as another user, who needs write permission here to set the file
            // aside and put the restored one in place.
            fs::permissions(dir, fs::perms::all);
        }
        int code = inChild([&] {
            // Giving up root cannot be undone, so it happens in the child while the parent keeps
            // its rights for the later cases. Exit code 9 marks a failed setuid, 1 wrong values
            // and 2 wrong trace lines.
            if (c.unreadable && ::geteuid() == 0 && ::setuid(65534) != 0) return 9;
            engine.trace().clearLines();
            SettingsStore s;
            s.open(file);
            if (s.values() != kGood) return 1;
            if (errors() != 1 || !traced(c.line)) return 2;
            return 0;
        });
        EXPECT_EQ(code, 0) << (code == 1 ? "not every switch came back" : code == 2 ? "not the one line" : "");
        EXPECT_EQ(readAll(file), SettingsStore::format(kGood)) << "the good file is written back at once";
        if (c.damaged) {
            EXPECT_EQ(readAll(file + ".corrupt"), *c.damaged) << "the damaged file is kept byte for byte";
        }
        engine.trace().clearLines();
        SettingsStore next;
        next.open(file);
        EXPECT_EQ(next.values(), kGood) << "the next launch";
        // The restore is reported once: with the good file back in place, the next open has
        // nothing to say.
        EXPECT_EQ(errors(), 0);
    }
}

// A launch killed at any step of restoring a damaged file: the next launch still has every switch
// of the good copy and the damaged file is kept once. Each step is a system call, so a process
// ended there (_exit, no clean-up) leaves the disk as a kill would.
TEST_F(SettingsStoreTest, ALaunchKilledAtAnyStepOfARestoreLosesNothing) {
    // The number picks which occurrence of a step to stop at, because a restore goes through
    // "written" and "renamed" twice, first for the settings file and then for the good copy.
    const std::pair<const char*, int> killPoints[] = {
        {"kept aside", 1},  // the damaged file has its second name, nothing restored yet
        {"written", 1},     // the restored file's temporary copy is whole, not renamed
        {"renamed", 1},     // the restored file is in place, its good copy not yet rewritten
        {"written", 2},     // the good copy's temporary file is whole
        {"renamed", 2},     // all done
    };
    const std::string damaged = bytes("Music \0\0\nVolume 1\n");
    for (auto& [step, nth] : killPoints) {
        SCOPED_TRACE(std::string(step) + " #" + std::to_string(nth));
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            SettingsStore s;
            s.open(file);
            for (auto& [k, v] : kGood) s.setInt(k, v);
        }
        { std::ofstream(file, std::ios::binary) << damaged; }
        g_killAt = step;
        g_killNth = nth;
        int code = inChild([&] {
            // The hook is set inside the child, so the parent's own opens further down run to
            // their end. It captures nothing and takes the kill point from the globals, which must
            // be set before the fork.
            g_writeStepHook = [](const char* reached) {
                // The count rises only when the name matches. For "written" #2, the first
                // "written" makes it 1 and the restore goes on, and the second makes it 2 and ends
                // the process with 42.
                if (std::string(reached) == g_killAt && ++g_killSeen == g_killNth) ::_exit(42);
            };
            SettingsStore s;
            s.open(file);
            return 0;
        });
        ASSERT_EQ(code, 42) << "the launch did not reach that step";
        int launches = 0;
        // The first relaunch may still have to finish the restore and log one error. The lines are
        // cleared on each pass, so the check after the loop sees the second relaunch alone.
        for (int relaunch = 0; relaunch < 2; ++relaunch) {
            engine.trace().clearLines();
            SettingsStore next;
            next.open(file);
            EXPECT_EQ(next.values(), kGood) << "launch " << ++launches << " after the kill";
            EXPECT_LE(errors(), 1);
        }
        EXPECT_EQ(errors(), 0) << "the second launch after the kill finds everything in place";
        EXPECT_EQ(readAll(file + ".corrupt"), damaged) << "the damaged file is kept";
        EXPECT_FALSE(fs::exists(file + ".corrupt.2")) << "and kept once";
        EXPECT_FALSE(fs::exists(fs::symlink_status(file + ".tmp")));
        EXPECT_EQ(readAll(SettingsStore::backupPath(file)), SettingsStore::format(kGood));
    }
}

TEST_F(SettingsStoreTest, WindowsLineEndsRead) {
    { std::ofstream(file, std::ios::binary) << "Music 1\r\nVolume -3\r\n\r\n"; }
    // Each "\r\n" ends a line, and the last one, a blank line, is accepted too. A carriage return
    // without a newline counts as damage in the table of damaged files above.
    SettingsStore s;
    s.open(file);
    EXPECT_EQ(s.getInt("Music"), 1);
    EXPECT_EQ(s.getInt("Volume"), -3);
    EXPECT_EQ(errors(), 0);
    EXPECT_FALSE(fs::exists(file + ".corrupt"));
}

// Opening a pipe with no writer can wait for ever and /dev/zero never ends, hence the child with
// its time limit.
TEST_F(SettingsStoreTest, APathThatIsNotARegularFileIsRefusedWithOneLineWithoutBlocking) {
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); }},
        {"a folder", [&] { fs::create_directory(file); }},
    };
    for (auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        fs::remove_all(file);
        make();
        int code = inChild([&] {
            engine.trace().clearLines();
            SettingsStore s;
            s.open(file);
            s.setInt("Music", 1);
            // Both the open and the setInt meet the refused path, yet together they may log just
            // one line. Music is then the sole value, held in memory.
            bool oneLine = errors() == 1 && traced("error Settings could not be saved to " + file +
                                                   ": it is not a regular file; starting with defaults");
            return oneLine && s.values().size() == 1 ? 0 : 1;
        });
        EXPECT_EQ(code, 0) << (code == -1 ? "still blocked after 10 s" : "not one error line and defaults");
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(file))) << "nothing of the player's is replaced";
    }
}

TEST_F(SettingsStoreTest, AFileOverTheSizeCapIsSetAsideUnread) {
    // A gigabyte of zeros (sparse: it costs the disk nothing), as a power cut can leave.
    {
        std::ofstream(file, std::ios::binary) << "Music 1\n";
        fs::resize_file(file, 1ull << 30);
    }
    // Peak memory is counted per process, so a child keeps the rest of the test run out of the
    // figure. The limit is 256 MiB, a quarter of the file's size.
    int code = inChild(
        [&] {
            SettingsStore s;
            s.open(file);
            struct rusage ru {};
            ::getrusage(RUSAGE_SELF, &ru);
            return ru.ru_maxrss < 256 * 1024 && s.values().empty() && errors() == 1 ? 0 : 1;  // ru_maxrss is in KiB
        },
        60);
    EXPECT_EQ(code, 0) << "read into memory, or not one error line";
    EXPECT_EQ(fs::file_size(file + ".corrupt"), 1ull << 30) << "kept as it was";
    // Just over the cap is refused too; a file at the cap is read.
    std::string line = "Music 1\n";
    // Blank lines are valid padding, so the two texts differ in size alone: exactly kMaxFileBytes,
    // and one byte more.
    std::string atCap = line + std::string(SettingsStore::kMaxFileBytes - line.size(), '\n');
    for (const std::string& text : {atCap, atCap + "\n"}) {
        fs::remove(file + ".corrupt");
        { std::ofstream(file, std::ios::binary) << text; }
        SettingsStore s;
        s.open(file);
        EXPECT_EQ(s.getInt("Music"), text.size() <= SettingsStore::kMaxFileBytes ? 1 : 0) << text.size();
        EXPECT_EQ(fs::exists(file + ".corrupt"), text.size() > SettingsStore::kMaxFileBytes) << text.size();
    }
}

}  // namespace
