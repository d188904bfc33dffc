#pragma once
// The device profile: what the simulated device, network and ad services do. JSON, every key
// optional; docs/profile.md lists the keys and their defaults.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace platform {

struct ConsentProfile {
    std::string stored = "";    ///< "", unknown, notRequired, required, obtained ("" keeps the stored one)
    std::string update = "ok";  ///< ok | error
    bool required = true;
    std::string formResult = "obtained";  ///< obtained | error
    double delay = 1.0;                   ///< seconds the consent update takes
    double formDelay = 2.0;               ///< seconds the form stays up before it is answered (headless)
    /// How an update made for a user under the age of consent ends: "noForm" (no form is needed:
    /// the status becomes not required) or "asked" (as for anybody else: `required` decides).
    std::string underAge = "noForm";
};

struct PrimaryAdsProfile {
    std::string init = "ok";  ///< ok | fail (every load then fails)
    double initDelay = 0.3;
    bool fill = true;
    std::vector<std::string> noFill;  ///< ad units that never fill, whatever `fill` says
    double loadDelay = 0.5;
    bool canShow = true;
    bool openFails = false;
    double closeAfter = 3.0;        ///< seconds a full-screen ad stays up (headless)
    double bannerRefresh = 0;       ///< seconds between a banner's reloads; 0: loads once
    bool earnReward = true;         ///< a rewarded ad pays its reward before it closes
    bool click = false;             ///< the player taps every full-screen ad once
    std::int64_t paidValue = 1500;  ///< what each shown ad earns, in micros of paidCurrency
    std::string paidCurrency = "USD";
    bool responseInfo = true;         ///< loaded ads carry response information
    std::vector<std::string> raises;  ///< calls that raise: bannerDestroy, interstitialShow, rewardedShow
};

struct SecondAdsProfile {
    bool supported = true;
    std::string init = "ok";  ///< ok | fail
    double initDelay = 0.5;
    bool fill = true;
    std::vector<std::string> noFill;  ///< placements that never fill
    double loadDelay = 0.5;
    bool showFails = false;
    std::string completion = "completed";  ///< completed | skipped
    double closeAfter = 3.0;
    bool click = false;
    std::vector<std::string> raises;  ///< calls that raise: show
};

struct DeviceProfile {
    bool network = true;
    std::string packageId = "com.example.slime";
    Vec2 screen{1280, 720};
    Rect safeArea{{0, 0}, {1280, 720}};
    bool safeAreaGiven = false;
    ConsentProfile consent;
    PrimaryAdsProfile primaryAds;
    SecondAdsProfile secondAds;
    std::string feedUrl;
    bool allowLocalFeed = false;         ///< requests may reach loopback, private and link-local addresses
    std::string rateAnswer = "later";    ///< later | rate | wait (stay open)
    std::string rateShows = "inCorner";  ///< inCorner (waits for the grown-ups' corner) | atSceneStart
    std::string parentalGate = "none";   ///< how the grown-up answers the gate: pass | fail | none (it waits)
    /// When a promo icon's click report goes: afterGate (once the grown-up passed) | atTap.
    std::string promoReport = "afterGate";
    float density = 1;  ///< screen pixels per dp (banner sizes are in dp)
    /// Web page of an app in the store: desktops open it, followed by the id, for "market://details?id=".
    std::string storeWebPage = "https://play.google.com/store/apps/details?id=";
    /// "scene": the ad manager's families rules as scene data sets them (the ad rhythm, banners
    /// hidden under popups); "plain": those fields at their plain values, whatever scene data says.
    std::string adRules = "scene";

    /// Parses profile JSON; throws std::runtime_error naming the key that is wrong.
    static DeviceProfile parse(const std::string& text, const std::string& file);
    static DeviceProfile load(const std::string& path);
};

}  // namespace platform
