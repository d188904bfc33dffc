#pragma once
// The rate-this-app popup: counts custom events and decides by its own rule whether to show:
// after `eventsNeeded` events, at most once a run, and only at a break, when the next scene
// starts. Its Rate choice opens the store page, behind the grown-up gate.
#include <string>

namespace platform {

class RatePopup {
public:
    void recordCustomEvent();
    /// Asks for the popup; when the rule allows, it shows at the next scene start. The choice
    /// comes from the player (desktop) or the profile (headless).
    void showIfAllowed();
    /// The engine has started a scene: a popup asked for meanwhile shows now.
    void sceneStarted();
    bool waiting() const { return waiting_; }
    bool visible() const { return visible_; }
    /// The player's answer: true opens the store page.
    void answer(bool rate);
    int events() const { return events_; }

    int eventsNeeded = 3;
    /// Headless: "later", "rate" or "" (stays open until answered by the play script).
    std::string autoAnswer = "later";
    std::string storeUrlPrefix = "market://details?id=";

private:
    int events_ = 0;
    bool shownThisRun_ = false, visible_ = false, waiting_ = false;
};

}  // namespace platform
