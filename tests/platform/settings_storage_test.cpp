// The settings store on a backend's storage (the browser's local storage): the same rules as on a
// file, through load, save and set-aside hooks.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "platform/settings_store.h"
#include "support/fixture.h"

using namespace platform;
using testing_support::EngineFixture;

namespace {

/// A storage that keeps its text in memory, and can refuse writes.
struct FakeStorage {
    // Empty means that nothing has been stored yet, which differs from an empty text.
    std::optional<std::string> text;
    std::map<std::string, std::string> asides;
    bool refuse = false;
    int saves = 0;
    // The hooks capture this object's address, so it must outlive a store opened on them. Two
    // stores given hooks of the same object share its text, which is how a reopen is played out.
    SettingsStorage hooks() {
        SettingsStorage s;
        s.name = "fake storage";
        s.load = [this] { return text; };
        s.save = [this](const std::string& t) {
            // Counted before the refusal, so attempts that fail are counted too.
            ++saves;
            if (refuse) return false;
            text = t;
            return true;
        };
        s.setAside = [this](const std::string& t) {
            // The key is fixed, so a later text replaces the one before it.
            asides["settings.corrupt"] = t;
            return std::string("settings.corrupt");
        };
        return s;
    }
};

class SettingsStorageTest : public EngineFixture {
protected:
    int errors() {
        int n = 0;
        // The comparison adds 1 for a matching line and 0 for another.
        for (auto& l : engine.trace().lines()) n += l.find(" error ") != std::string::npos;
        return n;
    }
    FakeStorage storage;
};

TEST_F(SettingsStorageTest, WritesReachTheStorageWholeAndSurviveAReopen) {
    SettingsStore s;
    s.open(storage.hooks());
    EXPECT_EQ(s.getInt("Music"), 0);
    s.setInt("Music", 1);
    s.setInt("Volume", -7);
    // One save for each setInt: opening the store and reading a missing key write nothing.
    EXPECT_EQ(storage.saves, 2);
    EXPECT_EQ(storage.text, SettingsStore::format({{"Music", 1}, {"Volume", -7}}));
    SettingsStore again;
    again.open(storage.hooks());
    EXPECT_EQ(again.getInt("Music"), 1);
    EXPECT_EQ(again.getInt("Volume"), -7);
    EXPECT_EQ(errors(), 0);
}

TEST_F(SettingsStorageTest, DamagedTextIsSetAsideWithOneErrorLine) {
    // The first text begins with a good line, but one bad line rejects the whole text, so Music
    // still reads 0. The number in the second does not fit in 32 bits.
    for (const char* bad : {"Music 1\ngarbage\n", "Music 99999999999\n", "\x01\x02"}) {
        engine.trace().clearLines();
        storage.text = bad;
        storage.asides.clear();
        SettingsStore s;
        s.open(storage.hooks());
        EXPECT_EQ(s.getInt("Music"), 0) << bad;
        EXPECT_EQ(storage.asides["settings.corrupt"], bad);
        EXPECT_EQ(errors(), 1) << bad;
    }
}

TEST_F(SettingsStorageTest, ARefusedWriteIsKeptAndStoredWithTheNextOne) {
    SettingsStore s;
    s.open(storage.hooks());
    storage.refuse = true;
    s.setInt("Music", 1);
    s.setInt("Sound", 1);
    EXPECT_EQ(s.getInt("Music"), 1);  // still there for the game
    EXPECT_TRUE(s.dirty());
    EXPECT_EQ(errors(), 1);           // one line for the whole run of failures
    storage.refuse = false;
    // Each write carries the full set of values, so the two refused earlier reach the storage
    // along with this one.
    s.setInt("Vibration", 0);
    EXPECT_FALSE(s.dirty());
    EXPECT_EQ(storage.text, SettingsStore::format({{"Music", 1}, {"Sound", 1}, {"Vibration", 0}}));
}

}  // namespace
