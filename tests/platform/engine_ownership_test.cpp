// Objects, parts and scripts reach the engine that owns them, not whichever engine is newest: with
// a second engine alive, everything of the first still counts, sounds and traces in the first.
#include <algorithm>

#include "platform/core/scene_loader.h"
#include "platform/core/script.h"
#include "support/fixture.h"

using namespace platform;
using testing_support::EngineFixture;

namespace {

struct Probe : Script {};

class EngineOwnershipTest : public EngineFixture {
protected:
    EngineOwnershipTest() { newer.trace().setEchoLogs(false); }
    static bool has(const Engine& e, const std::string& text) {
        const auto& lines = const_cast<Engine&>(e).trace().lines();
        return std::any_of(lines.begin(), lines.end(), [&](auto& l) { return l.find(text) != std::string::npos; });
    }
    // Made after the fixture's engine: the newest one, what a global lookup would find.
    Engine newer{EngineConfig{}};
};

TEST_F(EngineOwnershipTest, LoadedObjectsTakeTheLoadersEngineBeforeTheyJoinAScene) {
    // Two sources: the loader numbers them from its engine while the objects are still being built.
    auto loaded = loadSceneText(engine, "Loaded", R"({"objects": [
        {"name": "Radio", "audio": {"volume": 0.5}, "children": [{"name": "Speaker", "audio": {}}]}]})",
                                "Loaded.json");
    GameObject* radio = loaded->findPath("Radio");
    GameObject* speaker = loaded->findPath("Radio/Speaker");
    ASSERT_TRUE(radio && speaker);
    EXPECT_EQ(loaded->engine(), &engine);
    EXPECT_EQ(radio->engine(), &engine);
    EXPECT_EQ(speaker->engine(), &engine);
    EXPECT_EQ(radio->audioSource()->id, 1u);
    EXPECT_EQ(speaker->audioSource()->id, 2u);
    EXPECT_EQ(engine.nextAudioSourceId(), 3u);
    EXPECT_EQ(newer.nextAudioSourceId(), 1u);  // the newer engine handed out none

    engine.setActiveScene(std::move(loaded));
    radio->audioSource()->setVolume(0.25f);
    radio->setActive(false);
    EXPECT_TRUE(has(engine, "volume Loaded/Radio 0.25"));
    EXPECT_TRUE(has(engine, "active Loaded/Radio 0"));
    EXPECT_FALSE(has(newer, "Loaded/Radio"));
}

TEST_F(EngineOwnershipTest, ObjectsMadeInCodeAndTheirScriptsReachTheirOwnEngine) {
    GameObject& root = make("Root");
    GameObject& child = *root.addChild("Child");
    Probe* probe = child.addScript<Probe>();
    EXPECT_EQ(root.engine(), &engine);
    EXPECT_EQ(child.engine(), &engine);
    EXPECT_EQ(&probe->engine(), &engine);
    EXPECT_EQ(probe->findFirst<Probe>(), probe);
    EXPECT_EQ(probe->findObject("Child"), &child);
    EXPECT_EQ(findFirstScript<Probe>(newer), nullptr);

    // A scene built in code before the engine takes it: its objects get the engine with it.
    auto built = std::make_unique<Scene>("Built");
    GameObject& early = *built->createRoot("Early");
    EXPECT_EQ(early.engine(), nullptr);
    newer.setActiveScene(std::move(built));
    EXPECT_EQ(early.engine(), &newer);

    // Destroyed and removed in its own engine's end of frame.
    child.destroy();
    step();
    EXPECT_EQ(root.children().size(), 0u);
    EXPECT_EQ(scene->findPath("Root/Child"), nullptr);
}

TEST(EngineOwnership, AScriptOutsideAnyEngineSaysSoInsteadOfReachingAnother) {
    Engine e{EngineConfig{}};
    Probe loose;
    EXPECT_THROW(loose.engine(), std::logic_error);
}

}  // namespace
