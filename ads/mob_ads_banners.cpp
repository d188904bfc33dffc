// The two banners of MobAdsNetwork: the standard one and the custom (medium rectangle) one. Each
// remembers whether a scene wants it shown, so a banner that loads late shows or hides as asked.
#include "ads/mob_ads_network.h"

#include <exception>

#include "platform/engine.h"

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
    if (bannerView) bannerView->show();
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
    if (customBannerView) customBannerView->show();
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

void hideBannerInline() {
    MobAdsNetwork* ads = MobAdsNetwork::instance.get();
    if (!ads) return;
    ads->statusOfBanner = BannerStatus::Hide;
    if (ads->bannerView) ads->bannerView->hide();
}
