/*
 * Keeps one list of weakly held providers per engine, made by of() when the engine has none yet,
 * and passes gather() and answeredByPerson() on to those still alive.
 */
#include "platform/core/overlay_provider.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace platform {

OverlayProviders& OverlayProviders::of(Engine& e) {
    if (!e.service<OverlayProviders>()) e.setService(std::make_shared<OverlayProviders>());
    return *e.service<OverlayProviders>();
}

void OverlayProviders::add(const std::shared_ptr<OverlayProvider>& provider) {
    // A service installed again replaces the old one, which has gone by then.
    providers_.erase(std::remove_if(providers_.begin(), providers_.end(), [](auto& w) { return w.expired(); }),
                     providers_.end());
    // Stored as a weak reference, so something else must own the provider. Adding one twice makes
    // its panels appear twice.
    providers_.push_back(provider);
}

void OverlayProviders::gather(std::vector<OverlayPanel>& out) const {
    for (auto& w : providers_)
        if (auto p = w.lock()) p->overlayPanels(out);
}

void OverlayProviders::answeredByPerson() const {
    for (auto& w : providers_)
        if (auto p = w.lock()) p->answeredByPerson();
}

}  // namespace platform
