// The icon-ad fetcher against the local feed server: reading the feed, retries, offline waits,
// icon downloads, the single-instance rule, and every way the feed can go wrong.
#include "game/promo/server_icon_ad.h"

#include <chrono>

#include "platform/core/scene_loader.h"

#include "promo_fixture.h"

using namespace platform;
using promo_testing::PromoTest;
using testing_support::feedJson;
using testing_support::pngPicture;
using testing_support::Reply;

namespace {

class ServerIconADTest : public PromoTest {};

TEST_F(ServerIconADTest, AnEmptyArrayYieldsNoRecordsAndNoSlotEverShows) {
    server.serve("/feed", Reply::text("[]"));
    auto* slot = makeSlot("Slot", 1);
    auto* f = makeFetcher(server.url("/feed"));
    ASSERT_TRUE(runUntil([&] { return f->adsFetched; }, 2));
    EXPECT_TRUE(f->fetchedAds.empty());
    run(3);
    EXPECT_FALSE(shows(slot));
    EXPECT_EQ(server.hits("/feed"), 1);  // fetched once, never again
}

TEST_F(ServerIconADTest, OneRecordIsReadWithEveryFieldAndItsIconBecomesASprite) {
    auto rec = record(7, "/icon7.png");
    rec.image_url = "https://cdn.example/icon7.png";
    server.serve("/feed", Reply::text(feedJson({rec})));
    server.serve("/icon7.png", Reply::picture(pngPicture(12, 10)));
    auto* f = makeFetcher(server.url("/feed"));
    ASSERT_TRUE(runUntil([&] { return f->adsFetched; }, 2));
    ASSERT_EQ(f->fetchedAds.size(), 1u);
    const IconAd& ad = *f->fetchedAds[0];
    EXPECT_EQ(ad.id, 7);
    EXPECT_EQ(ad.bundle_id, "com.studio.app7");
    EXPECT_EQ(ad.image_url, "https://cdn.example/icon7.png");
    EXPECT_TRUE(ad.active);
    EXPECT_EQ(ad.image_link, server.url("/icon7.png"));
    EXPECT_EQ(ad.hit_link, server.url("/hit/7"));
    EXPECT_FALSE(ad.ready);  // set before the icon arrives
    ASSERT_TRUE(runUntil([&] { return ad.ready; }, 2));
    EXPECT_EQ(ad.myTexture.width, 12);
    EXPECT_EQ(ad.myTexture.height, 10);
    ASSERT_NE(ad.spriteRunTime, nullptr);
    EXPECT_EQ(ad.spriteRunTime->name, "promo_icon_7");
    EXPECT_EQ(ad.spriteRunTime->width, 12);
    EXPECT_EQ(ad.spriteRunTime->rgba.size(), 12u * 10 * 4);
}

TEST(ServerIconADSceneData, FetchedAdsAreSetInSceneDataLikeItsOtherFields) {
    Engine e(EngineConfig{});
    e.trace().setEchoLogs(false);
    auto scene = loadSceneText(e, "S", R"({"objects": [{"name": "Feed", "scripts": [{"type": "ServerIconAD",
        "fields": {"adsFetched": true, "fetchedAds": [
          {"id": 3, "bundle_id": "com.studio.three", "active": true, "image_link": "https://i/3.png", "hit_link": "https://h/3"},
          {"id": 4, "bundle_id": "com.studio.four"}]}}]}]})",
                               "S.json");
    auto* f = scene->findPath("Feed")->getScript<ServerIconAD>();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->fetchedAds.size(), 2u);
    EXPECT_EQ(f->fetchedAds[0]->id, 3);
    EXPECT_EQ(f->fetchedAds[0]->bundle_id, "com.studio.three");
    EXPECT_TRUE(f->fetchedAds[0]->active);
    EXPECT_EQ(f->fetchedAds[0]->hit_link, "https://h/3");
    EXPECT_EQ(f->fetchedAds[1]->id, 4);
    EXPECT_FALSE(f->fetchedAds[1]->active);
    // Anything but a record is refused with the field's place.
    for (const char* bad : {R"([3])", R"(["{}"])", R"({"id": 1})"}) {
        SCOPED_TRACE(bad);
        std::string text =
            std::string(
                R"({"objects": [{"name": "Feed", "scripts": [{"type": "ServerIconAD", "fields": {"fetchedAds": )") +
            bad + "}}]}]}";
        std::string error;
        try {
            loadSceneText(e, "S", text, "S.json");
        } catch (const SceneError& err) {
            error = err.what();
        }
        EXPECT_NE(error.find("fetchedAds"), std::string::npos) << "refused: " << error;
    }
}

