/*
 * Checks how objects, their parts and their scripts behave over frames: poses, activation,
 * removal, contacts, pointer input and the mappings between screen, world and canvas. A recording
 * script writes each hook it receives into a list owned by the fixture, and the tests count
 * entries there. Several effects wait for a frame, so the usual order is to change something, call
 * step, and then read the list. Objects removed or destroyed remain until the end of the frame.
 */
#include <cmath>

#include "platform/core/script_registry.h"
#include "support/fixture.h"

using namespace platform;
using testing_support::EngineFixture;

namespace {

struct Hooks : Script {
    // Null until the fixture sets it, after the script is attached; hooks that run before that go
    // unrecorded.
    std::vector<std::string>* log = nullptr;
    std::string id;
    void say(const std::string& h) {
        if (log) log->push_back(id + ":" + h);
    }
    void awake() override { say("awake"); }
    void onEnable() override { say("enable"); }
    void start() override { say("start"); }
    void update() override { say("update"); }
    void onDisable() override { say("disable"); }
    void onDestroy() override { say("destroy"); }
    void onPointerDown() override { say("down"); }
    void onPointerDrag() override { say("drag"); }
    void onPointerUp() override { say("up"); }
    void onContactBegin(GameObject& other) override { say("contact " + other.name()); }
};

class SceneModelTest : public EngineFixture {
protected:
    // The scene goes first: its scripts' hooks still write into `events`.
    ~SceneModelTest() override { engine.setActiveScene(std::make_unique<Scene>("Empty")); }
    // addScript runs awake at once on an active object, before log is set, so that call is missing
    // from events. On an inactive object awake comes later and is recorded. The caller must not
    // use the pointer after the script is gone.
    Hooks* hooks(GameObject& o, const std::string& id) {
        auto* h = o.addScript<Hooks>();
        h->log = &events;
        h->id = id;
        return h;
    }
    int count(const std::string& e) { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
    // As a member of the derived class this is destroyed before the base fixture.
    std::vector<std::string> events;
};

TEST_F(SceneModelTest, ReparentingKeepsTheWorldPose) {
    GameObject& parent = make("Parent", {2, 1, 0});
    parent.setLocalEulerAngles({0, 0, 90});
    parent.setLocalScale({2, 2, 1});
    GameObject& child = make("Child", {3, 4, 0});
    child.setLocalEulerAngles({0, 0, 10});
    child.setParent(&parent);
    EXPECT_NEAR(child.position().x, 3, 1e-5);
    EXPECT_NEAR(child.position().y, 4, 1e-5);
    // The world angle stays at 10 and the world scale at 1, so under a parent turned by 90 and
    // scaled by 2 the local values become -80 and 0.5.
    EXPECT_NEAR(child.eulerAngles().z, 10, 1e-4);
    EXPECT_NEAR(child.lossyScale().x, 1, 1e-5);
    // Local values are in the parent's frame: (3,4) - (2,1) = (1,3), turned -90 degrees and halved.
    EXPECT_NEAR(child.localPosition().x, 1.5, 1e-5);
    EXPECT_NEAR(child.localPosition().y, -0.5, 1e-5);
    EXPECT_EQ(child.path(), "Test/Parent/Child");
}

TEST_F(SceneModelTest, ActiveInHierarchyFollowsParentsAndRunsHooksOnce) {
    GameObject& root = make("Root");
    // The parent is switched off before the child gets its script; otherwise awake would run on
    // attaching.
    root.setActive(false);
    auto child = root.addChild("Child");
    hooks(*child, "c");
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(events.empty()) << "an inactive object's script does not wake";
    root.setActive(true);
    step();
    // Off and on again without a frame between them: both changes still reach the script, which
    // gives the second enable and the one disable.
    root.setActive(false);
    root.setActive(true);
    step();
    EXPECT_EQ(count("c:awake"), 1);
    EXPECT_EQ(count("c:start"), 1);
    EXPECT_EQ(count("c:enable"), 2);
    EXPECT_EQ(count("c:disable"), 1);
}

TEST_F(SceneModelTest, RunTimeScriptsStartNextFrameAndRemovalsWaitForTheEndOfTheFrame) {
    GameObject& o = make("Tool");
    o.addBoxCollider();
    auto* h = hooks(o, "h");
    // Read from the flag, because the awake call came before the list was connected.
    EXPECT_TRUE(h->awoken) << "awake runs at attach on an active object";
    EXPECT_EQ(count("h:start"), 0);
    step();
    EXPECT_EQ(count("h:start"), 1);
    // The Ref does not keep the script alive: the shared pointer it is made from ends with this
    // statement, and the Ref reads empty once the script is released.
    Ref<Hooks> ref(std::static_pointer_cast<Hooks>(h->shared_from_this()));
    o.removeScript(h);
    o.removeBoxCollider();
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    EXPECT_NE(o.boxCollider(), nullptr);
    EXPECT_EQ(o.getScript<Hooks>(), nullptr) << "but no longer found";
    step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.boxCollider(), nullptr);
    EXPECT_EQ(count("h:destroy"), 1);
}

TEST_F(SceneModelTest, RefsToDestroyedObjectsReadEmpty) {
    GameObject& o = make("Gone");
    Ref<GameObject> r = o.ref();
    o.destroy();
    EXPECT_TRUE(r) << "destroy takes effect at the end of the frame";
    step();
    EXPECT_FALSE(r);
    // From the end of that step o refers to a destroyed object, so only r may be asked.
    EXPECT_EQ(r.get(), nullptr);
}

TEST_F(SceneModelTest, ContactBeginReachesBothObjectsForADraggedBodyAndAGlideBack) {
    GameObject& bowl = make("Bowl", {0, 0, 0});
    bowl.setTag("ToolTag");
    bowl.addBoxCollider().size = {2, 2};
    GameObject& glass = make("Glass", {5, 0, 0});
    glass.addBoxCollider().size = {1, 1};
    // Only the glass has a body; the bowl is a bare collider and its script is told of the contact
    // all the same.
    glass.addBody(BodyType::Dynamic);
    hooks(bowl, "bowl");
    hooks(glass, "glass");
    step();
    // The bowl spans -1 to 1. The glass, 1 wide, moves from 4.5..5.5 to 0..1 and now overlaps it.
    glass.setPosition({0.5f, 0, 0});
    step();
    EXPECT_EQ(count("glass:contact Bowl"), 1);
    EXPECT_EQ(count("bowl:contact Glass"), 1);
    // Leaving and crossing again (as a glide back would) counts as a new touch.
    glass.setPosition({5, 0, 0});
    // This frame sees the two apart. Without it the glass would go from one overlapping place to
    // another and no new contact would begin.
    step();
    glass.setPosition({-0.5f, 0, 0});
    step();
    EXPECT_EQ(count("glass:contact Bowl"), 2);
}

TEST_F(SceneModelTest, PointerGoesToTheTopmostColliderAndReleaseToThePressedObject) {
    GameObject& back = make("Back");
    back.addBoxCollider().size = {4, 4};
    back.addSpriteRenderer().sortingOrder = 0;
    GameObject& front = make("Front");
    front.addBoxCollider().size = {1, 1};
    front.addSpriteRenderer().sortingOrder = 5;
    hooks(back, "back");
    hooks(front, "front");
    step();
    Input& in = engine.input();
    // Both colliders cover (0, 0), and front wins by its sorting order of 5 over 0.
    in.setRawTouch(0, engine.worldToScreen({0, 0}), true);
    step();
    // Now outside front, which reaches 0.5, and inside back, which reaches 2; drag and release
    // still belong to front.
    in.setRawTouch(0, engine.worldToScreen({1.5f, 1.5f}), true);
    step();
    step();
    in.setRawTouch(0, engine.worldToScreen({1.5f, 1.5f}), false);
    step();
    EXPECT_EQ(count("front:down"), 1);
    EXPECT_EQ(count("back:down"), 0);
    EXPECT_EQ(count("front:drag"), 2) << "drag comes every frame while held, moved or not";
    EXPECT_EQ(count("front:up"), 1);
}

TEST_F(SceneModelTest, UiButtonsClickOnlyWhenInteractable) {
    GameObject& canvas = make("Canvas");
    canvas.addUiRect();
    auto btn = canvas.addChild("Button");
    btn->addUiRect().sizeDelta = {200, 100};
    auto& b = btn->addButton();
    int clicks = 0;
    b.addListener([&] { ++clicks; });
    auto tap = [&] {
        Vec2 c = engine.uiScreenRect(*btn).center();
        engine.input().setRawTouch(0, c, true);
        // Press and release need a frame each, since the input is read once a frame.
        step();
        engine.input().setRawTouch(0, c, false);
        step();
    };
    tap();
    b.setInteractable(false);
    tap();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(traced("interactable Test/Canvas/Button 0"));
}

TEST_F(SceneModelTest, ScreenWorldAndCanvasMappingsRoundTrip) {
    for (Vec2 screen : {Vec2{1280, 720}, Vec2{1920, 1080}}) {
        engine.device().setScreenSize(screen);
        Vec2 w = engine.screenToWorld({screen.x, screen.y / 2});
        EXPECT_NEAR(w.y, 0, 1e-4);
        // Both sizes are 16:9, so the right edge is at about 8.889 in each, while the canvas scale
        // goes from 1 to 1.5.
        EXPECT_NEAR(w.x, 5.0f * screen.x / screen.y, 1e-3) << "ortho size 5: half height is 5 units";
        Vec2 back = engine.worldToScreen(w);
        EXPECT_NEAR(back.x, screen.x, 1e-2);
        EXPECT_NEAR(engine.canvasScale(), screen.y / 720.0f, 1e-4);
    }
}

}  // namespace
