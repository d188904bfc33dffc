#pragma once
// The primary ad SDK, simulated: banner views and full-screen ad objects whose behaviour comes
// from the device profile.
#include <memory>
#include <string>

namespace platform::ads {

/// A banner on screen. Show and Hide only change visibility; Destroy removes it for good.
class BannerView {
public:
    explicit BannerView(std::string adUnit) : adUnit_(std::move(adUnit)) {}
    virtual ~BannerView() = default;
    virtual void Show() { visible_ = true; }
    virtual void Hide() { visible_ = false; }
    virtual void Destroy() { destroyed_ = true; visible_ = false; }
    bool visible() const { return visible_; }
    bool destroyed() const { return destroyed_; }
    const std::string& adUnit() const { return adUnit_; }

private:
    std::string adUnit_;
    bool visible_ = true, destroyed_ = false;
};

}  // namespace platform::ads
