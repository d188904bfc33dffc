/*
 * Polls the feed fetcher until this slot's record is ready, then shows the icon and makes it
 * clickable. onEnable hides the image and the button and starts CheckForIconAd, which starts a
 * lookup and then itself again about once a second. A lookup that finds the record sets tempIndex
 * and calls ShowAdIcon; showingAd then ends the polling.
 */
#include "game/promo/mivo_icon_ads.h"

#include "game/promo/server_icon_ad.h"
#include "platform/core/script_registry.h"

using namespace platform;

PLATFORM_SCRIPT(MivoIconAds, t) {
    t.field("indexOfAd", &MivoIconAds::indexOfAd);
    t.field("showingAd", &MivoIconAds::showingAd);
    t.op("ShowAdIcon", &MivoIconAds::ShowAdIcon);
}

void MivoIconAds::onEnable() {
    // A slot that already shows its icon keeps it when it is enabled again.
    if (showingAd) return;
    if (auto* img = gameObject().image()) img->enabled = false;
    if (auto* btn = gameObject().button()) btn->enabled = false;
    startRoutine(CheckForIconAd());
}

Routine MivoIconAds::CheckForIconAd() {
    // The lookup waits 0.5 s and the check below comes after 1 s, so a lookup that succeeds is
    // seen before another one would start.
    startRoutine(WaitForAdsToBeFetched());
    co_await waitSeconds(1);
    if (!showingAd) startRoutine(CheckForIconAd());
}

Routine MivoIconAds::WaitForAdsToBeFetched() {
    co_await waitSeconds(0.5);
    ServerIconAD* fetcher = ServerIconAD::serverAdInstance.get();
    // The fetcher may not exist yet or may still be waiting for the feed; this lookup then ends,
    // and the next one asks afresh.
    if (showingAd || !fetcher || !fetcher->adsFetched || fetcher->fetchedAds.empty()) co_return;
    const auto& ads = fetcher->fetchedAds;
    for (std::size_t i = 0; i < ads.size(); ++i) {
        const IconAd& ad = *ads[i];
        if (ad.id == indexOfAd && ad.active && ad.ready) {
            tempIndex = static_cast<int>(i);
            ShowAdIcon();
            // The feed holds one record per id; should it hold more, the first one wins, so a
            // click opens one page and sends one report.
            break;
        }
    }
}

void MivoIconAds::ShowAdIcon() {
    ServerIconAD* fetcher = ServerIconAD::serverAdInstance.get();
    // This is also a registered op, so it can run without a lookup before it. With an empty list
    // even the default tempIndex of 0 is out of range.
    if (!fetcher || tempIndex < 0 || tempIndex >= static_cast<int>(fetcher->fetchedAds.size())) return;
    std::shared_ptr<IconAd> ad = fetcher->fetchedAds[static_cast<std::size_t>(tempIndex)];
    if (!ad || !ad->ready) return;
    showingAd = true;
    shown_ = ad;
    UiImage* img = gameObject().image();
    Button* btn = gameObject().button();
    if (img) img->setSprite(ad->spriteRunTime);
    // One listener per slot, or a click would open the page more than once. It holds the script
    // weakly, so it neither keeps the script alive nor calls one that is gone.
    if (btn && !listening_) {
        std::weak_ptr<Script> self = weak_from_this();
        btn->addListener([self] {
            if (auto s = self.lock()) static_cast<MivoIconAds&>(*s).onclick();
        });
        listening_ = true;
    }
    if (img) img->enabled = true;
    if (btn) btn->enabled = true;
    if (!gameObject().children().empty()) gameObject().children().front()->setActive(true);
}

void MivoIconAds::onclick() {
    if (showingAd && shown_) shown_->CallIcon();
}
