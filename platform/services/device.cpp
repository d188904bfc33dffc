/*
 * Turns the game's requests to the device into trace lines, stored state and calls to whichever
 * backend hooks are set. Addresses take the longest path: the scheme is checked, the gate asks if
 * there is one, and only then is the hook called. A hook left empty is skipped, so the trace is
 * the same with or without a backend.
 */
#include "platform/services/device.h"

#include <algorithm>

#include "platform/core/trace.h"
#include "platform/kit/parental_gate.h"

namespace platform {

static bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

void Device::vibrate() {
    trace("vibrate", "");
    if (onVibrate) onVibrate();
}

bool Device::allowedUrlScheme(const std::string& url) {
    for (const char* scheme : {"https://", "http://", "market://"})
        if (url.rfind(scheme, 0) == 0) return true;
    return false;
}

// An empty result is the refusal, so callers test for it before opening anything.
std::string Device::openableAddress(const std::string& url, const std::string& storeWebPage) {
    // Control characters never belong in an address; refuse rather than pass them on.
    if (url.empty() || std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
        return "";
    if (startsWith(url, "https://") || startsWith(url, "http://")) return url;
    if (!startsWith(url, "market://")) return "";
    if (!startsWith(storeWebPage, "https://") && !startsWith(storeWebPage, "http://")) return "";
    std::string id;
    auto q = url.find('?');
    for (std::size_t p = q == std::string::npos ? url.size() : q + 1; p < url.size();) {
        std::size_t amp = url.find('&', p);
        std::string part = url.substr(p, amp == std::string::npos ? std::string::npos : amp - p);
        if (startsWith(part, "id=")) id = part.substr(3);
        if (amp == std::string::npos) break;
        p = amp + 1;
    }
    return storeWebPage + id;
}

// The question put to the gate holds `this`, so the device has to outlive an answer that is still
// pending.
void Device::openURL(const std::string& url, std::function<void()> afterOpen) {
    if (!allowedUrlScheme(url)) {
        trace("url", url);
        logError("Refused to open an address with an unknown scheme: " + url);
        return;
    }
    // Every way out of the app waits for a grown-up.
    if (gate_) gate_->ask(url, [this, url, afterOpen = std::move(afterOpen)] { openNow(url, afterOpen); });
    else openNow(url, afterOpen);
}

// `afterOpen` follows the hook and runs even when no hook is set.
void Device::openNow(const std::string& url, const std::function<void()>& afterOpen) {
    trace("url", url);
    if (onOpenURL) onOpenURL(url);
    if (afterOpen) afterOpen();
}

void Device::setNetworkReachable(bool on) {
    // Setting the same state again writes no trace line.
    if (network_ == on) return;
    network_ = on;
    trace("network", on ? "on" : "off");
}

void Device::quit() {
    trace("quit", "");
    quit_ = true;
    if (onQuit) onQuit();
}

void Device::setKeepAwake(bool on) {
    keepAwake_ = on;
    trace("keepawake", on ? "1" : "0");
    if (onKeepAwake) onKeepAwake(on);
}

}  // namespace platform
