#include "platform/core/engine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/scene_loader.h"
#include "platform/core/script.h"
#include "platform/core/touch_area.h"
#include "platform/core/wings.h"

namespace platform {

namespace {
Engine* g_current = nullptr;
}

Engine& Engine::current() {
    if (!g_current) throw std::logic_error("no engine is running");
    return *g_current;
}
bool Engine::exists() { return g_current != nullptr; }

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
    previous_ = g_current;
    g_current = this;
    trace_.setClock(nullptr);
    audio_ = std::make_shared<SilentAudio>();
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", this);
    if (!config_.assetsDir.empty()) assets_.loadFrom(config_.assetsDir, config_.loadSamples);
    if (!config_.scenesDir.empty()) buildList_ = readBuildList(config_.scenesDir + "/build.json");
    realClock_ = 0;
    trace_.setClock(&realClock_);
    device_.setGate(&gate_);
}

Engine::~Engine() {
    if (active_) active_->destroyAll();
    persistent_->destroyAll();
    tweens_.clear();
    g_current = previous_;
}

// --- scenes ---------------------------------------------------------------------------------

void Engine::loadScene(const std::string& name) { pendingScene_ = name; }

void Engine::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        logError("No scene at build position " + std::to_string(buildIndex));
        return;
    }
    pendingScene_ = buildList_[static_cast<std::size_t>(buildIndex)];
}

void Engine::loadSceneNow(const std::string& name) {
    std::unique_ptr<Scene> next = loadSceneFile(*this, name);
    for (std::size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i] == name) next->buildIndex = static_cast<int>(i);
    if (active_) {
        active_->destroyAll();
        active_.reset();
    }
    pressedObject_.reset();
    pressedUi_.reset();
    active_ = std::move(next);
    prepareScene("");
    trace_.write("scene", name);
    // Awake and on-enable run once the whole tree exists, in hierarchy order.
    auto roots = active_->roots();
    for (auto& r : roots) r->refreshHierarchyState(true);
    // An object that destroyed itself on awake (a later copy of a surviving one) stays silent.
    for (GameObject* o : active_->playOnAwake)
        if (o->activeInHierarchy() && !o->doomed() && o->audioSource()) o->audioSource()->play();
    active_->playOnAwake.clear();
    ratePopup_.sceneStarted();  // a break: nothing of the new scene is live yet
}

void Engine::prepareScene(const std::string& name) {
    if (name == preparedScene_) return;
    preparedScene_ = name;
    preparedSprites_.reset();
}

const std::vector<const Sprite*>& Engine::preparedSceneSprites() {
    if (!preparedSprites_) {
        preparedSprites_.emplace();
        if (!preparedScene_.empty()) {
            try {
                *preparedSprites_ = spritesShownOnLoad(*this, preparedScene_);
            } catch (const SceneError&) {
                // Nothing to get ready: the load itself will report the scene's error.
            }
        }
    }
    return *preparedSprites_;
}

Scene& Engine::setActiveScene(std::unique_ptr<Scene> scene) {
    prepareScene("");
    if (active_) active_->destroyAll();
    active_ = std::move(scene);
    active_->setEngine(this);
    auto roots = active_->roots();
    for (auto& r : roots) r->refreshHierarchyState(true);
    return *active_;
}

void Engine::switchScene(const std::string& name) {
    try {
        loadSceneNow(name);
    } catch (const std::exception& e) {
        logError(std::string("Scene could not be loaded: ") + e.what());
    }
}

void Engine::dontDestroyOnLoad(GameObject& obj) {
    GameObject* root = &obj;
    while (root->parent()) root = root->parent();
    Scene* from = root->scene();
    if (from == persistent_.get() || !from) return;
    auto keep = from->releaseRoot(root);
    if (!keep) return;
    persistent_->takeNamedSprites(*from, *keep);
    persistent_->adoptRoot(std::move(keep));
}

