#include "platform/ads/overlay.h"

#include <algorithm>

#include "platform/ads/delivery.h"
#include "platform/ads/primary_sdk.h"

namespace platform::ads {

int AdsOverlay::open(OverlayItem item, double autoCloseAfter, std::function<void()> onClose) {
    int id = nextId_++;
    items_.push_back({id, std::move(item), std::move(onClose)});
    if (!manualClose) {
        deliverAfter(engine_, autoCloseAfter, [self = weak_from_this(), id] {
            if (auto o = self.lock()) o->closeItem(id);
        });
    }
    return id;
}

void AdsOverlay::close() {
    if (!items_.empty()) closeItem(items_.back().id);
}

void AdsOverlay::closeItem(int id) {
    auto it = std::find_if(items_.begin(), items_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == items_.end()) return;
    auto onClose = std::move(it->onClose);
    items_.erase(it);
    if (onClose) onClose();
}

void AdsOverlay::trackBanner(const std::shared_ptr<BannerView>& view) {
    banners_.erase(std::remove_if(banners_.begin(), banners_.end(), [](auto& w) { return w.expired(); }),
                   banners_.end());
    banners_.push_back(view);
}

std::vector<std::shared_ptr<BannerView>> AdsOverlay::visibleBanners() const {
    std::vector<std::shared_ptr<BannerView>> out;
    for (auto& w : banners_)
        if (auto v = w.lock(); v && v->visible()) out.push_back(v);
    return out;
}

}  // namespace platform::ads
