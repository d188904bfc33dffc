/*
 * Gives a script its way to the engine: routines, delayed operations, tween chains and object
 * lookups all pass through `engine()`, which goes by way of the bound object. Binding therefore
 * has to come first, or `engine()` throws. Delayed calls and chains are handed weak pointers, so a
 * script must be owned by a shared_ptr for them to reach it.
 */
#include "platform/core/script.h"

#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/core/script_registry.h"

namespace platform {

Engine& Script::engine() const {
    if (!object_ || !object_->engine()) throw std::logic_error("a script reached for its engine before it had one");
    return *object_->engine();
}

RoutineId Script::startRoutine(Routine r) {
    // Like every routine, it belongs to an active object: a script of an inactive object starts none.
    if (!object_ || !object_->activeInHierarchy()) return {};
    return engine().scheduler().start(std::move(r), this);
}

void Script::stopAllRoutines() { engine().scheduler().stopAll(this); }

void Script::invoke(const std::string& op, double seconds) {
    const OperationDesc* d = type_ ? type_->operation(op) : nullptr;
    if (!d) {
        logError("Delayed call of an unknown operation: " + op);
        return;
    }
    // The timer holds a weak pointer, so it neither keeps the script alive nor calls one destroyed
    // during the delay.
    std::weak_ptr<Script> self = weak_from_this();
    engine().scheduler().after(seconds, Clock::Scaled, [self, d] {
        if (auto s = self.lock()) d->call(*s, 0);
    });
}

Chain Script::chain() { return engine().tweens().chain(weak_from_this()); }

GameObject* Script::findObject(const std::string& name) const { return engine().findActiveObject(name); }

Script* findFirstScript(const Engine& engine, bool (*match)(Script*)) {
    Script* found = nullptr;
    engine.forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return true;
        // A script marked for removal may still be in this list, so it is passed over.
        for (auto& s : o.scripts())
            if (match(s.get()) && !o.isRemoving(s.get())) {
                found = s.get();
                return false;
            }
        return true;
    });
    return found;
}

}  // namespace platform
