#include "app/session.h"

#include <cmath>

#include "platform/core/services.h"

namespace app {

std::string keptPathBeside(const std::string& prefsPath) {
    auto slash = prefsPath.rfind('/');
    return (slash == std::string::npos ? std::string() : prefsPath.substr(0, slash + 1)) + "kept-slimes.txt";
}

Session::Session(SessionOptions options) : options_(std::move(options)) {
    platform::EngineConfig cfg;
    cfg.scenesDir = options_.scenesDir;
    cfg.assetsDir = options_.assetsDir;
    cfg.loadSamples = options_.loadSamples;
    engine_ = std::make_unique<platform::Engine>(cfg);
    platform::Engine& e = *engine_;
    e.trace().setSink(options_.traceSink);
    e.trace().setEchoLogs(options_.echoLogs);
    e.trace().setEchoErrorsOnly(options_.quiet);
    e.trace().setKeepLines(options_.keepTraceLines);
    const platform::DeviceProfile& p = options_.profile;
    e.device().setNetworkReachable(p.network);
    e.http().settings().allowLocal = p.allowLocalFeed;
    e.device().setPackageId(p.packageId);
    e.device().setScreenSize(p.screen);
    e.device().setSafeArea(p.safeArea);
    e.ratePopup().autoAnswer = p.rateAnswer == "wait" ? "" : p.rateAnswer;
    e.ratePopup().waitForGrownUp = p.rateShows == "inCorner";
    e.parentalGate().autoAnswer = p.parentalGate;
    e.device().setDensity(p.density);
    e.setService(std::make_shared<platform::DeviceProfile>(p));
    e.seed(options_.seed);
    e.touchAnswers().setTraced(options_.traceTouches);
    e.settings().open(options_.prefsPath);
    // The slimes the child made are kept beside the settings; with no settings file (headless
    // runs by default) in memory only, like the settings.
    if (options_.prefsPath.empty()) e.kept().openInMemory();
    else e.kept().open(platform::keptFile(keptPathBeside(options_.prefsPath)));
    platform::installServices(e, p);
}

Session::~Session() = default;

void Session::start(const std::string& scene) {
    const auto& list = engine_->buildList();
    std::string first = !scene.empty() ? scene : (list.empty() ? "" : list.front());
    if (first.empty()) throw std::runtime_error("the build list is empty");
    engine_->loadSceneNow(first);
}

void Session::step() {
    // The virtual clock stands still while HTTP requests are in flight (each for 10 s of real
    // time at most; a silent one then times out 10 game seconds after it was sent), so what a
    // trace shows never depends on how fast the network answered.
    engine_->http().waitForInFlight();
    engine_->frame(frameSeconds());
}

void Session::run(double seconds) {
    long frames = std::lround(seconds * options_.fps);
    for (long i = 0; i < frames; ++i) step();
}

}  // namespace app
