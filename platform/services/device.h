#pragma once
// Device services: vibration, URLs, package id, reachability, quit, keep-awake, screen and safe
// area. Every call writes its trace line; backends make it real.
#include <functional>
#include <string>

#include "platform/core/math.h"

namespace platform {

class ParentalGate;

class Device {
public:
    void vibrate();
    /// Opens a URL with the platform's handler once the grown-up gate lets it through; only
    /// schemes the game uses get that far. `afterOpen` runs right after it opened, never when the
    /// gate was closed or refused.
    void openURL(const std::string& url, std::function<void()> afterOpen = nullptr);
    /// The gate every openURL passes (the engine's); without one addresses open at once.
    void setGate(ParentalGate* gate) { gate_ = gate; }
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
    /// Screen pixels per dp (density-independent pixel), the unit of ad sizes.
    float density() const { return density_; }
    void setDensity(float d) { density_ = d; }
    /// Safe area in screen pixels (origin bottom left).
    Rect safeArea() const { return safeArea_; }
    void setSafeArea(Rect r) { safeArea_ = r; }

    /// Backend hooks (desktop: xdg-open, window shake, ...).
    std::function<void(const std::string&)> onOpenURL;
    std::function<void()> onVibrate, onQuit;
    std::function<void(bool)> onKeepAwake;

private:
    void openNow(const std::string& url, const std::function<void()>& afterOpen);

    ParentalGate* gate_ = nullptr;
    std::string packageId_ = "com.example.slime";
    bool network_ = true, quit_ = false, keepAwake_ = false;
    Vec2 screen_{1280, 720};
    float density_ = 1;
    Rect safeArea_{{0, 0}, {1280, 720}};
};

}  // namespace platform
