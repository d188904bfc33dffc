// The window's overlays for the simulated services: what shows, what a click on it does, and
// that the game under a modal panel gets no pointer.
#include <gtest/gtest.h>

#include "platform/ads/install.h"
#include "platform/ads/overlay.h"
#include "platform/ads/primary_sdk.h"
#include "platform/window/overlays.h"
#include "support/fixture.h"

namespace {

using platform::Rect;
using platform::Vec2;
using platform::OverlayPanel;
using platform::Overlays;

const Rect kView{{0, 0}, {1280, 720}};

class OverlaysTest : public testing_support::EngineFixture {
protected:
    OverlaysTest() {
        overlays.addSource(&platform::providedOverlays);
        overlays.addSource(&platform::rateOverlay);
    }
    /// Centre of the button with that label on the top panel.
    Vec2 button(const std::string& label) {
        for (auto it = overlays.panels().rbegin(); it != overlays.panels().rend(); ++it)
            for (auto& b : it->buttons)
                if (b.label == label) return b.rect.center();
        ADD_FAILURE() << "no button " << label;
        return {};
    }
    void click(Vec2 at) {
        overlays.press(at);
        overlays.release(at);
        overlays.update(engine, kView);
    }
    Overlays overlays;
};

TEST_F(OverlaysTest, RatePopupChoicesAnswerIt) {
    auto& rate = engine.ratePopup();
    rate.autoAnswer = "";
    for (int i = 0; i < rate.eventsNeeded; ++i) rate.recordCustomEvent();
    rate.showIfAllowed();
    overlays.update(engine, kView);
    ASSERT_EQ(overlays.panels().size(), 1u);
    EXPECT_TRUE(overlays.modal());

    // A press on the panel but off its buttons is taken and answers nothing.
    Vec2 title{640, overlays.panels()[0].rect.min.y + 20};
    EXPECT_TRUE(overlays.press(title));
    EXPECT_TRUE(overlays.release(title));
    // A press that leaves the button before release is no click.
    overlays.press(button("Later"));
    overlays.release({5, 5});
    EXPECT_TRUE(rate.visible());

    click(button("Rate"));
    EXPECT_FALSE(rate.visible());
    EXPECT_TRUE(traced("rate choice rate"));
    EXPECT_TRUE(traced("url market://details?id=com.example.slime"));
    EXPECT_TRUE(overlays.panels().empty());
    EXPECT_FALSE(overlays.press({640, 360}));  // nothing over the game any more
}

TEST_F(OverlaysTest, AFullScreenAdStaysUntilItsCloseButtonIsClicked) {
    platform::ads::ensureAdServices(engine);
    auto* ads = engine.service<platform::ads::AdsOverlay>();
    ads->manualClose = true;
    int closed = 0;
    ads->open({"primary", "interstitial", "unit-1"}, 0.1, [&closed] { ++closed; });
    run(1.0);  // longer than its own timing: on desktop only the person closes it
    overlays.update(engine, kView);
    ASSERT_EQ(overlays.panels().size(), 1u);
    const OverlayPanel& p = overlays.panels()[0];
    EXPECT_EQ(p.kind, OverlayPanel::Kind::FullScreen);
    EXPECT_EQ(p.lines.back(), "unit-1");
    EXPECT_TRUE(overlays.press({640, 360}));  // the ad covers the game
    overlays.release({640, 360});
    EXPECT_EQ(closed, 0);
    click(button("close"));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(ads->showing(), nullptr);
}

TEST_F(OverlaysTest, TheConsentFormHasTwoChoicesAndEitherCompletesIt) {
    platform::ads::ensureAdServices(engine);
    auto* ads = engine.service<platform::ads::AdsOverlay>();
    ads->manualClose = true;
    for (const char* choice : {"Consent", "Do not consent"}) {
        int closed = 0;
        ads->open({"primary", "consent", ""}, 1.0, [&closed] { ++closed; });
        overlays.update(engine, kView);
        ASSERT_EQ(overlays.panels().size(), 1u);
        EXPECT_EQ(overlays.panels()[0].buttons.size(), 2u);
        click(button(choice));
        EXPECT_EQ(closed, 1) << choice;
    }
}

TEST_F(OverlaysTest, BannersShowWhereTheyArePlacedAndTakeOnlyTheirOwnArea) {
    platform::ads::ensureAdServices(engine);
    auto* ads = engine.service<platform::ads::AdsOverlay>();
    auto banner = std::make_shared<platform::ads::BannerView>("banner-unit");
    ads->trackBanner(banner);
    overlays.update(engine, kView);
    ASSERT_EQ(overlays.panels().size(), 1u);
    const OverlayPanel& p = overlays.panels()[0];
    EXPECT_FALSE(overlays.modal());
    EXPECT_FLOAT_EQ(p.rect.min.y, 0);                       // top, the default position
    EXPECT_FLOAT_EQ(p.rect.center().x, 640);
    EXPECT_FLOAT_EQ(p.rect.max.y - p.rect.min.y, 50);       // 320x50 at one canvas unit a dp
    EXPECT_TRUE(overlays.press({640, 20}));
    overlays.release({640, 20});
    EXPECT_FALSE(overlays.press({640, 400}));  // the game below the banner gets its touches
    banner->hide();
    overlays.update(engine, kView);
    EXPECT_TRUE(overlays.panels().empty());
}

TEST_F(OverlaysTest, WithoutAPersonTheButtonsDoNothing) {
    overlays.interactive = false;
    auto& rate = engine.ratePopup();
    rate.autoAnswer = "";
    for (int i = 0; i < rate.eventsNeeded; ++i) rate.recordCustomEvent();
    rate.showIfAllowed();
    overlays.update(engine, kView);
    click(button("Rate"));
    EXPECT_TRUE(rate.visible());
}

}  // namespace
