// The two banners of MobAdsNetwork: the standard one and the custom (medium rectangle) one. Each
// remembers whether a scene wants it shown, so a banner that loads late shows or hides as asked.
#include "game/ad_manager/mob_ads_network.h"

#include <exception>

#include "platform/core/engine.h"
#include "platform/kit/popup_cover.h"

using namespace platform;
using namespace platform::ads;

namespace {

/// Lets go of a banner view; a failure of the SDK to destroy it is logged, never thrown on.
void destroyBanner(std::shared_ptr<BannerView>& view) {
    if (!view) return;
    auto old = std::move(view);
    view.reset();
    try {
        old->destroy();
    } catch (const std::exception& e) {
        log(e.what());
    }
}

}  // namespace

void MobAdsNetwork::ShowBanner() {
    statusOfBanner = BannerStatus::Show;
    if (bannerView) applyBannerWish(bannerView, statusOfBanner);
    else RequestBanner();
}

void MobAdsNetwork::HideBanner() {
    statusOfBanner = BannerStatus::Hide;
    if (bannerView) bannerView->hide();
}

void MobAdsNetwork::RequestBanner() {
    destroyBanner(bannerView);
    AdSize size = _bannerType == AdSizes::SmartBanner ? AdSize::SmartBanner() : AdSize::Banner();
    bannerView = PrimarySdk::of(engine()).createBanner(Admob_Banner, size, _bannerPosition);
    bannerView->loaded += whileAlive([this] { BannerAdLoaded(); });
    bannerView->load(adRequest());
}

void MobAdsNetwork::BannerAdLoaded() {
    if (statusOfBanner == BannerStatus::Hide) {
        if (bannerView) bannerView->hide();
    } else {
        ShowBanner();
    }
}

void MobAdsNetwork::RemoveBanner() { destroyBanner(bannerView); }

void MobAdsNetwork::ShowCustomBanner() {
    statusOfCustomBanner = BannerStatus::Show;
    if (customBannerView) applyBannerWish(customBannerView, statusOfCustomBanner);
    else RequestCustomBanner();
}

void MobAdsNetwork::HideCustomBanner() {
    statusOfCustomBanner = BannerStatus::Hide;
    if (customBannerView) customBannerView->hide();
}

void MobAdsNetwork::RequestCustomBanner() {
    destroyBanner(customBannerView);
    customBannerView =
        PrimarySdk::of(engine()).createBanner(Admob_Custom_Banner, AdSize::MediumRectangle(), _customBannerPosition);
    customBannerView->loaded += whileAlive([this] { CustomBannerAdLoaded(); });
    customBannerView->load(adRequest());
}

void MobAdsNetwork::CustomBannerAdLoaded() {
    if (statusOfCustomBanner == BannerStatus::Hide) {
        if (customBannerView) customBannerView->hide();
    } else {
        ShowCustomBanner();
    }
}

// --- banners step aside for popups --------------------------------------------------------------

void MobAdsNetwork::applyBannerWish(const std::shared_ptr<BannerView>& view, BannerStatus status) {
    if (status == BannerStatus::Show && !bannersCovered_) view->show();
    else view->hide();
}

void MobAdsNetwork::watchPopups() {
    // After everything a frame changed, so a popup opened by a routine or a tween is seen before
    // the frame is drawn.
    engine().watchBeforeDraw(whileAliveOr(false, [this] {
        // A scene that has just loaded shows its popups as its data has them until its scripts
        // start, in the next frame: they decide then.
        if (engine().activeScene() != sceneSeen_) {
            sceneSeen_ = engine().activeScene();
            return true;
        }
        bool wanted = (bannerView && statusOfBanner == BannerStatus::Show) ||
                      (customBannerView && statusOfCustomBanner == BannerStatus::Show);
        // Nothing to hide: no need to look (the next show asks afresh).
        bool covered = hideBannersUnderPopups && (wanted || bannersCovered_) && popupIsUp(engine());
        if (covered != bannersCovered_) {
            bannersCovered_ = covered;
            if (bannerView && statusOfBanner == BannerStatus::Show) applyBannerWish(bannerView, statusOfBanner);
            if (customBannerView && statusOfCustomBanner == BannerStatus::Show)
                applyBannerWish(customBannerView, statusOfCustomBanner);
        }
        return true;
    }));
}

void hideBannerInline() {
    MobAdsNetwork* ads = MobAdsNetwork::instance.get();
    if (!ads) return;
    ads->statusOfBanner = BannerStatus::Hide;
    if (ads->bannerView) ads->bannerView->hide();
}
