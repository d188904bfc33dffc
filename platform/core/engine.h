#pragma once
// The engine: owns the services and the loaded scenes, and runs the frame. What the engine owns
// reaches it through its owner: an object through the scene, parent or loader that made it
// (GameObject::engine()), a part through its object, a script through its object
// (Script::engine()). Engine::current() below is the one way in for code that has no owner.
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/frame_profile.h"
#include "platform/core/input.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/core/tween.h"
#include "platform/http/http.h"
#include "platform/kit/parental_gate.h"
#include "platform/kit/rate_popup.h"
#include "platform/kit/touch_answers.h"
#include "platform/physics/physics.h"
#include "platform/services/assets.h"
#include "platform/services/device.h"
#include "platform/services/kept_records.h"
#include "platform/services/settings_store.h"

namespace platform {

struct EngineConfig {
    std::string scenesDir;  ///< scene data, prefabs and build.json
    std::string assetsDir;  ///< built sprites and sounds
    bool loadSamples = false;
};

class Engine {
public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    /// The newest engine alive: a facade for calls that have no owner to ask, and only for them.
    /// In the engine core: the log, logError and trace helpers (platform/core/trace.cpp) and
    /// EngineLocal below. Outside it: the simulated ad SDKs' current() (platform/ads/) and the
    /// game's static-style helpers (routing, the icon feed's records and picture cache, the
    /// settings panel's store). Nothing else in platform/ calls it; tools/ci/engine_facade_check.sh
    /// (the ctest engine_facade) fails when something does.
    static Engine& current();
    static bool exists();

