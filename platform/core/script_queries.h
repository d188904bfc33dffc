#pragma once
// Lookups across the loaded scenes (the active scene and the persistent one).
namespace platform {

/// First script in the loaded scenes, on an active object, for which `match` is true.
Script* findFirstScript(bool (*match)(Script*));

template <class T>
T* Script::findFirst() {
    return dynamic_cast<T*>(findFirstScript([](Script* s) { return dynamic_cast<T*>(s) != nullptr; }));
}

template <class T>
Ref<T> Script::findFirstRef() {
    T* s = findFirst<T>();
    return s ? Ref<T>(std::static_pointer_cast<T>(s->shared_from_this())) : Ref<T>();
}

}  // namespace platform
