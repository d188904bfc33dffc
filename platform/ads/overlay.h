#pragma once
// What the simulated ad services put over the game: the banners on screen and the full-screen
// items (an interstitial, rewarded or app-open ad, or the consent form). A window shows them as
// the panels it offers as an OverlayProvider (platform/core/overlay_provider.h) and lets the player
// close the top item; headless closes each item on the device profile's timing.
//
//   auto* overlay = engine.service<platform::ads::AdsOverlay>();
//   overlay->answeredByPerson();                  // a window, once at start-up
//   if (const auto* item = overlay->showing()) { draw(*item); if (clicked) overlay->close(); }
//   for (auto& b : overlay->visibleBanners()) drawBanner(b->size(), b->position());
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/overlay_provider.h"

namespace platform {
class Engine;
}

namespace platform::ads {

class BannerView;

/// One full-screen item.
struct OverlayItem {
    std::string network;  ///< "primary" or "second"
    std::string format;   ///< "interstitial", "rewarded", "appopen" or "consent" (the form)
    std::string unit;     ///< ad unit or placement; empty for the consent form
};

class AdsOverlay : public OverlayProvider, public std::enable_shared_from_this<AdsOverlay> {
public:
    explicit AdsOverlay(Engine& engine) : engine_(engine) {}

    /// What a window shows of it: banners, the top full-screen item with its close or choices.
    void overlayPanels(std::vector<OverlayPanel>& out) override;
    /// A person closes the full-screen items (manualClose).
    void answeredByPerson() override;

    /// True on desktop: full-screen items stay until close() is called. False (headless): each
    /// closes by itself after the time its service gives.
    bool manualClose = false;

    /// The top full-screen item, or nullptr when none is up. Valid until the next close.
    const OverlayItem* showing() const { return items_.empty() ? nullptr : &items_.back().item; }
    /// An ad (not the consent form) is up, on top or under another item.
    bool adUp() const;
    /// Closes the top item: the ad ends (its close events follow) or the form is answered.
    void close();
    /// Banner views that are on screen now (loaded, shown, not destroyed), oldest first.
    std::vector<std::shared_ptr<BannerView>> visibleBanners() const;

    // --- the services' side -----------------------------------------------------------------
    /// Puts an item up; `onClose` runs once when it comes down. Headless: it comes down by itself
    /// after `autoCloseAfter` seconds of real time. Returns the item's id.
    int open(OverlayItem item, double autoCloseAfter, std::function<void()> onClose);
    /// Takes the item down if it is still up (its `onClose` runs).
    void closeItem(int id);
    void trackBanner(const std::shared_ptr<BannerView>& view);

private:
    struct Entry {
        int id;
        OverlayItem item;
        std::function<void()> onClose;
    };
    Engine& engine_;
    std::vector<Entry> items_;
    mutable std::vector<std::weak_ptr<BannerView>> banners_;
    int nextId_ = 1;
};

}  // namespace platform::ads