    // --- services -----------------------------------------------------------------------------
    Time& time() { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    TweenSystem& tweens() { return tweens_; }
    Input& input() { return input_; }
    Physics& physics() { return physics_; }
    Assets& assets() { return assets_; }
    SettingsStore& settings() { return settings_; }
    /// What the child made, kept across launches (memory only until a runner opens a storage).
    KeptRecords& kept() { return kept_; }
    Device& device() { return device_; }
    const Device& device() const { return device_; }
    Trace& trace() { return trace_; }
    TouchAnswers& touchAnswers() { return touchAnswers_; }
    RatePopup& ratePopup() { return ratePopup_; }
    ParentalGate& parentalGate() { return gate_; }
    Http& http() { return http_; }
    AudioOutput& audio() { return *audio_; }
    void setAudioOutput(std::shared_ptr<AudioOutput> out) { audio_ = std::move(out); }
    const EngineConfig& config() const { return config_; }
    /// The run's random numbers, seeded by --seed so a play script replays exactly.
    std::mt19937& random() { return random_; }
    void seed(std::uint64_t s) {
        random_.seed(static_cast<std::mt19937::result_type>(s));
        gate_.seed(static_cast<unsigned>(s) + 1);  // its own numbers: the game's sequence stays as it was
    }

    /// Process-wide state that lives as long as this engine (GameManager, routing statics, ...).
    template <class T>
    T& engineLocal(const void* key) {
        auto& slot = globals_[key];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }
    /// A service of another layer (ads, HTTP), keyed by its type.
    template <class T>
    T* service() {
        auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <class T>
    void setService(std::shared_ptr<T> s) {
        services_[typeid(T)] = std::move(s);
    }

    // --- scenes -------------------------------------------------------------------------------
    /// Build list, from build.json.
    const std::vector<std::string>& buildList() const { return buildList_; }
    /// Loads at the end of the frame (the latest request wins).
    void loadScene(const std::string& name);
    void loadScene(int buildIndex);
    /// Loads at once (start-up, tests). Throws SceneError on bad scene data.
    void loadSceneNow(const std::string& name);
    Scene* activeScene() const { return active_.get(); }
    /// Makes a scene built in code the active one (tests, tools); the old one is destroyed.
    Scene& setActiveScene(std::unique_ptr<Scene> scene);
    Scene& persistentScene() { return *persistent_; }
    /// Moves a root object (with its subtree) to the persistent scene.
    void dontDestroyOnLoad(GameObject& obj);
    /// Instantiates a prefab under `parent` (nullptr: active scene root).
    GameObject* instantiatePrefab(const std::string& prefab, GameObject* parent);
    bool sceneLoadPending() const { return !pendingScene_.empty(); }
    /// Names a scene that loads soon (a loading screen shows meanwhile), so that a window backend
    /// can get ready the pictures it shows. Changes nothing in the game; forgotten at the next load.
    void prepareScene(const std::string& name);
    /// What the active objects of the prepared scene name as it loads, before any of its scripts
    /// runs; empty with no prepared scene or broken scene data (its load reports that).
    const std::vector<const Sprite*>& preparedSceneSprites();
    /// Scripts that became active and run their start in the next frame.
    bool scriptsWaitingToStart() const { return !toStart_.empty(); }

    /// Visits the objects of the loaded scenes (active first, then persistent).
    bool forEachObject(const std::function<bool(GameObject&)>& visit) const;
    GameObject* findActiveObject(const std::string& name) const;
    /// The active collider of the loaded scenes that a press at a world point reaches: the
    /// topmost whose own box holds the point, else the topmost whose press area does
    /// (platform/core/touch_area.h); nullptr for none.
    GameObject* colliderAt(Vec2 world) const;
    Camera* mainCamera(GameObject** owner = nullptr) const;

    // --- coordinates --------------------------------------------------------------------------
    Vec2 screenToWorld(Vec2 screen) const;
    Vec2 worldToScreen(Vec2 world) const;
    /// The world the main camera shows on the whole screen (its 16:9 picture and what shows
    /// beside or above and below it).
    Rect visibleWorld() const;
    /// Where the main camera's 16:9 picture lies on the screen (pixels, origin lower left): the
    /// part of the world that always shows, centred and as large as fits.
    Rect pictureOnScreen() const;
    /// Pixels per canvas unit for the current screen: the reference resolution fits whole unless
    /// the scene asks to match the width or the height.
    float canvasScale() const;
    /// Screen rectangle (pixels) of a UI element.
    Rect uiScreenRect(GameObject& obj) const;
    /// Screen rectangle (pixels) where presses reach a UI element: its press area, or its rect.
    Rect uiPressRect(GameObject& obj) const;

    // --- the frame ----------------------------------------------------------------------------
    /// Runs one frame `realDt` seconds after the previous one (the order is in engine.cpp).
    void frame(double realDt);
    /// The app leaves (true) or returns to (false) the foreground; delivered in phase 1.
    void queueFocus(bool paused) {
        if (input().observer) input().observer->focus(paused);
        pendingFocus_.push_back(paused);
    }
    std::function<void()> onRender;  ///< phase 9, set by the backend
    /// `watch` runs every frame after everything the frame changed (scripts, routines, tweens, a
    /// scene switch), just before it is drawn, until it returns false.
    void watchBeforeDraw(std::function<bool()> watch) { beforeDraw_.push_back(std::move(watch)); }
    /// The time of each phase, of the last frame and of all frames so far.
    const FrameProfile& profile() const { return profile_; }

    // --- lifecycle plumbing (objects and scripts call these) ------------------------------------
    void scriptBecameActive(Script& s);
    void markForRemoval(GameObject& obj);
    void noteDestroy(GameObject& obj);
    void setTimeScale(float s);
    unsigned nextAudioSourceId() { return ++audioIds_; }
    /// Sounds the scene's sources started so far (one-shots and plays): what a touch answer asks
    /// to know whether the touch already sounded.
    unsigned soundsStarted() const { return soundsStarted_; }
    /// The world object the held pointer went down on, or null.
    GameObject* pressedObject() const { return pressedObject_.get(); }
    void noteSoundStarted() { ++soundsStarted_; }
    /// Calls `fn` on every enabled script of an active object in the loaded scenes.
    void forEachScript(const std::function<void(Script&)>& fn);
    /// The UI element that takes a press at a screen point: the topmost whose rect holds it,
    /// else the topmost whose press area does.
    GameObject* uiHit(Vec2 screen);

private:
    void startPendingScripts();
    void dispatchPointer();
    bool droppedOnTarget(const Button& b, Vec2 world);
    void updateScripts();
    void endOfFrame();
    void switchScene(const std::string& name);
    const std::vector<GameObject*>& colliderObjects() const;

    EngineConfig config_;
    Time time_;
    Scheduler scheduler_{time_};
    TweenSystem tweens_{time_};
    Input input_;
    Physics physics_;
    Assets assets_;
    SettingsStore settings_;
    KeptRecords kept_;
    Device device_;
    Trace trace_;
    TouchAnswers touchAnswers_;
    RatePopup ratePopup_{&device_};
    ParentalGate gate_{time_};
    Http http_{scheduler_, device_, trace_};
    std::shared_ptr<AudioOutput> audio_;
    std::unordered_map<const void*, std::shared_ptr<void>> globals_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;

    std::vector<std::string> buildList_;
    std::unique_ptr<Scene> active_, persistent_;
    std::string pendingScene_;
    std::string preparedScene_;
    std::optional<std::vector<const Sprite*>> preparedSprites_;  // surveyed when first asked for
    std::vector<std::weak_ptr<Script>> toStart_;
    std::vector<std::weak_ptr<GameObject>> removals_;
    std::vector<std::weak_ptr<GameObject>> destroys_;
    std::vector<bool> pendingFocus_;
    std::vector<std::function<bool()>> beforeDraw_;
    Ref<GameObject> pressedObject_, pressedUi_;
    unsigned audioIds_ = 0;
    unsigned soundsStarted_ = 0;
    Engine* previous_ = nullptr;
    double realClock_ = 0;
    std::vector<std::shared_ptr<Script>> scratchScripts_;
    mutable std::vector<GameObject*> colliders_;
    std::mt19937 random_{1};
    FrameProfile profile_;
};

/// Process-wide value that lives in the current engine: static fields of scripts that must not
/// leak from one engine (test) to the next. `static EngineLocal<std::string> sceneName;`
template <class T>
class EngineLocal {
public:
    T& get() const { return Engine::current().engineLocal<T>(this); }
    T& operator*() const { return get(); }
    T* operator->() const { return &get(); }
    EngineLocal& operator=(const T& v) {
        get() = v;
        return *this;
    }
    operator T&() const { return get(); }
};

}  // namespace platform
