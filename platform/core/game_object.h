#pragma once
// Scene objects: a named node with an active flag, a tag, a transform, optional parts and scripts.
// A scene owns its root objects, an object owns its children, parts and scripts.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/gesture.h"
#include "platform/core/held_picture.h"
#include "platform/core/math.h"
#include "platform/core/parts.h"
#include "platform/core/ref.h"
#include "platform/core/sprite_picture.h"
#include "platform/core/wait_ring.h"

namespace platform {

class Engine;
class Script;
class Scene;

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    /// `engine`: the engine the object lives in. An object made with none takes its scene's or its
    /// new parent's engine when it joins one; without any, it runs no hooks and sounds nothing.
    explicit GameObject(std::string name, Engine* engine = nullptr);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // --- identity -------------------------------------------------------------------------
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    /// "Scene/Parent/Child": the object's path from its scene root, prefixed by the scene name.
    std::string path() const;
    /// Path from the scene root, without the scene name.
    std::string localPath() const;
    Scene* scene() const { return scene_; }
    Engine* engine() const { return engine_; }
    /// A trace line of this object's engine (none without an engine).
    void traceEvent(const std::string& kind, const std::string& words) const;
    Ref<GameObject> ref() { return Ref<GameObject>(shared_from_this()); }

    // --- activity -------------------------------------------------------------------------
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Runs awake / on-enable / on-disable hooks of the affected scripts at once.
    void setActive(bool on);
    /// Marked for destruction at the end of the frame; scripts get on-destroy then.
    void destroy();
    bool destroyPending() const { return destroyPending_; }
    /// It or one of its parents is to be destroyed (say, a later copy of a surviving object).
    bool doomed() const;

    // --- hierarchy ------------------------------------------------------------------------
    GameObject* parent() const { return parent_; }
    const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
    /// Moves the object under `newParent` (nullptr: scene root), keeping its world pose.
    void setParent(GameObject* newParent, bool keepWorldPose = true);
    /// Direct child by name, or a relative path "A/B".
    GameObject* find(const std::string& relativePath) const;
    std::shared_ptr<GameObject> addChild(std::string name);

    // --- transform ------------------------------------------------------------------------
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    Vec3 localEulerAngles() const { return localEuler_; }
    void setLocalEulerAngles(Vec3 e) { localEuler_ = e; }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    Affine localToWorld() const;
    Vec3 position() const { return localToWorld().apply({0, 0, 0}); }
    void setPosition(Vec3 world);
    Vec3 eulerAngles() const;
    void setEulerAngles(Vec3 world);
    Vec3 lossyScale() const;

    // --- parts ----------------------------------------------------------------------------
    SpriteRenderer* spriteRenderer() { return sprite_ ? &*sprite_ : nullptr; }
    BoxCollider* boxCollider() { return collider_ ? &*collider_ : nullptr; }
    PhysicsBody* body() { return body_ ? &*body_ : nullptr; }
    UiRect* uiRect() { return rect_ ? &*rect_ : nullptr; }
    UiImage* image() { return image_ ? &*image_ : nullptr; }
    Button* button() { return button_ ? &*button_ : nullptr; }
    PointerDownTrigger* pointerDownTrigger() { return trigger_ ? &*trigger_ : nullptr; }
    ParticleEffect* particles() { return particles_ ? &*particles_ : nullptr; }
    AudioSource* audioSource() { return audio_ ? &*audio_ : nullptr; }
    Camera* camera() { return camera_ ? &*camera_ : nullptr; }
    Gesture* gesture() { return gesture_ ? &*gesture_ : nullptr; }
    HeldPicture* heldPicture() { return heldPicture_ ? &*heldPicture_ : nullptr; }
    SpritePicture* spritePicture() { return spritePicture_ ? &*spritePicture_ : nullptr; }
    WaitRing* waitRing() { return waitRing_ ? &*waitRing_ : nullptr; }

    SpriteRenderer& addSpriteRenderer();
    BoxCollider& addBoxCollider();
    PhysicsBody& addBody(BodyType type);
    UiRect& addUiRect();
    UiImage& addImage();
    Button& addButton();
    PointerDownTrigger& addPointerDownTrigger();
    ParticleEffect& addParticles();
    AudioSource& addAudioSource();
    Camera& addCamera();
    Gesture& addGesture() { return gesture_.emplace(); }
    HeldPicture& addHeldPicture() { return heldPicture_.emplace(); }
    /// A UI element that draws a kept picture inside its box (platform/core/sprite_picture.h).
    SpritePicture& addSpritePicture() { return spritePicture_.emplace(); }
    WaitRing& addWaitRing() { return waitRing_.emplace(); }
    /// Takes effect at the end of the frame.
    void removeBoxCollider();

    // --- scripts --------------------------------------------------------------------------
    /// Attaches a new script. Awake and on-enable run now if the object is active; start runs
    /// in the next frame.
    template <class T>
    T* addScript() {
        auto s = std::make_shared<T>();
        T* raw = s.get();
        attachScript(std::move(s));
        return raw;
    }
    void attachScript(std::shared_ptr<Script> script);
    /// First script of type T on this object that is not being removed.
    template <class T>
    T* getScript() const {
        for (auto& s : scripts_)
            if (auto* t = dynamic_cast<T*>(s.get()); t && !isRemoving(s.get())) return t;
        return nullptr;
    }
    /// Removes the script at the end of the frame (on-disable and on-destroy run then).
    void removeScript(Script* script);
    template <class T>
    void removeScript() {
        if (auto* s = getScript<T>()) removeScript(s);
    }
    const std::vector<std::shared_ptr<Script>>& scripts() const { return scripts_; }

    // --- engine internals -----------------------------------------------------------------
    void setSceneRecursive(Scene* s);
    void flushRemovals();  ///< end-of-frame removal of parts and scripts
    void destroyNow();     ///< tears the subtree down (hooks, physics, sound)
    bool isRemoving(const Script* s) const;
    void setActiveSilently(bool on) { activeSelf_ = on; }  ///< loader only, before awake
    void setParentForLoad(GameObject* p);                  ///< loader only, before awake
    void refreshHierarchyState(bool runHooks);
    /// The engine of the object and its subtree (a scene or parent with an engine hands it on).
    void setEngineRecursive(Engine* e);
    bool hasPendingRemovals() const { return colliderRemovePending_ || !scriptsToRemove_.empty(); }

private:
    friend class Scene;
    std::string name_, tag_ = "Untagged";
    bool activeSelf_ = true, activeInHierarchy_ = false, destroyPending_ = false;
    bool colliderRemovePending_ = false;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    Engine* engine_ = nullptr;
    std::vector<std::shared_ptr<GameObject>> children_;
    Vec3 localPosition_{}, localEuler_{}, localScale_{1, 1, 1};

    std::optional<SpriteRenderer> sprite_;
    std::optional<BoxCollider> collider_;
    std::optional<PhysicsBody> body_;
    std::optional<UiRect> rect_;
    std::optional<UiImage> image_;
    std::optional<Button> button_;
    std::optional<PointerDownTrigger> trigger_;
    std::optional<ParticleEffect> particles_;
    std::optional<AudioSource> audio_;
    std::optional<Camera> camera_;
    std::optional<Gesture> gesture_;
    std::optional<HeldPicture> heldPicture_;
    std::optional<SpritePicture> spritePicture_;
    std::optional<WaitRing> waitRing_;

    std::vector<std::shared_ptr<Script>> scripts_;
    std::vector<Script*> scriptsToRemove_;
};

}  // namespace platform
