// Disk faults under the whole game: a settings folder that cannot be written, a full disk, a file
// damaged between runs, and the game killed between one settings write and the next. In each the
// game starts, logs one error line and plays on, and no switch written before the fault is lost.
//
// As root the faults are real: a small tmpfs mounted over the test's folder, full or read-only.
// Where mounting is not allowed the folder's permissions (or, for root, the store's injected write
// failure) stand in; the test says which one it used.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "app/play_script.h"
#include "app/session.h"

extern char** environ;

namespace fs = std::filesystem;
using Values = std::map<std::string, std::int32_t>;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// The file's values; fails the test when it does not read.
Values onDisk(const fs::path& p) {
    Values v;
    EXPECT_TRUE(platform::SettingsStore::parse(readAll(p), v)) << p;
    return v;
}

const char* const kToMenu = "until \"scene MainMenu\" within 12\nwait 0.5\n";
const char* const kSwitches =
    "tap SettingPopup/SettingButton\nwait 0.3\ntap MusicSwitch\ntap VibrationSwitch\ntap VolumeSwitch\ntap CloseButton\nwait 1\n";

/// One launch of the game on a settings file, driven by a play script.
struct Launch {
    explicit Launch(const fs::path& prefs) {
        app::SessionOptions o;
        o.echoLogs = false;
        o.prefsPath = prefs.string();
        session = std::make_unique<app::Session>(o);
        session->start();
    }
    void play(const std::string& script) {
        app::PlayScriptPlayer player(*session);
        player.run(app::parsePlayScript(script));
    }
    int count(const std::string& text) const {
        int n = 0;
        for (auto& l : session->engine().trace().lines()) n += l.find(text) != std::string::npos;
        return n;
    }
    int errors() const { return count(" error "); }
    platform::SettingsStore& store() { return session->engine().settings(); }
    std::string scene() { return session->engine().activeScene()->name(); }
    std::unique_ptr<app::Session> session;
};

/// A folder of its own; as root, a tmpfs of `kilobytes` is mounted over it.
class FaultFolder {
public:
    explicit FaultFolder(int kilobytes) {
        dir_ = fs::temp_directory_path() / ("slime-faults-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::string opts = "size=" + std::to_string(kilobytes) + "k,mode=0755";
        mounted_ = ::mount("tmpfs", dir_.c_str(), "tmpfs", 0, opts.c_str()) == 0;
    }
    ~FaultFolder() {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, ec);
        if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
        fs::remove_all(dir_, ec);
    }
    bool mounted() const { return mounted_; }
    fs::path file() const { return dir_ / "settings.txt"; }

    /// Makes the folder unwritable; false when only the store's injected failure can do it.
    bool setWritable(bool on) {
        if (mounted_) return ::mount("tmpfs", dir_.c_str(), "tmpfs", MS_REMOUNT | (on ? 0 : MS_RDONLY), nullptr) == 0;
        if (::geteuid() == 0) return false;  // root writes through permissions
        fs::permissions(dir_, on ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_exec);
        return true;
    }
    /// Fills the tmpfs to the last byte.
    void fill() {
        std::ofstream f(dir_ / "filler", std::ios::binary);
        std::string block(4096, 'x');
        while (f.write(block.data(), static_cast<std::streamsize>(block.size())) && f.flush()) {
        }
        f.close();
        std::ofstream tail(dir_ / "filler2", std::ios::binary);
        while (tail.put('x') && tail.flush()) {
        }
    }
    void freeSpace() {
        fs::remove(dir_ / "filler");
        fs::remove(dir_ / "filler2");
    }

private:
    fs::path dir_;
    bool mounted_ = false;
};

TEST(SettingsFaults, AnUnwritableFolderCostsOneErrorLineAndNothingWrittenBefore) {
    FaultFolder folder(256);
    Values before;
    {
        Launch first(folder.file());
        first.play(kToMenu);
        before = onDisk(folder.file());
        ASSERT_FALSE(before.empty()) << "the first run writes its defaults";
    }
    bool real = folder.setWritable(false);
    std::cout << "[ fault ] unwritable folder: "
              << (folder.mounted() ? "read-only tmpfs"
                  : real           ? "permissions"
                                   : "injected write failure")
              << "\n";
    {
        Launch during(folder.file());
        if (!real) during.store().setFailWrites(true);
        during.play(std::string(kToMenu) + kSwitches + kSwitches);
        EXPECT_EQ(during.errors(), 1);
        EXPECT_EQ(during.count("error Settings could not be saved"), 1);
        EXPECT_EQ(during.scene(), "MainMenu") << "the game plays on";
        EXPECT_TRUE(during.store().dirty());
        EXPECT_EQ(onDisk(folder.file()), before) << "the file on disk is untouched";
    }
    ASSERT_TRUE(folder.setWritable(true) || !real);
    Launch after(folder.file());
    EXPECT_EQ(after.store().values(), before) << "every switch written before the fault is there";
    EXPECT_EQ(after.errors(), 0);
}

