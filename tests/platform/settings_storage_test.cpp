// The settings store on a backend's storage (the browser's local storage): the same rules as on a
// file, through load, save and set-aside hooks.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/services/settings_store.h"
#include "support/fixture.h"

using namespace platform;
using testing_support::EngineFixture;

namespace {

/// A storage that keeps its texts in memory by key, and can refuse writes (all of them, or those
/// past a quota of bytes, as a browser's full local storage does).
struct FakeStorage {
    // Open to the tests, which put damaged texts here directly, past the quota and the refusals in
    // the save hook.
    std::map<std::string, std::string> keys;
    bool refuse = false;
    std::size_t quota = SIZE_MAX;
    // Counts attempts on the main key, refused ones included; writes of the backup and set-aside
    // copies are not counted.
    int saves = 0;
    std::optional<std::string> text() const { return get("settings"); }
    std::optional<std::string> get(const std::string& key) const {
        auto it = keys.find(key);
        return it == keys.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    // Keys count towards the quota as well as values.
    std::size_t used() const {
        std::size_t n = 0;
        for (auto& [k, v] : keys) n += k.size() + v.size();
        return n;
    }
    // The hooks hold a pointer to this object, so it must outlive the store that uses them and
    // must not be moved.
    SettingsStorage hooks() {
        SettingsStorage s;
        s.name = "settings";
        s.load = [this](const std::string& key) { return get(key); };
        s.save = [this](const std::string& key, const std::string& t) {
            if (key == "settings") ++saves;
            // An overwrite frees the old entry, so its size is taken off before the new one is
            // added. The subtraction cannot go below zero, as the old entry is part of used().
            std::size_t old = keys.count(key) ? key.size() + keys[key].size() : 0;
            if (refuse || used() - old + key.size() + t.size() > quota) return false;
            keys[key] = t;
            return true;
        };
        return s;
    }
};

/// A literal's bytes, NULs included.
template <std::size_t N>
std::string bytes(const char (&literal)[N]) {
    // The explicit length keeps NULs inside the literal, where a plain const char* would stop at
    // the first; N - 1 drops the closing one.
    return std::string(literal, N - 1);
}

class SettingsStorageTest : public EngineFixture {
protected:
    int errors() {
        int n = 0;
        for (auto& l : engine.trace().lines()) n += l.find(" error ") != std::string::npos;
        return n;
    }
    FakeStorage storage;
};

TEST_F(SettingsStorageTest, WritesReachTheStorageWholeAndSurviveAReopen) {
    SettingsStore s;
    s.open(storage.hooks());
    // A key that was not stored reads as 0, and opening an empty storage is no error.
    EXPECT_EQ(s.getInt("Music"), 0);
    s.setInt("Music", 1);
    s.setInt("Volume", -7);
    EXPECT_EQ(storage.saves, 2);
    EXPECT_EQ(storage.text(), SettingsStore::format({{"Music", 1}, {"Volume", -7}}));
    EXPECT_EQ(storage.get("settings.bak"), storage.text()) << "the previous good copy is kept beside it";
    SettingsStore again;
    again.open(storage.hooks());
    EXPECT_EQ(again.getInt("Music"), 1);
    EXPECT_EQ(again.getInt("Volume"), -7);
    EXPECT_EQ(errors(), 0);
}

TEST_F(SettingsStorageTest, DamagedTextIsSetAsideWithOneErrorLine) {
    // A line without a number, a number too large for a 32-bit int, and control bytes. The first
    // text starts with a good "Music 1" that must still read as 0: with no backup the text is
    // dropped whole, not used up to the damage.
    for (const char* bad : {"Music 1\ngarbage\n", "Music 99999999999\n", "\x01\x02"}) {
        engine.trace().clearLines();
        // Replaces the whole map, so the copy set aside in the round before is gone.
        storage.keys = {{"settings", bad}};
        SettingsStore s;
        s.open(storage.hooks());
        EXPECT_EQ(s.getInt("Music"), 0) << bad;
        EXPECT_EQ(storage.get("settings.corrupt"), bad);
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
    EXPECT_EQ(errors(), 1);  // one line for the whole run of failures
    storage.refuse = false;
    // Vibration at 0 reads the same as a missing key, yet setting it counts as a write and carries
    // the two waiting values along.
    s.setInt("Vibration", 0);
    EXPECT_FALSE(s.dirty());
    EXPECT_EQ(storage.text(), SettingsStore::format({{"Music", 1}, {"Sound", 1}, {"Vibration", 0}}));
}

TEST_F(SettingsStorageTest, AMissingOrDamagedTextComesBackFromThePreviousCopyAndTheLineSaysWhereTheDamageWent) {
    const std::string good = SettingsStore::format({{"Music", 1}, {"Vibration", 0}, {"ads.consentStatus", 3}});
    const std::string huge = "Music 1\n" + std::string(4'900'000, 'x');
    struct Case {
        const char* name;
        // Empty means that the main key is missing, which is reported differently from damage.
        std::optional<std::string> stored;
        std::size_t quota;
        const char* line;
    };
    // In the last case the quota leaves 2 * good + 64 bytes beyond the damaged text. A second copy
    // of some 4.9 million bytes cannot fit, but replacing the damaged text with the good one frees
    // room, so the restore itself succeeds.
    const Case cases[] = {
        {"missing", std::nullopt, SIZE_MAX, "error Settings file was missing; restored from settings.bak"},
        {"a NUL in a value", bytes("Music 1\nads.consentStatus \0\0\n"), SIZE_MAX,
         "error Settings file was damaged and has been set aside as settings.corrupt; restored from settings.bak"},
        {"cut off", std::string("Music 1\nVibr"), SIZE_MAX,
         "error Settings file was damaged and has been set aside as settings.corrupt; restored from settings.bak"},
        {"too large to copy with the storage full", huge, huge.size() + 2 * good.size() + 64,
         "error Settings file was damaged and could not be kept (the storage is full); restored from settings.bak"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.trace().clearLines();
        storage.keys = {{"settings.bak", good}};
        if (c.stored) storage.keys["settings"] = *c.stored;
        // Set after the texts are in place, so that it limits just what the store writes on
        // opening.
        storage.quota = c.quota;
        SettingsStore s;
        s.open(storage.hooks());
        // The value 3 is in the backup alone. Music is 1 in the damaged texts too and could not
        // tell a restore from a partial read.
        EXPECT_EQ(s.getInt("ads.consentStatus"), 3) << "no switch is lost, consent is not asked again";
        EXPECT_EQ(s.getInt("Music"), 1);
        EXPECT_EQ(errors(), 1);
        EXPECT_TRUE(traced(c.line));
        EXPECT_EQ(storage.text(), good) << "the restored text is stored at once";
        if (c.stored && c.quota == SIZE_MAX) {
            EXPECT_EQ(storage.get("settings.corrupt"), *c.stored) << "kept byte for byte";
        }
        if (c.quota != SIZE_MAX) {
            EXPECT_FALSE(storage.get("settings.corrupt")) << "the line says no copy was made";
        }
    }
    storage.quota = SIZE_MAX;
    // Without a previous copy the line says so, and nothing is invented.
    engine.trace().clearLines();
    // No settings.bak this time, so the store has nothing to restore from.
    storage.keys = {{"settings", bytes("Music \0\0")}};
    SettingsStore s;
    s.open(storage.hooks());
    EXPECT_TRUE(s.values().empty());
    EXPECT_TRUE(
        traced("error Settings file was damaged and has been set aside as settings.corrupt; starting with defaults"));
}

}  // namespace
