// The grown-ups' corner in the real main menu: reached through the gate from the privacy button,
// it holds the ad consent choice (stored, and applied to the next ad request), the rate question
// that waited for a grown-up, and the store link.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/play_script.h"
#include "app/session.h"
#include "game/ad_manager/mob_ads_network.h"
#include "game/shell/grown_ups_corner.h"
#include "game/shell/main_menu.h"
#include "platform/ads/consent.h"
#include "platform/window/overlays.h"

namespace {

using platform::ads::AdsChoice;
using platform::ads::ConsentService;

// Owns a whole running app session. The profile, which holds the gate's and the rate question's
// answers, must be filled in before the session is built from it.
struct Game {
    explicit Game(const std::string& gate, const std::string& prefs = "", const std::string& rateAnswer = "later") {
        app::SessionOptions o;
        o.echoLogs = false;
        o.prefsPath = prefs;
        o.profile.parentalGate = gate;
        o.profile.rateAnswer = rateAnswer;
        session = std::make_unique<app::Session>(o);
        session->start();
    }
    void play(const std::string& script) { app::PlayScriptPlayer(*session).run(app::parsePlayScript(script)); }
    platform::Engine& engine() { return session->engine(); }
    const std::vector<std::string>& lines() { return engine().trace().lines(); }
    // Gives the position of the first trace line at or after `from` that contains the text, or -1,
    // so that two events can be compared by order.
    long index(const std::string& text, std::size_t from = 0) {
        for (std::size_t i = from; i < lines().size(); ++i)
            if (lines()[i].find(text) != std::string::npos) return static_cast<long>(i);
        return -1;
    }
    int count(const std::string& text) {
        int n = 0;
        // The bool adds 0 or 1, so a line counts once however often it holds the text.
        for (auto& l : lines()) n += l.find(text) != std::string::npos;
        return n;
    }
    /// The custom banner's latest load line.
    std::string lastBannerLoad() {
        // Each match overwrites the one before, which leaves the latest. Both texts must be on the
        // line, so a primary banner of another size is passed over; with no match the result is
        // empty.
        std::string out;
        for (auto& l : lines())
            if (l.find("ad primary banner load ") != std::string::npos && l.find("300x250") != std::string::npos)
                out = l;
        return out;
    }
    GrownUpsCorner* corner() { return platform::findFirstScript<GrownUpsCorner>(engine()); }
    bool privacyPanelUp() {
        auto* o = engine().findActiveObject("PrivacyPanel");
        return o && o->activeInHierarchy();
    }
    std::unique_ptr<app::Session> session;
};

// The short wait gives the gate's answer time to arrive before a test looks at the corner.
const char* kIntoTheCorner = "tap PrivacyButton\nwait 0.1\n";
const std::string kToTheCorner = std::string("until \"scene MainMenu\" within 15\nwait 0.5\n") + kIntoTheCorner;

TEST(GrownUpsCorner, TheConsentChangeIsStoredAndAppliedToTheNextRequest) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's settings.
    fs::path dir = fs::temp_directory_path() / ("slime-corner-" + std::to_string(::getpid()));
    struct Case {
        const char* button;
        AdsChoice choice;
        bool nonPersonalised;
    };
    for (const Case& c :
         {Case{"Consent", AdsChoice::Personalised, false}, Case{"Do not consent", AdsChoice::NonPersonalised, true}}) {
        SCOPED_TRACE(c.button);
        // The second case needs an empty directory: with the first case's answer still stored, the
        // status line would no longer say that nobody has chosen.
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::string prefs = (dir / "settings.txt").string();
        {
            // The inner block ends this session before the next one opens the same settings file,
            // as a real relaunch would.
            Game g("pass", prefs);
            g.play(kToTheCorner);
            ASSERT_NE(g.corner(), nullptr);
            EXPECT_EQ(g.corner()->page(), GrownUpsCorner::Page::Main);
            EXPECT_NE(g.corner()->adsStatusLine().find("non-personalised (nobody has chosen yet)"), std::string::npos);
            // Until somebody chooses, requests already go out as non-personalised, so the
            // "Consent" case has to see npa=1 disappear.
            EXPECT_NE(g.lastBannerLoad().find("childDirected=1 npa=1"), std::string::npos)
                << "before: " << g.lastBannerLoad();
            // The first press opens the form from the corner and the second answers it.
            g.play(std::string("overlay \"Ad choices\"\noverlay \"") + c.button + "\"\n");
            EXPECT_EQ(g.corner()->page(), GrownUpsCorner::Page::Main) << "the answer leads back to the corner";
            EXPECT_EQ(g.engine().settings().getInt(ConsentService::kChoiceKey), static_cast<int>(c.choice));
            EXPECT_EQ(ConsentService::of(g.engine()).status(), platform::ads::ConsentStatus::Obtained);
            // The next request follows the choice; the child-directed tag stays either way.
            MobAdsNetwork::instance->RequestCustomBanner();
            std::string load = g.lastBannerLoad();
            EXPECT_NE(load.find("childDirected=1"), std::string::npos) << load;
            // Comparing two truth values serves both cases: npa=1 must be absent after "Consent"
            // and present after "Do not consent".
            EXPECT_EQ(load.find("npa=1") != std::string::npos, c.nonPersonalised) << load;
            g.play("overlay close\n");
            EXPECT_EQ(g.corner()->page(), GrownUpsCorner::Page::Closed);
            EXPECT_FALSE(g.privacyPanelUp());
            EXPECT_TRUE(*MainMenu::ExitIsOk);
            EXPECT_EQ(g.count("corner closed"), 1);
            EXPECT_EQ(g.engine().settings().getInt("Privacy"), 1) << "the grown-up read the privacy text";
        }
        {
            Game g("none", prefs);  // the next launch: the choice is kept, and asked for by nobody
            g.play("until \"scene MainMenu\" within 15\n");
            EXPECT_EQ(ConsentService::of(g.engine()).choice(), c.choice);
            // With the answer read back from the settings, the launch reaches the menu without a
            // form, and the first banner request already follows the choice.
            EXPECT_EQ(g.count("consent form"), 0);
            EXPECT_EQ(g.lastBannerLoad().find("npa=1") != std::string::npos, c.nonPersonalised) << g.lastBannerLoad();
        }
    }
    fs::remove_all(dir);
}