GameObject* Engine::instantiatePrefab(const std::string& prefab, GameObject* parent) {
    Scene* target = parent ? parent->scene() : active_.get();
    if (!target) return nullptr;
    try {
        return platform::instantiatePrefab(*this, prefab, *target, parent);
    } catch (const std::exception& e) {
        logError(std::string("Prefab could not be made: ") + e.what());
        return nullptr;
    }
}

bool Engine::forEachObject(const std::function<bool(GameObject&)>& visit) const {
    if (active_ && !active_->forEach(visit)) return false;
    return persistent_->forEach(visit);
}

GameObject* Engine::findActiveObject(const std::string& name) const {
    GameObject* hit = nullptr;
    forEachObject([&](GameObject& o) {
        if (o.activeInHierarchy() && o.name() == name) {
            hit = &o;
            return false;
        }
        return true;
    });
    return hit;
}

GameObject* Engine::colliderAt(Vec2 world) const {
    // What waits unseen in the wings takes no press (platform/core/wings.h).
    std::vector<GameObject*> objects = colliderObjects();
    std::erase_if(objects, [this](GameObject* o) { return inWings(*this, *o); });
    GameObject* hit = physics_.pointQuery(world, objects);
    return hit ? hit : pressAreaAt(world, objects);
}

Camera* Engine::mainCamera(GameObject** owner) const {
    GameObject* cam = active_ ? active_->mainCamera() : nullptr;
    if (owner) *owner = cam;
    return cam ? cam->camera() : nullptr;
}

// --- coordinates ----------------------------------------------------------------------------

namespace {
/// What the main camera shows: the world point at the screen's centre and the scale both ways
/// (a camera-less scene sees 5 units up and down from the origin). The scene's picture (16:9,
/// `orthographicSize` half its height) always shows whole and as large as the screen allows:
/// a wider screen shows more world beside it, a narrower one more above and below.
struct CameraView {
    Vec2 centre, screen;
    float size;  // half the picture's world height
    // The picture's height on screen in pixels (exact on a 16:9 screen).
    float pictureHeight() const {
        return std::min(screen.y, screen.x * Camera::kPictureHeight / Camera::kPictureWidth);
    }
    float unitsPerPixel() const { return 2 * size / pictureHeight(); }
    float pixelsPerUnit() const { return pictureHeight() / (2 * size); }
};

CameraView cameraView(const Engine& e) {
    GameObject* camObj = nullptr;
    Camera* cam = e.mainCamera(&camObj);
    Vec3 c = camObj ? camObj->position() : Vec3{};
    return {{c.x, c.y}, e.device().screenSize(), cam ? cam->orthographicSize : 5};
}
}  // namespace

Vec2 Engine::screenToWorld(Vec2 s) const {
    CameraView v = cameraView(*this);
    float k = v.unitsPerPixel();
    return {v.centre.x + (s.x - v.screen.x / 2) * k, v.centre.y + (s.y - v.screen.y / 2) * k};
}

Vec2 Engine::worldToScreen(Vec2 w) const {
    CameraView v = cameraView(*this);
    float k = v.pixelsPerUnit();
    return {(w.x - v.centre.x) * k + v.screen.x / 2, (w.y - v.centre.y) * k + v.screen.y / 2};
}

Rect Engine::visibleWorld() const {
    Vec2 screen = device_.screenSize();
    return {screenToWorld({0, 0}), screenToWorld(screen)};
}

Rect Engine::pictureOnScreen() const {
    CameraView v = cameraView(*this);
    float h = v.pictureHeight(), w = h * Camera::kPictureWidth / Camera::kPictureHeight;
    Vec2 c = v.screen * 0.5f;
    return {{c.x - w / 2, c.y - h / 2}, {c.x + w / 2, c.y + h / 2}};
}

float Engine::canvasScale() const {
    CanvasSettings cs = active_ ? active_->canvas : CanvasSettings{};
    Vec2 screen = device_.screenSize();
    float lw = std::log2(screen.x / cs.referenceResolution.x), lh = std::log2(screen.y / cs.referenceResolution.y);
    if (!cs.matchWidthOrHeight) return std::exp2(std::min(lw, lh));
    return std::exp2(lerp(lw, lh, *cs.matchWidthOrHeight));
}

