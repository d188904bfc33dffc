// Every line of the overlays (consent form, rate popup, full-screen test ads) fits its box on the
// screens of phones and tablets: a canvas that measures with a wide bold font's proportions
// shrinks the lines as a backend does, and every drawn line must stay on its button or panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ads/install.h"
#include "platform/ads/overlay.h"
#include "platform/window/overlay_look.h"
#include "platform/window/overlays.h"
#include "support/fixture.h"

namespace {

using namespace platform;

/// Measures every character as 0.68 of the font size wide (bold sans-serif capitals and wide
/// letters; the average is narrower) and keeps where each line is drawn.
struct Measuring : OverlayCanvas {
    struct Line {
        std::string text;
        Rect extent;
    };
    std::vector<Line> lines;
    void fillRect(Rect, Color) override {}
    void roundRect(Rect, float, Color) override {}
    void circle(Vec2, float, Color) override {}
    void star(Vec2, float, Color) override {}
    void text(const std::string& s, Vec2 at, float px, Color, int align, float maxWidth) override {
        float natural = 0.68f * px * static_cast<float>(s.size());
        float size = fittedTextSize(px, natural, maxWidth);
        float w = 0.68f * size * static_cast<float>(s.size());
        float x0 = align == 0 ? at.x - w / 2 : at.x;
        lines.push_back({s, {{x0, at.y - size / 2}, {x0 + w, at.y + size / 2}}});
    }
};

bool inside(Rect outer, Rect inner) {
    const float e = 0.01f;
    return inner.min.x >= outer.min.x - e && inner.max.x <= outer.max.x + e && inner.min.y >= outer.min.y - e &&
           inner.max.y <= outer.max.y + e;
}

class OverlayTextFit : public testing_support::EngineFixture {
protected:
    OverlayTextFit() {
        overlays.addSource(&providedOverlays);
        overlays.addSource(&rateOverlay);
        overlays.addSource(&gateOverlay);
        ads::ensureAdServices(engine);
        engine.service<ads::AdsOverlay>()->manualClose = true;
    }
    /// Every line drawn over `view` lies on the button it labels, or else on its panel.
    void expectEveryLineFits(Rect view, const std::string& what) {
        overlays.update(engine, view);
        ASSERT_FALSE(overlays.panels().empty()) << what;
        Measuring canvas;
        paintOverlays(overlays.panels(), view, canvas);
        ASSERT_FALSE(canvas.lines.empty()) << what;
        for (const auto& line : canvas.lines) {
            const Rect* box = nullptr;
            for (const OverlayPanel& p : overlays.panels()) {
                for (const OverlayButton& b : p.buttons)
                    if (b.rect.contains(line.extent.center())) box = &b.rect;
                if (!box && p.rect.contains(line.extent.center())) box = &p.rect;
            }
            ASSERT_NE(box, nullptr) << what << ": \"" << line.text << "\" is on no panel";
            EXPECT_TRUE(inside(*box, line.extent))
                << what << ": \"" << line.text << "\" spills: " << line.extent.min.x << ".." << line.extent.max.x
                << " in a box " << box->min.x << ".." << box->max.x;
        }
    }
    Overlays overlays;
};

// The game views of a phone (844x390 at 3), a wide phone (2340x1080), a tablet (1024x768 at 2,
// its whole 4:3 screen, and a 16:9 view between bars as a play script shows it), and the desktop's
// reference window.
const Rect kViews[] = {{{0, 0}, {2532, 1170}},
                       {{0, 0}, {2340, 1080}},
                       {{0, 0}, {2048, 1536}},
                       {{0, 192}, {2048, 1344}},
                       {{0, 0}, {1280, 720}}};

TEST_F(OverlayTextFit, TheConsentFormFitsEveryScreen) {
    engine.service<ads::AdsOverlay>()->open({"primary", "consent", ""}, 1.0, [] {});
    for (Rect v : kViews) expectEveryLineFits(v, "consent form at " + std::to_string(v.max.x - v.min.x));
}

TEST_F(OverlayTextFit, TheRatePopupFitsEveryScreen) {
    auto& rate = engine.ratePopup();
    rate.autoAnswer = "";
    for (int i = 0; i < rate.eventsNeeded; ++i) rate.recordCustomEvent();
    rate.showIfAllowed();
    rate.grownUpArrived();  // it comes up in the grown-ups' corner
    for (Rect v : kViews) expectEveryLineFits(v, "rate popup at " + std::to_string(v.max.x - v.min.x));
}

TEST_F(OverlayTextFit, TestAdsWithTheirUnitFitEveryScreen) {
    const char* formats[] = {"interstitial", "rewarded", "appopen"};
    for (const char* format : formats) {
        engine.service<ads::AdsOverlay>()->open(
            {"secondary", format, "ca-app-pub-3940256099942544/1033173712-long-unit"}, 1.0, [] {});
        for (Rect v : kViews) expectEveryLineFits(v, std::string(format) + " at " + std::to_string(v.max.x - v.min.x));
        engine.service<ads::AdsOverlay>()->close();
    }
}

}  // namespace
