#pragma once
// Watches the device's safe area (the part of the screen that notches and rounded corners leave
// free) and tells the subscribed panels when it changes.
#include <functional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/script.h"

/// Takes the new safe area: screen pixels from the lower-left corner.
using SafeAreaChanged = std::function<void(platform::Rect)>;

class SafeAreaDetection : public platform::Script {
public:
    struct Subscriber {
        const void* key;
        SafeAreaChanged call;
    };
    /// Lives for the run; panels leave it when they are disabled.
    static platform::EngineLocal<std::vector<Subscriber>> OnSafeAreaChanged;
    /// Adds one callable under `key` (its owner).
    static void subscribe(const void* key, SafeAreaChanged call);
    /// Removes one callable added under `key`.
    static void unsubscribe(const void* key);

    void awake() override;
    void update() override;

private:
    platform::Rect _safeArea;
};