namespace {
struct UiFrame {
    Rect rect;         // canvas units
    Vec2 scale{1, 1};  // accumulated scale of the element itself and its ancestors
};

UiFrame uiFrame(GameObject& o, Vec2 canvasSize) {
    UiRect* r = o.uiRect();
    GameObject* p = o.parent();
    // A UI root lays out inside the whole canvas (usually stretched over it).
    UiFrame parent{{{0, 0}, canvasSize}, {1, 1}};
    bool parentIsUi = p && p->uiRect();
    if (parentIsUi) parent = uiFrame(*p, canvasSize);
    if (!r) return parent;
    Vec2 pmin = parent.rect.min, pmax = parent.rect.max;
    Vec2 amin{lerp(pmin.x, pmax.x, r->anchorMin.x), lerp(pmin.y, pmax.y, r->anchorMin.y)};
    Vec2 amax{lerp(pmin.x, pmax.x, r->anchorMax.x), lerp(pmin.y, pmax.y, r->anchorMax.y)};
    Vec2 ps = parent.scale;
    Vec2 own{o.localScale().x, o.localScale().y};
    Vec2 size{(amax.x - amin.x) + r->sizeDelta.x * ps.x, (amax.y - amin.y) + r->sizeDelta.y * ps.y};
    size = {size.x * own.x, size.y * own.y};
    Vec3 lp = o.localPosition();
    Vec2 pivotAt{lerp(amin.x, amax.x, r->pivot.x) + lp.x * ps.x, lerp(amin.y, amax.y, r->pivot.y) + lp.y * ps.y};
    Vec2 mn{pivotAt.x - size.x * r->pivot.x, pivotAt.y - size.y * r->pivot.y};
    return {{mn, {mn.x + size.x, mn.y + size.y}}, {ps.x * own.x, ps.y * own.y}};
}
}  // namespace

Rect Engine::uiScreenRect(GameObject& obj) const {
    float k = canvasScale();
    Vec2 screen = device_.screenSize();
    Rect r = uiFrame(obj, {screen.x / k, screen.y / k}).rect;
    return {{r.min.x * k, r.min.y * k}, {r.max.x * k, r.max.y * k}};
}

Rect Engine::uiPressRect(GameObject& obj) const {
    const TouchArea* touch = obj.uiRect() ? &obj.uiRect()->touch : nullptr;
    if (!touch || !touch->set()) return uiScreenRect(obj);
    float k = canvasScale();
    Vec2 screen = device_.screenSize();
    UiFrame f = uiFrame(obj, {screen.x / k, screen.y / k});
    // The press area grows and moves with the element, as its rect does.
    Vec2 c{f.rect.center().x + touch->offset.x * f.scale.x, f.rect.center().y + touch->offset.y * f.scale.y};
    Vec2 h{touch->size.x * f.scale.x * 0.5f, touch->size.y * f.scale.y * 0.5f};
    return {{(c.x - h.x) * k, (c.y - h.y) * k}, {(c.x + h.x) * k, (c.y + h.y) * k}};
}

// --- the frame ------------------------------------------------------------------------------

