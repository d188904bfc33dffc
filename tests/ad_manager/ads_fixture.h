#pragma once
// Fixtures of the ad tests: an engine with the ad services made from a chosen device profile, an
// ad manager built in code, and small readers of the trace.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/play_script.h"
#include "app/session.h"
#include "game/ad_manager/mob_ads_network.h"
#include "game/shell/loading_menu_scene.h"
#include "platform/ads/consent.h"
#include "platform/ads/install.h"
#include "platform/ads/overlay.h"
#include "platform/ads/primary_sdk.h"
#include "platform/ads/second_sdk.h"
#include "platform/services/profile.h"
#include "support/fixture.h"

namespace ads_test {

/// Seconds of the trace line (its first word).
inline double timeOf(const std::string& line) { return std::strtod(line.c_str(), nullptr); }

/// Trace reading shared by the engine and session fixtures.
struct TraceView {
    const std::vector<std::string>& lines;
    std::vector<std::string> matching(const std::string& text, std::size_t from = 0) const {
        std::vector<std::string> out;
        for (std::size_t i = from; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) out.push_back(lines[i]);
        return out;
    }
    int count(const std::string& text, std::size_t from = 0) const {
        return static_cast<int>(matching(text, from).size());
    }
    /// Time of the first line with `text` from line `from` on, or -1.
    double first(const std::string& text, std::size_t from = 0) const {
        auto m = matching(text, from);
        return m.empty() ? -1 : timeOf(m.front());
    }
    /// Index of the first line with `text`, or -1.
    long index(const std::string& text, std::size_t from = 0) const {
        for (std::size_t i = from; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return static_cast<long>(i);
        return -1;
    }
};

constexpr double kFrame = 1.0 / 60;
const std::string kBannerUnit = "ca-app-pub-3940256099942544/6300978111";
const std::string kInterstitialUnit = "ca-app-pub-3940256099942544/1033173712";
const std::string kRewardedUnit = "ca-app-pub-3940256099942544/5224354917";
const std::string kAppOpenUnit = "ca-app-pub-3940256099942544/3419835294";

/// An engine with no scene files whose ad services follow `profile`.
class AdsEngineTest : public testing_support::EngineFixture {
protected:
    void install(const platform::DeviceProfile& p) {
        engine.setService(std::make_shared<platform::DeviceProfile>(p));
        platform::ads::installAdServices(engine, p);
    }
    platform::ads::PrimarySdk& primary() { return platform::ads::PrimarySdk::of(engine); }
    platform::ads::SecondSdk& second() { return platform::ads::SecondSdk::of(engine); }
    platform::ads::ConsentService& consent() { return platform::ads::ConsentService::of(engine); }
    platform::ads::AdsOverlay& overlay() { return *engine.service<platform::ads::AdsOverlay>(); }
    TraceView tr() { return {engine.trace().lines()}; }
    std::size_t mark() { return engine.trace().lines().size(); }
    double now() { return engine.time().realTime(); }
};

/// A profile in which consent is already stored as obtained, so the manager starts both networks
/// at once when it starts.
inline platform::DeviceProfile consented() {
    platform::DeviceProfile p;
    p.consent.stored = "obtained";
    return p;
}

/// The ad manager on an object built in code, as the first scene carries it: the consent
/// controller beside it and the delay panel as its child.
class ManagerTest : public AdsEngineTest {
protected:
    MobAdsNetwork& makeManager(const platform::DeviceProfile& p = consented()) {
        install(p);
        platform::GameObject& root = make("AdsManager");
        auto panel = root.addChild("AdPanal");
        panel->setActive(false);
        root.addScript<platform::ads::ConsentController>();
        MobAdsNetwork* m = root.addScript<MobAdsNetwork>();
        m->AdPanal = panel->ref();
        m->OrbiIdAndroid = "5123456";
        panelObject = panel.get();
        return *m;
    }
    bool panelOn() const { return panelObject && panelObject->activeSelf(); }
    /// Start-up done and every format loaded (0.3 s init, next frame, 0.5 s loads).
    void startAndLoad() { run(1.2); }
    /// As the loading screen does on a later pass: the previous scene is no longer the menu.
    void laterLoadingScreen() { *LoadingMenuScene::PreviousSceneName = "OtherScene;"; }

    platform::GameObject* panelObject = nullptr;
};

}  // namespace ads_test

// --- a small game: the shipped first scene and loading screen, stand-in menus ----------------

namespace ads_test {

/// A scenes folder of its own: the shipped FirstScene (with its BgSound prefab) and LoadingMenu,
/// and empty stand-ins for the main menu and bowl selection, so these tests watch the ad manager
/// and nothing else.
class AdsScenes {
public:
    AdsScenes() {
        namespace fs = std::filesystem;
        dir_ = fs::temp_directory_path() / ("slime-ads-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "prefabs");
        fs::path real = SLIME_SCENES_DIR;
        fs::copy_file(real / "FirstScene.json", dir_ / "FirstScene.json");
        fs::copy_file(real / "LoadingMenu.json", dir_ / "LoadingMenu.json");
        fs::copy_file(real / "prefabs" / "BgSound.json", dir_ / "prefabs" / "BgSound.json");
        write("build.json", R"({ "scenes": ["FirstScene", "MainMenu", "LoadingMenu", "SelectionScene"] })");
        for (const char* name : {"MainMenu", "SelectionScene"})
            write(std::string(name) + ".json", std::string(R"({ "name": ")") + name + R"(", "objects": [] })");
    }
    ~AdsScenes() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string path() const { return dir_.string(); }

private:
    void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
    std::filesystem::path dir_;
};

/// The game started from the first scene with a chosen profile.
class AdsGame {
public:
    explicit AdsGame(const platform::DeviceProfile& profile, bool realScenes = false) {
        app::SessionOptions o;
        o.echoLogs = false;
        o.profile = profile;
        if (!realScenes) o.scenesDir = scenes_.path();
        session_ = std::make_unique<app::Session>(o);
        session_->start();
    }
    app::Session& session() { return *session_; }
    platform::Engine& engine() { return session_->engine(); }
    void run(double seconds) { session_->run(seconds); }
    void step() { session_->step(); }
    void play(const std::string& script) {
        app::PlayScriptPlayer player(*session_);
        player.run(app::parsePlayScript(script));
    }
    TraceView tr() { return {engine().trace().lines()}; }
    std::size_t mark() { return engine().trace().lines().size(); }
    double now() { return engine().time().realTime(); }
    MobAdsNetwork& ads() { return *MobAdsNetwork::instance; }
    bool panelOn() { return ads().AdPanal && ads().AdPanal->activeSelf(); }

private:
    AdsScenes scenes_;
    std::unique_ptr<app::Session> session_;
};

}  // namespace ads_test
