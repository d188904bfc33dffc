// The game in a browser page (docs/web.md): live play by touch or mouse, or a play script run
// inside the page for tests. The page's address chooses:
//   index.html                                  live play; settings kept in local storage
//   index.html?play=plays/shell.play            the play script at real speed, drawn
//   index.html?play=plays/shell.play&headless=1 as fast as the page allows (the tests)
//   &speed=N  &profile=plays/profiles/X.json  &feed=URL (the profile's feedUrl)  &seed=N
//   &allowLocalFeed=1 (the profile's allowLocalFeed: a feed served on this machine)
//   &pressAreas=1 (with play=) the script runs on the page's own screen, as live play would, and
//                 every frame with no finger down measures what a press can reach, in CSS
//                 pixels (platform/kit/press_survey.h; window.slime.pressAreas() gives the findings)
//   index.html?record=1                         live play, recorded as a play script that
//                                               replays headless to the same trace (a button and
//                                               window.slime.recording() give it); fresh settings
// A play script starts from fresh settings and writes the same trace as
// `slime --headless --play FILE --trace -`; the page collects it in window.slimeTrace and sets
// window.slimeDone when the script has ended (window.slimeError says why when it failed).
// The loop runs on the browser's animation frames and never blocks.
#include <emscripten.h>
#include <emscripten/console.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/frame_loop.h"
#include "app/frame_pacing.h"
#include "app/launch_seed.h"
#include "app/play_script.h"
#include "app/session.h"
#include "app/session_recorder.h"
#include "platform/ads/banner_frame.h"
#include "platform/core/engine.h"
#include "platform/http/address.h"
#include "platform/kit/popup_cover.h"
#include "platform/kit/press_survey.h"
#include "platform/web/page.h"
#include "platform/window/backend.h"
#include "platform/window/screen_fit.h"

namespace {

using platform::Vec2;

std::string query(const char* name, const std::string& fallback = "") {
    char* v = slime_query(name);
    if (!v) return fallback;
    std::string s = v;
    std::free(v);
    return s;
}

double number(const std::string& s, double fallback, double lo, double hi) {
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    if (s.empty() || *end != '\0' || !std::isfinite(d)) return fallback;
    return std::clamp(d, lo, hi);
}

/// Settings in the browser's local storage: `slime.settings`, its previous good copy
/// `slime.settings.bak`, a damaged text kept as `slime.settings.corrupt`.
platform::SettingsStorage localStorage() {
    platform::SettingsStorage s;
    s.name = "slime.settings";
    s.load = [](const std::string& key) -> std::optional<std::string> {
        int length = 0;
        char* text = slime_storage_load(key.c_str(), &length);
        if (!text) return std::nullopt;
        std::string out(text, static_cast<std::size_t>(std::max(0, length)));
        std::free(text);
        return out;
    };
    s.save = [](const std::string& key, const std::string& text) {
        return slime_storage_save(key.c_str(), text.data(), static_cast<int>(text.size())) != 0;
    };
    return s;
}

/// The kept slimes in the browser's local storage, under their own key `slime.kept` (one
/// setItem: all or nothing, as a file's rename), read and written as the settings are.
platform::KeptStorage keptInLocalStorage() {
    platform::SettingsStorage storage = localStorage();
    platform::KeptStorage s;
    s.name = "local storage (slime.kept)";
    s.load = [load = storage.load] { return load("slime.kept"); };
    s.save = [save = storage.save](const std::string& text) { return save("slime.kept", text); };
    return s;
}

class Page {
public:
    bool start();
    void tick();
    platform::WindowBackend& backend() { return *backend_; }
    app::Session& session() { return *session_; }
    std::string frameStats() const;
    /// {"frames": N, "bannerOverPopup": M}: frames drawn, and those with a banner on screen while a
    /// popup was up (the first frame of each scene aside: its scripts have not started yet).
    std::string coverStats() const;
    std::string recording() const { return recorder_ ? recorder_->script("slime-session.play") : ""; }
    std::string pressAreas() const;

private:
    void finish(const std::string& error);

