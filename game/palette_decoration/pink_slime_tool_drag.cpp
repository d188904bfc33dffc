/*
 * Turns pointer events into movement of a tool or of the kneading hand, and drives the kneading.
 * start() records the rest place and looks up the two stage scripts; press, drag and release then
 * move the object through motion_. The object's name decides what else happens: a decoration tool
 * switches the hint hand, the kneading hand runs PinkSlimeHandWork. While GameManager's ForUI is
 * set, all three events return before they move or raise anything.
 */
#include "game/palette_decoration/pink_slime_tool_drag.h"

#include "game/palette_decoration/pink_slime_general_script.h"
#include "game/palette_decoration/pink_slime_hand_work.h"
#include "game/sounds/sound_manager.h"
#include "game/state/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/script_registry.h"

using namespace platform;

PLATFORM_SCRIPT(PinkSlimeToolDrag, t) {
    t.field("offset", &PinkSlimeToolDrag::offset);
    t.field("startPosition", &PinkSlimeToolDrag::startPosition);
    t.field("RotateSpeed", &PinkSlimeToolDrag::RotateSpeed);
    t.field("Radius", &PinkSlimeToolDrag::Radius);
    t.field("_angle", &PinkSlimeToolDrag::_angle);
}

void PinkSlimeToolDrag::start() {
    // Attached when the fly-in has ended, so this is the ready spot (or where the hand slid in to).
    motion_.recordRest();
    // Each of these two is used only behind the name check for its kind of object, so the one that
    // the open stage lacks may stay empty.
    _pinkSlimeGeneralScript = findFirstRef<PinkSlimeGeneralScript>();
    _pinkSlimeHandWork = findFirstRef<PinkSlimeHandWork>();
}

bool PinkSlimeToolDrag::isDecorationTool() const {
    const std::string& n = gameObject().name();
    return n == "PinkNailPaint" || n == "Mascara" || n == "LipStickLower" || n == "LipGloss" ||
           n == "PurpleFoundation" || n == "BaseBack" || n == "Cream";
}

bool PinkSlimeToolDrag::isKneadingHand() const { return gameObject().name() == "HandWork"; }

void PinkSlimeToolDrag::onPointerDown() {
    if (GameManager::Instance()->ForUI) return;
    motion_.grab();
    if (isDecorationTool()) _pinkSlimeGeneralScript->PinkSlimeHandIndication->setActive(false);
    ActionDownEvent.raise();
}

void PinkSlimeToolDrag::onPointerDrag() {
    if (GameManager::Instance()->ForUI) return;
    motion_.follow();
    if (isKneadingHand()) {
        // circle() runs after follow(), so for the kneading hand the circling has the last word on
        // the position.
        motion_.circle();
        _pinkSlimeHandWork->HandWorkingPinkSlime();
        // `count` changes only when a fade ends, so the drag frame that finds 7 here has also just
        // started the last picture.
        if (_pinkSlimeHandWork->count == 7) {
            // Kneading is done; the loop and the chime wait for the hand to have slid away.
            motion_.slideAway<PinkSlimeToolDrag>(_pinkSlimeHandWork->HandWorking, {0, -8.51f, 0}, [] {
                SoundManager::stopLoop();
                SoundManager::effect(&SoundManager::TaskComplete);
            });
        }
    }
    ActionMoveEvent.raise();
}

void PinkSlimeToolDrag::onPointerUp() {
    if (GameManager::Instance()->ForUI) return;
    engine().input().setCursorVisible(true);
    if (isDecorationTool()) {
        _pinkSlimeGeneralScript->PinkSlimeHandIndication->setActive(true);
    } else if (isKneadingHand()) {
        // HandWorkingPinkSlime asks for the loop on every drag frame, so a lifted finger silences
        // it until the next drag.
        SoundManager::stopLoop();
    }
    motion_.glideBack();
    ActionUpEvent.raise();
}