TEST_F(ServerIconADTest, ReadingCutsAtClosingBracesAndSkipsPiecesThatAreNoObject) {
    auto ids = [&](const std::string& body) {
        auto o = scene->createRoot("Reader");
        auto* f = o->addScript<ServerIconAD>();  // no address: it reads only what it is given
        f->ReadResponse(body);
        EXPECT_TRUE(f->adsFetched) << body;
        std::vector<int> out;
        for (auto& ad : f->fetchedAds) out.push_back(ad->id);
        o->destroy();
        step();
        return out;
    };
    std::vector<testing_support::FeedRecord> recs = {record(1), record(2), record(3)};
    EXPECT_EQ(ids(feedJson(recs)), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ids(feedJson(recs, true)), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ids("[]"), std::vector<int>{});
    EXPECT_EQ(ids(""), std::vector<int>{});
    EXPECT_EQ(ids("}}}"), std::vector<int>{});
    EXPECT_EQ(ids("[{\"id\":1},{\"id\":2,\"bundle_id\":},{\"id\":3}]"), (std::vector<int>{1, 3}));
    EXPECT_EQ(ids("[{\"id\":1},{\"id\":2, oops},{\"id\":3}]"), (std::vector<int>{1, 3}));
    EXPECT_EQ(ids("[{\"id\":1},[5],{\"id\":3}]"), (std::vector<int>{1}));  // "[5]" swallows the next piece
    EXPECT_EQ(ids("[{\"id\":9}] trailing"), std::vector<int>{9});
    // Deep nesting inside one record, as much as the feed cap lets through.
    EXPECT_EQ(ids("[{\"id\":1},{\"a\":" + std::string(kTextBodyCap - 40, '[') + "},{\"id\":3}]"),
              (std::vector<int>{1, 3}));

    // Missing keys keep their defaults; unknown keys and values of another type are ignored.
    auto o = scene->createRoot("Reader");
    auto* f = o->addScript<ServerIconAD>();
    f->ReadResponse("[{\"id\":4,\"extra\":\"x\",\"active\":\"yes\",\"bundle_id\":5},{\"id\":99999999999}]");
    ASSERT_EQ(f->fetchedAds.size(), 2u);
    EXPECT_EQ(f->fetchedAds[0]->id, 4);
    EXPECT_FALSE(f->fetchedAds[0]->active);
    EXPECT_EQ(f->fetchedAds[0]->bundle_id, "");
    EXPECT_EQ(f->fetchedAds[1]->id, 0);
}

