/*
 * Stores a callable by constructing it in buf_ and pointing ops_ at a static table for its type,
 * whose functions call, move and destroy it; a null ops_ means empty. Moving empties the source,
 * so one object at a time owns the callable.
 */
#pragma once
// A move-only callable with inline storage, so completion actions of tweens and queued events
// never touch the heap. Callables larger than the buffer fail to compile rather than allocate.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace platform {

template <class Sig, std::size_t Size = 64>
class InlineFunction;

template <class R, class... A, std::size_t Size>
class InlineFunction<R(A...), Size> {
public:
    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}
    // Shuts out InlineFunction itself, so that moving one picks the move constructor instead of
    // wrapping it in another.
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, A...>>>
    InlineFunction(F&& f) {
        static_assert(sizeof(D) <= Size, "callable too large for InlineFunction: capture less");
        static_assert(alignof(D) <= alignof(std::max_align_t));
        new (buf_) D(std::forward<F>(f));
        ops_ = &opsFor<D>;
    }
    InlineFunction(InlineFunction&& o) noexcept { moveFrom(o); }
    InlineFunction& operator=(InlineFunction&& o) noexcept {
        if (this != &o) {
            reset();
            moveFrom(o);
        }
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    // Needs a held callable: an empty one has no table to call through, so test with operator bool
    // first.
    R operator()(A... a) { return ops_->call(buf_, std::forward<A>(a)...); }
    void reset() {
        if (ops_) {
            ops_->destroy(buf_);
            ops_ = nullptr;
        }
    }

private:
    struct Ops {
        R (*call)(void*, A&&...);
        void (*move)(void* dst, void* src);
        void (*destroy)(void*);
    };
    template <class D>
    static constexpr Ops opsFor = {
        [](void* p, A&&... a) -> R { return (*static_cast<D*>(p))(std::forward<A>(a)...); },
        [](void* dst, void* src) {
            // Builds the new callable from the old, then ends the old one's life, so moveFrom only
            // has to null the source's ops_.
            new (dst) D(std::move(*static_cast<D*>(src)));
            static_cast<D*>(src)->~D();
        },
        [](void* p) { static_cast<D*>(p)->~D(); },
    };
    // The target must be empty on entry, hence the reset in the assignment; an empty source leaves
    // it empty.
    void moveFrom(InlineFunction& o) {
        if (o.ops_) {
            o.ops_->move(buf_, o.buf_);
            ops_ = o.ops_;
            o.ops_ = nullptr;
        }
    }
    alignas(std::max_align_t) unsigned char buf_[Size];
    const Ops* ops_ = nullptr;
};

}  // namespace platform
