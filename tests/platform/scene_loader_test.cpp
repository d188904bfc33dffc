/*
 * Loads scenes from JSON text and checks both sides of the loader: what a good scene turns into,
 * and what a bad one reports. A test script registers one field for each kind of value the loader
 * has to convert, and two operations that buttons can be bound to. Good scenes are checked by
 * following paths to objects and clicking a bound button, bad ones by the file, JSON path and
 * problem in the SceneError. The remaining tests load the game's own scenes, and prefabs written
 * to a temporary folder, on engines of their own.
 */
#include "platform/core/scene_loader.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/script_registry.h"
#include "support/fixture.h"

using namespace platform;
using testing_support::EngineFixture;

namespace {

struct Holder : Script {
    Ref<GameObject> target;
    std::vector<Ref<GameObject>> many;
    int count = 0;
    float speed = 0;
    const Sprite* look = nullptr;
    // Written in JSON as an object's path, like target, but resolved to the particles part on that
    // object; a path to an object without one is an error.
    PartRef<ParticleEffect> drops;
    int pressed = 0;
    // Press adds one and PressWith adds its argument, so the total tells whether a binding's "arg"
    // arrived.
    void Press() { ++pressed; }
    void PressWith(int n) { pressed += n; }
};

}  // namespace

// JSON can reach just the names registered here, spelled exactly so; anything else under "fields"
// or "op" is an error. That is why pressed, which only the operations change, is left out.
PLATFORM_SCRIPT(Holder, t) {
    t.field("target", &Holder::target);
    t.field("many", &Holder::many);
    t.field("count", &Holder::count);
    t.field("speed", &Holder::speed);
    t.field("look", &Holder::look);
    t.field("drops", &Holder::drops);
    t.op("Press", &Holder::Press);
    t.op("PressWith", &Holder::PressWith);
}