TEST_F(ServerIconADTest, AnErrorStatusIsAskedAgainAfterPausesThatDoubleUntilItBecomes200) {
    server.serveSequence("/feed", {Reply::text("no", 404), Reply::text("no", 404), Reply::text("no", 404)},
                         Reply::text(feedJson({record(1)})));
    auto* f = makeFetcher(server.url("/feed"));
    ASSERT_TRUE(runUntil([&] { return f->adsFetched; }, 10));
    EXPECT_EQ(server.hits("/feed"), 4);
    auto got = lines("http GET " + server.url("/feed"));
    ASSERT_EQ(got.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NE(got[i].find(" 404"), std::string::npos) << got[i];
    EXPECT_NE(got[3].find(" 200"), std::string::npos);
    // Each answer comes a frame after its request; the pauses after the failures are 1, 2, 4 s.
    for (std::size_t i = 1; i < got.size(); ++i)
        EXPECT_NEAR(timeOf(got[i]) - timeOf(got[i - 1]), double(1 << (i - 1)) + 1.0 / 60, 0.0011) << i;
    EXPECT_EQ(f->waitTime, 1);
}

// A feed that keeps failing is asked at 0, 1, 3, 7 ... 511 s and then every 300 s: ten requests
// in ten minutes, also when the menu (and with it a new fetcher) comes back every 20 s.
TEST_F(ServerIconADTest, AFailingFeedGetsAtMostTenRequestsInTenMinutes) {
    for (bool revisits : {false, true}) {
        open(true);
        testing_support::FeedServer failing;
        failing.serve("/feed", Reply::text("oops", 500));
        ServerIconAD* f = makeFetcher(failing.url("/feed"));
        for (int second = 0; second < 600; ++second) {
            if (revisits && second % 20 == 19) {
                f->gameObject().destroy();
                step();
                f = makeFetcher(failing.url("/feed"));
            }
            run(1);
        }
        EXPECT_EQ(failing.hits("/feed"), 10) << revisits;
        EXPECT_FALSE(f->adsFetched);
        auto got = lines("http GET " + failing.url("/feed") + " 500");
        ASSERT_EQ(got.size(), 10u);
        EXPECT_NEAR(timeOf(got.back()), 511 + 9.0 / 60 + (revisits ? 0.6 : 0), 0.7) << revisits;
    }
}

TEST_F(ServerIconADTest, ThePauseStopsGrowingAtFiveMinutesAndASuccessStartsItAgainFromOne) {
    std::vector<Reply> failures(11, Reply::text("oops", 500));
    server.serveSequence("/feed", failures, Reply::text("[]"));
    auto* f = makeFetcher(server.url("/feed"));
    ASSERT_TRUE(runUntil([&] { return f->adsFetched; }, 1200));
    auto got = lines("http GET " + server.url("/feed"));
    ASSERT_EQ(got.size(), 12u);
    EXPECT_NEAR(timeOf(got[10]) - timeOf(got[9]), 300 + 1.0 / 60, 0.002);  // not 512
    EXPECT_NEAR(timeOf(got[11]) - timeOf(got[10]), 300 + 1.0 / 60, 0.002);
    // After the success, the next fetcher that meets a failure waits one second again.
    server.serveSequence("/feed", {Reply::text("oops", 500)}, Reply::text("[]"));
    f->gameObject().destroy();
    step();
    auto* again = makeFetcher(server.url("/feed"));
    ASSERT_TRUE(runUntil([&] { return again->adsFetched; }, 3));
    got = lines("http GET " + server.url("/feed"));
    ASSERT_EQ(got.size(), 14u);
    EXPECT_NEAR(timeOf(got[13]) - timeOf(got[12]), 1 + 1.0 / 60, 0.002);
}

// Each answer over the cap costs a whole megabyte: after two in a row the address is not asked
// again for the rest of the run, by this fetcher or the next.
TEST_F(ServerIconADTest, AFeedOverTheCapIsDownloadedTwiceInARowAtMost) {
    server.serve("/feed", Reply::text(std::string(kTextBodyCap + 10, ' ')));
    auto* f = makeFetcher(server.url("/feed"));
    run(60);
    EXPECT_EQ(server.hits("/feed"), 2);
    f->gameObject().destroy();
    step();
    makeFetcher(server.url("/feed"));
    run(60);
    EXPECT_EQ(server.hits("/feed"), 2);
    EXPECT_EQ(lines(" too-large").size(), 2u);
}

// A feed that never answers costs ten game seconds a request on the virtual clock, and the run
// goes on meanwhile: a minute of play takes a few seconds of real time, not hours.
TEST_F(ServerIconADTest, ASilentFeedTimesOutOnTheVirtualClockAndIsAskedAgainAfterItsPause) {
    Reply never;
    never.never = true;
    server.serve("/feed", never);
    auto t0 = std::chrono::steady_clock::now();
    auto* f = makeFetcher(server.url("/feed"));
    run(60);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(e().time().frameCount(), 3600u);
    EXPECT_FALSE(f->adsFetched);
    auto got = lines("http GET " + server.url("/feed") + " 0 timeout");
    // Sent at 0, 11, 23, 37, 55; each ends ten game seconds after it was sent.
    ASSERT_EQ(got.size(), 4u);
    const std::vector<double> endsAt = {10, 21, 33, 47};
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(timeOf(got[i]), endsAt[i], 0.02) << got[i];
    EXPECT_EQ(server.hits("/feed"), 5);
    EXPECT_LT(took, 5 * 1.0 + 10);  // the fixture's 1 s timeout per request, and a busy machine
}

// The feed that once took gigabytes: 1,200 records, all pointing at one 1024 x 1024 picture.
// Only the first 32 are used, four icons download at a time, and each is kept at the slot's size.
TEST_F(ServerIconADTest, AFeedOf1200RecordsUsesTheFirst32AndKeepsEveryIconAtTheSlotsSize) {
    std::vector<testing_support::FeedRecord> recs;
    for (int id = 1; id <= 1200; ++id) recs.push_back(record(id, "/icon.png"));
    std::string body = feedJson(recs);
    ASSERT_GT(body.size(), 150'000u);
    server.serve("/feed", Reply::text(body));
    server.serve("/icon.png", Reply::picture(pngPicture(1024, 1024)));
    // 32 pictures of 4 MiB decoded on a busy machine: more time than the fixture's one second.
    e().http().settings().connectTimeout = 10;
    e().http().settings().totalTimeout = 10;
    auto* f = makeFetcher(server.url("/feed"));
    std::size_t mostInFlight = 0;
    auto allReady = [&] {
        if (!f->adsFetched) return false;
        for (auto& ad : f->fetchedAds)
            if (!ad->ready) return false;
        return true;
    };
    for (int i = 0; i < 600 && !allReady(); ++i) {
        step();
        mostInFlight = std::max(mostInFlight, e().http().inFlight());
    }
    ASSERT_TRUE(allReady());
    ASSERT_EQ(f->fetchedAds.size(), ServerIconAD::kMaxRecords);
    EXPECT_EQ(f->fetchedAds.back()->id, 32);
    EXPECT_EQ(mostInFlight, 4u);
    EXPECT_EQ(server.hits("/icon.png"), 32);
    std::size_t pixels = 0;
    for (auto& ad : f->fetchedAds) {
        EXPECT_EQ(ad->myTexture.width, ServerIconAD::kIconSide);
        EXPECT_EQ(ad->myTexture.height, ServerIconAD::kIconSide);
        EXPECT_EQ(ad->spriteRunTime->width, ServerIconAD::kIconSide);
        pixels += ad->myTexture.rgba.size() + ad->spriteRunTime->rgba.size();
    }
    EXPECT_LE(pixels, 32u * 2 * 140 * 140 * 4);  // 5 MB in all, not 8 MB an icon
    EXPECT_EQ(lines("Icon feed lists more than 32 records; the first 32 are used").size(), 1u);
    run(5);
    EXPECT_EQ(server.hits("/icon.png"), 32);
}

// Icons of 3 MiB each (not even pictures): once 16 MiB have come, the records left get no icon,
// with one log line; what was already on its way still comes.
TEST_F(ServerIconADTest, IconDownloadsStopAtTheirBudgetWithOneLogLine) {
    std::vector<testing_support::FeedRecord> recs;
    for (int id = 1; id <= 20; ++id) recs.push_back(record(id, "/big" + std::to_string(id) + ".png"));
    server.serve("/feed", Reply::text(feedJson(recs)));
    for (int id = 1; id <= 20; ++id)
        server.serve("/big" + std::to_string(id) + ".png", Reply::picture(std::string(3u << 20, 'x')));
    e().http().settings().connectTimeout = 10;  // 12 MiB at a time on a busy machine
    e().http().settings().totalTimeout = 10;
    auto* f = makeFetcher(server.url("/feed"));
    run(5);
    int asked = 0;
    for (int id = 1; id <= 20; ++id) asked += server.hits("/big" + std::to_string(id) + ".png");
    EXPECT_GE(asked, 6);  // 16 MiB is more than five of them
    EXPECT_LE(asked, 9);  // and the four under way when it was reached
    for (int id = asked + 1; id <= 20; ++id) EXPECT_EQ(server.hits("/big" + std::to_string(id) + ".png"), 0) << id;
    EXPECT_EQ(lines("Promo pictures reached their budget of 16 MiB; the records left get no icon").size(), 1u);
    EXPECT_EQ(f->fetchedAds.size(), 20u);
}

// A feed with new pictures on every visit to the menu: the run keeps at most 128 icon pictures
// and says so once. From then on no icon is downloaded: a record shows the last picture it had
// from the same address, and a new address shows nothing.
TEST_F(ServerIconADTest, NewPicturesOnEveryVisitStopAtTheRunsCapWithOneLogLine) {
    auto iconDownloads = [&] {
        int n = 0;
        for (auto& r : server.requests()) n += r.rfind("/icon", 0) == 0;
        return n;
    };
    std::vector<const platform::Sprite*> lastShown;
    auto visit = [&](int n, const std::string& folder) {
        std::vector<testing_support::FeedRecord> recs;
        for (int id = 1; id <= 32; ++id) {
            std::string path = "/icon" + folder + std::to_string(id) + ".png";
            recs.push_back(record(id, path));
            // each visit's pictures differ in colour from the last
            server.serve(path, Reply::picture(pngPicture(4, 4, 0xff000000u | (n << 8) | id)));
        }
        server.serve("/feed", Reply::text(feedJson(recs)));
        auto* f = makeFetcher(server.url("/feed"));
        run(3);
        int ready = 0;
        lastShown.clear();
        for (auto& ad : f->fetchedAds) {
            ready += ad->ready;
            lastShown.push_back(ad->spriteRunTime);
        }
        f->gameObject().destroy();
        step();
        return ready;
    };
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(visit(n, ""), 32) << "visit " << n;
    EXPECT_EQ(iconDownloads(), 128);
    std::vector<const platform::Sprite*> fourth = lastShown;
    const struct {
        int colour;
        const char* folder;
        int shown;
    } after[] = {
        {5, "", 32},     // new pictures at the old addresses: the fourth visit's are shown
        {6, "/new", 0},  // new addresses: nothing to show
        {4, "", 32},
    };
    for (auto& v : after) {
        EXPECT_EQ(visit(v.colour, v.folder), v.shown) << v.folder << v.colour;
        if (v.shown) {
            EXPECT_EQ(lastShown, fourth) << v.colour;
        }
        EXPECT_EQ(iconDownloads(), 128) << "nothing is downloaded past the cap";
    }
    EXPECT_EQ(lines("Promo icons reached their 128 pictures of this run; new ones are not shown").size(), 1u);
}

// Without the profile's leave, the local feed server is out of bounds: one refused request, one
// log line, and no retries.
TEST_F(ServerIconADTest, ALocalFeedIsRefusedOnceAndNotAskedAgain) {
    e().http().settings().allowLocal = false;
    server.serve("/feed", Reply::text(feedJson({record(1, "/i1.png")})));
    auto* f = makeFetcher(server.url("/feed"));
    run(120);
    EXPECT_FALSE(f->adsFetched);
    EXPECT_EQ(server.hits("/feed"), 0);
    EXPECT_EQ(lines("http GET " + server.url("/feed") + " 0 local").size(), 1u);
    EXPECT_EQ(lines("Refused a request to a local address").size(), 1u);
    // A click report to a local address is refused too; the store page still opens (the
    // grown-up lets it through the gate).
    e().parentalGate().autoAnswer = "pass";
    IconAd ad;
    ad.bundle_id = "com.studio.app";
    ad.hit_link = server.url("/hit/1");
    ad.CallIcon();
    run(1);
    EXPECT_EQ(server.hits("/hit/1"), 0);
    EXPECT_EQ(lines("http GET " + server.url("/hit/1") + " 0 local").size(), 1u);
    EXPECT_EQ(lines(" url https://play.google.com/store/apps/details?id=com.studio.app").size(), 1u);
}

TEST_F(ServerIconADTest, OfflineChecksWaitOneToEightSecondsSoTheFeedIsAskedAtAbout36) {
    open(false);
    server.serve("/feed", Reply::text("[]"));
    auto* f = makeFetcher(server.url("/feed"));
    runUntil([&] { return now() >= 30 - 1e-9; }, 31);
    EXPECT_EQ(server.hits("/feed"), 0);
    EXPECT_EQ(f->waitTime, 8);  // waits of 1..7 are behind it; 8 is running
    e().device().setNetworkReachable(true);
    runUntil([&] { return f->adsFetched; }, 10);
    ASSERT_TRUE(f->adsFetched);
    auto got = lines("http GET " + server.url("/feed"));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_GE(timeOf(got[0]), 36.0);
    EXPECT_LT(timeOf(got[0]), 36.1);
    EXPECT_EQ(f->waitTime, 9);
}

TEST_F(ServerIconADTest, InactiveRecordsAreDownloadedAndAFailedIconSpoilsOnlyItsOwnRecord) {
    auto off = record(1, "/i1.png");
    off.active = false;
    server.serve("/feed", Reply::text(feedJson({off, record(2, "/i2.png"), record(3, "/i3.png")})));
    server.serve("/i1.png", Reply::picture(pngPicture(4, 4)));
    server.serve("/i2.png", Reply::text("gone", 404));
    server.serve("/i3.png", Reply::picture(pngPicture(4, 4)));
    auto* s1 = makeSlot("Slot1", 1, true, {-300, 0, 0});
    auto* s2 = makeSlot("Slot2", 2, true, {0, 0, 0});
    auto* s3 = makeSlot("Slot3", 3, true, {300, 0, 0});
    auto* f = makeFetcher(server.url("/feed"));
    run(3);
    ASSERT_EQ(f->fetchedAds.size(), 3u);
    EXPECT_EQ(server.hits("/i1.png"), 1);
    EXPECT_TRUE(f->fetchedAds[0]->ready);
    EXPECT_FALSE(f->fetchedAds[1]->ready);
    EXPECT_TRUE(f->fetchedAds[2]->ready);
    EXPECT_FALSE(shows(s1));
    EXPECT_FALSE(shows(s2));
    EXPECT_TRUE(shows(s3));
    EXPECT_EQ(server.hits("/i2.png"), 1);  // an icon is never asked for twice
}

TEST_F(ServerIconADTest, OnlyHttpIconsAreDownloaded) {
    auto a = record(1);
    a.image_link = "file:///etc/passwd";
    auto b = record(2);
    b.image_link = "javascript:alert(1)";
    server.serve("/feed", Reply::text(feedJson({a, b})));
    auto* f = makeFetcher(server.url("/feed"));
    run(1);
    ASSERT_EQ(f->fetchedAds.size(), 2u);
    EXPECT_FALSE(f->fetchedAds[0]->ready);
    EXPECT_FALSE(f->fetchedAds[1]->ready);
    EXPECT_EQ(lines("http GET").size(), 1u);  // the feed alone
}

TEST_F(ServerIconADTest, OneFetcherAtATimeAndTheNextOneFetchesAnew) {
    server.serve("/feed", Reply::text(feedJson({record(1, "/i1.png")})));
    server.serve("/i1.png", Reply::picture(pngPicture(4, 4)));
    auto* first = makeFetcher(server.url("/feed"), "Feed1");
    auto* second = makeFetcher(server.url("/feed"), "Feed2");
    EXPECT_TRUE(second->gameObject().destroyPending());
    EXPECT_EQ(ServerIconAD::serverAdInstance.get(), first);
    ASSERT_TRUE(runUntil([&] { return first->adsFetched && first->fetchedAds[0]->ready; }, 2));
    EXPECT_EQ(scene->findPath("Feed2"), nullptr);
    EXPECT_EQ(server.hits("/feed"), 1);
    const Sprite* icon = first->fetchedAds[0]->spriteRunTime;
    first->gameObject().destroy();
    step();
    EXPECT_FALSE(ServerIconAD::serverAdInstance);
    auto* third = makeFetcher(server.url("/feed"), "Feed3");
    EXPECT_EQ(ServerIconAD::serverAdInstance.get(), third);
    ASSERT_TRUE(runUntil([&] { return third->adsFetched && third->fetchedAds[0]->ready; }, 2));
    EXPECT_EQ(server.hits("/feed"), 2);
    EXPECT_EQ(server.hits("/i1.png"), 2);
    // The same picture again reuses its sprite, so visits to the menu do not add up in memory.
    EXPECT_EQ(third->fetchedAds[0]->spriteRunTime, icon);
}

TEST_F(ServerIconADTest, NoHttpAddressMeansNothingToFetch) {
    for (const char* address : {"", "ftp://127.0.0.1/feed", "feed.json"}) {
        open(true);
        auto* f = makeFetcher(address);
        run(2);
        EXPECT_FALSE(f->adsFetched) << address;
        EXPECT_TRUE(lines("http GET").empty()) << address;
    }
}

TEST_F(ServerIconADTest, TheProfileFeedAddressStandsInForTheScenes) {
    server.serve("/dev-feed", Reply::text("[]"));
    auto profile = std::make_shared<DeviceProfile>();
    profile->feedUrl = server.url("/dev-feed");
    e().setService(profile);
    auto* f = makeFetcher("https://feed.invalid/icons.json");
    ASSERT_TRUE(runUntil([&] { return f->adsFetched; }, 2));
    EXPECT_EQ(f->fetchURL, server.url("/dev-feed"));
    EXPECT_EQ(server.hits("/dev-feed"), 1);
}

TEST_F(ServerIconADTest, PlacementsAreSwitchedByTheFourOperations) {
    auto* f = makeFetcher("");
    std::vector<std::shared_ptr<GameObject>> spots;
    for (const char* n : {"MenuA", "MenuB", "Popup"}) {
        spots.push_back(scene->createRoot(n));
        f->iconsPlacements.push_back(spots.back()->ref());
    }
    f->DisableMenuIconAd();
    EXPECT_FALSE(spots[0]->activeSelf());
    EXPECT_FALSE(spots[1]->activeSelf());
    EXPECT_TRUE(spots[2]->activeSelf());
    f->DisablePopupIconAd();
    EXPECT_FALSE(spots[2]->activeSelf());
    f->EnableMenuIconAd();
    f->EnablePopupIconAd();
    for (auto& s : spots) EXPECT_TRUE(s->activeSelf());
    f->iconsPlacements.resize(1);  // fewer placements than the operations name: no harm
    f->DisablePopupIconAd();
    f->DisableMenuIconAd();
    EXPECT_FALSE(spots[0]->activeSelf());
}

// Every misbehaviour of the feed service: the game keeps running, nothing crashes, and only
// what the fault touches is missing.
TEST_F(ServerIconADTest, EveryFaultOfTheFeedServiceLeavesTheGameRunning) {
    e().http().settings().totalTimeout = 0.25;
    std::string goodIcon = pngPicture(4, 4);
    Reply slow = Reply::text(feedJson({record(1, "/i1.png"), record(2, "/i2.png")}));
    slow.delaySeconds = 0.15;
    Reply cut = Reply::text(feedJson({record(1, "/i1.png"), record(2, "/i2.png")}));
    cut.cutAt = 30;
    Reply never;
    never.never = true;
    Reply slowIcon = Reply::picture(goodIcon);
    slowIcon.delaySeconds = 0.1;
    Reply cutIcon = Reply::picture(pngPicture(64, 64, 0x12345678));
    cutIcon.cutAt = 40;

    struct Case {
        const char* name;
        Reply feed;
        Reply icon;       // for record 1; record 2's icon is always good
        bool fetched;     // the feed was read
        bool firstReady;  // record 1 got its icon
        double seconds;   // game time to run
    };
    std::string twoRecords = feedJson({record(1, "/i1.png"), record(2, "/i2.png")});
    std::vector<Case> cases = {
        {"404", Reply::text("no", 404), Reply::picture(goodIcon), false, false, 0.5},
        {"500", Reply::text("no", 500), Reply::picture(goodIcon), false, false, 0.5},
        {"slow", slow, Reply::picture(goodIcon), true, true, 0.5},
        {"never", never, Reply::picture(goodIcon), false, false, 0.1},
        {"truncated", cut, Reply::picture(goodIcon), false, false, 0.5},
        {"oversized", Reply::text(std::string(kTextBodyCap + 10, ' ')), Reply::picture(goodIcon), false, false, 0.5},
        {"malformed record",
         Reply::text("[{\"id\":1,\"image_link\":\"" + server.url("/i1.png") +
                     "\"},{\"id\":,},{\"id\":2,\"active\":true,\"image_link\":\"" + server.url("/i2.png") + "\"}]"),
         Reply::picture(goodIcon), true, true, 0.5},
        {"corrupt icon", Reply::text(twoRecords), Reply::picture("\x89PNG garbage"), true, false, 0.5},
        {"oversized icon", Reply::text(twoRecords), Reply::picture(pngPicture(2000, 8)), true, false, 0.5},
        {"icon over 4 MiB", Reply::text(twoRecords), Reply::picture(std::string(kImageBodyCap + 1, 'z')), true, false,
         0.5},
        {"silent icon", Reply::text(twoRecords), never, true, false, 0.5},
        {"slow icon", Reply::text(twoRecords), slowIcon, true, true, 0.5},
        {"truncated icon", Reply::text(twoRecords), cutIcon, true, false, 0.5},
    };
    for (Case& c : cases) {
        open(true);
        e().http().settings().totalTimeout = 0.25;
        server.serve("/feed", c.feed);
        server.serve("/i1.png", c.icon);
        server.serve("/i2.png", Reply::picture(goodIcon));
        auto t0 = std::chrono::steady_clock::now();
        auto* f = makeFetcher(server.url("/feed"));
        unsigned long frames0 = e().time().frameCount();
        run(c.seconds);
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_EQ(e().time().frameCount() - frames0, static_cast<unsigned long>(std::lround(c.seconds * 60))) << c.name;
        EXPECT_LT(took, 10.0) << c.name;
        EXPECT_EQ(f->adsFetched, c.fetched) << c.name;
        if (!c.fetched) continue;
        ASSERT_GE(f->fetchedAds.size(), 2u) << c.name;
        EXPECT_EQ(f->fetchedAds.front()->ready, c.firstReady) << c.name;
        EXPECT_TRUE(f->fetchedAds.back()->ready) << c.name;
    }
}

}  // namespace
