// Prefab parameters: one prefab file placed twice with different "with" values gives two trees
// that differ in names, field keys, paths, sprites and colours; every mistake names where it is.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_loader.h"
#include "platform/core/script_registry.h"

using namespace platform;

namespace {

// Left and right are kept apart in both fields and operations, so a test can see which one a
// parameter picked. The number opened stays 0 until a button runs an operation, then tells left
// (1) from right (2).
struct TwoSlots : Script {
    Ref<GameObject> leftSlot, rightSlot;
    int opened = 0;
    void OpenLeft() { opened = 1; }
    void OpenRight() { opened = 2; }
};

}  // namespace

// These strings are what the filled-in prefab text has to match: "${side}Slot" with side "left"
// becomes leftSlot, and "Open${slot}" with slot "Left" becomes OpenLeft.
PLATFORM_SCRIPT(TwoSlots, t) {
    t.field("leftSlot", &TwoSlots::leftSlot);
    t.field("rightSlot", &TwoSlots::rightSlot);
    t.op("OpenLeft", &TwoSlots::OpenLeft);
    t.op("OpenRight", &TwoSlots::OpenRight);
}

namespace {

namespace fs = std::filesystem;

// Builds a small game folder on disk with one prefab, Stage, and an engine reading from it. Tests
// add prefabs of their own and load scenes given as text under the name S.json, which is the name
// errors in the scene carry.
class PrefabParametersTest : public ::testing::Test {
protected:
    PrefabParametersTest() {
        // The slot a copy fills is itself a parameter: it picks the field key and the operation.
        prefab("Stage", R"({"name": "${Kind}Stage", "children": [
            {"name": "${Kind}Tray", "sprite": {"sprite": "${kind}_tray", "color": "${tint}"}, "rect": {},
             "button": {"onClick": [{"target": ".", "script": "TwoSlots", "op": "Open${slot}"}]}}],
          "scripts": [{"type": "TwoSlots", "fields": {"${side}Slot": "${Kind}Tray"}}]})");
        engine.trace().setEchoLogs(false);
        // The names "${kind}_tray" turns into for the two kinds used here, mint and plum.
        engine.assets().defineSprite("mint_tray", 100, 50);
        engine.assets().defineSprite("plum_tray", 100, 50);
    }
    ~PrefabParametersTest() override { fs::remove_all(dir); }

    void prefab(const std::string& name, const std::string& text) {
        std::ofstream(dir / "prefabs" / (name + ".json")) << text;
    }
    std::unique_ptr<Scene> load(const std::string& text) { return loadSceneText(engine, "S", text, "S.json"); }
    // Returns the message of the SceneError, or no text when the scene loads, so a mistake that
    // goes unnoticed fails the caller's search for its message. Any other exception passes
    // through.
    std::string error(const std::string& text) {
        try {
            load(text);
        } catch (const SceneError& e) {
            return e.what();
        }
        return "";
    }

    // Static, because it runs while the members are still being set up and so must not touch them.
    // Members are built in the order they are declared, so dir has to stay above the engine, which
    // is given its path.
    static fs::path folder() {
        fs::path d = fs::temp_directory_path() / ("slime-prefab-parameters-" + std::to_string(::getpid()));
        fs::create_directories(d / "prefabs");
        std::ofstream(d / "build.json") << R"({"scenes": []})";
        return d;
    }
    fs::path dir = folder();  // before the engine, which reads the build list
    Engine engine{EngineConfig{dir.string(), "", false}};
};

// Parameter names are case-sensitive: Kind fills object names and kind the sprite's name. The tint
// is given once with alpha and once without.
constexpr const char* kTwoCopies = R"({"objects": [
    {"prefab": "Stage", "with": {"Kind": "Mint", "kind": "mint", "tint": "#00ff0080", "side": "left", "slot": "Left"}},
    {"prefab": "Stage", "with": {"Kind": "Plum", "kind": "plum", "tint": "#800080", "side": "right", "slot": "Right"}}]})";

