#include "platform/kit/rate_popup.h"

#include "platform/core/trace.h"
#include "platform/services/device.h"

namespace platform {

void RatePopup::recordCustomEvent() {
    ++events_;
    trace("rate", "event " + std::to_string(events_));
}

void RatePopup::showIfAllowed() {
    if (shownThisRun_ || visible_ || waiting_ || events_ < eventsNeeded) return;
    // Never over play (a tool, a chain or a drag may be live), and never to the child: it waits.
    waiting_ = true;
    trace("rate", "wait");
}

void RatePopup::sceneStarted() {
    if (!waitForGrownUp) show();
}

void RatePopup::grownUpArrived() { show(); }

void RatePopup::show() {
    if (!waiting_) return;
    waiting_ = false;
    shownThisRun_ = true;
    visible_ = true;
    trace("rate", "show");
    if (autoAnswer == "rate") answer(true);
    else if (autoAnswer == "later") answer(false);
}

void RatePopup::answer(bool rate) {
    if (!visible_) return;
    visible_ = false;
    trace("rate", rate ? "choice rate" : "choice later");
    if (rate && device_) device_->openURL(storeUrlPrefix + device_->packageId());
}

}  // namespace platform
