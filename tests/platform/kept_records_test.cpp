// The kept list across launches: what every moment a kill can land on leaves behind, a real
// kill in the middle of the writes, damaged records, and the bound.
#include "platform/services/kept_records.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <thread>

#include "platform/services/file_text.h"
#include "support/fixture.h"

using namespace platform;
using testing_support::EngineFixture;
namespace fs = std::filesystem;

namespace {

// Gives each test a folder of its own holding one list file. Tests save through one store and read
// back through another, so what they compare has been through the disk.
class KeptRecordsTest : public EngineFixture {
protected:
    KeptRecordsTest() {
        // The process id and the test name together keep tests run side by side in several
        // processes out of each other's folder.
        dir = fs::temp_directory_path() / ("slime-kept-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a folder left by a run that died could carry the same
        // name and bring an old list into this test.
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "kept-slimes.txt").string();
    }
    ~KeptRecordsTest() override {
        // The overload taking an error code does not throw for a file system error; an exception
        // leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Lines pile up over the whole test, so a test that counts errors case by case has to clear
    // the trace in between.
    std::vector<std::string> errorLines() {
        std::vector<std::string> out;
        for (auto& l : engine.trace().lines())
            if (l.find(" error ") != std::string::npos) out.push_back(l);
        return out;
    }
    /// What a fresh launch reads from the file.
    std::vector<std::string> relaunch() {
        // A second store shares nothing in memory with the one that saved, so its answer can come
        // only from the file.
        KeptRecords again;
        again.open(keptFile(file));
        return again.newestFirst();
    }
    fs::path dir;
    std::string file;
};

// Counts down, because the store lists the newest first: records(1, 3) is slime 3, slime 2, slime
// 1.
std::vector<std::string> records(int from, int to) {  // newest first
    std::vector<std::string> r;
    for (int i = to; i >= from; --i) r.push_back("slime " + std::to_string(i));
    return r;
}

TEST_F(KeptRecordsTest, EveryMomentAKillCanLandOnLeavesTheListBeforeOrAfterTheSave) {
    const std::string before = KeptRecords::format(records(1, 3)), after = KeptRecords::format(records(1, 4));
    // This has to be the name the store itself writes through, or the leftovers planted below
    // would never be in its way.
    const std::string tmp = file + ".tmp";
    // The save's steps, each as the files stand when the process dies right after it.
    struct Point {
        const char* name;
        std::string list;
        // No value means no file at that name; a value is written out as the whole text of the
        // file.
        std::optional<std::string> temp;  // what stands at the temporary name
        std::vector<std::string> read;
    } points[] = {
        {"before the temporary file is created", before, std::nullopt, records(1, 3)},
        {"with the temporary file created, nothing in it yet", before, "", records(1, 3)},
        {"half way through writing it", before, after.substr(0, after.size() / 2), records(1, 3)},
        {"with it whole, before the rename", before, after, records(1, 3)},
        {"after the rename, before the folder is flushed", after, std::nullopt, records(1, 4)},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(p.name);
        ASSERT_TRUE(writeFileText(file, p.list));
        // The point before may have left this file behind. Removing a file that is not there is no
        // error.
        fs::remove(tmp);
        if (p.temp) {
            ASSERT_TRUE(writeFileText(tmp, *p.temp));
        }
        KeptRecords kept;
        kept.open(keptFile(file));
        EXPECT_EQ(kept.newestFirst(), p.read);
        EXPECT_TRUE(errorLines().empty()) << errorLines().front();
        // The next save goes through whatever the kill left at the temporary name.
        ASSERT_TRUE(kept.add("slime 9"));
        auto next = p.read;
        // The new record goes in front: after a kill before the rename the list is 9, 3, 2, 1, and
        // after it 9, 4, 3, 2, 1.
        next.insert(next.begin(), "slime 9");
        EXPECT_EQ(relaunch(), next);
        EXPECT_FALSE(fs::exists(tmp));
    }
}

TEST_F(KeptRecordsTest, AGameKilledWhileItSavesSlimesLosesNoneItHadSaved) {
    // The fixed seed repeats the same delays on every run of the test, though where in a save each
    // kill lands still depends on the machine.
    std::mt19937 random(7);
    int killedInWrites = 0;
    const int runs = 20;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("kill " + std::to_string(run));
        // Each run starts without a list, so the newest number read also says how many records
        // were ever saved.
        fs::remove(file);
        int pipeFd[2];
        ASSERT_EQ(::pipe(pipeFd), 0);
        pid_t pid = ::fork();
        // The child never goes back into the test: it saves until it is killed, or leaves through
        // _exit, which skips the cleanup the parent still has to do.
        if (pid == 0) {
            ::close(pipeFd[0]);
            KeptRecords kept;
            kept.open(keptFile(file));
            for (int i = 1;; ++i) {
                // The number follows the six characters of "slime ", where atoi picks it up below
                // and stops at the space before the padding.
                kept.add("slime " + std::to_string(i) + " " + std::string(200, 'x'));
                // Tells the parent how far the saves got: a kill must not lose any of these.
                if (::write(pipeFd[1], &i, sizeof i) != sizeof i) ::_exit(1);
            }
        }
        ::close(pipeFd[1]);
        // The kill lands at a random moment once the saves are under way, however busy the machine.
        int saved = 0, n = 0;
        // Blocks until the child reports its first save. The parent has closed its own writing
        // end, so the pipe reports its end once the child is gone, and neither this read nor the
        // draining loop can hang.
        if (::read(pipeFd[0], &n, sizeof n) == sizeof n) saved = n;
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 8000));
        ::kill(pid, SIGKILL);
        // Once the child is reaped nothing more can enter the pipe, so draining it afterwards
        // gives the last number it managed to report.
        int status = 0;
        ::waitpid(pid, &status, 0);
        while (::read(pipeFd[0], &n, sizeof n) == sizeof n) saved = n;
        ::close(pipeFd[0]);
        // A child that left through _exit ended by itself, and such a run would have tested no
        // kill.
        ASSERT_TRUE(WIFSIGNALED(status));