void Engine::frame(double realDt) {
    // Frame 1 is at time 0; every later frame `realDt` after the one before.
    time_.advance(time_.frameCount() == 0 ? 0 : realDt);
    realClock_ = time_.realTime();
    ++profile_.frames;

    {  // 1. input, focus changes
        PhaseTimer t(profile_, FramePhase::Input);
        input_.beginFrame();
        auto focus = std::move(pendingFocus_);
        pendingFocus_.clear();
        for (bool paused : focus) {
            trace_.write(paused ? "pause" : "resume", "");
            forEachScript([paused](Script& s) { s.onApplicationPause(paused); });
        }
    }
    {  // 2. start the scripts that became active
        PhaseTimer t(profile_, FramePhase::Start);
        startPendingScripts();
    }
    {  // 3. physics: bodies follow objects, step, contact begin
        PhaseTimer t(profile_, FramePhase::Physics);
        if (time_.deltaTime() > 0 || time_.frameCount() == 1) physics_.step(colliderObjects(), time_.deltaTime());
    }
    {  // 4. pointer events on colliders, then UI events
        PhaseTimer t(profile_, FramePhase::Pointer);
        dispatchPointer();
    }
    {  // 5. update of every active script
        PhaseTimer t(profile_, FramePhase::Update);
        updateScripts();
    }
    {  // 6. delayed calls and timed routines that are due
        PhaseTimer t(profile_, FramePhase::Due);
        http_.poll();  // finished requests queue their routines, which run just below
        scheduler_.runDue();
    }
    {  // 7. tweens advance; completion actions run
        PhaseTimer t(profile_, FramePhase::Tweens);
        tweens_.update();
        touchAnswers_.update(*this);
    }
    {  // 8. end of frame: removals, destroys, scene switch
        PhaseTimer t(profile_, FramePhase::EndOfFrame);
        endOfFrame();
    }
    {  // 9. watchers of the finished frame; render (desktop) or trace flush (headless)
        PhaseTimer t(profile_, FramePhase::Render);
        if (!beforeDraw_.empty()) {
            auto watchers = std::move(beforeDraw_);  // a watcher may add one
            beforeDraw_.clear();
            for (auto& w : watchers)
                if (w()) beforeDraw_.push_back(std::move(w));
        }
        if (onRender) onRender();
        trace_.flush();
    }
}

void Engine::forEachScript(const std::function<void(Script&)>& fn) {
    scratchScripts_.clear();
    forEachObject([this](GameObject& o) {
        if (!o.activeInHierarchy()) return true;
        for (auto& s : o.scripts())
            if (s->enabledState && !o.isRemoving(s.get())) scratchScripts_.push_back(s);
        return true;
    });
    auto list = std::move(scratchScripts_);
    for (auto& s : list)
        if (s->enabledState) fn(*s);
    list.clear();
    scratchScripts_ = std::move(list);
}

void Engine::scriptBecameActive(Script& s) {
    if (!s.started) toStart_.push_back(s.weak_from_this());
}

void Engine::startPendingScripts() {
    auto pending = std::move(toStart_);
    toStart_.clear();
    for (auto& w : pending) {
        auto s = w.lock();
        if (!s || s->started || !s->enabledState) continue;
        if (s->gameObject().isRemoving(s.get())) continue;
        s->started = true;
        s->start();
    }
}

void Engine::updateScripts() {
    forEachScript([](Script& s) {
        if (s.started) s.update();
    });
}

const std::vector<GameObject*>& Engine::colliderObjects() const {
    // Kept between frames so that gathering the colliders allocates nothing in steady state.
    colliders_.clear();
    forEachObject([this](GameObject& o) {
        if (o.boxCollider() && o.activeInHierarchy()) colliders_.push_back(&o);
        return true;
    });
    return colliders_;
}

GameObject* Engine::uiHit(Vec2 screen) {
    GameObject *hit = nullptr, *nearHit = nullptr;
    auto visit = [&](GameObject& o) {
        if (!o.activeInHierarchy() || !o.uiRect()) return true;
        bool target = (o.image() && o.image()->enabled && o.image()->raycastTarget) ||
                      (o.button() && o.button()->enabled) || o.pointerDownTrigger();
        if (!target) return true;
        if (uiScreenRect(o).contains(screen)) hit = &o;
        else if (o.uiRect()->touch.set() && uiPressRect(o).contains(screen)) nearHit = &o;
        return true;
    };
    forEachObject(visit);
    // The panel a control sits on does not swallow the control's press area: a press there that
    // only lands on the plain picture of one of its holders reaches the control (a settings
    // switch keeps its finger-sized area on the settings box).
    if (hit && nearHit && !(hit->button() && hit->button()->enabled) && !hit->pointerDownTrigger())
        for (GameObject* p = nearHit->parent(); p; p = p->parent())
            if (p == hit) return nearHit;
    return hit ? hit : nearHit;
}

