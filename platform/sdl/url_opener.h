#pragma once
// Opening addresses on a desktop: `xdg-open` started directly (no shell, so nothing in an
// address is ever interpreted), for what Device::openableAddress lets through.
#include <string>
#include <vector>

namespace platform::sdl {

class UrlOpener {
public:
    explicit UrlOpener(std::string storeWebPage) : storeWebPage_(std::move(storeWebPage)) {}
    ~UrlOpener();
    /// Starts the opener; false (with `error`) when the address is refused or nothing started.
    bool open(const std::string& url, std::string* error = nullptr);
    /// Collects openers that have finished (call now and then; they exit within moments).
    void reap();
    /// The program started (tests point it at a stand-in).
    std::string program = "xdg-open";

private:
    std::string storeWebPage_;
    std::vector<int> children_;
};

}  // namespace platform::sdl