        std::vector<std::string> read = relaunch();
        EXPECT_TRUE(errorLines().empty()) << errorLines().front();
        if (saved > 0) ++killedInWrites;
        ASSERT_FALSE(saved > 0 && read.empty());
        if (read.empty()) continue;
        // The newest record read is the last save reported or the one after it; below it, every
        // older one in order, up to the bound.
        int newest = std::atoi(read.front().c_str() + 6);
        // One more than reported is right too: killed after record 12 is stored but before 12 goes
        // into the pipe, the child leaves saved at 11 and newest at 12.
        EXPECT_TRUE(newest == saved || newest == saved + 1) << newest << " read, " << saved << " saved";
        EXPECT_EQ(read.size(), std::min<std::size_t>(static_cast<std::size_t>(newest), KeptRecords::kMaxRecords));
        for (std::size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(std::atoi(read[i].c_str() + 6), newest - static_cast<int>(i));
    }
    // A run with no reported save proves nothing, so the test fails if even one of the kills came
    // that early.
    EXPECT_EQ(killedInWrites, runs) << "every kill lands among the saves";
}

TEST_F(KeptRecordsTest, ADamagedRecordIsSkippedWithOneLineAndTheOthersAreKept) {
    const std::string good = KeptRecords::format(records(1, 3));
    struct Damage {
        const char* name;
        std::string text;
        std::vector<std::string> read;
        // Error lines expected from one launch: one for a whole damaged file, none for an empty
        // one.
        std::size_t lines;
    } cases[] = {
        {"one byte of the middle record changed",
         [&] {
             std::string t = good;
             // Turns "slime 2" into "slime 7", still a well-formed record, so only its check can
             // give the change away.
             t[t.find("slime 2") + 6] = '7';
             return t;
         }(),
         {"slime 3", "slime 1"},
         1},
        {"cut off inside the oldest record", good.substr(0, good.size() - 3), {"slime 3", "slime 2"}, 1},
        {"its check cut off",
         good.substr(0, good.find("slime 2") - 4) + "\n" + good.substr(good.find("slime 1") - 9),
         {"slime 3", "slime 1"},
         1},
        {"zeros after a power cut", std::string(64, '\0'), {}, 1},
        {"no list at all", "key 1\n", {}, 1},
        {"empty", "", {}, 0},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.name);
        engine.trace().clearLines();
        ASSERT_TRUE(writeFileText(file, d.text));
        KeptRecords kept;
        kept.open(keptFile(file));
        EXPECT_EQ(kept.newestFirst(), d.read);
        auto errors = errorLines();
        ASSERT_EQ(errors.size(), d.lines);
        if (d.lines) {
            EXPECT_NE(errors[0].find("was damaged and has been skipped"), std::string::npos) << errors[0];
        }
        // The next save writes the good records back and leaves the damaged one out.
        ASSERT_TRUE(kept.add("slime 4"));
        auto next = d.read;
        next.insert(next.begin(), "slime 4");
        engine.trace().clearLines();
        // The save above rewrote the file without the damage, so this launch has nothing left to
        // report.
        EXPECT_EQ(relaunch(), next);
        EXPECT_TRUE(errorLines().empty());
    }
}

TEST_F(KeptRecordsTest, TheNewestAreKeptUpToTheBoundAndTheOldestDropped) {
    KeptRecords kept;
    kept.open(keptFile(file));
    // Two more than fit, so exactly slime 1 and slime 2 fall out and records(3, made) is as long
    // as the bound.
    const int made = static_cast<int>(KeptRecords::kMaxRecords) + 2;
    for (int i = 1; i <= made; ++i) ASSERT_TRUE(kept.add("slime " + std::to_string(i)));
    EXPECT_EQ(kept.newestFirst(), records(3, made));
    EXPECT_EQ(relaunch(), records(3, made));
    EXPECT_FALSE(kept.add("two\nlines")) << "a record is one line";
    EXPECT_FALSE(kept.add(""));
}

TEST_F(KeptRecordsTest, InMemoryNothingOutlivesTheStoreAndAFailedSaveIsRetried) {
    KeptRecords memory;
    memory.openInMemory();
    EXPECT_TRUE(memory.add("slime 1"));
    EXPECT_EQ(memory.newestFirst(), records(1, 1));
    EXPECT_TRUE(fs::is_empty(dir)) << "memory only";

    // The save function below holds references to these two, so they are declared before the store
    // and outlive it.
    bool full = true;
    std::string stored;
    KeptRecords kept;
    kept.open({"the test's storage", [] { return std::nullopt; },
               [&](const std::string& t) {
                   if (full) return false;
                   stored = t;
                   return true;
               }});
    EXPECT_FALSE(kept.add("slime 1"));
    EXPECT_FALSE(kept.add("slime 2"));
    EXPECT_EQ(errorLines().size(), 1u) << "one line however many saves fail";
    full = false;
    // A refused save returns false but keeps its record in memory, so this one writes all three.
    EXPECT_TRUE(kept.add("slime 3"));
    EXPECT_EQ(KeptRecords::parse(stored, nullptr), records(1, 3)) << "the slimes kept meanwhile are saved too";
}

}  // namespace
