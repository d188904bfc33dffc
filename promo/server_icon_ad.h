#pragma once
// The icon-ad fetcher: reads the feed once (retrying quietly while offline or failing), turns it
// into records, and downloads each record's icon side by side. One fetcher lives at a time; the
// icon slots read it through `serverAdInstance`.
#include <memory>
#include <string>
#include <vector>

#include "platform/script.h"
#include "promo/icon_ad.h"

class ServerIconAD : public platform::Script {
public:
    static platform::Ref<ServerIconAD> serverAdInstance;

    std::vector<std::shared_ptr<IconAd>> fetchedAds;  ///< in the order of the response
    bool adsFetched = false;
    int waitTime = 1;  ///< seconds between network checks while offline; grows to 10
    std::string fetchURL;
    /// 0 and 1: the menu's slots; 2: the exit popup's slot.
    std::vector<platform::Ref<platform::GameObject>> iconsPlacements;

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
};
