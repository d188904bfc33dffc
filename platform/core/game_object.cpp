/*
 * Keeps a tree of objects and runs script hooks as their state changes. Activity is cached in
 * activeInHierarchy_: activation, reparenting and adding a child end in refreshHierarchyState,
 * which recomputes the flag from the parent's and goes down the tree only where it changed.
 * Destroying an object and removing a script or collider only set a mark and tell the engine;
 * destroyNow and flushRemovals do the work later. Transforms are stored relative to the parent,
 * and world values are worked out by walking up on each call.
 */
#include "platform/core/game_object.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/script.h"
#include "platform/core/script_registry.h"
#include "platform/core/trace.h"

namespace platform {

GameObject::GameObject(std::string name, Engine* engine) : name_(std::move(name)), engine_(engine) {}
GameObject::~GameObject() = default;

std::string GameObject::localPath() const { return parent_ ? parent_->localPath() + "/" + name_ : name_; }

std::string GameObject::path() const { return scene_ ? scene_->name() + "/" + localPath() : localPath(); }

void GameObject::traceEvent(const std::string& kind, const std::string& words) const {
    if (engine_) engine_->trace().write(kind, words);
}

// --- activity ---------------------------------------------------------------------------------

void GameObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    traceEvent("active", path() + (on ? " 1" : " 0"));
    refreshHierarchyState(true);
}

void GameObject::refreshHierarchyState(bool runHooks) {
    // A root counts as active only inside a scene; a child takes its parent's cached flag, so
    // parents must be refreshed before children.
    bool now = activeSelf_ && !destroyPending_ && (parent_ ? parent_->activeInHierarchy_ : scene_ != nullptr);
    // Children depend on this flag and their own, so an unchanged flag ends the descent.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (runHooks && engine_) {
        Engine& e = *engine_;
        // Copy: hooks may add or remove scripts.
        auto scripts = scripts_;
        for (auto& s : scripts) {
            if (isRemoving(s.get())) continue;
            if (now) {
                if (!s->awoken) {
                    // Set before the call, so that a refresh started from inside awake does not
                    // run it again.
                    s->awoken = true;
                    s->awake();
                }
                if (!activeInHierarchy_) break;  // awake deactivated us
                if (!s->enabledState) {
                    s->enabledState = true;
                    s->onEnable();
                }
                e.scriptBecameActive(*s);
            } else {
                e.scheduler().stopAll(s.get());
                if (s->enabledState) {
                    s->enabledState = false;
                    s->onDisable();
                }
            }
        }
        if (!now) e.physics().release(*this);
    }
    // Each child recomputes from the flag as it stands, which a hook may have flipped since `now`
    // was taken; the copy keeps the loop valid if hooks reparent children.
    auto children = children_;
    for (auto& c : children) c->refreshHierarchyState(runHooks);
}

// destroy() marks only the object it is called on, so a descendant learns of it by walking up.
bool GameObject::doomed() const {
    for (const GameObject* o = this; o; o = o->parent())
        if (o->destroyPending()) return true;
    return false;
}

void GameObject::destroy() {
    if (destroyPending_) return;
    destroyPending_ = true;
    if (engine_) engine_->noteDestroy(*this);
}

// Children go first, so their onDestroy runs before the parent's. A script that never awoke gets
// no onDestroy, and one already disabled gets no second onDisable.
void GameObject::destroyNow() {
    auto children = children_;
    for (auto& c : children) c->destroyNow();
    if (engine_) {
        Engine& e = *engine_;
        for (auto& s : scripts_) {
            e.scheduler().stopAll(s.get());
            if (s->enabledState) {
                s->enabledState = false;
                s->onDisable();
            }
            if (s->awoken) s->onDestroy();
        }
        e.physics().release(*this);
        if (audio_) e.audio().stopAll(audio_->id);
    }
    activeInHierarchy_ = false;
}

// --- hierarchy --------------------------------------------------------------------------------

