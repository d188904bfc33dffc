#pragma once
// An icon slot: a button in a menu or popup that stays invisible and unclickable until the
// fetcher's record with the slot's `indexOfAd` is active and its icon has arrived; then it shows
// the icon, and a click opens the promoted app's store page.
#include <memory>

#include "game/promo/icon_ad.h"
#include "platform/core/script.h"

class MivoIconAds : public platform::Script {
public:
    int indexOfAd = 0;  ///< the `id` of the feed record this slot shows
    bool showingAd = false;

    void onEnable() override;
    /// Shows the record at `tempIndex` of the fetcher's list, if it is ready.
    void ShowAdIcon();

private:
    platform::Routine CheckForIconAd();
    platform::Routine WaitForAdsToBeFetched();
    void onclick();

    int tempIndex = 0;
    /// The record shown; kept so a click still reaches it if the fetcher goes first.
    std::shared_ptr<IconAd> shown_;
    bool listening_ = false;
};
