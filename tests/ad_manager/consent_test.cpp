// The simulated consent service and its controller component.
#include <unistd.h>

#include <filesystem>

#include "ads_fixture.h"
#include "app/session.h"

namespace {

using namespace platform::ads;
using ads_test::kFrame;

// Checks how consent is asked for, answered, stored and turned into permission to request ads, on
// a simulated device. A test installs a device profile, then either has a controller script gather
// consent or sets a choice on the service itself. It then runs the clock past the update and the
// form, and reads the status, the overlay and the trace lines written since a mark. The last test
// builds whole sessions over one settings file instead, because it looks at what is left after a
// run has ended.
class ConsentTest : public ads_test::AdsEngineTest {
protected:
    struct Gathered {
        int calls = 0;
        std::optional<std::string> error;
        // Real time of the latest callback; -1 means that none has come.
        double at = -1;
    };
    // The callback holds its own share of the record, so an answer that comes late still writes to
    // live memory. Counting the calls, instead of setting a flag, lets a second callback show up.
    std::shared_ptr<Gathered> gather(ConsentController& c) {
        auto out = std::make_shared<Gathered>();
        c.gatherConsent([out](const std::optional<std::string>& e) {
            ++out->calls;
            out->error = e;
            out->at = platform::Engine::current().time().realTime();
        });
        return out;
    }
    ConsentController& controller() { return *make("Consent").addScript<ConsentController>(); }
};

TEST_F(ConsentTest, GatheringFollowsTheProfileAndCallsBackOnce) {
    struct Case {
        const char* name;
        const char* stored;
        bool network, required;
        const char* update;
        const char* formResult;
        bool formShown;
        const char* error;  // "" for none
        ConsentStatus after;
        // Seconds from the request to the callback. The update alone answers at 1; with a form it
        // is 1 + 2, and one frame more.
        double callbackAt;  // update 1 s, form 2 s
    };
    const Case cases[] = {
        {"first run, form accepted", "unknown", true, true, "ok", "obtained", true, "", ConsentStatus::Obtained,
         3 + kFrame},
        {"first run, form fails", "unknown", true, true, "ok", "error", true,
         "The consent form could not be completed.", ConsentStatus::Required, 3 + kFrame},
        {"not required here", "unknown", true, false, "ok", "obtained", false, "", ConsentStatus::NotRequired, 1},
        {"obtained earlier", "obtained", true, true, "ok", "obtained", false, "", ConsentStatus::Obtained, 1},
        {"offline first run", "unknown", false, true, "ok", "obtained", false, "offline", ConsentStatus::Unknown, 1},
        {"offline, obtained earlier", "obtained", false, true, "ok", "obtained", false, "offline",
         ConsentStatus::Obtained, 1},
        {"update error", "notRequired", true, true, "error", "obtained", false,
         "Consent information could not be updated.", ConsentStatus::NotRequired, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::DeviceProfile p;
        p.consent.stored = c.stored;
        p.consent.required = c.required;
        p.consent.update = c.update;
        p.consent.formResult = c.formResult;
        install(p);
        engine.device().setNetworkReachable(c.network);
        // Marked after the install, so the counts below take in this row's lines only.
        std::size_t from = mark();
        double asked = now();
        auto g = gather(controller());
        // 1.5 s lies between the update's answer at 1 s and the form's end at about 3 s, the one
        // stretch in which a form can be seen. The next run goes on to 4.5 s, past the latest
        // callback.
        run(1.5);
        EXPECT_EQ(consent().formShowing(), c.formShown);
        EXPECT_EQ(overlay().showing() != nullptr, c.formShown);
        run(3);
        // Stops here without a callback, since the error and the time below mean nothing until one
        // has come.
        ASSERT_EQ(g->calls, 1);
        EXPECT_EQ(g->error.value_or(""), c.error);
        // Half a frame of tolerance: a callback that is one frame early or late fails.
        EXPECT_NEAR(g->at - asked, c.callbackAt, kFrame / 2);
        EXPECT_EQ(consent().status(), c.after);
        // The update is asked for in every row, offline and already obtained ones too; only the
        // form depends on the row.
        EXPECT_EQ(tr().count("ad primary consent update underAge=0 geography=EEA testDevices=0", from), 1);
        EXPECT_EQ(tr().count("ad primary consent form show", from), c.formShown ? 1 : 0);
        // The rows share one engine, so an offline row must not leave the next row's install on an
        // offline device.
        engine.device().setNetworkReachable(true);
    }
}

TEST_F(ConsentTest, AChildNeedsNoFormUnlessTheProfileAsksAsForAnAdult) {
    struct Case {
        const char* name;
        bool underAgeRequest;
        const char* underAgeAnswer;  // the profile's consent.underAge
        const char* stored;
        bool formShown;
        ConsentStatus after;
    };
    const Case cases[] = {
        {"a child, first run", true, "noForm", "unknown", false, ConsentStatus::NotRequired},
        {"a child, a grown-up said yes earlier", true, "noForm", "obtained", false, ConsentStatus::Obtained},
        {"a child, asked as an adult", true, "asked", "unknown", true, ConsentStatus::Obtained},
        {"not marked as a child", false, "noForm", "unknown", true, ConsentStatus::Obtained},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::DeviceProfile p;
        p.consent.stored = c.stored;
        p.consent.underAge = c.underAgeAnswer;
        install(p);
        std::size_t from = mark();
        auto out = std::make_shared<int>(0);
        // One number checks both things: a clean answer adds 1 and an error adds 100. So 1 is a
        // single clean callback, 2 would be two of them, and 101 one of each kind.
        controller().gatherConsent([out](const std::optional<std::string>& e) { *out += e ? 100 : 1; },
                                   c.underAgeRequest);
        run(1.5);
        EXPECT_EQ(consent().formShowing(), c.formShown);
        run(3);
        EXPECT_EQ(*out, 1) << "one callback, no error";
        EXPECT_EQ(consent().status(), c.after);
        EXPECT_EQ(
            tr().count(std::string("ad primary consent update underAge=") + (c.underAgeRequest ? "1" : "0"), from), 1);
        EXPECT_EQ(tr().count("ad primary consent form show", from), c.formShown ? 1 : 0);
    }
}

TEST_F(ConsentTest, AGrownUpsChoiceIsStoredAndObtainsConsent) {
    install(platform::DeviceProfile{});
    EXPECT_EQ(consent().choice(), AdsChoice::None);
    // Both choices count as consent obtained: the refusal of personalised ads is an answer too,
    // and it does not block ads as such.
    for (AdsChoice choice : {AdsChoice::Personalised, AdsChoice::NonPersonalised}) {
        consent().choose(choice);
        EXPECT_EQ(consent().choice(), choice);
        EXPECT_EQ(engine.settings().getInt(ConsentService::kChoiceKey), static_cast<int>(choice));
        EXPECT_EQ(consent().status(), ConsentStatus::Obtained);
    }
    // Counted over the whole trace, so each choice must have been written once and not again by
    // the other one.
    EXPECT_EQ(tr().count("ad primary consent choice personalised"), 1);
    EXPECT_EQ(tr().count("ad primary consent choice nonPersonalised"), 1);
}

TEST_F(ConsentTest, PersonalisedAdsNeedAGrownUpsYesInTheCornerOrACompletedForm) {
    struct Case {
        const char* stored;
        AdsChoice choice;
        bool allowed;
    };
    const Case cases[] = {
        {"notRequired", AdsChoice::None, false},  // a child's first run: nobody was asked
        {"unknown", AdsChoice::None, false},
        {"obtained", AdsChoice::None, true},  // the consent form was completed
        {"obtained", AdsChoice::NonPersonalised, false},
        {"obtained", AdsChoice::Personalised, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " " + std::to_string(static_cast<int>(c.choice)));
        platform::DeviceProfile p;
        p.consent.stored = c.stored;
        install(p);
        // Written straight into the settings, because choose() also sets the status to Obtained
        // and would cover up the status that the row is about.
        engine.settings().setInt(ConsentService::kChoiceKey, static_cast<int>(c.choice));
        EXPECT_EQ(consent().personalisedAllowed(), c.allowed);
    }
}

TEST_F(ConsentTest, CanRequestAdsExactlyWhenObtainedOrNotRequired) {
    const std::pair<const char*, bool> cases[] = {
        {"unknown", false}, {"notRequired", true}, {"required", false}, {"obtained", true}};
    for (auto [stored, allowed] : cases) {
        SCOPED_TRACE(stored);
        platform::DeviceProfile p;
        p.consent.stored = stored;
        install(p);
        // No consent is gathered here: a new controller must answer from the stored status alone.
        EXPECT_EQ(controller().canRequestAds(), allowed);
    }
}

TEST(ConsentStore, TheStatusOutlivesTheRunUnderTheServicesOwnKey) {
    namespace fs = std::filesystem;
    // The process id keeps test programs that run side by side out of each other's settings file.
    fs::path dir = fs::temp_directory_path() / ("slime-consent-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string prefs = (dir / "settings.txt").string();
    fs::remove(prefs);
    // The backup goes as well as the file itself, so that a leftover from an earlier run cannot
    // give the first session a status.
    fs::remove(platform::SettingsStore::backupPath(prefs));
    // Each call builds a new session over the same settings file. The blocks below end one session
    // before the next one opens that file.
    auto session = [&](const char* stored) {
        app::SessionOptions o;
        o.echoLogs = false;
        o.prefsPath = prefs;
        o.profile.consent.stored = stored;
        return std::make_unique<app::Session>(o);
    };
    {
        auto s = session("");
        EXPECT_EQ(ConsentService::of(s->engine()).status(), ConsentStatus::Unknown) << "a fresh store";
        auto& c = *s->engine().persistentScene().createRoot("C")->addScript<ConsentController>();
        c.gatherConsent([](const std::optional<std::string>&) {});
        // Long enough for the update (1 s) and the form (2 s), with half a second over.
        s->run(3.5);
        // The raw number in the settings; the next session reads it back as Obtained.
        EXPECT_EQ(s->engine().settings().getInt(ConsentService::kStatusKey), 3);
        EXPECT_FALSE(s->engine().settings().hasKey("Consent")) << "the game's own key is not the service's";
    }
    {
        auto s = session("");
        EXPECT_EQ(ConsentService::of(s->engine()).status(), ConsentStatus::Obtained) << "read back in the next run";
    }
    {
        auto s = session("unknown");
        EXPECT_EQ(ConsentService::of(s->engine()).status(), ConsentStatus::Unknown) << "the profile replaces it";
    }
    // The checks above are all EXPECTs, so a failed one does not leave the test early and the
    // folder is still removed.
    fs::remove_all(dir);
}

}  // namespace
