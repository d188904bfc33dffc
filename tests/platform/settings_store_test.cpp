#include "platform/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/fixture.h"

using namespace platform;
using testing_support::EngineFixture;
namespace fs = std::filesystem;

namespace {

class SettingsStoreTest : public EngineFixture {
protected:
    SettingsStoreTest() {
        dir = fs::temp_directory_path() / ("slime-settings-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "settings.txt").string();
    }
    ~SettingsStoreTest() override {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    std::string file;
};

TEST_F(SettingsStoreTest, MissingKeysReadZeroAndWritesSurviveAReopen) {
    SettingsStore s;
    s.open(file);
    EXPECT_EQ(s.getInt("Music"), 0);
    s.setInt("Music", 1);
    s.setInt("Volume", -7);
    SettingsStore again;
    again.open(file);
    EXPECT_EQ(again.getInt("Music"), 1);
    EXPECT_EQ(again.getInt("Volume"), -7);
    EXPECT_TRUE(traced("prefs Music 1"));
}

TEST_F(SettingsStoreTest, ACorruptFileIsSetAsideWithOneErrorLine) {
    for (const char* bad : {"Music 1\ngarbage\n", "Music 99999999999\n", "Music\n", "\x01\x02\x03"}) {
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

TEST_F(SettingsStoreTest, AKillBetweenWritesLosesNothingWrittenBefore) {
    int pipefd[2];
    ASSERT_EQ(::pipe(pipefd), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipefd[0]);
        SettingsStore s;
        s.open(file);
        for (int i = 0;; ++i) {
            s.setInt("key" + std::to_string(i), i);
            if (::write(pipefd[1], &i, sizeof i) != sizeof i) ::_exit(1);
        }
    }
    ::close(pipefd[1]);
    int last = -1, got = 0;
    while (last < 40 && ::read(pipefd[0], &got, sizeof got) == sizeof got) last = got;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(pipefd[0]);
    SettingsStore after;
    after.open(file);
    for (int i = 0; i <= last; ++i) EXPECT_EQ(after.getInt("key" + std::to_string(i), -1), i) << "key" << i;
    EXPECT_FALSE(fs::exists(file + ".corrupt"));
}

}  // namespace