void GameObject::setSceneRecursive(Scene* s) {
    scene_ = s;
    // Leaving a scene keeps the engine: the object still belongs to that engine's world.
    if (s && s->engine()) engine_ = s->engine();
    for (auto& c : children_) c->setSceneRecursive(s);
}

void GameObject::setEngineRecursive(Engine* e) {
    engine_ = e;
    for (auto& c : children_) c->setEngineRecursive(e);
}

void GameObject::setParent(GameObject* newParent, bool keepWorldPose) {
    if (newParent == parent_ || newParent == this) return;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // The world pose is read before unlinking, because it depends on the old parent chain.
    Affine world = localToWorld();
    Vec3 worldEuler = eulerAngles();

    // The old parent's list may hold the last owning pointer; this one keeps the object alive
    // between owners.
    std::shared_ptr<GameObject> self = shared_from_this();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), self), sib.end());
    } else if (scene_) {
        scene_->releaseRoot(this);
    }
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(self);
        setSceneRecursive(newParent->scene_);
        if (newParent->engine_) setEngineRecursive(newParent->engine_);
    } else if (scene_) {
        scene_->adoptRoot(self);
    }

    if (keepWorldPose) {
        // Solves for the local values that give the old world pose: world scale 2 under a parent
        // scaled 4 becomes 0.5, and world z 90 under a parent turned 30 becomes 60. A parent scale
        // of 0 cannot be undone, so that axis gets 0. Without keepWorldPose the local values stay
        // as they were.
        Affine parentWorld = parent_ ? parent_->localToWorld() : Affine{};
        localPosition_ = parentWorld.applyInverse(world.apply({0, 0, 0}));
        localEuler_ = {worldEuler.x, worldEuler.y, worldEuler.z - parentWorld.rotZ};
        localScale_ = {parentWorld.sx != 0 ? world.sx / parentWorld.sx : 0,
                       parentWorld.sy != 0 ? world.sy / parentWorld.sy : 0,
                       parentWorld.sz != 0 ? world.sz / parentWorld.sz : 0};
    }
    refreshHierarchyState(true);
}

// Does not unlink from an earlier parent or scene root and does not refresh activity, so the
// object must not be in a tree yet, and `p` must not be null.
void GameObject::setParentForLoad(GameObject* p) {
    parent_ = p;
    p->children_.push_back(shared_from_this());
    setSceneRecursive(p->scene_);
    if (p->engine_) setEngineRecursive(p->engine_);
}

GameObject* GameObject::find(const std::string& relativePath) const {
    auto slash = relativePath.find('/');
    std::string head = relativePath.substr(0, slash);
    for (auto& c : children_) {
        if (c->name_ != head) continue;
        if (slash == std::string::npos) return c.get();
        // Siblings may share a name: for "A/B", a first A without a B is passed over and the next
        // A is tried.
        if (auto* hit = c->find(relativePath.substr(slash + 1))) return hit;
    }
    return nullptr;
}

std::shared_ptr<GameObject> GameObject::addChild(std::string name) {
    auto child = std::make_shared<GameObject>(std::move(name), engine_);
    child->parent_ = this;
    child->scene_ = scene_;
    children_.push_back(child);
    child->refreshHierarchyState(true);
    return child;
}

// --- transform --------------------------------------------------------------------------------

Affine GameObject::localToWorld() const {
    Affine local = Affine::trs(localPosition_, localEuler_.z, localScale_);
    return parent_ ? parent_->localToWorld() * local : local;
}

void GameObject::setPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->localToWorld().applyInverse(world) : world;
}

Vec3 GameObject::eulerAngles() const {
    // z adds up along the chain, so 10 under parents at 20 and 30 reads 60; x and y come back as
    // stored locally. setEulerAngles takes the parents' sum off again.
    float z = localEuler_.z;
    for (GameObject* p = parent_; p; p = p->parent_) z += p->localEuler_.z;
    return {localEuler_.x, localEuler_.y, z};
}

