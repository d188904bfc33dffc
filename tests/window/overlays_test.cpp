// The window's overlays for the simulated services: what shows, what a click on it does, and
// that the game under a modal panel gets no pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/ads/install.h"
#include "platform/ads/overlay.h"
#include "platform/ads/primary_sdk.h"
#include "platform/window/overlays.h"
#include "support/fixture.h"

namespace {

using platform::OverlayPanel;
using platform::Overlays;
using platform::Rect;
using platform::Vec2;

const Rect kView{{0, 0}, {1280, 720}};

class OverlaysTest : public testing_support::EngineFixture {
protected:
    OverlaysTest() {
        overlays.addSource(&platform::providedOverlays);
        overlays.addSource(&platform::rateOverlay);
        overlays.addSource(&platform::gateOverlay);
    }
    /// Asks for the rate popup and lets it show, as at the next scene start.
    void showRatePopup() {
        auto& rate = engine.ratePopup();
        rate.autoAnswer = "";
        for (int i = 0; i < rate.eventsNeeded; ++i) rate.recordCustomEvent();
        rate.showIfAllowed();
        rate.grownUpArrived();
    }
    /// The two digits the gate's question names, in order.
    std::vector<int> gateDigits() {
        std::string q = engine.parentalGate().question();
        std::vector<std::pair<std::size_t, int>> at;
        for (int d = 1; d <= 9; ++d)
            for (auto pos = q.find(platform::digitWord(d)); pos != std::string::npos;
                 pos = q.find(platform::digitWord(d), pos + 1))
                at.push_back({pos, d});
        std::sort(at.begin(), at.end());
        std::vector<int> out;
        for (auto& [pos, d] : at) out.push_back(d);
        return out;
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
    showRatePopup();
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
    // Rate leads to the grown-up gate, not to the store.
    EXPECT_FALSE(traced("url market://"));
    ASSERT_EQ(overlays.panels().size(), 1u);
    EXPECT_EQ(overlays.panels()[0].title, "For grown-ups");
    auto digits = gateDigits();
    ASSERT_EQ(digits.size(), 2u);
    click(button(std::to_string(digits[0])));
    click(button(std::to_string(digits[1])));
    EXPECT_TRUE(traced("gate passed"));
    EXPECT_TRUE(traced("url market://details?id=com.example.slime"));
    EXPECT_TRUE(overlays.panels().empty());
    EXPECT_FALSE(overlays.press({640, 360}));  // nothing over the game any more
}

TEST_F(OverlaysTest, TheGateTakesTheGamesTouchesAndItsClosePictureLeavesIt) {
    engine.device().openURL("market://details?id=com.example.slime");
    overlays.update(engine, kView);
    ASSERT_EQ(overlays.panels().size(), 1u);
    const OverlayPanel& p = overlays.panels()[0];
    EXPECT_TRUE(overlays.modal());
    EXPECT_EQ(p.lines.front(), engine.parentalGate().question());
    // Nine digit keys in the gate's shuffled order, inside the panel, none over another.
    std::vector<const platform::OverlayButton*> keys;
    for (auto& b : p.buttons)
        if (!b.closeIcon) keys.push_back(&b);
    ASSERT_EQ(keys.size(), 9u);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i]->label, std::to_string(engine.parentalGate().buttonOrder()[i]));
        EXPECT_TRUE(p.rect.contains(keys[i]->rect.min) && p.rect.contains(keys[i]->rect.max)) << keys[i]->label;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(keys[i]->rect.max.x > keys[j]->rect.min.x && keys[j]->rect.max.x > keys[i]->rect.min.x &&
                         keys[i]->rect.max.y > keys[j]->rect.min.y && keys[j]->rect.max.y > keys[i]->rect.min.y);
    }
    EXPECT_TRUE(overlays.press({5, 5}));  // off the panel: the game still gets nothing
    overlays.release({5, 5});
    EXPECT_TRUE(engine.parentalGate().shown());
    click(button("close"));
    EXPECT_FALSE(engine.parentalGate().shown());
    EXPECT_TRUE(traced("gate closed"));
    EXPECT_FALSE(traced("url market://"));
    EXPECT_TRUE(overlays.panels().empty());
}

TEST_F(OverlaysTest, ALockedGateShowsOnlyItsClosePicture) {
    auto& gate = engine.parentalGate();
    engine.device().openURL("https://example.com/privacy");
    for (int i = 0; i < platform::ParentalGate::kTriesBeforeLockout; ++i) {
        overlays.update(engine, kView);
        int wrong = gateDigits()[0] == 1 ? 2 : 1;
        click(button(std::to_string(wrong)));
    }
    EXPECT_TRUE(gate.lockedOut());
    ASSERT_EQ(overlays.panels().size(), 1u);
    ASSERT_EQ(overlays.panels()[0].buttons.size(), 1u);
    EXPECT_TRUE(overlays.panels()[0].buttons[0].closeIcon);
    click(button("close"));
    EXPECT_FALSE(traced("url https://example.com/privacy"));
}