namespace {

class SceneLoaderTest : public EngineFixture {
protected:
    // The scenes below name this sprite, and an unknown sprite is refused, so it has to be defined
    // before a load. At 100 by 50 pixels it comes out as 1 by 0.5 world units.
    SceneLoaderTest() { engine.assets().defineSprite("dot", 100, 50); }
    // The caller owns the scene. Pointers taken from it, such as those of findPath and getScript,
    // are good only while it is kept.
    std::unique_ptr<Scene> load(const std::string& text) { return loadSceneText(engine, "S", text, "S.json"); }
    // Returns the message of a refused scene, or an empty text when the scene loads, which then
    // matches none of the expected messages. The loaded scene is dropped at once.
    std::string error(const std::string& text) {
        try {
            load(text);
        } catch (const SceneError& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(SceneLoaderTest, FillsFieldsPartsAndBindings) {
    // A gives the others something to point at: B refers to it and to its child by path, and the
    // button of Btn refers to the script on B. References are written as paths from the scene's
    // root, so a child is "A/Drops".
    auto scene = load(R"({"objects": [
        {"name": "A", "tag": "ToolTag", "position": [1, 2], "rotation": 30, "scale": 2,
         "sprite": {"sprite": "dot", "order": 3}, "collider": "sprite", "body": "dynamic",
         "touchArea": {"atLeast": [1.3, 1.3]},
         "children": [{"name": "Drops", "particles": {"style": "powder"}}]},
        {"name": "B", "scripts": [{"type": "Holder", "fields": {
            "target": "A", "many": ["A", "A/Drops"], "count": 4, "speed": 1.5, "look": "dot", "drops": "A/Drops"}}]},
        {"name": "Btn", "rect": {}, "button": {"onClick": [{"target": "B", "script": "Holder", "op": "PressWith", "arg": 2}]}}
    ]})");
    GameObject* a = scene->findPath("A");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->tag(), "ToolTag");
    // The size comes from the sprite alone, 100 by 50 pixels giving 1 by 0.5; the object's scale
    // of 2 is not multiplied in.
    EXPECT_FLOAT_EQ(a->boxCollider()->size.x, 1.0f);
    EXPECT_FLOAT_EQ(a->boxCollider()->size.y, 0.5f);
    EXPECT_FLOAT_EQ(a->boxCollider()->touch.size.x, 1.3f);  // the sprite's box, grown to 1.3 each way
    EXPECT_FLOAT_EQ(a->boxCollider()->touch.size.y, 1.3f);
    auto* h = scene->findPath("B")->getScript<Holder>();
    EXPECT_EQ(h->target.get(), a);
    ASSERT_EQ(h->many.size(), 2u);
    EXPECT_EQ(h->count, 4);
    EXPECT_EQ(h->look->name, "dot");
    EXPECT_EQ(h->drops->style, ParticleStyle::Powder);
    // The click goes through the whole binding: target B, script Holder, operation PressWith,
    // argument 2. The count starts at 0, so it ends at 2.
    scene->findPath("Btn")->button()->click();
    EXPECT_EQ(h->pressed, 2);
}

TEST_F(SceneLoaderTest, ErrorsNameTheFileTheJsonPathAndTheProblem) {
    struct Case {
        const char* text;
        // A piece of the message, not all of it: some cases leave out the file name or the path
        // and check just the problem.
        const char* want;
    };
    // The order of checks matters in two cases that look alike. Both bind a button to object A,
    // which has no Holder: "Press" exists on the type, so the missing script is reported, while
    // "Fly" is reported as an unknown operation before the object's scripts come into it. Text
    // that is not valid JSON has no path to name, so its message goes straight from the file to
    // the problem.
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "scripts": [{"type": "Nope"}]}]})",
         "S.json: $.objects[0].scripts[0].type: unknown script type 'Nope'"},
        {R"({"objects": [{"name": "A", "scripts": [{"type": "Holder", "fields": {"speeed": 1}}]}]})",
         "S.json: $.objects[0].scripts[0].fields.speeed: script type 'Holder' has no field 'speeed'"},
        {R"({"objects": [{"name": "A", "scripts": [{"type": "Holder", "fields": {"target": "Missing"}}]}]})",
         "S.json: $.objects[0].scripts[0].fields.target: no object at path 'Missing'"},
        {R"({"objects": [{"name": "A", "scripts": [{"type": "Holder", "fields": {"count": "four"}}]}]})",
         "S.json: $.objects[0].scripts[0].fields.count: expected an integer"},
        {R"({"objects": [{"name": "A", "scripts": [{"type": "Holder", "fields": {"drops": "A"}}]}]})",
         "has no particles part"},
        {R"({"objects": [{"name": "A", "sprite": "nosuch"}]})", "$.objects[0].sprite: unknown sprite 'nosuch'"},
        {R"({"objects": [{"name": "A", "colour": 1}]})", "$.objects[0]: unknown key 'colour'"},
        {R"({"objects": [{"name": "A", "rect": {}, "button": {"onClick": [{"target": "A", "script": "Holder", "op": "Press"}]}}]})",
         "carries no script 'Holder'"},
        {R"({"objects": [{"name": "B", "scripts": [{"type": "Holder"}]}, {"name": "A", "rect": {},
            "button": {"onClick": [{"target": "B", "script": "Holder", "op": "PressWith"}]}}]})",
         "operation 'PressWith' takes an integer \"arg\""},
        {R"({"objects": [{"name": "A", "rect": {}, "button": {"onClick": [{"target": "A", "script": "Holder", "op": "Fly"}]}}]})",
         "script type 'Holder' has no operation 'Fly'"},
        {"{\"objects\": [", "S.json: not valid JSON"},
        {R"({"objects": [{"tag": "x"}]})", "$.objects[0]: an object needs a \"name\""},
        // Every kind of part names its own path.
        {R"({"objects": [{"name": "A", "sprite": {"order": "x"}}]})",
         "S.json: $.objects[0].sprite.order: expected a number"},
        {R"({"objects": [{"name": "A", "collider": "sprite"}]})",
         "S.json: $.objects[0].collider: \"sprite\" sizes the collider from the object's sprite, and it has none"},
        {R"({"objects": [{"name": "A", "body": "floating"}]})",
         "S.json: $.objects[0].body: expected \"static\", \"kinematic\" or \"dynamic\""},
        {R"({"objects": [{"name": "A", "rect": {"width": 3}}]})", "S.json: $.objects[0].rect: unknown key 'width'"},
        {R"({"objects": [{"name": "A", "image": {"fillMethod": "spiral"}}]})",
         "S.json: $.objects[0].image.fillMethod: expected horizontal, vertical, radial or none"},
        {R"({"objects": [{"name": "A", "button": {"attention": 1}}]})",
         "S.json: $.objects[0].button.attention: expected true or false"},
        {R"({"objects": [{"name": "A", "onPointerDown": {}}]})",
         "S.json: $.objects[0].onPointerDown: expected a list of bindings"},
        {R"({"objects": [{"name": "A", "particles": {"style": "smoke"}}]})",
         "S.json: $.objects[0].particles.style: expected drops, powder, sparkle or cream"},
        {R"({"objects": [{"name": "A", "audio": {"clip": "nosuch"}}]})",
         "S.json: $.objects[0].audio.clip: unknown sound clip 'nosuch'"},
        {R"({"objects": [{"name": "A", "camera": {"background": "#12"}}]})",
         "S.json: $.objects[0].camera.background: expected a colour"},
        {R"({"objects": [{"name": "A", "scripts": {}}]})", "S.json: $.objects[0].scripts: expected a list"},
        {R"({"objects": [{"name": "A", "touchArea": [2, 2]}]})",
         "S.json: $.objects[0].touchArea: a touch area belongs to a collider or a UI rect, and this object has neither"},
        {R"({"objects": [{"name": "A", "collider": {"size": [1, 1]}, "touchArea": [2, 0.5]}]})",
         "S.json: $.objects[0].touchArea: a touch area smaller than its collider would take presses from the picture"},
        {R"({"objects": [{"name": "A", "rect": {"size": [80, 80]}, "touchArea": {"size": [90, 90], "atLeast": [90, 90]}}]})",
         "S.json: $.objects[0].touchArea: a touch area gives either its size or atLeast"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "children": 3}]}]})",
         "S.json: $.objects[0].children[0].children: expected a list"},
    };
    for (const Case& c : cases) {
        std::string e = error(c.text);
        // The cases go on after a failure, and both texts are printed, so one run lists every
        // message that differs.
        EXPECT_NE(e.find(c.want), std::string::npos) << "got: " << e << "\nwanted: " << c.want;
    }
}

