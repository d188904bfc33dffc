/*
 * Moves the slime on by one picture when this hand begins to touch a stretch point. start() has to
 * find the stretch stage's script before the first contact, because onContactBegin reaches both
 * the pictures and the slime through it. SlimeFinale adds up `count` over the hands.
 */
#include "game/palette_decoration/pink_slime_stretch_collision.h"

#include "game/palette_decoration/pink_slime_stretch.h"
#include "platform/core/script_registry.h"

using namespace platform;

PLATFORM_SCRIPT(PinkSlimeStrecthCollision, t) { t.field("count", &PinkSlimeStrecthCollision::count); }

void PinkSlimeStrecthCollision::start() {
    count = 0;
    PinkSlimeStrecth* s = findFirst<PinkSlimeStrecth>();
    // The Ref is built from the script's own shared_ptr; when no such script is found it stays
    // empty.
    _pinkSlimeStretch = s ? Ref<PinkSlimeStrecth>(std::static_pointer_cast<PinkSlimeStrecth>(s->shared_from_this()))
                          : Ref<PinkSlimeStrecth>();
}

void PinkSlimeStrecthCollision::onContactBegin(GameObject& other) {
    if (other.tag() != "BoxTag") return;
    // "Hand Front" advances until the pictures run out, "Hand Front-1" eight times at most.
    const std::string& hand = gameObject().name();
    bool goOn = hand == "Hand Front" || (hand == "Hand Front-1" && count < 8);
    if (!goOn) return;
    const auto& pictures = _pinkSlimeStretch->changeSlimePink;
    // With 5 pictures, counts 0 to 4 show one each; the sixth touch returns here and `count` stays
    // at 5.
    if (count >= static_cast<int>(pictures.size())) return;  // the slime keeps its last picture
    _pinkSlimeStretch->madePickSlime->spriteRenderer()->setSprite(pictures[static_cast<std::size_t>(count)]);
    count = count + 1;
}
