#pragma once
// Lookups across the loaded scenes (the active scene and the persistent one).
namespace platform {

/// First script in the engine's loaded scenes, on an active object, for which `match` is true.
Script* findFirstScript(const Engine& engine, bool (*match)(Script*));

/// First active script of type T in the engine's loaded scenes, or nullptr.
template <class T>
T* findFirstScript(const Engine& engine) {
    return dynamic_cast<T*>(findFirstScript(engine, [](Script* s) { return dynamic_cast<T*>(s) != nullptr; }));
}

template <class T>
T* Script::findFirst() const {
    return findFirstScript<T>(engine());
}

template <class T>
Ref<T> Script::findFirstRef() const {
    T* s = findFirst<T>();
    return s ? Ref<T>(std::static_pointer_cast<T>(s->shared_from_this())) : Ref<T>();
}

}  // namespace platform
