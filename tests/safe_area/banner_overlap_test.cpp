// Banners never cover play or controls: for every scene, at two phones' sizes, a wide screen's and
// a 4:3 tablet's, no banner on screen comes within 24 dp of a button, a touchable object or a title. The whole
// game is played through (all.play) and every frame is checked; hidden popups (privacy, exit,
// settings) are checked where they would open.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/play_script.h"
#include "app/session.h"
#include "platform/ads/banner_frame.h"

using platform::Rect;
using platform::Vec2;

namespace {

/// How far a banner keeps from every control and title: 24 CSS px (dp), so a finger that aims
/// at a control never lands on the ad.
constexpr float kMarginDp = 24;

Rect grown(Rect r, float by) { return {{r.min.x - by, r.min.y - by}, {r.max.x + by, r.max.y + by}}; }

bool overlap(Rect a, Rect b) {
    return std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x) > 0.5f &&
           std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y) > 0.5f;
}

std::string text(Rect r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "[%.0f,%.0f..%.0f,%.0f]", r.min.x, r.min.y, r.max.x, r.max.y);
    return buf;
}

/// What a banner must leave free: buttons and pointer-down elements of the scene (shown or not:
/// a popup opens under a banner that is already there), active touchable objects, and titles
/// (the scenes' titles, the loading screen's face, the "ad coming" notice).
std::vector<std::pair<std::string, Rect>> guarded(platform::Engine& e) {
    std::vector<std::pair<std::string, Rect>> out;
    static const std::set<std::string> titles = {"Title", "Loading", "AdNotice"};
    e.forEachObject([&](platform::GameObject& o) {
        bool persistent = o.scene() == &e.persistentScene();
        bool control = o.uiRect() && (o.button() || o.pointerDownTrigger());
        bool title = o.uiRect() && titles.count(o.name());
        if ((control || title) && (!persistent || o.activeInHierarchy())) {
            // Rect of an element laid out inside an inactive panel: its place when it opens.
            out.push_back({o.path(), e.uiScreenRect(o)});
        } else if (o.activeInHierarchy() && o.boxCollider() && !o.uiRect()) {
            const auto* c = o.boxCollider();
            platform::Vec3 p = o.position(), s = o.lossyScale();
            Vec2 half{std::abs(c->size.x * s.x) / 2, std::abs(c->size.y * s.y) / 2};
            Vec2 mid{p.x + c->offset.x * s.x, p.y + c->offset.y * s.y};
            Vec2 a = e.worldToScreen({mid.x - half.x, mid.y - half.y}),
                 b = e.worldToScreen({mid.x + half.x, mid.y + half.y});
            out.push_back(
                {o.path(), {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}}});
        }
        return true;
    });
    return out;
}

class BannerOverlap : public ::testing::TestWithParam<Vec2> {};

TEST_P(BannerOverlap, NoShownBannerCoversAControlOrATitleInAnyScene) {
    Vec2 screen = GetParam();
    app::SessionOptions o;
    o.echoLogs = false;
    o.profile.screen = screen;
    o.profile.safeArea = {{0, 0}, screen};
    app::Session s(o);
    s.start();
    platform::Engine& e = s.engine();
    std::map<std::string, std::set<int>> bannersSeen;  // scene -> banner heights seen there
    std::vector<std::string> faults;
    std::set<std::string> faulted;  // each element and banner once, at its first frame
    // Every frame as it would be drawn.
    e.onRender = [&] {
        // A scene that has just loaded says what it wants of the banners when its scripts start,
        // in the next frame, before anything can be touched.
        if (e.scriptsWaitingToStart()) return;
        auto frames = platform::ads::shownBannerFrames(e);
        if (frames.empty()) return;
        std::string scene = e.activeScene()->name();
        auto targets = guarded(e);
        for (const Rect& f : frames) {
            bannersSeen[scene].insert(static_cast<int>(f.max.y - f.min.y));
            Rect kept = grown(f, kMarginDp * e.device().density());
            for (auto& [path, r] : targets)
                if (overlap(kept, r) && faults.size() < 20 && faulted.insert(path + text(f)).second)
                    faults.push_back(std::to_string(e.time().realTime()) + " s: " + path + " " + text(r) + " within " +
                                     std::to_string(static_cast<int>(kMarginDp)) + " dp of banner " + text(f));
        }
    };
    app::PlayScriptPlayer player(s);
    player.run(app::loadPlayScript(std::string(SLIME_PLAYS_DIR) + "/all.play"));
    for (auto& f : faults) ADD_FAILURE() << f;
    // The check was not empty: the scenes that show banners were looked at with them on screen,
    // the loading screen with both.
    for (const char* scene : {"MainMenu", "SelectionScene", "LoadingMenu"})
        EXPECT_FALSE(bannersSeen[scene].empty()) << scene;
    EXPECT_EQ(bannersSeen["LoadingMenu"].size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Screens, BannerOverlap,
                         ::testing::Values(Vec2{844, 390}, Vec2{780, 360}, Vec2{1280, 720}, Vec2{1024, 768}),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                    std::to_string(static_cast<int>(info.param.y));
                         });

}  // namespace
