#pragma once
// A list of no-argument callbacks that a script raises at moments of its own (a drag handler's
// press, drag frame and release). Subscribers run in the order they subscribed.
#include <functional>
#include <utility>
#include <vector>

namespace platform {

class Notification {
public:
    using Id = int;

    /// Adds `f`; keep the id to unsubscribe.
    Id subscribe(std::function<void()> f) {
        list_.emplace_back(++lastId_, std::move(f));
        return lastId_;
    }
    void unsubscribe(Id id) {
        std::erase_if(list_, [id](const auto& e) { return e.first == id; });
    }
    bool hasSubscribers() const { return !list_.empty(); }
    /// Calls every subscriber. Works on a copy, so a callback may subscribe or unsubscribe.
    void raise() const {
        if (list_.empty()) return;
        auto copy = list_;
        for (auto& entry : copy)
            if (entry.second) entry.second();
    }

private:
    std::vector<std::pair<Id, std::function<void()>>> list_;
    Id lastId_ = 0;
};

}  // namespace platform