TEST(GrownUpsCorner, TheFormsTwoAnswersAreTheSameSizeAndColourOnAPhone) {
    Game g("pass");
    // The engine's screen and the area handed to overlays.update below must be the same size, as
    // the buttons are measured in that layout.
    g.engine().device().setScreenSize({844, 390});
    g.play(kToTheCorner + "overlay \"Ad choices\"\n");
    platform::Overlays overlays;
    overlays.addSource(&platform::providedOverlays);
    overlays.update(g.engine(), {{0, 0}, {844, 390}});
    const platform::OverlayButton *yes = nullptr, *no = nullptr;
    for (const auto& p : overlays.panels())
        for (const auto& b : p.buttons) {
            if (b.label == "Consent") yes = &b;
            if (b.label == "Do not consent") no = &b;
        }
    // Stops here if either label was not found, since the comparisons below dereference both
    // pointers.
    ASSERT_TRUE(yes && no);
    EXPECT_FLOAT_EQ(yes->rect.max.x - yes->rect.min.x, no->rect.max.x - no->rect.min.x);
    EXPECT_FLOAT_EQ(yes->rect.max.y - yes->rect.min.y, no->rect.max.y - no->rect.min.y);
    EXPECT_FLOAT_EQ(yes->rect.min.y, no->rect.min.y) << "side by side";
    EXPECT_EQ(yes->color.r, no->color.r);
    EXPECT_EQ(yes->color.g, no->color.g);
    EXPECT_EQ(yes->color.b, no->color.b);
}

TEST(GrownUpsCorner, AGateLeftUnansweredOpensNothingAndLeavesNoPanelBehind) {
    struct Case {
        const char* gate;
        const char* then;  // what the child does after the tap
    };
    // In the first case the gate gets a wrong answer. In the second nobody answers, and the
    // child's tap on the privacy panel's OK has to take the gate down with the panel.
    for (const Case& c : {Case{"fail", ""}, Case{"none", "tap OkButton\n"}}) {
        SCOPED_TRACE(c.gate);
        Game g(c.gate);
        g.play(std::string("until \"scene MainMenu\" within 15\nwait 0.5\ntap PrivacyButton\nwait 0.2\n") + c.then +
               "wait 0.2\n");
        EXPECT_EQ(g.count("gate shown grown-ups corner"), 1);
        EXPECT_EQ(g.count("gate closed"), 1);
        EXPECT_EQ(g.count("corner open"), 0);
        EXPECT_FALSE(g.engine().parentalGate().shown());
        EXPECT_FALSE(g.privacyPanelUp());
        EXPECT_TRUE(*MainMenu::ExitIsOk) << "the back key asks again";
    }
}

TEST(GrownUpsCorner, TheRateQuestionWaitsForAGrownUpAndItsStoreLinksNeedNoSecondGate) {
    // With "wait" the rate question stays up once shown, so the script below can press its Rate
    // button itself.
    Game g("pass", "", "wait");
    g.play("until \"scene MainMenu\" within 15\n");
    platform::RatePopup& rate = g.engine().ratePopup();
    // Three events and a request are enough to make the question due, yet it must only be waiting
    // until the corner opens.
    for (int i = 0; i < 3; ++i) rate.recordCustomEvent();
    rate.showIfAllowed();
    // Scene starts are no longer where it shows: the child's screens never get it.
    g.play("tap PlayButton\nuntil \"scene SelectionScene\" within 7\nwait 0.5\ntap BackButton\nwait 0.5\n");
    // One line comes from the launch and one from the return by the back arrow, which shows that
    // the menu really started again without bringing up the question.
    EXPECT_EQ(g.count("scene MainMenu"), 2);
    EXPECT_FALSE(rate.visible());
    EXPECT_TRUE(rate.waiting());
    EXPECT_EQ(g.count("rate show"), 0);
    g.play(kIntoTheCorner);
    EXPECT_TRUE(rate.visible());
    // The question must come on the very next trace line after the corner opens. If neither line
    // were there, both searches would give -1 and the check would still fail, as -1 is not 0.
    EXPECT_EQ(g.index("rate show"), g.index("corner open") + 1);
    g.play("overlay Rate\noverlay \"Store page\"\n");
    // The Rate button and the store link each open the page, giving two admissions and two urls,
    // while the gate itself was shown once.
    EXPECT_EQ(g.count("gate shown"), 1) << "only the gate in front of the corner";
    EXPECT_EQ(g.count("gate admitted market://details?id=com.example.slime"), 2);
    EXPECT_EQ(g.count("url market://details?id=com.example.slime"), 2);
}

TEST(GrownUpsCorner, AnOverlayButtonThatIsNotShownFailsThePlayScript) {
    // No consent form is up at this point, so the press has no button to land on and must throw
    // instead of being skipped quietly.
    Game g("pass");
    EXPECT_THROW(g.play("overlay Consent\n"), app::PlayError);
}

}  // namespace
