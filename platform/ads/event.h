#pragma once
// Multicast events of the simulated ad SDKs: every `+=` adds one more handler, and raising calls
// them all in the order they were added.
#include <functional>
#include <vector>

namespace platform::ads {

template <class... A>
class Event {
public:
    using Handler = std::function<void(A...)>;
    /// Adds a handler; handlers are never removed (an ad object lives for one show).
    Event& operator+=(Handler h) {
        if (h) handlers_.push_back(std::move(h));
        return *this;
    }
    std::size_t handlerCount() const { return handlers_.size(); }
    /// Calls every handler. The list is copied first, so a handler may add handlers or drop
    /// the object that owns the event (the caller keeps the owner alive while raising).
    void raise(A... args) const {
        auto copy = handlers_;
        for (auto& h : copy) h(args...);
    }

private:
    std::vector<Handler> handlers_;
};

}  // namespace platform::ads
