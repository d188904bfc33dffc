// The overlay look both window backends draw: one dim under the first modal dialog (none for a
// full-screen ad, which covers the game anyway), every label written on its button.
#include "platform/window/overlay_look.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

// Records each drawing call as a short name in order, so the tests can check what paintOverlays
// draws and in which order without a real window. Panels are built by hand, painted into a
// recorder, and the list is then searched for dims and labels. Text is kept a second time with its
// position, to be compared with button rectangles.
struct Recording : OverlayCanvas {
    std::vector<std::string> ops;
    std::vector<std::pair<std::string, Vec2>> texts;
    // Only width tells a dim from other fills: 1280 is the full width of kView, while the 520 wide
    // banner counts as "fill".
    void fillRect(Rect r, Color) override { ops.push_back(r.max.x - r.min.x >= 1280 ? "dim" : "fill"); }
    void roundRect(Rect, float, Color) override { ops.push_back("round"); }
    void circle(Vec2, float, Color) override { ops.push_back("circle"); }
    void star(Vec2, float, Color) override { ops.push_back("star"); }
    void text(const std::string& s, Vec2 at, float, Color, int, float) override {
        ops.push_back("text " + s);
        texts.emplace_back(s, at);
    }
    long count(const std::string& op) const { return std::count(ops.begin(), ops.end(), op); }
};

const Rect kView{{0, 0}, {1280, 720}};

OverlayPanel panel(OverlayPanel::Kind kind, Rect at, std::vector<std::string> labels) {
    OverlayPanel p;
    p.kind = kind;
    p.title = "Title";
    p.rect = at;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        OverlayButton b;
        b.label = labels[i];
        // Buttons are 140 wide with gaps of 20: for the dialog starting at x = 340, "Rate" spans
        // 360 to 500 and "Later" 520 to 660.
        float x = at.min.x + 20 + 160 * static_cast<float>(i);
        b.rect = {{x, at.max.y - 80}, {x + 140, at.max.y - 20}};
        p.buttons.push_back(b);
    }
    return p;
}

TEST(OverlayLook, OneDimUnderTheFirstDialogNoneForAFullScreenAdAndLabelsOnTheirButtons) {
    Recording banner_and_dialogs;
    std::vector<OverlayPanel> panels = {panel(OverlayPanel::Kind::Banner, {{380, 0}, {900, 66}}, {}),
                                        panel(OverlayPanel::Kind::Dialog, {{340, 160}, {940, 560}}, {"Rate", "Later"}),
                                        panel(OverlayPanel::Kind::Dialog, {{440, 260}, {840, 460}}, {"OK"})};
    paintOverlays(panels, kView, banner_and_dialogs);
    EXPECT_EQ(banner_and_dialogs.count("dim"), 1);
    auto dim = std::find(banner_and_dialogs.ops.begin(), banner_and_dialogs.ops.end(), "dim");
    auto rate = std::find(banner_and_dialogs.ops.begin(), banner_and_dialogs.ops.end(), "text Rate");
    auto adBadge = std::find(banner_and_dialogs.ops.begin(), banner_and_dialogs.ops.end(), "text Ad");
    EXPECT_LT(adBadge, dim) << "the banner stays under the dim";
    // A label never drawn would give the end iterator and still pass here; the loop below catches
    // that case.
    EXPECT_LT(dim, rate);
    for (const OverlayPanel& p : panels)
        for (const OverlayButton& b : p.buttons) {
            // Searching by text alone is enough because no two buttons share a label.
            auto t = std::find_if(banner_and_dialogs.texts.begin(), banner_and_dialogs.texts.end(),
                                  [&](auto& x) { return x.first == b.label; });
            ASSERT_NE(t, banner_and_dialogs.texts.end()) << b.label;
            EXPECT_TRUE(b.rect.contains(t->second)) << b.label << " is not written on its button";
        }

    Recording fullScreen;
    OverlayPanel ad = panel(OverlayPanel::Kind::FullScreen, kView, {});
    OverlayButton close;
    close.closeIcon = true;
    close.rect = {{1200, 20}, {1260, 80}};
    ad.buttons.push_back(close);
    paintOverlays({ad}, kView, fullScreen);
    // The ad's backdrop spans the view, so the recorder names it "dim" too; a second one would
    // make this 2.
    EXPECT_EQ(fullScreen.count("dim"), 1) << "the ad's own backdrop, and no dim besides";
    EXPECT_EQ(fullScreen.count("text X"), 1) << "the close icon";
}

}  // namespace
