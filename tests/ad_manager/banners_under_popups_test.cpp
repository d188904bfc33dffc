// Banners step aside while any popup is up and come back after: each popup of the main menu, the
// grown-up gate, the consent form, the rate popup, the "ad coming" panel and a popup the scene
// data adds that no code knows by name (a stretched dim that takes the pointer), and the grown-ups' corner. With the
// plain rules they stay.
#include <functional>

#include "ads_fixture.h"
#include "game/shell/grown_ups_corner.h"
#include "platform/ads/overlay.h"
#include "platform/kit/popup_cover.h"

namespace {

using ads_test::AdsGame;

struct Popup {
    const char* name;
    std::function<void(AdsGame&)> open, close;
};

void PrintTo(const Popup& p, std::ostream* os) { *os << p.name; }

void play(AdsGame& g, const std::string& script) { g.play(script); }

/// A popup of the scene's own data: a dim stretched over the canvas with a box on it.
void addScenePopup(AdsGame& g) {
    platform::Engine& e = g.engine();
    platform::GameObject* canvas = e.findActiveObject("PopupCanvas");
    ASSERT_NE(canvas, nullptr);
    auto dim = canvas->addChild("NewPopupDim");
    platform::UiRect& r = dim->addUiRect();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.sizeDelta = {0, 0};
    dim->addImage();
    ASSERT_TRUE(platform::isPopupDim(*dim));
}

const Popup kPopups[] = {
    {"settings", [](AdsGame& g) { play(g, "tap SettingPopup/SettingButton\nwait 0.3"); },
     [](AdsGame& g) { play(g, "tap CloseButton\nwait 0.3"); }},
    {"privacy", [](AdsGame& g) { play(g, "tap PrivacyButton\nwait 0.3"); },
     [](AdsGame& g) { play(g, "tap OkButton\nwait 0.3"); }},
    {"exit", [](AdsGame& g) { play(g, "key back\nwait 0.3"); }, [](AdsGame& g) { play(g, "tap NoButton\nwait 0.3"); }},
    {"gate", [](AdsGame& g) { play(g, "tap RateButton\nwait 0.3"); },
     [](AdsGame& g) {
         g.engine().parentalGate().close();
         g.step();
     }},
    {"consent form",
     [](AdsGame& g) {
         g.engine().service<platform::ads::AdsOverlay>()->open({"primary", "consent", ""}, 1000, nullptr);
         g.step();
     },
     [](AdsGame& g) {
         g.engine().service<platform::ads::AdsOverlay>()->close();
         g.step();
     }},
    {"rate popup",
     [](AdsGame& g) {
         platform::RatePopup& rate = g.engine().ratePopup();
         rate.autoAnswer = "";
         rate.waitForGrownUp = false;  // shows at the next scene start, as the plain popup did
         for (int i = 0; i < rate.eventsNeeded; ++i) rate.recordCustomEvent();
         rate.showIfAllowed();
         rate.sceneStarted();
         g.step();
     },
     [](AdsGame& g) {
         g.engine().ratePopup().answer(false);
         g.step();
     }},
    {"ad coming panel",
     [](AdsGame& g) {
         g.ads().AdPanal->setActive(true);
         g.step();
     },
     [](AdsGame& g) {
         g.ads().AdPanal->setActive(false);
         g.step();
     }},
    {"grown-ups' corner",
     [](AdsGame& g) {
         g.engine().parentalGate().autoAnswer = "pass";
         play(g, "tap PrivacyButton\nwait 0.3");
         // Only the corner: the privacy panel under it goes.
         g.engine().findActiveObject("PrivacyPanel")->setActive(false);
         g.step();
         ASSERT_EQ(g.engine().findActiveObject("GrownUpsCorner")->getScript<GrownUpsCorner>()->page(),
                   GrownUpsCorner::Page::Main);
     },
     [](AdsGame& g) {
         g.engine().findActiveObject("GrownUpsCorner")->getScript<GrownUpsCorner>()->Close();
         g.step();
     }},
    {"a popup of scene data",
     [](AdsGame& g) {
         addScenePopup(g);
         g.step();
     },
     [](AdsGame& g) {
         g.engine().findActiveObject("NewPopupDim")->setActive(false);
         g.step();
     }},
};

class BannersUnderPopups : public ::testing::TestWithParam<Popup> {
protected:
    /// The shipped game at its main menu, the standard banner on screen.
    static std::unique_ptr<AdsGame> atMenu(const std::string& adRules) {
        platform::DeviceProfile p = ads_test::consented();
        p.adRules = adRules;
        auto g = std::make_unique<AdsGame>(p, true);
        g->play("until \"scene MainMenu\" within 12\nwait 1");
        return g;
    }
};

TEST_P(BannersUnderPopups, TheBannerHidesWhileItIsUpAndShowsAgainAfter) {
    auto g = atMenu("scene");
    auto& banner = *g->ads().bannerView;
    ASSERT_TRUE(banner.visible());
    GetParam().open(*g);
    EXPECT_FALSE(banner.visible());
    EXPECT_EQ(g->ads().statusOfBanner, BannerStatus::Show) << "the scene's wish is kept";
    g->run(1);
    EXPECT_FALSE(banner.visible()) << "as long as it is up";
    GetParam().close(*g);
    EXPECT_TRUE(banner.visible());
}

TEST_P(BannersUnderPopups, WithThePlainRulesTheBannerStays) {
    auto g = atMenu("plain");
    GetParam().open(*g);
    EXPECT_TRUE(g->ads().bannerView->visible());
}

INSTANTIATE_TEST_SUITE_P(Popups, BannersUnderPopups, ::testing::ValuesIn(kPopups), [](const auto& info) {
    std::string out;
    for (char ch : std::string(info.param.name)) out += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return out;
});

TEST(BannersUnderPopupsTiming, APopupOpenedByATimedRoutineHidesTheBannerBeforeThatFrameIsDrawn) {
    platform::DeviceProfile p = ads_test::consented();
    AdsGame g(p, true);
    g.play("until \"scene MainMenu\" within 12\nwait 1");
    ASSERT_TRUE(g.ads().bannerView->visible());
    bool overPopup = false;
    g.engine().onRender = [&] {
        if (g.ads().AdPanal->activeSelf() && g.ads().bannerView->visible()) overPopup = true;
    };
    // Phase 6 of a frame, after every script's update.
    g.engine().scheduler().after(0.1, platform::Clock::Scaled, [&g] { g.ads().AdPanal->setActive(true); });
    g.run(0.5);
    EXPECT_TRUE(g.ads().AdPanal->activeSelf());
    EXPECT_FALSE(overPopup);
}

}  // namespace
