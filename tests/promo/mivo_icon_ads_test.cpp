// Icon slots: when they show, what a click does, and what never shows.
#include "game/promo/mivo_icon_ads.h"

#include "app/play_script.h"
#include "game/promo/scale_icons.h"
#include "promo_fixture.h"

using namespace platform;
using promo_testing::PromoTest;
using testing_support::feedJson;
using testing_support::pngPicture;
using testing_support::Reply;

namespace {

// Slots and the fetcher are made separately and in either order; a slot finds its record by
// comparing indexOfAd with the record's id.
class MivoIconAdsTest : public PromoTest {
protected:
    // Only "/i.png" is served as a picture, so the record passed in has to name that path or its
    // icon never becomes ready.
    void serveOne(testing_support::FeedRecord rec) {
        server.serve("/feed", Reply::text(feedJson({rec})));
        server.serve("/i.png", Reply::picture(pngPicture(6, 6)));
    }
    /// Steps until the slot shows; the game time it first showed, or -1.
    double showTime(MivoIconAds* slot, double seconds) {
        // The condition is tested before each step, so a slot that already shows gives the current
        // time. Callers must rule out -1 before using the result in a subtraction.
        return runUntil([&] { return shows(slot); }, seconds) ? now() : -1;
    }
};

TEST_F(MivoIconAdsTest, AHiddenSlotCanNeitherBeSeenNorClicked) {
    // No fetcher exists here, so the slot is active but has no record to show. The hit test at its
    // centre must then find nothing at all.
    auto* slot = makeSlot("Slot", 5);
    GameObject& o = slot->gameObject();
    EXPECT_FALSE(o.image()->enabled);
    EXPECT_FALSE(o.button()->enabled);
    EXPECT_FALSE(o.children().front()->activeSelf());
    EXPECT_EQ(e().uiHit(e().uiScreenRect(o).center()), nullptr);
}

TEST_F(MivoIconAdsTest, AReadyRecordShowsHalfASecondAfterTheSlotIsActivated) {
    serveOne(record(3, "/i.png"));
    auto* f = makeFetcher(server.url("/feed"));
    ASSERT_TRUE(runUntil([&] { return f->adsFetched && f->fetchedAds[0]->ready; }, 2));
    // This gap tells the two possible starting points apart: counted from the record becoming
    // ready, the slot would show after only 0.2 s instead of 0.5 s.
    run(0.3);
    auto* slot = makeSlot("Slot", 3);
    double activated = now();
    double shown = showTime(slot, 2);
    ASSERT_GE(shown, 0);
    EXPECT_NEAR(shown - activated, 0.5, 1e-6);
    GameObject& o = slot->gameObject();
    EXPECT_EQ(o.image()->sprite, f->fetchedAds[0]->spriteRunTime);
    EXPECT_EQ(lines("sprite Test/Canvas/Slot promo_icon_3").size(), 1u);
    EXPECT_EQ(e().uiHit(e().uiScreenRect(o).center()), &o);
}

TEST_F(MivoIconAdsTest, ARecordArrivingLaterShowsAtTheNextHalfSecondMark) {
    serveOne(record(3, "/i.png"));
    auto* slot = makeSlot("Slot", 3);
    double activated = now();
    // Checks have to keep repeating while there is no fetcher at all, or the record that comes
    // later would never be noticed.
    run(10);
    EXPECT_FALSE(shows(slot));
    auto* f = makeFetcher(server.url("/feed"));
    ASSERT_TRUE(runUntil([&] { return f->adsFetched && f->fetchedAds[0]->ready; }, 2));
    double ready = now();
    double shown = showTime(slot, 2);
    ASSERT_GE(shown, 0);
    EXPECT_LE(shown - ready, 1.0);
    // Checks fall 0.5, 1.5, 2.5 s and so on after activation, so taking off 0.5 leaves a whole
    // number. A record ready at 10.1 s shows at 10.5 s, which leaves 10.
    double sinceActivation = shown - activated - 0.5;
    EXPECT_NEAR(sinceActivation, std::round(sinceActivation), 1e-6);  // a check's half-second mark
}

TEST_F(MivoIconAdsTest, SlotsOfUnknownOrInactiveRecordsNeverShow) {
    auto off = record(2, "/i.png");
    off.active = false;
    server.serve("/feed", Reply::text(feedJson({record(1, "/i.png"), off})));
    server.serve("/i.png", Reply::picture(pngPicture(6, 6)));
    // Slots are 140 wide, so centres 400 apart keep them from overlapping and each hit test
    // concerns one slot only.
    auto* unknown = makeSlot("Unknown", 99, true, {-200, 0, 0});
    auto* inactive = makeSlot("Inactive", 2, true, {200, 0, 0});
    auto* f = makeFetcher(server.url("/feed"));
    run(4);
    // Proves that the inactive record did get its picture, so its active flag is what keeps the
    // slot hidden and not a missing icon.
    ASSERT_TRUE(f->fetchedAds[1]->ready);
    for (auto* s : {unknown, inactive}) {
        EXPECT_FALSE(s->showingAd);
        EXPECT_FALSE(s->gameObject().image()->enabled);
        EXPECT_EQ(e().uiHit(e().uiScreenRect(s->gameObject()).center()), nullptr);
    }
}

TEST_F(MivoIconAdsTest, AShowingSlotStaysShowingWhenActivatedAgain) {
    serveOne(record(3, "/i.png"));
    auto* slot = makeSlot("Slot", 3);
    makeFetcher(server.url("/feed"));
    ASSERT_GE(showTime(slot, 3), 0);
    slot->gameObject().setActive(false);
    step();
    slot->gameObject().setActive(true);
    // Checked before any step: a slot that has shown once must be back at once, without another
    // half second of waiting.
    EXPECT_TRUE(shows(slot));
    run(2);
    EXPECT_TRUE(shows(slot));
}

TEST_F(MivoIconAdsTest, ChecksStopWithTheSlotAndStartAgainWithIt) {
    serveOne(record(3, "/i.png"));
    auto* slot = makeSlot("Slot", 3);
    // Shorter than the 0.5 s to the first check, so the slot is switched off before it has looked
    // for a record.
    run(0.2);
    slot->gameObject().setActive(false);
    auto* f = makeFetcher(server.url("/feed"));
    ASSERT_TRUE(runUntil([&] { return f->adsFetched && f->fetchedAds[0]->ready; }, 2));
    run(3);
    EXPECT_FALSE(slot->showingAd);  // its checks went with it
    slot->gameObject().setActive(true);
    double activated = now();
    // The wait starts over in full; resuming the interrupted one would show the slot after 0.3 s.
    EXPECT_NEAR(showTime(slot, 2) - activated, 0.5, 1e-6);
}

TEST_F(MivoIconAdsTest, AClickOpensTheEncodedStorePageAndReportsOnce) {
    struct Case {
        std::string bundle, page;
        bool httpReport;
    };
    // In the second bundle the characters &, =, space and # would split or cut off the id
    // parameter, so they must arrive as %26, %3D, %20 and %23. The third case has a report link
    // that is not http: the page still opens, but nothing is reported.
    for (Case c : {Case{"com.studio.fun", "https://play.google.com/store/apps/details?id=com.studio.fun", true},
                   Case{"com.x&y=1 z#t", "https://play.google.com/store/apps/details?id=com.x%26y%3D1%20z%23t", true},
                   Case{"com.studio.fun", "https://play.google.com/store/apps/details?id=com.studio.fun", false}}) {
        // A new session empties the trace, so the line counts below belong to this case alone.
        // Slots and fetchers of the case before are gone with the old session.
        open(true);
        e().parentalGate().autoAnswer = "pass";
        auto rec = record(4, "/i.png");
        rec.bundle_id = c.bundle;
        if (!c.httpReport) rec.hit_link = "javascript:alert(1)";
        serveOne(rec);
        server.serve("/hit/4", Reply::text("counted"));
        // The server belongs to the fixture and outlives open(), so its count carries over: the
        // third case starts at 2.
        int hitsBefore = server.hits("/hit/4");
        auto* slot = makeSlot("IconAdSlot", 4);
        makeFetcher(server.url("/feed"));
        ASSERT_GE(showTime(slot, 3), 0);
        app::PlayScriptPlayer player(*session);
        player.run(app::parsePlayScript("tap IconAdSlot\nwait 0.5\n"));
        EXPECT_EQ(lines("url " + c.page).size(), 1u) << c.bundle;
        EXPECT_EQ(lines(" url ").size(), 1u) << c.bundle;
        EXPECT_EQ(server.hits("/hit/4") - hitsBefore, c.httpReport ? 1 : 0) << c.bundle;
        EXPECT_EQ(lines("http GET " + server.url("/hit/4") + " 200").size(), c.httpReport ? 1u : 0u);
    }
}

TEST_F(MivoIconAdsTest, AClickStillWorksAfterTheFetcherIsGone) {
    serveOne(record(4, "/i.png"));
    server.serve("/hit/4", Reply::text("counted"));
    auto* slot = makeSlot("IconAdSlot", 4);
    auto* f = makeFetcher(server.url("/feed"));
    ASSERT_GE(showTime(slot, 3), 0);
    f->gameObject().destroy();
    // Destruction takes effect during this step, so f must not be used after it. The slot has to
    // keep what a click needs without the fetcher.
    step();
    e().parentalGate().autoAnswer = "pass";
    // Clicks the button directly, without the screen hit test that a scripted tap goes through.
    slot->gameObject().button()->click();
    run(0.2);
    EXPECT_EQ(lines("url https://play.google.com/store/apps/details?id=com.studio.app4").size(), 1u);
    EXPECT_EQ(server.hits("/hit/4"), 1);
}

TEST_F(MivoIconAdsTest, ScaleIconsSizesByTheCameraAndMovesToTheLeftEdge) {
    auto cam = scene->createRoot("Main Camera");
    cam->addCamera().orthographicSize = 5;
    scene->setMainCamera(cam.get());
    auto o = scene->createRoot("Icons");
    // Kept inactive until the camera, position and script are in place, because the script does
    // its work on activation; the results are read without a step in between.
    o->setActive(false);
    o->setLocalPosition({2, 1.5f, 0.25f});
    o->addScript<ScaleIcons>();
    o->setActive(true);
    EXPECT_FLOAT_EQ(o->localScale().x, 900);
    EXPECT_FLOAT_EQ(o->localScale().y, 900);
    EXPECT_FLOAT_EQ(o->localScale().z, 1);
    // Half the view's width is 5 * 16 / 9 = 8.8889, so the left edge lies at minus that. Only x is
    // replaced; y and z keep the values set above.
    EXPECT_NEAR(o->position().x, -8.8889f, 1e-3);  // 16:9 at size 5
    EXPECT_FLOAT_EQ(o->position().y, 1.5f);
    EXPECT_FLOAT_EQ(o->position().z, 0.25f);
}

}  // namespace
