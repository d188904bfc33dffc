#pragma once
// A running game: the engine with its services set up from the device profile, the settings file
// and the trace. Both backends and the tests start the game through a Session.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/services/profile.h"

namespace app {

/// Where the kept slimes live: "kept-slimes.txt" in the folder of the settings file.
std::string keptPathBeside(const std::string& prefsPath);

struct SessionOptions {
    platform::DeviceProfile profile;
    std::string prefsPath;  ///< "" keeps settings in memory
    std::FILE* traceSink = nullptr;
    bool echoLogs = true;
    bool quiet = false;  ///< --quiet: of the log lines only errors reach stderr
    bool keepTraceLines = true;
    double fps = 60;
    std::uint64_t seed = 1;
    bool traceTouches = false;  ///< write the touch answers' `touchfx` lines (many in a long run)
    std::string scenesDir = SLIME_SCENES_DIR;
    std::string assetsDir = SLIME_ASSETS_DIR;
    bool loadSamples = false;
};

class Session {
public:
    explicit Session(SessionOptions options);
    ~Session();
    platform::Engine& engine() { return *engine_; }
    const SessionOptions& options() const { return options_; }
    /// Loads the scene at build position 0 (or `scene`) now.
    void start(const std::string& scene = "");
    /// One frame of 1/fps seconds.
    void step();
    /// Frames for `seconds` of real time.
    void run(double seconds);
    double frameSeconds() const { return 1.0 / options_.fps; }

private:
    SessionOptions options_;
    std::unique_ptr<platform::Engine> engine_;
};

}  // namespace app