TEST_F(PrefabParametersTest, EachPlacementFillsNamesKeysPathsSpritesAndColours) {
    auto scene = load(kTwoCopies);
    GameObject* mint = scene->findPath("MintStage");
    GameObject* plum = scene->findPath("PlumStage");
    // Stops the test here if a name was filled in wrongly, since both pointers are used right
    // below.
    ASSERT_TRUE(mint && plum);
    auto* m = mint->getScript<TwoSlots>();
    auto* p = plum->getScript<TwoSlots>();
    // The field's value is a filled-in path too, looked up from the stage, so each copy finds its
    // own tray and not the other's.
    EXPECT_EQ(m->leftSlot.get(), scene->findPath("MintStage/MintTray"));
    // The key named only the left slot, so the right one stays empty.
    EXPECT_FALSE(m->rightSlot);
    EXPECT_EQ(p->rightSlot.get(), scene->findPath("PlumStage/PlumTray"));
    EXPECT_FALSE(p->leftSlot);

    const SpriteRenderer* mintTray = scene->findPath("MintStage/MintTray")->spriteRenderer();
    ASSERT_TRUE(mintTray && mintTray->sprite);
    EXPECT_EQ(mintTray->sprite, engine.assets().sprite("mint_tray"));
    EXPECT_FLOAT_EQ(mintTray->color.g, 1.0f);
    // In #00ff0080 the last pair is alpha: hexadecimal 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(mintTray->color.a, 128 / 255.0, 1e-6);
    EXPECT_EQ(scene->findPath("PlumStage/PlumTray")->spriteRenderer()->sprite, engine.assets().sprite("plum_tray"));

    // The substituted operation names are bound like any other.
    scene->findPath("PlumStage/PlumTray")->button()->click();
    // The button sits on the tray but the script on the stage, so the "." in its target means the
    // root of the copy. Slot "Right" made the operation OpenRight, which sets 2 on this copy only.
    EXPECT_EQ(p->opened, 2);
    EXPECT_EQ(m->opened, 0);
}

TEST_F(PrefabParametersTest, MistakesNameTheFileAndWhere) {
    prefab("Open", R"({"name": "${Kind"})");
    // The two keys differ as written and collide only once filled: a and b both "left" make
    // leftSlot twice. The check therefore has to come after the values are put in.
    prefab("Twice",
           R"({"name": "T", "scripts": [{"type": "TwoSlots", "fields": {"${a}Slot": ".", "${b}Slot": "."}}]})");
    struct Case {
        const char* scene;
        const char* want;
    };
    // A value that is missing is reported in the prefab, at the place that uses it; a wrong "with"
    // is reported in the scene that wrote it. With no values at all, the place named is still the
    // button's op, although the prefab's name stands earlier in the text.
    const Case cases[] = {
        {R"({"objects": [{"prefab": "Stage", "with": {"Kind": "Mint", "kind": "mint", "tint": "#fff", "side": "left"}}]})",
         "Stage.json: $.children[0].button.onClick[0].op: no value for ${slot} (the placement's \"with\" gives it)"},
        {R"({"objects": [{"prefab": "Stage"}]})",
         "Stage.json: $.children[0].button.onClick[0].op: no value for ${slot}"},
        {R"({"objects": [{"prefab": "Stage", "with": {"Kind": "M", "kind": "mint", "tint": "#fff", "side": "left",
            "slot": "Left", "flavour": "sour"}}]})",
         "S.json: $.objects[0].with.flavour: "},
        {R"({"objects": [{"prefab": "Stage", "with": {"Kind": 3}}]})",
         "S.json: $.objects[0].with.Kind: expected a text"},
        {R"({"objects": [{"prefab": "Stage", "with": ["Mint"]}]})",
         "S.json: $.objects[0].with: expected {\"Name\": \"text\"}"},
        {R"({"objects": [{"prefab": "Open", "with": {"Kind": "M"}}]})", "Open.json: $.name: '${' without its '}'"},
        {R"({"objects": [{"prefab": "Twice", "with": {"a": "left", "b": "left"}}]})",
         "gives the key \"leftSlot\" twice"},
    };
    for (const Case& c : cases) {
        std::string e = error(c.scene);
        EXPECT_NE(e.find(c.want), std::string::npos) << "got: " << e << "\nwanted: " << c.want;
    }
    // Checks the rest of the message for the unused value. It picks the row by its index, so a row
    // added above the third one would need this number changed.
    EXPECT_NE(error(cases[2].scene).find("has no ${flavour}"), std::string::npos);
}

TEST_F(PrefabParametersTest, APrefabMadeAtRunTimeTakesNoParameters) {
    auto scene = load(R"({"objects": []})");
    try {
        // This call has no place for "with" values, so a prefab that uses parameters fails just as
        // a placement without them does.
        instantiatePrefab(engine, "Stage", *scene, nullptr);
        ADD_FAILURE() << "a run-time copy filled ${Kind} from nowhere";
    } catch (const SceneError& e) {
        EXPECT_NE(std::string(e.what()).find("Stage.json: $.children[0].button.onClick[0].op: no value for ${slot}"),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