static void callPointerHook(GameObject& o, void (Script::*hook)()) {
    auto scripts = o.scripts();
    for (auto& s : scripts)
        if (s->enabledState && !o.isRemoving(s.get())) ((*s).*hook)();
}

void Engine::dispatchPointer() {
    Vec2 screen = input_.pointerPosition();
    Vec2 world = screenToWorld(screen);

    // World colliders: press, drag every frame while held, release to the pressed object.
    if (input_.pointerDownThisFrame()) {
        GameObject* hit = colliderAt(world);
        pressedObject_ = hit ? hit->ref() : Ref<GameObject>();
        if (hit) callPointerHook(*hit, &Script::onPointerDown);
    } else if (input_.pointerHeld()) {
        GameObject* o = pressedObject_.get();
        if (o && o->boxCollider() && o->activeInHierarchy()) callPointerHook(*o, &Script::onPointerDrag);
    }
    if (input_.pointerUpThisFrame()) {
        GameObject* o = pressedObject_.get();
        pressedObject_.reset();
        if (o && o->boxCollider() && o->activeInHierarchy()) callPointerHook(*o, &Script::onPointerUp);
    }

    // UI: pointer-down triggers fire at once; a button clicks on release over itself.
    if (input_.pointerDownThisFrame()) {
        GameObject* hit = uiHit(screen);
        pressedUi_ = hit ? hit->ref() : Ref<GameObject>();
        touchAnswers_.pointerDown(*this, screen, pressedObject_.get(), hit);
        if (hit && hit->pointerDownTrigger()) {
            auto bindings = hit->pointerDownTrigger()->onPointerDown;
            for (auto& b : bindings)
                if (b.invoke) b.invoke();
        }
    }
    if (input_.pointerUpThisFrame()) {
        GameObject* pressed = pressedUi_.get();
        pressedUi_.reset();
        if (pressed && pressed->activeInHierarchy() && pressed->button() && pressed->button()->enabled &&
            pressed->button()->interactable && (uiHit(screen) == pressed || droppedOnTarget(*pressed->button(), world)))
            pressed->button()->click();
    }
}

bool Engine::droppedOnTarget(const Button& b, Vec2 world) {
    if (b.clickWhenDroppedOn.empty() || !activeScene()) return false;
    GameObject* target = nullptr;
    for (GameObject* a = b.owner; a && !target; a = a->parent()) target = a->find(b.clickWhenDroppedOn);
    if (!target) target = activeScene()->findPath(b.clickWhenDroppedOn);
    SpriteRenderer* sr = target && target->activeInHierarchy() ? target->spriteRenderer() : nullptr;
    return sr && sr->sprite && sr->worldBounds().contains(world);
}

void Engine::markForRemoval(GameObject& obj) { removals_.push_back(obj.weak_from_this()); }
void Engine::noteDestroy(GameObject& obj) { destroys_.push_back(obj.weak_from_this()); }

void Engine::endOfFrame() {
    auto removals = std::move(removals_);
    removals_.clear();
    for (auto& w : removals)
        if (auto o = w.lock()) o->flushRemovals();

    auto destroys = std::move(destroys_);
    destroys_.clear();
    for (auto& w : destroys) {
        auto o = w.lock();
        if (!o) continue;
        o->destroyNow();
        if (o->parent()) {
            auto& sib = const_cast<std::vector<std::shared_ptr<GameObject>>&>(o->parent()->children());
            sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
        } else if (o->scene()) {
            o->scene()->releaseRoot(o.get());
        }
        o->setSceneRecursive(nullptr);
    }

    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        switchScene(name);
    }
}

void Engine::setTimeScale(float s) {
    if (time_.timeScale() == s) return;
    time_.setTimeScale(s);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", s);
    trace_.write("timescale", buf);
}

}  // namespace platform
