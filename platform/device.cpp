/*
 * Device requests leave a trace line first and then run the backend's hook if one is set, so with
 * no hooks they are still recorded.
 */
#include "platform/device.h"

#include "platform/trace.h"

namespace platform {

void Device::vibrate() {
    trace("vibrate", "");
    if (onVibrate) onVibrate();
}

bool Device::allowedUrlScheme(const std::string& url) {
    // rfind from position 0 can match only at the start, so a scheme further inside the address
    // does not count.
    for (const char* scheme : {"https://", "http://", "market://"})
        if (url.rfind(scheme, 0) == 0) return true;
    return false;
}

void Device::openURL(const std::string& url) {
    trace("url", url);
    if (!allowedUrlScheme(url)) {
        logError("Refused to open an address with an unknown scheme: " + url);
        return;
    }
    if (onOpenURL) onOpenURL(url);
}

void Device::setNetworkReachable(bool on) {
    if (network_ == on) return;
    network_ = on;
    trace("network", on ? "on" : "off");
}

void Device::quit() {
    trace("quit", "");
    // Set before the hook runs, so quitRequested() is already true inside it.
    quit_ = true;
    if (onQuit) onQuit();
}

void Device::setKeepAwake(bool on) {
    keepAwake_ = on;
    trace("keepawake", on ? "1" : "0");
    if (onKeepAwake) onKeepAwake(on);
}

}  // namespace platform
