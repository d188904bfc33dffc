// Every file the game writes goes through a fresh temporary file: a hard link or a symbolic link
// planted at any temporary name the game writes leaves its target untouched, and the write still
// lands where it belongs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <unistd.h>

#include "app/session_recorder.h"
#include "platform/services/safe_file.h"
#include "platform/services/settings_store.h"
#include "support/fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::EngineFixture;

// Plants links to a victim file at the temporary names the writers use, runs each writer, and
// checks that the victim kept its text while the real destination received new content. The
// fixture provides the engine and a folder tree holding the game's files apart from the victim.
// tempPathFor() ties the two sides together, as it tells the test where a writer will put its
// temporary file. This helper reads raw bytes and gives an empty string for a file that cannot be
// opened.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SafeWrites : public EngineFixture {
protected:
    SafeWrites() {
        root = fs::temp_directory_path() / ("slime-safe-writes-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "game");
        fs::create_directories(root / "elsewhere");
    }
    ~SafeWrites() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(SafeWrites, ALinkAtEveryTemporaryNameLeavesItsTargetUntouched) {
    const fs::path game = root / "game";
    const std::string settings = (game / "settings.txt").string();
    const std::string recording = (game / "session.play").string();
    const std::string crash = (game / "crashed-session.play").string();
    // Pairs a destination with the action that writes it. The action returns true when the write
    // succeeded; for the settings store that is read from dirty() being false after a change.
    struct Writer {
        const char* name;
        std::string written;  ///< the file the writer means to write
        std::function<bool()> write;
    };
    app::SessionRecorder rec({3, "", 60});
    rec.listen(engine);
    // The crash path has to be handed over beforehand, because writeAfterCrash() takes no
    // argument.
    rec.prepareCrashFile(crash);
    rec.frameRan();
    platform::SettingsStore store;
    const Writer writers[] = {
        {"settings", settings,
         [&] {
             store.open(settings);
             store.setInt("Music", 1);
             return !store.dirty();
         }},
        {"settings' good copy", platform::SettingsStore::backupPath(settings),
         [&] {
             store.open(settings);
             store.setInt("Volume", 1);
             return !store.dirty();
         }},
        {"a recording", recording, [&] { return rec.save(recording, nullptr); }},
        {"the crash writer", crash, [&] { return rec.writeAfterCrash(); }},
    };
    const char* kinds[] = {"hard link", "symbolic link"};
    for (const Writer& w : writers) {
        for (const char* kind : kinds) {
            SCOPED_TRACE(std::string(w.name) + ", " + kind);
            const fs::path victim = root / "elsewhere" / "victim.txt";
            const fs::path tmp = platform::tempPathFor(w.written);
            // Both names are cleared before each round, since creating a link fails where
            // something already exists. Removing a link does not touch its target. Making the
            // victim anew gives each round the same starting text.
            fs::remove(victim);
            fs::remove(tmp);
            { std::ofstream(victim) << "keep me\n"; }
            // A hard link is a second name for the same file, so writing in place would change the
            // victim; a symbolic link would lead an ordinary open to it. Hard links need both
            // names on one file system, which holds here because both lie under root.
            if (std::string(kind) == "hard link") fs::create_hard_link(victim, tmp);
            else fs::create_symlink(victim, tmp);
            ASSERT_TRUE(w.write());
            EXPECT_EQ(readAll(victim), "keep me\n") << "written through the link";
            // symlink_status looks at the name itself without following it, so even a link whose
            // target is gone would be noticed.
            EXPECT_FALSE(fs::exists(fs::symlink_status(tmp))) << "nothing left at the temporary name";
            // Makes sure the destination is a file of its own and not the planted symbolic link
            // moved into place. For a hard link that mistake would show in the next check, as the
            // destination would then read "keep me".
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(w.written)));
            EXPECT_NE(readAll(w.written), "keep me\n");
            EXPECT_FALSE(readAll(w.written).empty());
        }
    }
}

TEST_F(SafeWrites, WhatCannotBeRemovedFromTheTemporaryNameStopsTheWriteAndTouchesNothing) {
    // A folder with something in it cannot be unlinked: the write fails and the file stays as it was.
    const fs::path file = root / "game" / "kept.txt";
    { std::ofstream(file) << "old\n"; }
    // Creates the temporary name as a folder along with a subfolder inside it, so that it is not
    // empty.
    fs::create_directories(platform::tempPathFor(file.string()) + "/inside");
    EXPECT_FALSE(platform::replaceFile(file.string(), "new\n"));
    EXPECT_EQ(readAll(file), "old\n");
    // The obstacle must survive with its content: a failed write may not clear the way by deleting
    // a whole folder tree.
    EXPECT_TRUE(fs::is_directory(platform::tempPathFor(file.string()) + "/inside"));
}

}  // namespace