TEST_F(OverlaysTest, TheGateFitsAPhoneWindow) {
    const Rect phone{{0, 0}, {844, 390}};
    engine.device().openURL("market://details?id=com.example.slime");
    overlays.update(engine, phone);
    const OverlayPanel& p = overlays.panels()[0];
    EXPECT_GE(p.rect.min.y, 0);
    EXPECT_LE(p.rect.max.y, 390);
    for (auto& b : p.buttons) {
        EXPECT_GE(b.rect.max.y - b.rect.min.y, 30) << b.label << ": big enough for a finger";
        EXPECT_LE(b.rect.max.y, p.rect.max.y) << b.label;
    }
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

TEST_F(OverlaysTest, AFullScreenAdsXIsDrawnAFingertipOnAPhoneAndWorksFromItsFirstFrame) {
    platform::ads::ensureAdServices(engine);
    auto* ads = engine.service<platform::ads::AdsOverlay>();
    ads->manualClose = true;
    int closed = 0;
    ads->open({"primary", "interstitial", "unit-1"}, 0.1, [&closed] { ++closed; });
    // 844x390 CSS px at 1 and at 3 window pixels per CSS pixel.
    for (float ratio : {1.0f, 3.0f}) {
        overlays.update(engine, {{0, 0}, {844 * ratio, 390 * ratio}});
        ASSERT_EQ(overlays.panels().size(), 1u);
        const platform::OverlayButton& x = overlays.panels()[0].buttons.at(0);
        ASSERT_TRUE(x.closeIcon);
        EXPECT_GE((x.rect.max.x - x.rect.min.x) / ratio, 48) << "at " << ratio;
        EXPECT_GE((x.rect.max.y - x.rect.min.y) / ratio, 48) << "at " << ratio;
    }
    overlays.update(engine, kView);
    click(button("close"));  // no frame has run since it opened
    EXPECT_EQ(closed, 1);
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
    EXPECT_FLOAT_EQ(p.rect.min.y, 0);  // top, the default position
    EXPECT_FLOAT_EQ(p.rect.center().x, 640);
    EXPECT_FLOAT_EQ(p.rect.max.y - p.rect.min.y, 50);  // 320x50 at one canvas unit a dp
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
    showRatePopup();
    overlays.update(engine, kView);
    click(button("Rate"));
    EXPECT_TRUE(rate.visible());
}

}  // namespace

// On a phone held sideways (844x390) every overlay button, the ad's close picture first, takes
// presses in an area at least a fingertip (48 pixels) each way, apart from its neighbours'.
TEST_F(OverlaysTest, EveryOverlayButtonTakesAFingertipOnAPhone) {
    const Rect phone{{0, 0}, {844, 390}};
    platform::ads::ensureAdServices(engine);
    auto* ads = engine.service<platform::ads::AdsOverlay>();
    ads->manualClose = true;
    struct Case {
        const char* what;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"interstitial",
         [&] {
             ads->open({"primary", "interstitial", "unit-1"}, 1.0, [] {});
         }},
        {"consent form",
         [&] {
             ads->open({"primary", "consent", ""}, 1.0, [] {});
         }},
        {"rate popup", [&] { showRatePopup(); }},
        {"grown-up gate", [&] { engine.device().openURL("market://details?id=com.example.slime"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.show();
        overlays.update(engine, phone);
        ASSERT_FALSE(overlays.panels().empty());
        const auto& buttons = overlays.panels().back().buttons;
        ASSERT_FALSE(buttons.empty());
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const platform::OverlayButton& b = buttons[i];
            EXPECT_GE(std::min(b.touch.max.x - b.touch.min.x, b.touch.max.y - b.touch.min.y), 48) << b.label;
            EXPECT_TRUE(b.touch.contains(b.rect.min) && b.touch.contains(b.rect.max))
                << b.label << ": covers its picture";
            for (std::size_t j = 0; j < i; ++j) {
                const Rect& o = buttons[j].touch;
                EXPECT_FALSE(b.touch.max.x > o.min.x + 0.01f && o.max.x > b.touch.min.x + 0.01f &&
                             b.touch.max.y > o.min.y + 0.01f && o.max.y > b.touch.min.y + 0.01f)
                    << b.label << " and " << buttons[j].label;
            }
        }
        // A press a little off the picture but inside its area works the button (the close
        // picture, or else the first choice: each takes the panel down).
        const platform::OverlayButton* pick = &buttons.front();
        for (const auto& b : buttons)
            if (b.closeIcon) pick = &b;
        const platform::OverlayButton& last = *pick;
        Vec2 off{last.rect.center().x, (last.rect.max.y + last.touch.max.y) / 2};
        EXPECT_GT(off.y, last.rect.max.y);
        std::size_t before = overlays.panels().size();
        overlays.press(off);
        overlays.release(off);
        overlays.update(engine, phone);
        EXPECT_LT(overlays.panels().size(), before) << last.label << " did not answer";
        while (!overlays.panels().empty()) click(overlays.panels().back().buttons.front().touch.center());
    }
}
