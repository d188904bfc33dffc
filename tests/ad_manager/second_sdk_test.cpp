// The simulated second ad SDK: initialisation, loads and shows by placement, listener calls.
#include "ads_fixture.h"

namespace {

using namespace platform::ads;

/// Records every listener call as one text.
struct Recorder : InitializationListener, LoadListener, ShowListener {
    // Tests compare this list as a whole, so an extra, missing or reordered call fails them, not
    // just a wrong text.
    std::vector<std::string> calls;
    void OnInitializationComplete() override { calls.push_back("init ok"); }
    void OnInitializationFailed(InitializationError, const std::string& m) override {
        calls.push_back("init failed " + m);
    }
    void OnOrbiAdsAdLoaded(const std::string& p) override { calls.push_back("loaded " + p); }
    // Keeps the error's number and drops the message, the reverse of a failed initialisation,
    // which keeps the message. Expected texts therefore have to cast the enum value to int in the
    // same way.
    void OnOrbiAdsFailedToLoad(const std::string& p, LoadError e, const std::string&) override {
        calls.push_back("load failed " + p + " " + std::to_string(static_cast<int>(e)));
    }
    void OnOrbiAdsShowStart(const std::string& p) override { calls.push_back("start " + p); }
    void OnOrbiAdsShowClick(const std::string& p) override { calls.push_back("click " + p); }
    void OnOrbiAdsShowFailure(const std::string& p, ShowError e, const std::string&) override {
        calls.push_back("show failed " + p + " " + std::to_string(static_cast<int>(e)));
    }
    // Any state other than Skipped is written as completed.
    void OnOrbiAdsShowComplete(const std::string& p, ShowCompletionState s) override {
        calls.push_back("complete " + p + (s == ShowCompletionState::Skipped ? " skipped" : " completed"));
    }
};

class SecondSdkTest : public ads_test::AdsEngineTest {
protected:
    // Shared because the SDK answers in later frames, after the call that handed the listener over
    // has returned.
    std::shared_ptr<Recorder> rec = std::make_shared<Recorder>();
    void initialise(const std::string& gameId = "5123456") {
        second().initialize(gameId, true, rec);
        // Long enough for the initialisation delay, which the first test places between 0.4 s and
        // 0.6 s.
        run(0.6);
    }
};

TEST_F(SecondSdkTest, InitialisationSucceedsOnlyWhenSupportedOnlineWithAGameIdAndAllowed) {
    struct Case {
        const char* name;
        bool supported, network;
        const char* gameId;
        const char* init;
        const char* heard;
    };
    // Each row after the first breaks one condition, so the message heard can be traced to that
    // condition alone.
    const Case cases[] = {
        {"ok", true, true, "5123456", "ok", "init ok"},
        {"fails by profile", true, true, "5123456", "fail", "init failed Initialization failed."},
        {"unsupported device", false, true, "5123456", "ok", "init failed This device is not supported."},
        {"no game id", true, true, "", "ok", "init failed The game id is empty."},
        {"offline", true, false, "5123456", "ok", "init failed No connection."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::DeviceProfile p;
        p.secondAds.supported = c.supported;
        p.secondAds.init = c.init;
        // The first row ends initialised while the later ones expect isInitialized to be false, so
        // installing a profile must leave no earlier initialisation behind.
        install(p);
        engine.device().setNetworkReachable(c.network);
        rec->calls.clear();
        second().initialize(c.gameId, false, rec);
        // Both calls pass the same recorder. Had the second one been taken up too, the list would
        // hold two entries and the comparison with a single text below would fail.
        second().initialize(c.gameId, false, rec);  // a second call while starting is ignored
        run(0.4);
        EXPECT_TRUE(rec->calls.empty()) << "not before the init delay";
        run(0.2);
        EXPECT_EQ(rec->calls, (std::vector<std::string>{c.heard}));
        EXPECT_EQ(second().isInitialized(), std::string(c.heard) == "init ok");
        // Puts the connection back so that an offline row cannot affect whatever runs after it.
        engine.device().setNetworkReachable(true);
    }
}

TEST_F(SecondSdkTest, LoadsFailBeforeInitialisationAndForPlacementsThatDoNotFill) {
    platform::DeviceProfile p;
    p.secondAds.noFill = {"Rewarded_Android"};
    install(p);
    second().load("Interstitial_Android", rec);
    // Lets the failure arrive before initialisation begins, which fixes its place ahead of "init
    // ok" in the expected list.
    run(0.6);
    initialise();
    second().load("Interstitial_Android", rec);
    second().load("Rewarded_Android", rec);
    run(0.6);
    int notInit = static_cast<int>(LoadError::NotInitialized), noFill = static_cast<int>(LoadError::NoFill);
    // The last two entries also show that the answers to two loads asked for in the same frame
    // come in the order of asking.
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"load failed Interstitial_Android " + std::to_string(notInit),
                                                    "init ok", "loaded Interstitial_Android",
                                                    "load failed Rewarded_Android " + std::to_string(noFill)}));
    EXPECT_EQ(tr().count("ad second rewarded load Rewarded_Android"), 1) << "placements are traced by their kind";
}

TEST_F(SecondSdkTest, AShowStartsNextFrameAndCompletesWithTheProfilesStateAndUsesThePlacementUp) {
    for (const char* completion : {"completed", "skipped"}) {
        SCOPED_TRACE(completion);
        platform::DeviceProfile p;
        p.secondAds.completion = completion;
        p.secondAds.click = true;
        install(p);
        rec->calls.clear();
        initialise();
        second().load("Interstitial_Android", rec);
        run(0.6);
        // Drops the entries for initialisation and loading, so the list starts with what the show
        // itself causes.
        rec->calls.clear();
        second().show("Interstitial_Android", rec);
        EXPECT_TRUE(rec->calls.empty());
        // The placement is used up by the call to show, a frame before the listener hears of the
        // start. Another show needs a new load even while this one is still up.
        EXPECT_FALSE(second().loaded("Interstitial_Android"));
        step();
        EXPECT_EQ(rec->calls, (std::vector<std::string>{"start Interstitial_Android", "click Interstitial_Android"}));
        run(3.1);
        EXPECT_EQ(rec->calls.back(), std::string("complete Interstitial_Android ") + completion);
        second().show("Interstitial_Android", rec);  // not loaded again
        step();
        EXPECT_EQ(rec->calls.back(),
                  "show failed Interstitial_Android " + std::to_string(static_cast<int>(ShowError::NotReady)));
    }
}

TEST_F(SecondSdkTest, AShowCanFailByProfileOrRaise) {
    platform::DeviceProfile p;
    p.secondAds.showFails = true;
    install(p);
    initialise();
    second().load("Interstitial_Android", rec);
    run(0.6);
    second().show("Interstitial_Android", rec);
    step();
    EXPECT_EQ(rec->calls.back(),
              "show failed Interstitial_Android " + std::to_string(static_cast<int>(ShowError::VideoPlayerError)));
    // Changes the running SDK, so no new installation or load is needed. This kind of failure is
    // thrown out of show to the caller, whereas showFails above reports through the listener a
    // frame later.
    second().profile().raises = {"show"};
    EXPECT_THROW(second().show("Interstitial_Android", rec), std::runtime_error);
}

}  // namespace
