// The backend of headless runs (platform/window/backend.h): no window, so no events and nothing
// drawn; the engine keeps the silent sound it starts with and the device hooks stay unset. The
// run is over when its frames are, not when the game quits: a play script plays on, so that the
// trace shows all that happened.
#include "platform/window/backend.h"

#include "platform/core/engine.h"

namespace platform {

namespace {

class HeadlessBackend final : public WindowBackend {
public:
    void attach(Engine& e) override { engine_ = &e; }
    void detach() override { engine_ = nullptr; }
    bool pollEvents() override { return true; }
    void afterFrame() override {}
    bool visible() const override { return false; }
    bool draw() override { return true; }
    void present() override {}
    bool quitEndsRun() const override { return false; }
    /// The game's screen, one pixel a pixel.
    ViewMapping view() const override {
        Vec2 screen = engine_ ? engine_->device().screenSize() : Vec2{1280, 720};
        return ViewMapping(screen, screen);
    }
    const Overlays& overlays() const override { return overlays_; }

private:
    Engine* engine_ = nullptr;
    Overlays overlays_;
};

}  // namespace

std::unique_ptr<WindowBackend> openWindowless() { return std::make_unique<HeadlessBackend>(); }

}  // namespace platform
