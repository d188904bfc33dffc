/*
 * Keeps the open full-screen items and the known banners, and describes them as panels for a
 * window to draw. Each item gets an id when opened and is closed by a timer or a button; both ways
 * end in closeItem, which removes the item and then runs its callback. Banners are held weakly, so
 * their owners decide how long they live.
 */
#include "platform/ads/overlay.h"

#include <algorithm>

#include "platform/ads/banner_frame.h"
#include "platform/ads/delivery.h"
#include "platform/ads/primary_sdk.h"

namespace platform::ads {

int AdsOverlay::open(OverlayItem item, double autoCloseAfter, std::function<void()> onClose) {
    int id = nextId_++;
    items_.push_back({id, std::move(item), std::move(onClose)});
    // Checked only at opening: an item opened earlier keeps its timer even if manualClose is set
    // afterwards.
    if (!manualClose) {
        // The timer remembers the id, not a position, because other items may open or close while
        // it waits.
        deliverAfter(engine_, autoCloseAfter, [self = weak_from_this(), id] {
            if (auto o = self.lock()) o->closeItem(id);
        });
    }
    return id;
}

bool AdsOverlay::adUp() const {
    return std::any_of(items_.begin(), items_.end(), [](const Entry& e) { return e.item.format != "consent"; });
}

void AdsOverlay::close() {
    if (!items_.empty()) closeItem(items_.back().id);
}

void AdsOverlay::closeItem(int id) {
    auto it = std::find_if(items_.begin(), items_.end(), [id](const Entry& e) { return e.id == id; });
    // An item already closed is no longer found, so a late timer does nothing and the callback
    // cannot run twice.
    if (it == items_.end()) return;
    // The callback is moved out and the entry erased before the call, so a callback may open or
    // close items without upsetting this iterator, and adUp() no longer counts the closed one.
    auto onClose = std::move(it->onClose);
    items_.erase(it);
    if (onClose) onClose();
}

void AdsOverlay::trackBanner(const std::shared_ptr<BannerView>& view) {
    // Banners that no longer exist are dropped at each registration, which keeps the list from
    // growing with dead entries.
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

// What a window shows of the simulated ads: banners, the top full-screen ad (closed with its "x")
// and the consent form with its two choices.
void AdsOverlay::overlayPanels(std::vector<OverlayPanel>& out) {
    for (const auto& b : visibleBanners()) {
        OverlayPanel p;
        p.kind = OverlayPanel::Kind::Banner;
        AdSize size = b->size();
        // Its true size on this device: dp times the density, where the SDK puts it.
        p.screenFrame = bannerFrame(size, b->position(), engine_.device().screenSize(), engine_.device().density());
        p.title = "Test banner " + (size.smart ? std::string("smart") : size.text());
        p.color = {0.93f, 0.95f, 1.0f, 1};
        out.push_back(std::move(p));
    }
    const OverlayItem* item = showing();
    if (!item) return;
    // The button handlers hold this plain pointer, so the panels must not outlive the overlay.
    // They close whichever item is on top when pressed.
    AdsOverlay* o = this;
    OverlayPanel p;
    if (item->format == "consent") {
        p.kind = OverlayPanel::Kind::Dialog;
        p.title = "Your privacy choices";
        p.lines = {"This game and its partners would like to use", "data to show ads. You can change this later."};
        // Either choice completes the form, as the real consent form does.
        p.buttons.push_back({"Do not consent", {0.62f, 0.6f, 0.72f, 1}, [o] { o->close(); }});
        p.buttons.push_back({"Consent", {0.3f, 0.72f, 0.5f, 1}, [o] { o->close(); }});
    } else {
        p.kind = OverlayPanel::Kind::FullScreen;
        p.color = {0.86f, 0.9f, 1.0f, 1};
        p.title = item->format == "rewarded"  ? "Test reward ad"
                  : item->format == "appopen" ? "Test app-open ad"
                                              : "Test ad";
        p.lines = {"from the " + item->network + " network", item->unit};
        OverlayButton close{"close", {0, 0, 0, 1}, [o] { o->close(); }};
        close.closeIcon = true;
        p.buttons.push_back(std::move(close));
    }
    out.push_back(std::move(p));
}


void AdsOverlay::answeredByPerson() { manualClose = true; }

}  // namespace platform::ads
