#pragma once
// The base of every scene script. The engine calls the hooks; a script reaches the engine through
// the helpers below. Scripts register their type, fields and operations with PLATFORM_SCRIPT.
#include <memory>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/tween.h"

namespace platform {

class Engine;
struct ScriptType;

class Script : public std::enable_shared_from_this<Script> {
public:
    virtual ~Script() = default;

    // --- hooks, called by the engine --------------------------------------------------------
    virtual void awake() {}  ///< first time the object is active
    virtual void onEnable() {}
    virtual void start() {}  ///< before the first update; scripts added at run time: next frame
    virtual void update() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onPointerDown() {}  ///< press on this object's collider
    virtual void onPointerDrag() {}  ///< every frame while pressed, moved or not
    virtual void onPointerUp() {}    ///< release of a press that began on this object
    virtual void onContactBegin(GameObject& /*other*/) {}
    virtual void onApplicationPause(bool /*paused*/) {}
    /// True for scripts a child moves by touch (drag handlers, touch-driven hands): the stuck guard
    /// counts an active one on an object that can be touched as a way on.
    virtual bool handlesPointer() const { return false; }

    // --- helpers ------------------------------------------------------------------------------
    GameObject& gameObject() const { return *object_; }
    /// The engine of the object the script is attached to (a logic error before it is attached).
    Engine& engine() const;
    /// Starts a timed routine owned by this script; it runs to its first wait at once.
    RoutineId startRoutine(Routine r);
    void stopAllRoutines();
    /// Calls this script's operation `op` (from its type table) after `seconds` of scaled time.
    void invoke(const std::string& op, double seconds);
    /// A chain of tweens owned by this script (see tween.h).
    Chain chain();
    /// First active script of type T in the loaded scenes of this script's engine, or nullptr.
    template <class T>
    T* findFirst() const;
    /// The same as a reference, which reads empty once that script is gone (empty if there is none).
    template <class T>
    Ref<T> findFirstRef() const;
    /// First active object with that name in the loaded scenes of this script's engine, or nullptr.
    GameObject* findObject(const std::string& name) const;

    // --- engine internals ---------------------------------------------------------------------
    void bind(GameObject* object, const ScriptType* type) {
        object_ = object;
        type_ = type;
    }
    const ScriptType* type() const { return type_; }
    bool awoken = false, started = false, enabledState = false;

private:
    GameObject* object_ = nullptr;
    const ScriptType* type_ = nullptr;
};

/// Reference to a part of an object (its particle effect, button, ...): empty when the object or
/// the part is gone. Scene data names the object that carries the part.
template <class P>
class PartRef {
public:
    PartRef() = default;
    explicit PartRef(const Ref<GameObject>& o) : obj_(o) {}
    P* get() const;
    P* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    GameObject* object() const { return obj_.get(); }
    const Ref<GameObject>& objectRef() const { return obj_; }

private:
    Ref<GameObject> obj_;
};

template <>
inline SpriteRenderer* PartRef<SpriteRenderer>::get() const {
    return obj_ ? obj_->spriteRenderer() : nullptr;
}
template <>
inline Button* PartRef<Button>::get() const {
    return obj_ ? obj_->button() : nullptr;
}
template <>
inline UiImage* PartRef<UiImage>::get() const {
    return obj_ ? obj_->image() : nullptr;
}
template <>
inline ParticleEffect* PartRef<ParticleEffect>::get() const {
    return obj_ ? obj_->particles() : nullptr;
}
template <>
inline AudioSource* PartRef<AudioSource>::get() const {
    return obj_ ? obj_->audioSource() : nullptr;
}
template <>
inline BoxCollider* PartRef<BoxCollider>::get() const {
    return obj_ ? obj_->boxCollider() : nullptr;
}

}  // namespace platform

#include "platform/core/script_queries.h"
