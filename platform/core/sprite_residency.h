#pragma once
// The one rule of which pictures a window keeps ready (decoded, uploaded) for the frames to come:
// every sprite an active object of a loaded scene names, then every sprite the active objects of
// the prepared scene (Engine::prepareScene: the loading screen's next one) name as it loads.
// Everything else may go once the loaded scenes change. A renderer asks this and keeps to it; it
// never reads scene files itself. The desktop renderer keeps exactly these textures; the page keeps
// exactly these pictures decoded (web/sprite_pictures.js).
#include <cstdint>
#include <vector>

namespace platform {

class Engine;
struct Sprite;

struct SpritesInUse {
    std::vector<std::uint64_t> scenes;   ///< the loaded scenes (serials): a change is a scene switch
    std::vector<const Sprite*> sprites;  ///< shown now first, then the prepared scene's, in order
};

/// Fills `into` (its storage kept, so a frame like the last allocates nothing).
void collectSpritesInUse(Engine& e, SpritesInUse& into);

}  // namespace platform
