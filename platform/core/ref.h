#pragma once
// Ref<T>: a reference to an engine-owned object or script that reads empty once its target is
// destroyed. Scenes own objects through shared_ptr; everything else holds a Ref.
#include <memory>

namespace platform {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& p) : weak_(p), raw_(p.get()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : weak_(o.weak()), raw_(o.get()) {}

    /// The target, or nullptr when it never was set or has been destroyed.
    T* get() const { return weak_.expired() ? nullptr : raw_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        weak_.reset();
        raw_ = nullptr;
    }
    const std::weak_ptr<T>& weak() const { return weak_; }
    std::shared_ptr<T> lock() const { return weak_.lock(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    std::weak_ptr<T> weak_;
    T* raw_ = nullptr;
};

}  // namespace platform
