#include "platform/core/sprite_residency.h"

#include "platform/core/engine.h"

namespace platform {

void collectSpritesInUse(Engine& e, SpritesInUse& w) {
    w.scenes.clear();
    w.sprites.clear();
    for (Scene* sc : {e.activeScene(), &e.persistentScene()}) {
        if (!sc) continue;
        w.scenes.push_back(sc->serial());
        sc->forEachSpriteOfActiveObjects([&w](const Sprite* s) { w.sprites.push_back(s); });
    }
    // Last, so the workers get to them once what shows now is ready.
    const std::vector<const Sprite*>& next = e.preparedSceneSprites();
    w.sprites.insert(w.sprites.end(), next.begin(), next.end());
}

}  // namespace platform
