#pragma once
// The device profile: what the simulated device, network and ad services do. JSON, every key
// optional; docs/profile.md lists the keys and their defaults.
#include <string>

#include "platform/math.h"

namespace platform {

struct ConsentProfile {
    std::string stored = "";          ///< "", unknown, notRequired, required, obtained ("" keeps the stored one)
    std::string update = "ok";        ///< ok | error
    bool required = true;
    std::string formResult = "obtained";  ///< obtained | error
    double delay = 1.0;
};

struct PrimaryAdsProfile {
    std::string init = "ok";
    bool fill = true;
    double loadDelay = 0.5;
    bool canShow = true;
    bool openFails = false;
    double closeAfter = 3.0;
};

struct SecondAdsProfile {
    bool supported = true;
    std::string init = "ok";  ///< ok | fail
    bool fill = true;
    double loadDelay = 0.5;
    bool showFails = false;
    std::string completion = "completed";  ///< completed | skipped
    double closeAfter = 3.0;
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
    std::string rateAnswer = "later";  ///< later | rate | wait (stay open)

    /// Parses profile JSON; throws std::runtime_error naming the key that is wrong.
    static DeviceProfile parse(const std::string& text, const std::string& file);
    static DeviceProfile load(const std::string& path);
};

}  // namespace platform
