#pragma once
// The icon-ad fetcher: reads the feed once (retrying quietly while offline or failing), turns it
// into records, and downloads each record's icon side by side. One fetcher lives at a time; the
// icon slots read it through `serverAdInstance`.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "game/promo/icon_ad.h"
#include "platform/core/script.h"

class ServerIconAD : public platform::Script {
public:
    static platform::Ref<ServerIconAD> serverAdInstance;

    // What one feed may cost, whatever it lists.
    static constexpr std::size_t kMaxRecords = 32;            ///< records read; the rest are dropped
    static constexpr int kDownloadsInFlight = 4;              ///< icon downloads at a time
    static constexpr int kIconSide = 140;                     ///< icons are kept at the slot's size (IconAdSlot)
    static constexpr std::size_t kPictureBudget = 16u << 20;  ///< bytes downloaded and kept for icons
    /// A download starts with at least this much budget left for it (unless it is the only one
    /// under way): less would cut most icons short.
    static constexpr std::size_t kIconBudgetFloor = 256u << 10;

    std::vector<std::shared_ptr<IconAd>> fetchedAds;  ///< in the order of the response
    bool adsFetched = false;
    int waitTime = 1;  ///< seconds between network checks while offline; grows to 10
    std::string fetchURL;
    /// 0 and 1: the menu's slots; 2: the exit popup's slot.
    std::vector<platform::Ref<platform::GameObject>> iconsPlacements;
    /// Not scene data: the icons of one fetcher may cost this much (bytes received plus pixels
    /// kept); each download's body is capped at what is left of it, counting the downloads under
    /// way at their caps, and once it is spent the records left get no icon.
    std::size_t pictureBudget = kPictureBudget;

    void awake() override;

    void EnableMenuIconAd();
    void DisableMenuIconAd();
    void EnablePopupIconAd();
    void DisablePopupIconAd();

    /// Reads a feed body into `fetchedAds` and starts the icon downloads.
    void ReadResponse(const std::string& body);

private:
    platform::Routine GetRequest(std::string uri);
    platform::Routine GetTextureForAds(std::shared_ptr<IconAd> ad);
    void setPlacement(std::size_t index, bool on);
    static void showIcon(IconAd& ad, const platform::Sprite* sprite);

    int downloading_ = 0;
    std::size_t pictureBytes_ = 0;  ///< received and kept, of the downloads that ended
    std::size_t reserved_ = 0;      ///< the caps of the downloads under way
    bool budgetSpent_ = false;
};