    std::unique_ptr<app::SessionRecorder> recorder_;  // first: it outlives the engine it listens to
    std::unique_ptr<app::Session> session_;
    std::unique_ptr<platform::WindowBackend> backend_;
    std::unique_ptr<app::FrameLoop> loop_;
    std::unique_ptr<platform::PressSurvey> survey_;  // only with &pressAreas=1
    std::string playFile_;
    bool done_ = false, drewFirst_ = false;
    bool live_ = false;        ///< a person plays, unrecorded: the game hears the browser's network
    std::vector<float> work_;  // milliseconds of game and drawing per animation frame
    long coverFrames_ = 0, bannerOverPopup_ = 0;
    const platform::Scene* coverScene_ = nullptr;
    void countCover();
};

Page* g_page = nullptr;

bool Page::start() {
    playFile_ = query("play");
    const bool scripted = !playFile_.empty();
    const bool headless = scripted && query("headless") == "1";
    const bool recording = !scripted && query("record") == "1";
    live_ = !scripted && !recording;
    // The page's address is anyone's link: what sets up the device (its profile, the icon feed and
    // the leave to reach this machine's network, the seed) is read only by a play script or a
    // recording, runs a grown-up starts on purpose. Live play ignores it, with one console line.
    // The browser test's own site also takes a profile (only files the site carries) in live play.
#ifdef SLIME_WEB_TESTING
    constexpr bool kTestSite = true;
#else
    constexpr bool kTestSite = false;
#endif
    const bool addressTrusted = scripted || recording;
    auto setUp = [&](const char* name) {
        bool read = addressTrusted || (kTestSite && std::string(name) == "profile");
        return read ? query(name) : std::string();
    };
    if (!addressTrusted) {
        std::string ignored;
        for (const char* name : {"profile", "feed", "allowLocalFeed", "seed"})
            if (!query(name).empty() && setUp(name).empty())
                ignored += (ignored.empty() ? "" : ", ") + std::string(name);
        if (!ignored.empty())
            emscripten_console_warn(("The page's address sets " + ignored +
                                     ": live play ignores it (only a play script or a recording reads it)")
                                        .c_str());
    }
    app::SessionOptions so;
    std::vector<app::PlayCommand> commands;
    std::string profile = setUp("profile");
    const bool seedGiven = !setUp("seed").empty();
    so.seed = app::launchSeed(seedGiven, static_cast<std::uint64_t>(number(setUp("seed"), 1, 0, 1e15)), !scripted);
    try {
        if (scripted) commands = app::loadPlayScript(playFile_);
        if (!profile.empty()) so.profile = platform::DeviceProfile::load(profile);
        // A script's own set-up lines, where the address gives none.
        app::applyScriptSetup(commands, so, seedGiven, !profile.empty());
        // The icon feed's address, as the profile's feedUrl (a test feed beside the page).
        std::string feed = setUp("feed");
        if (!feed.empty()) so.profile.feedUrl = feed;
        if (setUp("allowLocalFeed") == "1") so.profile.allowLocalFeed = true;
        // The touch answers' own lines, as --trace-touch gives them natively.
        so.traceTouches = query("traceTouch") == "1";
        // Press areas are measured on the screen a person would play on in this page: the
        // canvas's own, with no safe area taken off, as the native phone test has it.
        if (scripted && query("pressAreas") == "1") {
            int w = 0, h = 0;
            slime_canvas_size(&w, &h);
            so.profile.screen = platform::screenForWindow({static_cast<float>(w), static_cast<float>(h)});
            so.profile.safeArea = {{0, 0}, so.profile.screen};
            const double ratio = slime_pixel_ratio();
            survey_ = std::make_unique<platform::PressSurvey>([this, ratio](Vec2 screen) {
                Vec2 c = backend_->view().screenToWindow(screen);
                return Vec2{static_cast<float>(c.x / ratio), static_cast<float>(c.y / ratio)};
            });
        }
    } catch (...) {
        finish(app::failureLine(std::current_exception(), playFile_));
        return false;
    }
    so.echoLogs = false;       // the trace listener below shows them in the console
    so.keepTraceLines = true;  // until the page listens: the profile's first lines
    so.loadSamples = !headless;
    session_ = std::make_unique<app::Session>(so);
    platform::Engine& e = session_->engine();
    auto toPage = [](const std::string& line) {
        auto space = line.find(' ');
        std::string kind = line.substr(space + 1, line.find(' ', space + 1) - space - 1);
        slime_trace_line(line.c_str(), kind == "log", kind == "error");
    };
    for (const std::string& line : e.trace().lines()) toPage(line);
    e.trace().clearLines();
    e.trace().setKeepLines(false);
    e.trace().addListener(toPage);
    // A play script expects the fresh settings of a first launch, like the headless runner; so
    // does a recorded session, whose replay starts from them too.
    if (!scripted && !recording) {
        e.settings().open(localStorage());
        e.kept().open(keptInLocalStorage());
    }
    platform::WindowOptions wo;
    wo.scripted = scripted;
    wo.recording = recording;
    wo.storeWebPage = so.profile.storeWebPage;
    backend_ = platform::openWindow(wo, nullptr);
    backend_->attach(e);
    if (recording) {
        recorder_ = std::make_unique<app::SessionRecorder>(app::SessionRecorder::Header{so.seed, profile, so.fps});
        // The address's changes to the profile have no file a replay could read.
        if (!setUp("feed").empty())
            recorder_->note("the page's feed was " + setUp("feed") +
                            (so.profile.allowLocalFeed ? " (allowLocalFeed)" : "") +
                            ": a replay needs --profile with a profile that names it");
        recorder_->listen(e);
        slime_recording_offer();
    }
    app::FrameLoopOptions lo;
    lo.source = scripted ? app::FrameSource::Script : recording ? app::FrameSource::Recorded : app::FrameSource::Live;
    lo.speed = number(query("speed"), 1, 0.1, 1000);
    // The tests' mode: frames as fast as the page allows, 12 ms of them per animation frame.
    lo.virtualClock = headless;
    lo.budgetMs = 12;
    loop_ = std::make_unique<app::FrameLoop>(*session_, *backend_, lo);
    loop_->afterFrame = [this] {
        if (recorder_) recorder_->frameRan();
        if (survey_) survey_->look(session_->engine());
    };
    // The game's clock stands still while a request is out, as in the headless runner, so the
    // trace never depends on how fast the network answered.
    loop_->mayRunFrame = [] { return slime_fetch_running() == 0; };
    try {
        session_->start();
        if (scripted) loop_->play(std::move(commands));
    } catch (...) {
        finish(app::failureLine(std::current_exception(), playFile_));
        return false;
    }
    return true;
}

void Page::finish(const std::string& error) {
    if (done_) return;
    done_ = true;
    if (!error.empty()) std::fprintf(stderr, "slime: %s\n", error.c_str());
    slime_play_done(error.empty() ? nullptr : error.c_str());
}

void Page::tick() {
    if (done_) {
        emscripten_cancel_main_loop();
        return;
    }
    const double begin = emscripten_get_now();
    const bool wasWaiting = loop_->waitingForPictures();
    if (live_) {
        // Offline, or requests that get no answer, is offline for the game too: no ad loads, none
        // shows. A play script and a recorded session keep their own (a replay could not know it).
        platform::Device& d = session_->engine().device();
        if (bool online = slime_online() != 0; online != d.networkReachable()) d.setNetworkReachable(online);
    }
    bool more = false;
    try {
        more = loop_->step(begin / 1000.0);
    } catch (...) {
        finish(app::failureLine(std::current_exception(), playFile_));
        emscripten_cancel_main_loop();
        return;
    }
    // A frame that shows a picture that has not come yet is drawn once it has; until then no
    // frame runs, so the game is where it would be without the wait.
    if (loop_->waitingForPictures() != wasWaiting) slime_waiting(loop_->waitingForPictures() ? 1 : 0);
    if (loop_->drew()) {
        work_.push_back(static_cast<float>(emscripten_get_now() - begin));
        countCover();
        if (!drewFirst_) {
            drewFirst_ = true;
            slime_first_frame();
        }
    }
    if (more) return;
    if (loop_->ended() == app::FrameLoop::End::ScriptDone) finish("");
    done_ = true;
    emscripten_cancel_main_loop();
}

void Page::countCover() {
    platform::Engine& e = session_->engine();
    if (e.activeScene() != coverScene_) {
        coverScene_ = e.activeScene();
        return;
    }
    ++coverFrames_;
    if (!platform::ads::shownBannerFrames(e).empty() && platform::popupIsUp(e)) ++bannerOverPopup_;
}

std::string Page::coverStats() const {
    return "{\"frames\":" + std::to_string(coverFrames_) + ",\"bannerOverPopup\":" + std::to_string(bannerOverPopup_) +
           "}";
}

std::string Page::frameStats() const {
    if (work_.empty()) return "{}";
    app::FrameTimes t = app::summarizeFrameTimes(work_);
    char buf[160];
    std::snprintf(buf, sizeof buf, "{\"frames\":%zu,\"p50\":%.3f,\"p99\":%.3f,\"max\":%.3f}", work_.size(), t.p50,
                  t.p99, t.max);
    return buf;
}

/// {"screen": [w, h], "scenes": [...], "targets": [{"path", "side", "world", "scene"}], "overlaps": [...]},
/// sides in CSS pixels; {} when the page measures none.
std::string Page::pressAreas() const {
    if (!survey_) return "{}";
    nlohmann::json out;
    Vec2 screen = session_->engine().device().screenSize();
    out["screen"] = {screen.x, screen.y};
    out["scenes"] = survey_->scenes();
    out["targets"] = nlohmann::json::array();
    for (const auto& [path, seen] : survey_->smallest())
        out["targets"].push_back({{"path", path}, {"side", seen.side}, {"world", seen.world}, {"scene", seen.scene}});
    out["overlaps"] = survey_->overlaps();
    return out.dump();
}

void tickPage() { g_page->tick(); }

}  // namespace