TEST(SettingsFaults, AFullDiskKeepsTheSwitchesAndSavesThemWhenSpaceComesBack) {
    FaultFolder folder(64);
    Values before;
    {
        Launch first(folder.file());
        first.play(kToMenu);
        before = onDisk(folder.file());
    }
    std::cout << "[ fault ] full disk: " << (folder.mounted() ? "full tmpfs" : "injected write failure") << "\n";
    Launch during(folder.file());
    if (folder.mounted()) folder.fill();
    else during.store().setFailWrites(true);
    during.play(std::string(kToMenu) + kSwitches + kSwitches + kSwitches);
    EXPECT_EQ(during.errors(), 1) << "one line however many writes fail";
    EXPECT_EQ(during.count("error Settings could not be saved"), 1);
    EXPECT_EQ(onDisk(folder.file()), before) << "the old file is whole: the failed write never replaced it";
    EXPECT_FALSE(fs::exists(folder.file().string() + ".tmp")) << "no half-written file is left behind";
    // Space comes back: the next switch saves everything, the ones pressed meanwhile too.
    if (folder.mounted()) folder.freeSpace();
    else during.store().setFailWrites(false);
    during.play(kSwitches);
    EXPECT_FALSE(during.store().dirty());
    EXPECT_EQ(onDisk(folder.file()), during.store().values());
    EXPECT_EQ(during.errors(), 1);
    Values last = during.store().values();
    during.session.reset();
    Launch after(folder.file());
    EXPECT_EQ(after.store().values(), last);
}

TEST(SettingsFaults, AFileDamagedBetweenRunsIsSetAsideWithOneErrorLineAndTheGamePlays) {
    std::mt19937 rng(7);
    std::string noise(300, '\0');
    for (char& c : noise) c = static_cast<char>(rng());
    const std::pair<const char*, std::string> cases[] = {
        {"cut off in a line", "IsFirstTime 1\nMusic 0\nVibr"},
        {"zeros after a power cut", std::string(64, '\0')},
        {"random bytes", noise},
        {"a number out of range", "IsFirstTime 1\nMusic 4294967296\n"},
        {"a key without a value", "IsFirstTime\n"},
        {"two megabytes of one line", std::string(2 << 20, 'a')},
    };
    FaultFolder folder(8192);
    for (auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        fs::remove(folder.file());
        fs::remove(folder.file().string() + ".corrupt");
        { std::ofstream(folder.file(), std::ios::binary) << bytes; }
        Launch l(folder.file());
        l.play(kToMenu);
        // The store's error line is written while the session opens the file, before play.
        EXPECT_EQ(l.errors(), 1);
        EXPECT_EQ(l.count("error Settings file was damaged and has been set aside"), 1);
        EXPECT_EQ(readAll(folder.file().string() + ".corrupt"), bytes) << "the damaged file is kept as it was";
        EXPECT_EQ(l.scene(), "MainMenu");
        EXPECT_EQ(onDisk(folder.file()), l.store().values()) << "a good file is written again";
    }
}

TEST(SettingsFaults, ASettingsPathThatIsAFolderCostsOneErrorLine) {
    FaultFolder folder(256);
    fs::create_directories(folder.file());
    Launch l(folder.file());
    l.play(std::string(kToMenu) + kSwitches);
    EXPECT_EQ(l.errors(), 1);
    EXPECT_EQ(l.count("error Settings could not be saved"), 1);
    EXPECT_EQ(l.scene(), "MainMenu");
    EXPECT_TRUE(fs::is_directory(folder.file())) << "nothing of the player's is removed";
}

TEST(SettingsFaults, AFileDamagedBetweenRunsLosesNoSwitch) {
    FaultFolder folder(1024);
    Values before;
    {
        Launch first(folder.file());
        first.play(std::string(kToMenu) + kSwitches);
        before = first.store().values();
    }
    ASSERT_FALSE(before.empty());
    { std::ofstream(folder.file(), std::ios::binary) << std::string(64, '\0'); }
    Launch l(folder.file());
    l.play(kToMenu);
    EXPECT_EQ(l.errors(), 1);
    EXPECT_EQ(l.count("error Settings file was damaged and has been set aside as " + folder.file().string() +
                      ".corrupt; restored from " + folder.file().string() + ".bak"),
              1);
    for (auto& [key, value] : before) EXPECT_EQ(l.store().getInt(key, -1), value) << key;
    EXPECT_EQ(l.scene(), "MainMenu");
}

