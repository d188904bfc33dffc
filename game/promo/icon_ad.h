#pragma once
// One record of the icon feed: a promoted app, its icon and the address that counts a click.
#include <memory>
#include <string>

#include "platform/http/http.h"
#include "platform/services/assets.h"

/// Web page of a promoted app in the store; the app's identifier follows, percent-encoded.
inline constexpr const char* kStoreDetailsPage = "https://play.google.com/store/apps/details?id=";

class IconAd {
public:
    // From the feed, in declaration order.
    int id = 0;
    std::string bundle_id;
    std::string image_url;  ///< carried in the feed, not used by the game
    bool active = false;
    std::string image_link;
    std::string hit_link;
    // Filled when the icon has arrived.
    platform::Image myTexture;
    bool ready = false;
    const platform::Sprite* spriteRunTime = nullptr;

    /// A record from the text of one JSON object; nullptr when the text is not a valid object.
    /// Missing keys keep their defaults, other keys are ignored.
    static std::shared_ptr<IconAd> CreateIconFromJSON(const std::string& text);
    /// Opens the store page of `bundle_id` and reports the click to `hit_link`, without waiting.
    void CallIcon();
    /// The store page CallIcon opens.
    std::string storePage() const;
};
