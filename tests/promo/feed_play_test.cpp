// End to end: the shipped IconFeed and IconAdSlot prefabs in a small menu scene, the device
// profile pointing at the local feed server, driven by a play script.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "app/play_script.h"
#include "app/session.h"
#include "support/feed_server.h"

using testing_support::feedJson;
using testing_support::pngPicture;
using testing_support::Reply;

namespace {

namespace fs = std::filesystem;

// Each test gets its own feed server and a scratch directory holding the two prefabs and a small
// menu; options() points a session at both. The server is a member, so it is already up when the
// constructor body asks it for addresses.
class FeedPlayTest : public ::testing::Test {
protected:
    FeedPlayTest() {
        // The process id separates test programs running side by side, and the test name separates
        // tests within one program, so no run deletes another's scenes.
        dir = fs::temp_directory_path() / ("slime-promo-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "prefabs");
        for (const char* p : {"IconAdSlot", "IconFeed"})
            fs::copy_file(fs::path(SLIME_SCENES_DIR) / "prefabs" / (std::string(p) + ".json"),
                          dir / "prefabs" / (std::string(p) + ".json"));
        write("build.json", R"({ "scenes": ["PromoMenu"] })");
        write("PromoMenu.json", R"({
  "name": "PromoMenu",
  "canvas": { "referenceResolution": [1280, 720] },
  "objects": [
    { "name": "Canvas", "rect": {}, "children": [
      { "prefab": "IconAdSlot", "name": "IconAdSlot1", "position": [-480, 220], "fields": { "MivoIconAds": { "indexOfAd": 1 } } },
      { "prefab": "IconAdSlot", "name": "IconAdSlot2", "position": [480, 220], "fields": { "MivoIconAds": { "indexOfAd": 2 } } }
    ]},
    { "prefab": "IconFeed", "fields": { "ServerIconAD": { "iconsPlacements": ["Canvas/IconAdSlot1", "Canvas/IconAdSlot2"] } } }
  ]
})");
        // The ids 1 and 2 match the indexOfAd values in the scene above, which is how each slot
        // finds its record. Only "/hit/1" gets a reply below, because no test here taps the second
        // slot.
        testing_support::FeedRecord a{1, "com.studio.one", true, server.url("/i1.png"), server.url("/hit/1")};
        testing_support::FeedRecord b{2, "com.studio.two", true, server.url("/i2.png"), server.url("/hit/2")};
        server.serve("/feed", Reply::text(feedJson({a, b}, true)));
        server.serve("/i1.png", Reply::picture(pngPicture(120, 120, 0xffaa00ffu)));
        server.serve("/i2.png", Reply::picture(pngPicture(120, 120, 0x00aaffffu)));
        server.serve("/hit/1", Reply::text("ok"));
    }
    ~FeedPlayTest() override {
        // With an error code, a failed removal is ignored; the throwing form would end the whole
        // program from inside a destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // session reads it.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    app::SessionOptions options() {
        app::SessionOptions o;
        o.echoLogs = false;
        o.scenesDir = dir.string();
        o.profile.feedUrl = server.url("/feed");
        o.profile.allowLocalFeed = true;  // the feed server is on this machine
        return o;
    }
    // Counts lines, not occurrences: a line holding the text twice still adds one.
    static int count(app::Session& s, const std::string& text) {
        int n = 0;
        for (auto& l : s.engine().trace().lines()) n += l.find(text) != std::string::npos;
        return n;
    }

    testing_support::FeedServer server;
    fs::path dir;
};

TEST_F(FeedPlayTest, IconsAppearAndAClickOpensTheStoreAndReportsIt) {
    app::SessionOptions o = options();
    o.profile.parentalGate = "pass";  // the grown-up lets the store page open
    app::Session s(o);
    s.start();
    app::PlayScriptPlayer player(s);
    // The tap must wait for the sprite, since a hidden slot takes no clicks. The second afterwards
    // leaves time for the report to be answered.
    player.run(app::parsePlayScript(R"(
until "sprite PromoMenu/Canvas/IconAdSlot1 promo_icon_1" within 3
tap IconAdSlot1
wait 1
)"));
    EXPECT_EQ(count(s, "sprite PromoMenu/Canvas/IconAdSlot2 promo_icon_2"), 1);
    EXPECT_EQ(count(s, "active PromoMenu/Canvas/IconAdSlot2/Frame 1"), 1);
    EXPECT_EQ(count(s, "url https://play.google.com/store/apps/details?id=com.studio.one"), 1);
    EXPECT_EQ(count(s, "http GET " + server.url("/hit/1") + " 200"), 1);
    EXPECT_EQ(server.hits("/hit/1"), 1);
    // This matches a page opened for any app, so together with the check on com.studio.one it
    // proves that nothing else was opened.
    EXPECT_EQ(count(s, " url "), 1);
    EXPECT_EQ(server.hits("/feed"), 1);
}

TEST_F(FeedPlayTest, WithTheServerStoppedTheGamePlaysOnAndNoIconAppears) {
    // Stopped before the session starts, so even the first feed request is refused.
    server.stop();
    app::Session s(options());
    s.start();
    app::PlayScriptPlayer player(s);
    player.run(app::parsePlayScript("wait 3\n"));
    // The tolerance is just over one frame of 1/60 s.
    EXPECT_NEAR(s.engine().time().realTime(), 3.0, 0.02);
    EXPECT_EQ(count(s, "promo_icon"), 0);
    EXPECT_GT(count(s, "http GET " + server.url("/feed") + " 0 refused"), 0);
    EXPECT_EQ(count(s, " url "), 0);
    // A tap where the hidden slot sits does nothing.
    player.run(app::parsePlayScript("tap IconAdSlot1\nwait 0.5\n"));
    EXPECT_EQ(count(s, " url "), 0);
}

TEST_F(FeedPlayTest, WithNoFeedAddressNothingIsAsked) {
    app::SessionOptions o = options();
    o.profile.feedUrl.clear();
    app::Session s(o);
    s.start();
    s.run(2);
    // Matches a request to any address, so pictures and click reports are ruled out too.
    EXPECT_EQ(count(s, "http GET"), 0);
    EXPECT_EQ(count(s, "promo_icon"), 0);
}

}  // namespace