TEST(SettingsFaults, APipeAtTheSettingsPathNeitherBlocksTheLaunchNorIsReplaced) {
    FaultFolder folder(256);
    ASSERT_EQ(::mkfifo(folder.file().c_str(), 0644), 0);
    fs::path script = folder.file().parent_path() / "menu.play";
    { std::ofstream(script) << kToMenu << kSwitches; }
    pid_t pid = -1;
    std::string bin = SLIME_BINARY, p = folder.file().string(), s = script.string();
    const char* argv[] = {bin.c_str(), "--headless", "--prefs", p.c_str(), "--play", s.c_str(), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    ASSERT_EQ(::posix_spawn(&pid, bin.c_str(), &fa, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (::waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    bool ended = ::waitpid(pid, &status, WNOHANG) != 0 || WIFEXITED(status);
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(ended) << "the launch blocked on the pipe";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(fs::is_fifo(folder.file()));
}

// --- killed between writes -------------------------------------------------------------------

struct Child {
    pid_t pid = -1;
    int out = -1;  // its trace
};

Child spawnGame(const fs::path& prefs, const fs::path& script) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::string bin = SLIME_BINARY, p = prefs.string(), s = script.string();
    const char* argv[] = {bin.c_str(), "--headless", "--prefs", p.c_str(), "--play",
                          s.c_str(),   "--trace",    "-",       nullptr};
    Child c;
    EXPECT_EQ(::posix_spawn(&c.pid, bin.c_str(), &fa, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[1]);
    c.out = fds[0];
    return c;
}

/// The "prefs KEY VALUE" writes in a trace, in order.
std::vector<std::pair<std::string, std::int32_t>> writes(const std::string& trace) {
    std::vector<std::pair<std::string, std::int32_t>> out;
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        auto at = line.find(" prefs ");
        if (at == std::string::npos) continue;
        std::string kv = line.substr(at + 7);
        auto sp = kv.rfind(' ');
        out.emplace_back(kv.substr(0, sp), std::stoi(kv.substr(sp + 1)));
    }
    return out;
}

/// Reads the trace until `text` has come (or the trace ends); returns what was read.
std::string readUntil(int fd, const std::string& text) {
    std::string s;
    char buf[4096];
    while (s.find(text) == std::string::npos) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        s.append(buf, static_cast<std::size_t>(n));
    }
    return s;
}

std::string drain(int fd, std::string s = "") {
    char buf[65536];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return s;
}

TEST(SettingsFaults, AGameKilledBetweenWritesLosesNoSwitchItHadWritten) {
    FaultFolder folder(1024);
    fs::path script = folder.file().parent_path() / "switches.play";
    {
        std::ofstream s(script);
        s << kToMenu << "tap SettingPopup/SettingButton\nwait 0.3\n";
        for (int i = 0; i < 500; ++i) s << "tap MusicSwitch\ntap VibrationSwitch\ntap VolumeSwitch\n";
    }
    // The whole run once, to know every write in order and how long the switch presses take
    // from the first one the trace shows.
    const std::string firstSwitch = "prefs Music";
    fs::path ref = folder.file().parent_path() / "reference.txt";
    Child r = spawnGame(ref, script);
    std::string head = readUntil(r.out, firstSwitch);
    auto t0 = std::chrono::steady_clock::now();
    auto all = writes(drain(r.out, head));
    int status = 0;
    ::waitpid(r.pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto length = std::chrono::steady_clock::now() - t0;
    ASSERT_GT(all.size(), 1500u);
    // The state after each write: a killed run must leave one of these, not older than what it
    // reported (less the write it may have been making when it died).
    std::vector<Values> after(1);
    for (auto& [k, v] : all) {
        after.push_back(after.back());
        after.back()[k] = v;
    }
    const char* env = std::getenv("SLIME_KILL_RUNS");
    int runs = env ? std::atoi(env) : 20, killedInWrites = 0;
    std::mt19937 rng(42);
    for (int i = 0; i < runs; ++i) {
        SCOPED_TRACE("kill " + std::to_string(i));
        // A fresh start: without its good copy too, which a missing file is restored from.
        fs::remove(folder.file());
        fs::remove(platform::SettingsStore::backupPath(folder.file().string()));
        Child c = spawnGame(folder.file(), script);
        // Most kills land among the switch presses; a few before the first one shows.
        std::string seen = i % 5 == 0 ? "" : readUntil(c.out, firstSwitch);
        auto wait = std::chrono::duration_cast<std::chrono::microseconds>(length) *
                    std::uniform_real_distribution<double>(0, 1.0)(rng);
        std::this_thread::sleep_for(wait);
        ::kill(c.pid, SIGKILL);
        std::size_t reported = writes(drain(c.out, seen)).size();
        ::waitpid(c.pid, &status, 0);
        bool killed = WIFSIGNALED(status);
        Values left;
        bool exists = fs::exists(folder.file());
        if (exists) {
            ASSERT_TRUE(platform::SettingsStore::parse(readAll(folder.file()), left)) << "the file always reads";
        }
        std::size_t j = reported == 0 ? 0 : reported - 1;
        while (j < after.size() && after[j] != left) ++j;
        EXPECT_LT(j, after.size()) << "the file is the state after some write at or after the last one reported ("
                                   << reported << " reported)";
        if (killed && reported > 0 && reported < all.size()) ++killedInWrites;
    }
    std::cout << "[ fault ] " << runs << " kills, " << killedInWrites
              << " of them in the middle of the switch writes\n";
    EXPECT_GE(killedInWrites, runs / 2) << "the kills land among the writes";
}

}  // namespace