void GameObject::setEulerAngles(Vec3 world) {
    float parentZ = 0;
    for (GameObject* p = parent_; p; p = p->parent_) parentZ += p->localEuler_.z;
    localEuler_ = {world.x, world.y, world.z - parentZ};
}

Vec3 GameObject::lossyScale() const {
    Affine w = localToWorld();
    return {w.sx, w.sy, w.sz};
}

// --- parts ------------------------------------------------------------------------------------

SpriteRenderer& GameObject::addSpriteRenderer() {
    sprite_.emplace();
    sprite_->owner = this;
    return *sprite_;
}
BoxCollider& GameObject::addBoxCollider() {
    collider_.emplace();
    collider_->owner = this;
    // Cancels a removal asked for earlier in the frame, which would otherwise take the new
    // collider in flushRemovals.
    colliderRemovePending_ = false;
    return *collider_;
}
PhysicsBody& GameObject::addBody(BodyType type) {
    body_.emplace();
    body_->type = type;
    return *body_;
}
UiRect& GameObject::addUiRect() {
    rect_.emplace();
    return *rect_;
}
UiImage& GameObject::addImage() {
    image_.emplace();
    image_->owner = this;
    return *image_;
}
Button& GameObject::addButton() {
    button_.emplace();
    button_->owner = this;
    return *button_;
}
PointerDownTrigger& GameObject::addPointerDownTrigger() {
    trigger_.emplace();
    return *trigger_;
}
ParticleEffect& GameObject::addParticles() {
    particles_.emplace();
    particles_->owner = this;
    return *particles_;
}
AudioSource& GameObject::addAudioSource() {
    audio_.emplace();
    audio_->owner = this;
    audio_->id = engine_ ? engine_->nextAudioSourceId() : 0;
    return *audio_;
}
Camera& GameObject::addCamera() {
    camera_.emplace();
    return *camera_;
}

void GameObject::removeBoxCollider() {
    if (!collider_ || colliderRemovePending_) return;
    colliderRemovePending_ = true;
    if (engine_) engine_->markForRemoval(*this);
}

// --- scripts ----------------------------------------------------------------------------------

void GameObject::attachScript(std::shared_ptr<Script> script) {
    script->bind(this, ScriptRegistry::global().typeOf(*script));
    scripts_.push_back(script);
    if (activeInHierarchy_ && engine_) {
        script->awoken = true;
        script->awake();
        // awake may have deactivated the object or removed this script, and then onEnable must not
        // follow.
        if (activeInHierarchy_ && !isRemoving(script.get())) {
            script->enabledState = true;
            script->onEnable();
            engine_->scriptBecameActive(*script);
        }
    }
}

void GameObject::removeScript(Script* script) {
    if (!script || isRemoving(script)) return;
    // The script stays in scripts_, still owned there, until the flush; getScript and the
    // activation loop skip it meanwhile.
    scriptsToRemove_.push_back(script);
    if (engine_) engine_->markForRemoval(*this);
}

bool GameObject::isRemoving(const Script* s) const {
    return std::find(scriptsToRemove_.begin(), scriptsToRemove_.end(), s) != scriptsToRemove_.end();
}

void GameObject::flushRemovals() {
    Engine* e = engine_;
    if (colliderRemovePending_) {
        if (e) e->physics().release(*this);
        collider_.reset();
        colliderRemovePending_ = false;
    }
    // Taken out first, so a removal asked for by a hook below joins a fresh list instead of
    // changing the one being walked.
    auto removing = std::move(scriptsToRemove_);
    scriptsToRemove_.clear();
    for (Script* s : removing) {
        auto it = std::find_if(scripts_.begin(), scripts_.end(), [s](auto& p) { return p.get() == s; });
        if (it == scripts_.end()) continue;
        // Holds the script through its last hooks once the list has dropped it.
        std::shared_ptr<Script> keep = *it;
        scripts_.erase(it);
        if (e) e->scheduler().stopAll(s);
        if (s->enabledState) {
            s->enabledState = false;
            s->onDisable();
        }
        if (s->awoken) s->onDestroy();
    }
}

}  // namespace platform
