// The one rule of which pictures a window keeps: the sprites active objects of the loaded scenes
// name, in order, with the scenes that name them; an inactive object's sprite is not kept.
#include "platform/core/sprite_residency.h"

#include <gtest/gtest.h>

#include "platform/services/assets.h"
#include "support/fixture.h"

namespace {

class SpriteResidency : public testing_support::EngineFixture {};

TEST_F(SpriteResidency, TheActiveObjectsOfTheLoadedScenesNameWhatIsKept) {
    const platform::Sprite* shown = engine.assets().defineSprite("shown", 4, 4);
    const platform::Sprite* hidden = engine.assets().defineSprite("hidden", 4, 4);
    const platform::Sprite* kept = engine.assets().defineSprite("kept", 4, 4);
    scene->noteSprite(shown, make("Shown"));
    platform::GameObject& off = make("Off");
    scene->noteSprite(hidden, off);
    off.setActive(false);
    platform::GameObject& stays = make("Stays");
    engine.persistentScene().noteSprite(kept, stays);
    engine.dontDestroyOnLoad(stays);

    platform::SpritesInUse in;
    platform::collectSpritesInUse(engine, in);
    EXPECT_EQ(in.sprites, (std::vector<const platform::Sprite*>{shown, kept}));
    EXPECT_EQ(in.scenes, (std::vector<std::uint64_t>{scene->serial(), engine.persistentScene().serial()}));

    // A scene switch shows as other scenes: what only the old one named may go.
    engine.setActiveScene(std::make_unique<platform::Scene>("Next"));
    platform::collectSpritesInUse(engine, in);
    EXPECT_EQ(in.sprites, (std::vector<const platform::Sprite*>{kept}));
    EXPECT_NE(in.scenes.front(), in.scenes.back());
}

}  // namespace
