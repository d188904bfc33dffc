/*
 * Keeps the panel's anchors in step with the safe area by subscribing to the watcher while the
 * script is enabled. The device's current rectangle is applied once at creation, so the panel fits
 * before any change is announced.
 */
#include "screen/safe_area_panel.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/script_registry.h"
#include "screen/safe_area_detection.h"

using namespace platform;

PLATFORM_SCRIPT(SafeAreaPanel, t) {}

void SafeAreaPanel::awake() {
    panel_ = gameObject().uiRect();
    RefreshPanel(engine().device().safeArea());
}

void SafeAreaPanel::onEnable() {
    // The callback holds a weak pointer, so a call arriving after the script is gone does nothing.
    std::weak_ptr<Script> self = weak_from_this();
    SafeAreaDetection::subscribe(this, [self](Rect r) {
        if (auto s = self.lock()) static_cast<SafeAreaPanel&>(*s).RefreshPanel(r);
    });
}

void SafeAreaPanel::onDisable() { SafeAreaDetection::unsubscribe(this); }

void SafeAreaPanel::RefreshPanel(Rect safeArea) {
    if (!panel_) return;
    Vec2 screen = engine().device().screenSize();
    float w = std::floor(screen.x), h = std::floor(screen.y);
    // A window shrunk to nothing (minimised) has no safe area worth fitting to.
    if (w <= 0 || h <= 0) return;
    // On a 1000 by 2000 screen, a safe area from y 100 to 1900 gives anchors 0.05 and 0.95.
    panel_->anchorMin = {safeArea.min.x / w, safeArea.min.y / h};
    panel_->anchorMax = {safeArea.max.x / w, safeArea.max.y / h};
}
