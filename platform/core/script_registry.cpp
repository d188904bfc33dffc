/*
 * Holds the tables of all registered script types by name and makes scripts from them. Types must
 * be added before they are looked up; an unknown name gives nullptr, while a second type under a
 * taken name throws.
 */
#include "platform/core/script_registry.h"

#include <stdexcept>

namespace platform {

ScriptRegistry& ScriptRegistry::global() {
    // Built on first use, so registrars in other source files can add types during static
    // initialisation, whatever their order.
    static ScriptRegistry registry;
    return registry;
}

void ScriptRegistry::add(std::unique_ptr<ScriptType> t) {
    std::string name = t->name;
    if (types_.count(name)) throw std::logic_error("script type registered twice: " + name);
    types_[name] = std::move(t);
}

const ScriptType* ScriptRegistry::find(const std::string& name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

std::shared_ptr<Script> ScriptRegistry::create(const std::string& name) const {
    const ScriptType* t = find(name);
    return t ? t->create() : nullptr;
}

// Compares the exact dynamic type: an instance of an unregistered subclass gives nullptr even if
// its base is registered.
const ScriptType* ScriptRegistry::typeOf(const Script& s) const {
    for (auto& [name, t] : types_)
        if (t->cppType && *t->cppType == typeid(s)) return t.get();
    return nullptr;
}

std::vector<const ScriptType*> ScriptRegistry::all() const {
    std::vector<const ScriptType*> out;
    for (auto& [name, t] : types_) out.push_back(t.get());
    return out;
}

std::string fieldTypeError(const char* wanted) { return std::string("expected ") + wanted; }

}  // namespace platform
