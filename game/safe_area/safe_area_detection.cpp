/*
 * Compares the device's safe area with the last one seen in every update and calls the subscribers
 * only when one of the four edges has moved. Joining brings no first call, so a subscriber must
 * read the current area itself.
 */
#include "game/safe_area/safe_area_detection.h"

#include <algorithm>

#include "platform/core/script_registry.h"

using namespace platform;

EngineLocal<std::vector<SafeAreaDetection::Subscriber>> SafeAreaDetection::OnSafeAreaChanged;

PLATFORM_SCRIPT(SafeAreaDetection, t) {}

void SafeAreaDetection::subscribe(const void* key, SafeAreaChanged call) {
    OnSafeAreaChanged->push_back({key, std::move(call)});
}

void SafeAreaDetection::unsubscribe(const void* key) {
    auto& list = *OnSafeAreaChanged;
    auto it = std::find_if(list.begin(), list.end(), [key](const Subscriber& s) { return s.key == key; });
    // Only the first match goes, so a key added twice needs two removals; an unknown key changes
    // nothing.
    if (it != list.end()) list.erase(it);
}

void SafeAreaDetection::awake() { _safeArea = engine().device().safeArea(); }

void SafeAreaDetection::update() {
    Rect now = engine().device().safeArea();
    if (now.min.x == _safeArea.min.x && now.min.y == _safeArea.min.y && now.max.x == _safeArea.max.x &&
        now.max.y == _safeArea.max.y)
        return;
    _safeArea = now;
    // A copy: a panel may leave the list while it is told.
    auto subscribers = *OnSafeAreaChanged;
    for (auto& s : subscribers)
        if (s.call) s.call(now);
}
