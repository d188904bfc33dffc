#include "game/safe_area/safe_area_panel.h"

#include <algorithm>
#include <cmath>

#include "game/safe_area/safe_area_detection.h"
#include "platform/ads/banner_frame.h"
#include "platform/core/engine.h"
#include "platform/core/script_registry.h"

using namespace platform;

PLATFORM_SCRIPT(SafeAreaPanel, t) { t.field("besideBanners", &SafeAreaPanel::besideBanners); }

namespace {
float area(Rect r) { return std::max(0.0f, r.max.x - r.min.x) * std::max(0.0f, r.max.y - r.min.y); }
}  // namespace

Rect SafeAreaPanel::besideOf(Rect room, const std::vector<Rect>& banners) {
    for (const Rect& b : banners) {
        bool overlaps = b.min.x < room.max.x && b.max.x > room.min.x && b.min.y < room.max.y && b.max.y > room.min.y;
        if (!overlaps) continue;
        Rect left = room, right = room, below = room, above = room;
        left.max.x = b.min.x;
        right.min.x = b.max.x;
        below.max.y = b.min.y;
        above.min.y = b.max.y;
        Rect best = left;
        for (Rect r : {right, below, above})
            if (area(r) > area(best)) best = r;
        room = best;
    }
    return room;
}

void SafeAreaPanel::awake() {
    panel_ = gameObject().uiRect();
    RefreshPanel(engine().device().safeArea());
}

void SafeAreaPanel::onEnable() {
    if (besideBanners) fit();  // shown over banners that came meanwhile: fit before it is drawn
    std::weak_ptr<Script> self = weak_from_this();
    SafeAreaDetection::subscribe(this, [self](Rect r) {
        if (auto s = self.lock()) static_cast<SafeAreaPanel&>(*s).RefreshPanel(r);
    });
}

void SafeAreaPanel::onDisable() { SafeAreaDetection::unsubscribe(this); }

void SafeAreaPanel::update() {
    // Banners come and go with no safe-area change: look each frame.
    if (besideBanners) fit();
}

void SafeAreaPanel::RefreshPanel(Rect safeArea) {
    safeArea_ = safeArea;
    fit();
}

void SafeAreaPanel::fit() {
    if (!panel_) return;
    Vec2 screen = engine().device().screenSize();
    float w = std::floor(screen.x), h = std::floor(screen.y);
    // A window shrunk to nothing (minimised) has no safe area worth fitting to.
    if (w <= 0 || h <= 0) return;
    Rect room = safeArea_;
    if (besideBanners) {
        Rect beside = besideOf(safeArea_, ads::shownBannerFrames(engine()));
        // Banners over everything: keep to the safe area. Whole pixels, as the safe area is.
        if (area(beside) > 0)
            room = {{std::round(beside.min.x), std::round(beside.min.y)},
                    {std::round(beside.max.x), std::round(beside.max.y)}};
    }
    panel_->anchorMin = {room.min.x / w, room.min.y / h};
    panel_->anchorMax = {room.max.x / w, room.max.y / h};
}
