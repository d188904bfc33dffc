/*
 * Looks for a popup first in the rate popup, the gate and the overlay providers, and walks the
 * scene's objects only when none of those is up.
 */
#include "platform/kit/popup_cover.h"

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/overlay_provider.h"

namespace platform {

bool isPopupDim(GameObject& o) {
    if (!o.activeInHierarchy()) return false;
    const UiRect* r = o.uiRect();
    const UiImage* img = o.image();
    if (!r || !img || !img->enabled || !img->raycastTarget) return false;
    // A stretched rect with a sizeDelta of -20 falls 20 units short of its parent, so it does not
    // count.
    return r->anchorMin.x <= 0 && r->anchorMin.y <= 0 && r->anchorMax.x >= 1 && r->anchorMax.y >= 1 &&
           r->sizeDelta.x >= 0 && r->sizeDelta.y >= 0;
}

bool popupIsUp(Engine& e) {
    if (e.ratePopup().visible() || e.parentalGate().shown()) return true;
    if (auto* providers = e.service<OverlayProviders>()) {
        std::vector<OverlayPanel> panels;
        providers->gather(panels);
        for (const OverlayPanel& p : panels)
            if (p.modal()) return true;
    }
    bool dim = false;
    e.forEachObject([&](GameObject& o) {
        // Returning false ends the walk at the first dim, before a later object could overwrite
        // the result.
        dim = isPopupDim(o);
        return !dim;
    });
    return dim;
}

}  // namespace platform
