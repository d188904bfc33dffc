#pragma once
// Device services: vibration, URLs, package id, reachability, quit, keep-awake, screen and safe
// area. Every call writes its trace line; backends make it real.
#include <functional>
#include <string>

#include "platform/math.h"

namespace platform {

class Device {
public:
    void vibrate();
    /// Opens a URL with the platform's handler; only schemes the game uses are let through.
    void openURL(const std::string& url);
    static bool allowedUrlScheme(const std::string& url);
    /// What a window opens for a URL of the game, "" when it must open nothing: http and https as
    /// they are, a store link "market://details?id=X" as the store's web page followed by X.
    /// Addresses with control characters, other schemes and a store page that is no web address
    /// open nothing. Every window backend opens only what this gives.
    static std::string openableAddress(const std::string& url, const std::string& storeWebPage);
    const std::string& packageId() const { return packageId_; }
    void setPackageId(std::string id) { packageId_ = std::move(id); }
    bool networkReachable() const { return network_; }
    void setNetworkReachable(bool on);
    void quit();
    bool quitRequested() const { return quit_; }
    void setKeepAwake(bool on);
    bool keepAwake() const { return keepAwake_; }
    Vec2 screenSize() const { return screen_; }
    void setScreenSize(Vec2 s) { screen_ = s; }
    /// Safe area in screen pixels (origin bottom left).
    Rect safeArea() const { return safeArea_; }
    void setSafeArea(Rect r) { safeArea_ = r; }

    /// Backend hooks (desktop: xdg-open, window shake, ...).
    std::function<void(const std::string&)> onOpenURL;
    std::function<void()> onVibrate, onQuit;
    std::function<void(bool)> onKeepAwake;

private:
    std::string packageId_ = "com.example.slime";
    bool network_ = true, quit_ = false, keepAwake_ = false;
    Vec2 screen_{1280, 720};
    Rect safeArea_{{0, 0}, {1280, 720}};
};

}  // namespace platform