TEST_F(SceneLoaderTest, TheRealScenesAndPrefabsLoad) {
    // A second engine is needed because this one reads the game's real folders, whose paths come
    // in as build definitions.
    platform::Engine real({SLIME_SCENES_DIR, SLIME_ASSETS_DIR, false});
    real.trace().setEchoLogs(false);
    // With an empty list the loop below would check nothing and the test would pass.
    ASSERT_FALSE(real.buildList().empty());
    for (const std::string& name : real.buildList()) {
        SCOPED_TRACE(name);
        EXPECT_NO_THROW(loadSceneFile(real, name));
    }
}

}  // namespace

namespace {

TEST(ScenePrefabs, PlacementFieldsOverrideThePrefabsOwnAndPathsResolveFromTheRoot) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("slime-prefab-" + std::to_string(::getpid()));
    fs::create_directories(dir / "prefabs");
    // Each stream is a temporary that closes at the end of its statement, so the text is fully on
    // disk before the engine reads it.
    std::ofstream(dir / "build.json") << R"({"scenes": []})";
    std::ofstream(dir / "prefabs" / "Panel.json") << R"({"name": "Panel", "children": [{"name": "Knob"}],
        "scripts": [{"type": "Holder", "fields": {"count": 1, "target": "Knob"}}]})";
    platform::Engine e({dir.string(), "", false});
    e.trace().setEchoLogs(false);
    // Two copies of one prefab, renamed by their placements. Left's override is grouped by script
    // type and changes count alone; its target still comes from the prefab.
    auto scene = loadSceneText(e, "S", R"({"objects": [
        {"prefab": "Panel", "name": "Left", "fields": {"Holder": {"count": 7}}},
        {"prefab": "Panel", "name": "Right"}]})",
                               "S.json");
    auto* left = scene->findPath("Left")->getScript<Holder>();
    auto* right = scene->findPath("Right")->getScript<Holder>();
    EXPECT_EQ(left->count, 7);
    // Right is placed after Left and still has the prefab's 1, so the 7 stayed with Left's copy.
    EXPECT_EQ(right->count, 1);
    EXPECT_EQ(left->target.get(), scene->findPath("Left/Knob")) << "a prefab's paths start at its own root";
    EXPECT_EQ(right->target.get(), scene->findPath("Right/Knob"));

    // The engine keeps what it parsed: a placement's fields never reach the next copy, and a file
    // that changed is read again.
    std::ofstream(dir / "prefabs" / "Panel.json")
        << R"({"name": "Panel", "scripts": [{"type": "Holder", "fields": {"count": 2}}]})";
    // The same engine is used on purpose, since it already holds the first version of Panel. A
    // count of 2 can come only from the new file, and without a "name" the placement takes the
    // prefab's own.
    auto again = loadSceneText(e, "S", R"({"objects": [{"prefab": "Panel"}]})", "S.json");
    EXPECT_EQ(again->findPath("Panel")->getScript<Holder>()->count, 2);
    EXPECT_FALSE(again->findPath("Panel/Knob"));
    fs::remove_all(dir);
}

}  // namespace