// --- what the page calls ---------------------------------------------------------------------------
extern "C" {

/// Where a play-script target is on the canvas, in CSS pixels (for tests that touch the page).
EMSCRIPTEN_KEEPALIVE int slime_target(const char* target, float* out) {
    if (!g_page) return 0;
    auto p = app::resolveTarget(g_page->session().engine(), target);
    if (!p) return 0;
    Vec2 c = g_page->backend().view().screenToWindow(*p);
    double ratio = slime_pixel_ratio();
    out[0] = static_cast<float>(c.x / ratio);
    out[1] = static_cast<float>(c.y / ratio);
    return 1;
}

/// The overlay buttons on screen: "label<TAB>x<TAB>y" lines, centres in CSS pixels.
EMSCRIPTEN_KEEPALIVE const char* slime_overlay_buttons() {
    static std::string out;
    out.clear();
    if (!g_page) return out.c_str();
    double ratio = slime_pixel_ratio();
    for (const auto& p : g_page->backend().overlays().panels())
        for (const auto& b : p.buttons) {
            // The centre, then the size of the area a press reaches it in, in CSS pixels.
            char buf[96];
            std::snprintf(buf, sizeof buf, "\t%.1f\t%.1f\t%.1f\t%.1f\n", b.rect.center().x / ratio,
                          b.rect.center().y / ratio, (b.touch.max.x - b.touch.min.x) / ratio,
                          (b.touch.max.y - b.touch.min.y) / ratio);
            out += b.label + buf;
        }
    return out.c_str();
}

/// The text lines of the overlay panels on screen (the grown-up gate's question, ...), one a line.
EMSCRIPTEN_KEEPALIVE const char* slime_overlay_lines() {
    static std::string out;
    out.clear();
    if (!g_page) return out.c_str();
    for (const auto& p : g_page->backend().overlays().panels())
        for (const auto& line : p.lines) out += line + "\n";
    return out.c_str();
}

/// The device's screen and safe area in its pixels, its pixels per dp, and the banners on screen
/// as drawn, in CSS pixels from the page's top left: {"screen": [w, h], "safeArea": [x0, y0, x1,
/// y1], "density": d, "banners": [[left, top, width, height], ...]}.
EMSCRIPTEN_KEEPALIVE const char* slime_screen() {
    static std::string out;
    out = "{}";
    if (!g_page) return out.c_str();
    platform::Engine& e = g_page->session().engine();
    const platform::Device& d = e.device();
    platform::Rect a = d.safeArea();
    nlohmann::json banners = nlohmann::json::array();
    double ratio = slime_pixel_ratio();
    for (const platform::Rect& b : platform::ads::shownBannerFrames(e)) {
        Vec2 p0 = g_page->backend().view().screenToWindow(b.min), p1 = g_page->backend().view().screenToWindow(b.max);
        banners.push_back({std::min(p0.x, p1.x) / ratio, std::min(p0.y, p1.y) / ratio, std::abs(p1.x - p0.x) / ratio,
                           std::abs(p1.y - p0.y) / ratio});
    }
    out = nlohmann::json{{"screen", {d.screenSize().x, d.screenSize().y}},
                         {"safeArea", {a.min.x, a.min.y, a.max.x, a.max.y}},
                         {"density", d.density()},
                         {"banners", banners}}
              .dump();
    return out.c_str();
}

/// The recorded session so far as a play script ("" when the page records none). It names its
/// profile from the game's folder, where a replay runs it: `slime --headless --play FILE`.
EMSCRIPTEN_KEEPALIVE const char* slime_recording() {
    static std::string out;
    out = g_page ? g_page->recording() : "";
    return out.c_str();
}

/// What a press could reach in the play script so far (&pressAreas=1), as Page::pressAreas() says.
EMSCRIPTEN_KEEPALIVE const char* slime_press_areas() {
    static std::string out;
    out = g_page ? g_page->pressAreas() : "{}";
    return out.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* slime_cover_stats() {
    static std::string out;
    out = g_page ? g_page->coverStats() : "{}";
    return out.c_str();
}

/// The local-address rule on `url` as the page's requests apply it (the browser's URL parses the host).
EMSCRIPTEN_KEEPALIVE int slime_url_is_local(const char* url) { return platform::urlHostIsLocal(url) ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE const char* slime_frame_stats() {
    static std::string out;
    out = g_page ? g_page->frameStats() : "{}";
    return out.c_str();
}
}

int main() {
    // Play scripts and profiles are named from the project's root, as on the command line.
    if (chdir("/game") != 0) std::fprintf(stderr, "slime: the game's files are missing\n");
    static Page page;
    g_page = &page;
    if (!page.start()) return 0;
    emscripten_set_main_loop(&tickPage, 0, false);
    return 0;
}
