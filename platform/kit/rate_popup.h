#pragma once
// The rate-this-app popup: counts custom events and decides by its own rule whether to show:
// after `eventsNeeded` events, at most once a run. The question is for a grown-up: it waits until
// one opens the grown-ups' corner (or, with `waitForGrownUp` off, for the next scene start, a
// break in play). Its Rate choice opens the store page, behind the grown-up gate.
#include <string>

namespace platform {

class Device;

class RatePopup {
public:
    /// `device` opens the store page (none: the Rate choice opens nothing).
    explicit RatePopup(Device* device = nullptr) : device_(device) {}
    void recordCustomEvent();
    /// Asks for the popup; when the rule allows, it shows at the next scene start. The choice
    /// comes from the player (desktop) or the profile (headless).
    void showIfAllowed();
    /// The engine has started a scene: without `waitForGrownUp`, a popup asked for meanwhile
    /// shows now.
    void sceneStarted();
    /// A grown-up has opened the grown-ups' corner: a popup asked for meanwhile shows now.
    void grownUpArrived();
    bool waiting() const { return waiting_; }
    bool visible() const { return visible_; }
    /// The player's answer: true opens the store page.
    void answer(bool rate);
    int events() const { return events_; }

    int eventsNeeded = 3;
    /// True: the question waits for the grown-ups' corner; false: for the next scene start.
    bool waitForGrownUp = true;
    /// Headless: "later", "rate" or "" (stays open until answered by the play script).
    std::string autoAnswer = "later";
    std::string storeUrlPrefix = "market://details?id=";

private:
    void show();
    Device* device_;
    int events_ = 0;
    bool shownThisRun_ = false, visible_ = false, waiting_ = false;
};

}  // namespace platform
