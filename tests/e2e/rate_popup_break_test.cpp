// The rate popup never comes up in the middle of play. Asked for at the end of a tool stage, it
// waits: in the shipped game for a grown-up in the grown-ups' corner; with `rateShows`
// "atSceneStart" for the next scene start (the loading screen). Its Rate leads to the gate.
#include <gtest/gtest.h>

#include "app/play_script.h"
#include "app/session.h"
#include "platform/services/profile.h"

namespace {

struct Line {
    double t;
    std::string text;
};

std::vector<Line> lines(app::Session& s) {
    std::vector<Line> out;
    for (auto& l : s.engine().trace().lines()) {
        auto sp = l.find(' ');
        out.push_back({std::stod(l), l.substr(sp + 1)});
    }
    return out;
}

TEST(RatePopupAtABreak, ItWaitsForTheNextLoadingScreenAndItsRateGoesThroughTheGate) {
    for (std::string gate : {"none", "pass"}) {
        app::SessionOptions o;
        o.echoLogs = false;
        o.profile.rateAnswer = "rate";
        o.profile.rateShows = "atSceneStart";
        o.profile.parentalGate = gate;
        app::Session s(o);
        s.start();
        app::PlayScriptPlayer(s).run(app::loadPlayScript(std::string(SLIME_PLAYS_DIR) + "/all.play"));
        auto all = lines(s);
        std::size_t wait = all.size(), show = all.size();
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i].text == "rate wait" && wait == all.size()) wait = i;
            if (all[i].text == "rate show") show = i;
        }
        ASSERT_LT(wait, all.size()) << gate;
        ASSERT_LT(show, all.size()) << gate;
        EXPECT_LT(wait, show);
        // Shown in the same moment the loading screen loads, before anything of it runs.
        ASSERT_GT(show, 0u);
        EXPECT_EQ(all[show - 1].text, "scene LoadingMenu") << gate;
        EXPECT_EQ(all[show - 1].t, all[show].t);
        // Asked for at the end of a tool stage, it did not show there.
        EXPECT_GT(all[show].t, all[wait].t);
        int shows = 0, urls = 0, gates = 0;
        for (std::size_t i = show; i < all.size(); ++i) {
            shows += all[i].text == "rate show";
            urls += all[i].text.rfind("url market://", 0) == 0;
            gates += all[i].text.rfind("gate shown market://", 0) == 0;
        }
        EXPECT_EQ(shows, 1) << "once a run";
        EXPECT_EQ(gates, 1) << gate;
        EXPECT_EQ(urls, gate == "pass" ? 1 : 0) << gate;
    }
}

TEST(ShippedDefaults, AWholeSessionShowsTheChildNoConsentFormAndNoRatePopup) {
    app::SessionOptions o;
    o.echoLogs = false;
    app::Session s(o);
    s.start();
    app::PlayScriptPlayer(s).run(app::loadPlayScript(std::string(SLIME_PLAYS_DIR) + "/all.play"));
    int forms = 0, waits = 0, shows = 0, nonPersonalised = 0;
    for (const Line& l : lines(s)) {
        forms += l.text.find("ad primary consent form") == 0;
        waits += l.text == "rate wait";
        shows += l.text == "rate show";
        nonPersonalised +=
            l.text.find("ad primary interstitial load ") == 0 && l.text.find(" npa=1") != std::string::npos;
    }
    EXPECT_EQ(forms, 0);
    EXPECT_EQ(waits, 1) << "asked for once, after the third finished stage";
    EXPECT_EQ(shows, 0) << "it waits for a grown-up in the grown-ups' corner";
    EXPECT_GT(nonPersonalised, 3) << "a child's requests are non-personalised";
}

TEST(ShippedDefaults, TheAskedAtLaunchProfileBringsBackTheFormOnLaunchAndTheRatePopupAtABreak) {
    app::SessionOptions o;
    o.echoLogs = false;
    o.profile = platform::DeviceProfile::load(std::string(SLIME_PLAYS_DIR) + "/profiles/asked_at_launch.json");
    EXPECT_EQ(o.profile.promoReport, "atTap");
    app::Session s(o);
    s.start();
    app::PlayScriptPlayer(s).run(app::loadPlayScript(std::string(SLIME_PLAYS_DIR) + "/all.play"));
    auto all = lines(s);
    int forms = 0, shows = 0, nonPersonalised = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        forms += all[i].text == "ad primary consent form show";
        if (all[i].text == "rate show") {
            ++shows;
            EXPECT_EQ(all[i - 1].text, "scene LoadingMenu");
        }
        nonPersonalised += all[i].text.find(" npa=1") != std::string::npos;
    }
    EXPECT_EQ(forms, 1);
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(nonPersonalised, 0) << "the completed form allows what it allowed before";
}

}  // namespace
