/*
 * Turns scene and prefab JSON into live objects, in two passes. The first walks the JSON and
 * creates each GameObject with its parts, read through the rows of kPartKinds; script fields and
 * click bindings are only queued, with the object their paths start from. The second,
 * Loader::resolve(), runs when the tree is complete, so a path may point to an object that comes
 * later in the file. A prefab placed in a file is read by a Loader of its own, which hands its
 * queue to the outer one. Bad data raises SceneError with the file and the JSON path.
 */
#include "platform/core/scene_loader.h"

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/prefab_parameters.h"
#include "platform/core/script_registry.h"
#include "platform/services/file_text.h"

namespace platform {

using json = nlohmann::json;

namespace {

/// One script field or binding to resolve once every object exists.
struct PendingField {
    std::shared_ptr<Script> script;
    const FieldDesc* field;
    // A copy, because the filled JSON of a prefab is local to prefabInstance() and gone by the
    // time resolve() runs.
    json value;
    GameObject* base;  // paths resolve from here (prefab root), or from the scene root when null
    std::string where;
};
// A click or press binding whose target is looked up in resolve(). `binding` points into the
// part's own vector, so that vector must not grow or move its elements while the entry is queued.
struct PendingBinding {
    OperationBinding* binding;
    std::string target;
    GameObject* base;
    std::string where;
};

/// Scene and prefab files as parsed, by path, for as long as the engine lives: every scene places
/// the same settings popup and sound manager, and the loading screen's survey reads the very scene
/// that loads next. A file whose text has changed is parsed again.
class ParsedFiles {
public:
    // The caller shares ownership of the result, so a document in use stays valid when a changed
    // text replaces the entry here.
    std::shared_ptr<const json> parse(const std::string& path, const std::string& text);

private:
    struct File {
        // Kept whole and compared in full, so a hit means the very same text and not just the same
        // path.
        std::string text;
        std::shared_ptr<const json> parsed;
    };
    std::unordered_map<std::string, File> byPath_;
};

// Reads one file into `scene_`. It holds what is needed across the recursion: the file name for
// messages, the object being read, and the queues that resolve() empties. It never adopts the
// objects it builds as roots; whoever calls object() does that.
class Loader {
public:
    Loader(Engine& e, Scene& scene, std::string file) : engine_(e), scene_(scene), file_(std::move(file)) {}

    // `where` is the JSON path built up on the way down, so a text as the second number of a size
    // reads like "menu.json: $.objects[2].rect.size[1]: expected a number". It never returns,
    // which lets the callers go on without an else.
    [[noreturn]] void fail(const std::string& where, const std::string& what) const {
        throw SceneError(file_ + ": " + where + ": " + what);
    }

    static json readJson(const std::string& path, const std::string& text) {
        try {
            return json::parse(std::string_view(text));  // as a view: one copy of the parser serves every caller
        } catch (const json::exception& e) {             // also a number too large for a double
            throw SceneError(path + ": not valid JSON: " + e.what());
        }
    }

    /// The file's JSON, parsed once for the engine's life (ParsedFiles).
    static std::shared_ptr<const json> parsed(Engine& engine, const std::string& path, const std::string& text) {
        // The address serves as the key; the value is never read.
        static const char key = 0;
        return engine.engineLocal<ParsedFiles>(&key).parse(path, text);
    }

    /// A prefab's JSON with its ${Name}s filled from `values` (prefab_parameters.h). One that asks
    /// for none and is given none is used as parsed, without a copy.
    struct FilledPrefab {
        // Shared ownership keeps the parsed document alive while the reference from get() is in
        // use. That reference is good only as long as this struct is, so callers hold the struct
        // in a local while they read.
        std::shared_ptr<const json> parsed;
        std::optional<json> filled;
        const json& get() const { return filled ? *filled : *parsed; }
    };
    static FilledPrefab fillPrefab(Engine& engine, const std::string& path, const std::string& body,
                                   const PrefabParameters& values, const std::string& placement) {
        FilledPrefab p{parsed(engine, path, body), std::nullopt};
        // Either sign is enough to fill: a body with a placeholder but no values, or values for a
        // body that has none, both go through fillPrefabParameters() with the path and placement
        // for its messages.
        if (!values.empty() || body.find("${") != std::string::npos)
            p.filled = fillPrefabParameters(*p.parsed, values, path, placement);
        return p;
    }

    static std::string readFile(const std::string& path) {
        std::optional<std::string> text = readFileText(path);
        if (!text) throw SceneError(path + ": cannot be read");
        return std::move(*text);
    }

    // --- typed readers ------------------------------------------------------------------------
    float number(const json& j, const std::string& where) const {
        // Takes integers as well as fractions, but the result is a float: whole numbers are exact
        // only up to 16777216, and 16777217 comes out as 16777216.
        if (!j.is_number()) fail(where, "expected a number");
        return j.get<float>();
    }
    bool boolean(const json& j, const std::string& where) const {
        if (!j.is_boolean()) fail(where, "expected true or false");
        return j.get<bool>();
    }
    std::string text(const json& j, const std::string& where) const {
        if (!j.is_string()) fail(where, "expected a text");
        return j.get<std::string>();
    }
    Vec2 vec2(const json& j, const std::string& where) const {
        if (!j.is_array() || j.size() != 2) fail(where, "expected an array of 2 numbers");
        return {number(j[0], where + "[0]"), number(j[1], where + "[1]")};
    }
    Vec3 vec3(const json& j, const std::string& where) const {
        // Two numbers leave z at 0, which suits positions. A scale of two numbers needs z = 1 and
        // is handled in fillTransform() before it gets here.
        if (!j.is_array() || (j.size() != 2 && j.size() != 3)) fail(where, "expected an array of 2 or 3 numbers");
        return {number(j[0], where + "[0]"), number(j[1], where + "[1]"),
                j.size() == 3 ? number(j[2], where + "[2]") : 0};
    }
    // A text gives channels from 0 to 1: "#ff8000" is 255/255 = 1, 128/255 = about 0.502 and 0,
    // with alpha 1 because there are no eighth and ninth characters. An array is taken as written,
    // with no scaling and no range check, and also gets alpha 1 when it has three numbers.
    Color color(const json& j, const std::string& where) const {
        if (j.is_string()) {
            std::string s = j.get<std::string>();
            if (s.size() != 7 && s.size() != 9) fail(where, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
            if (s[0] != '#') fail(where, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
            auto hex = [&](std::size_t i) {
                // stoi stops at the first character it cannot read and reports how many it used:
                // "8g" gives 1 and is refused. A pair it cannot read at all throws, and the catch
                // turns that into 0, so both cases end in the same message.
                std::size_t used = 0;
                int v = 0;
                try {
                    v = std::stoi(s.substr(i, 2), &used, 16);
                } catch (...) {
                    used = 0;
                }
                if (used != 2) fail(where, "bad hex digits in colour");
                return v / 255.0f;
            };
            return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
        }
        if (!j.is_array() || (j.size() != 3 && j.size() != 4)) fail(where, "expected a colour");
        return {number(j[0], where), number(j[1], where), number(j[2], where), j.size() == 4 ? number(j[3], where) : 1};
    }
    const Sprite* sprite(const json& j, const std::string& where) const {
        // Null is a valid way to say "no sprite"; a name that the assets do not know is an error.
        if (j.is_null()) return nullptr;
        std::string n = text(j, where);
        const Sprite* s = engine_.assets().sprite(n);
        if (!s) fail(where, "unknown sprite '" + n + "'");
        // Records who named the sprite, for Scene::forEachSpriteOfActiveObjects() and
        // spritesShownOnLoad(). naming_ must therefore point to the right object before any reader
        // runs: fillObject() sets it for parts, resolve() for script fields.
        if (naming_) scene_.noteSprite(s, *naming_);
        return s;
    }
    const AudioClip* clip(const json& j, const std::string& where) const {
        if (j.is_null()) return nullptr;
        std::string n = text(j, where);
        const AudioClip* c = engine_.assets().clip(n);
        if (!c) fail(where, "unknown sound clip '" + n + "'");
        return c;
    }
    void checkKeys(const json& j, const std::string& where, std::initializer_list<const char*> allowed) const {
        if (!j.is_object()) fail(where, "expected an object");
        // A short list: looked through as it stands, with no set made for every object read.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return it.key() == a; }))
                fail(where, "unknown key '" + it.key() + "'");
    }
    // For objectKeys(), a longer list that is built once and shared, so the set costs nothing per
    // object.
    void checkKeys(const json& j, const std::string& where, const std::set<std::string>& allowed) const {
        if (!j.is_object()) fail(where, "expected an object");
        for (auto& [k, v] : j.items())
            if (!allowed.count(k)) fail(where, "unknown key '" + k + "'");
    }

    // --- objects ------------------------------------------------------------------------------
    /// What an object's data may name: its transform, its name, a comment and one key per part kind.
    static const std::set<std::string>& objectKeys();
    /// `root`: nothing above the object has a UI rect (a UI root with no layout spans the canvas).
    std::shared_ptr<GameObject> object(const json& j, const std::string& where, GameObject* base, bool root = false) {
        if (!j.is_object()) fail(where, "expected an object");
        // Goes before the key check because a placement has a key list of its own; "prefab" and
        // "with" are not in objectKeys() and would be refused below.
        if (j.contains("prefab")) return prefabInstance(j, where, root);
        checkKeys(j, where, objectKeys());
        if (!j.contains("name")) fail(where, "an object needs a \"name\"");
        // Made before it joins a scene: it takes the engine from the loader, so its sound ids and
        // trace lines are the engine's from the start.
        auto obj = std::make_shared<GameObject>(text(j["name"], where + ".name"), &engine_);
        obj->setSceneRecursive(&scene_);
        fillObject(*obj, j, where, base, root);
        return obj;
    }

    // Touches only what the data names and leaves the rest as it is. prefabInstance() relies on
    // this: it calls this a second time with the placement's data, so a placement that gives just
    // a position keeps the prefab's own rotation and scale.
    void fillTransform(GameObject& o, const json& j, const std::string& where) {
        if (j.contains("tag")) o.setTag(text(j["tag"], where + ".tag"));
        if (j.contains("active")) o.setActiveSilently(boolean(j["active"], where + ".active"));
        if (j.contains("position")) o.setLocalPosition(vec3(j["position"], where + ".position"));
        if (j.contains("rotation")) {
            const json& r = j["rotation"];
            // A single number is a turn about z: 90 becomes {0, 0, 90}.
            o.setLocalEulerAngles(r.is_number() ? Vec3{0, 0, r.get<float>()} : vec3(r, where + ".rotation"));
        }
        if (j.contains("scale")) {
            // Three forms: 2 becomes {2, 2, 2}, [2, 3] becomes {2, 3, 1}, and three numbers are
            // used as given. The pair cannot go through vec3(), which would set z to 0 and flatten
            // the object.
            const json& s = j["scale"];
            if (s.is_number()) o.setLocalScale({s.get<float>(), s.get<float>(), s.get<float>()});
            else if (s.is_array() && s.size() == 2) {
                Vec2 v = vec2(s, where + ".scale");
                o.setLocalScale({v.x, v.y, 1});
            } else o.setLocalScale(vec3(s, where + ".scale"));
        }
    }

    void fillObject(GameObject& o, const json& j, const std::string& where, GameObject* base, bool root);

    // --- parts: one reader per kind, `w` is the path of the part's value ------------------------
    void spritePart(GameObject& o, const json& s, const std::string& w, GameObject*, bool) {
        auto& sr = o.addSpriteRenderer();
        // The short form: the value is the sprite's name itself, or null for a renderer that has
        // no sprite yet.
        if (s.is_string() || s.is_null()) {
            sr.sprite = sprite(s, w);
            return;
        }
        checkKeys(s, w, {"sprite", "color", "order", "flipX", "extendToScreen"});
        if (s.contains("sprite")) sr.sprite = sprite(s["sprite"], w + ".sprite");
        if (s.contains("color")) sr.color = color(s["color"], w + ".color");
        // Read as a number and cut towards zero, so 2.7 gives order 2 and -2.7 gives -2.
        if (s.contains("order")) sr.sortingOrder = static_cast<int>(number(s["order"], w + ".order"));
        if (s.contains("flipX")) sr.flipX = boolean(s["flipX"], w + ".flipX");
        if (s.contains("extendToScreen")) sr.extendToScreen = boolean(s["extendToScreen"], w + ".extendToScreen");
    }
    void colliderPart(GameObject& o, const json& c, const std::string& w, GameObject*, bool) {
        auto& bc = o.addBoxCollider();
        // Any other text falls through to checkKeys(), which refuses it because it is not an
        // object.
        if (c.is_string() && c.get<std::string>() == "sprite") {
            // Null when there is no renderer and also when the renderer has no sprite; either way
            // there is nothing to measure. The size is fixed here, so a sprite changed later does
            // not resize the collider.
            const Sprite* sp = o.spriteRenderer() ? o.spriteRenderer()->sprite : nullptr;
            if (!sp) fail(w, "\"sprite\" sizes the collider from the object's sprite, and it has none");
            bc.size = {sp->width / kPixelsPerUnit, sp->height / kPixelsPerUnit};
            return;
        }
        checkKeys(c, w, {"size", "offset"});
        if (c.contains("size")) bc.size = vec2(c["size"], w + ".size");
        if (c.contains("offset")) bc.offset = vec2(c["offset"], w + ".offset");
    }
    void bodyPart(GameObject& o, const json& b, const std::string& w, GameObject*, bool) {
        std::string t = text(b, w);
        if (t == "static") o.addBody(BodyType::Static);
        else if (t == "kinematic") o.addBody(BodyType::Kinematic);
        else if (t == "dynamic") o.addBody(BodyType::Dynamic);
        else fail(w, "expected \"static\", \"kinematic\" or \"dynamic\"");
    }
    void rectPart(GameObject& o, const json& r, const std::string& w, GameObject*, bool root) {
        checkKeys(r, w, {"anchorMin", "anchorMax", "anchor", "pivot", "size"});
        auto& ui = o.addUiRect();
        // The pivot is left out on purpose of this test: a UI root that gives only a pivot still
        // covers the canvas.
        bool layoutGiven =
            r.contains("anchor") || r.contains("anchorMin") || r.contains("anchorMax") || r.contains("size");
        if (root && !layoutGiven) {
            // A canvas root without a layout covers the whole canvas.
            ui.anchorMin = {0, 0};
            ui.anchorMax = {1, 1};
            ui.sizeDelta = {0, 0};
        }
        // The shared anchor comes first so that the single corners can override it: anchor [0.5,
        // 0.5] with anchorMax [1, 0.5] gives a minimum of (0.5, 0.5) and a maximum of (1, 0.5), a
        // rect stretched to the right.
        if (r.contains("anchor")) ui.anchorMin = ui.anchorMax = vec2(r["anchor"], w + ".anchor");
        if (r.contains("anchorMin")) ui.anchorMin = vec2(r["anchorMin"], w + ".anchorMin");
        if (r.contains("anchorMax")) ui.anchorMax = vec2(r["anchorMax"], w + ".anchorMax");
        if (r.contains("pivot")) ui.pivot = vec2(r["pivot"], w + ".pivot");
        if (r.contains("size")) ui.sizeDelta = vec2(r["size"], w + ".size");
    }
    // A press area larger than the shape: `[w, h]`, or `{size: [w, h], offset: [x, y]}`, or
    // `{atLeast: [w, h], offset}` (the shape itself, grown on each side that is smaller).
    void touchAreaPart(GameObject& o, const json& t, const std::string& w, GameObject*, bool) {
        // The collider wins when an object has both, and the rect is then left without a touch
        // area. Both rows stand before this one in kPartKinds, so their sizes are already read.
        BoxCollider* bc = o.boxCollider();
        UiRect* ui = bc ? nullptr : o.uiRect();
        if (!bc && !ui) fail(w, "a touch area belongs to a collider or a UI rect, and this object has neither");
        // A rect whose anchors differ, even on one axis, takes its size from its parent, so its
        // sizeDelta is no real size. The comparisons with `shape` below hold only for a collider
        // or for a rect whose anchors meet.
        bool fixed = bc || ui->anchorMin == ui->anchorMax;
        Vec2 shape = bc ? bc->size : ui->sizeDelta;
        TouchArea area;
        if (t.is_array()) {
            area.size = vec2(t, w);
        } else {
            checkKeys(t, w, {"size", "atLeast", "offset"});
            // Equal means both are given or neither is; exactly one must be there.
            if (t.contains("size") == t.contains("atLeast")) fail(w, "a touch area gives either its size or atLeast");
            if (t.contains("size")) area.size = vec2(t["size"], w + ".size");
            if (t.contains("atLeast")) {
                if (!fixed) fail(w + ".atLeast", "a stretched rect has no size of its own to grow");
                Vec2 least = vec2(t["atLeast"], w + ".atLeast");
                // Grows each side on its own: a shape of 40 by 120 with atLeast [80, 80] gets an
                // area of 80 by 120.
                area.size = {std::max(shape.x, least.x), std::max(shape.y, least.y)};
            }
            if (t.contains("offset")) area.offset = vec2(t["offset"], w + ".offset");
        }
        // Both sides must cover the shape: for one of 100 by 50, an area of [120, 40] is refused
        // because 40 is less than 50. An area made from atLeast passes by construction, and a
        // stretched rect is not checked.
        if (fixed && (area.size.x < shape.x || area.size.y < shape.y))
            fail(w, std::string("a touch area smaller than its ") + (bc ? "collider" : "rect") +
                        " would take presses from the picture");
        (bc ? bc->touch : ui->touch) = area;
    }
    void imagePart(GameObject& o, const json& im, const std::string& w, GameObject*, bool) {
        auto& img = o.addImage();
        if (im.is_string() || im.is_null()) {
            img.sprite = sprite(im, w);
            return;
        }
        checkKeys(im, w,
                  {"sprite", "color", "fill", "fillMethod", "raycastTarget", "preserveAspect", "extendToScreen"});
        if (im.contains("sprite")) img.sprite = sprite(im["sprite"], w + ".sprite");
        if (im.contains("color")) img.color = color(im["color"], w + ".color");
        if (im.contains("fill")) img.fillAmount = number(im["fill"], w + ".fill");
        if (im.contains("raycastTarget")) img.raycastTarget = boolean(im["raycastTarget"], w + ".raycastTarget");
        if (im.contains("preserveAspect")) img.preserveAspect = boolean(im["preserveAspect"], w + ".preserveAspect");
        if (im.contains("extendToScreen")) img.extendToScreen = boolean(im["extendToScreen"], w + ".extendToScreen");
        if (im.contains("fillMethod")) {
            std::string m = text(im["fillMethod"], w + ".fillMethod");
            if (m == "horizontal") img.fillMethod = FillMethod::Horizontal;
            else if (m == "vertical") img.fillMethod = FillMethod::Vertical;
            else if (m == "radial") img.fillMethod = FillMethod::Radial;
            else if (m == "none") img.fillMethod = FillMethod::None;
            else fail(w + ".fillMethod", "expected horizontal, vertical, radial or none");
        }
    }
    void buttonPart(GameObject& o, const json& b, const std::string& w, GameObject* base, bool) {
        checkKeys(b, w, {"interactable", "attention", "onClick", "clickWhenDroppedOn"});
        auto& btn = o.addButton();
        if (b.contains("interactable")) btn.interactable = boolean(b["interactable"], w + ".interactable");
        if (b.contains("attention")) btn.attention = boolean(b["attention"], w + ".attention");
        // The bindings are stored in the button at once, but their `invoke` is set only in
        // resolve().
        if (b.contains("onClick")) bindings(b["onClick"], w + ".onClick", btn.onClick, base);
        if (b.contains("clickWhenDroppedOn"))
            btn.clickWhenDroppedOn = text(b["clickWhenDroppedOn"], w + ".clickWhenDroppedOn");
    }
    void pointerDownPart(GameObject& o, const json& list, const std::string& w, GameObject* base, bool) {
        auto& t = o.addPointerDownTrigger();
        bindings(list, w, t.onPointerDown, base);
    }
    void particlesPart(GameObject& o, const json& p, const std::string& w, GameObject*, bool) {
        checkKeys(p, w, {"style", "color", "rate", "lifetime", "speed", "spread", "playOnAwake"});
        auto& pe = o.addParticles();
        if (p.contains("style")) {
            std::string s = text(p["style"], w + ".style");
            if (s == "drops") pe.style = ParticleStyle::Drops;
            else if (s == "powder") pe.style = ParticleStyle::Powder;
            else if (s == "sparkle") pe.style = ParticleStyle::Sparkle;
            else if (s == "cream") pe.style = ParticleStyle::Cream;
            else fail(w + ".style", "expected drops, powder, sparkle or cream");
        }
        if (p.contains("color")) pe.color = color(p["color"], w + ".color");
        if (p.contains("rate")) pe.rate = number(p["rate"], w + ".rate");
        if (p.contains("lifetime")) pe.lifetime = number(p["lifetime"], w + ".lifetime");
        if (p.contains("speed")) pe.speed = number(p["speed"], w + ".speed");
        if (p.contains("spread")) pe.spread = number(p["spread"], w + ".spread");
        // Sets both flags, so the particles are already playing when the load ends. Audio differs:
        // it is only listed in audioPart() and started later.
        if (p.contains("playOnAwake")) pe.playing = pe.playOnAwake = boolean(p["playOnAwake"], w + ".playOnAwake");
    }
    void gesturePart(GameObject& o, const json& g, const std::string& w, GameObject*, bool) {
        checkKeys(g, w, {"from", "to", "seconds", "circle", "centre", "tap", "pointAtLive", "again", "about"});
        auto& ge = o.addGesture();
        if (g.contains("from")) ge.from = vec2(g["from"], w + ".from");
        if (g.contains("to")) ge.to = vec2(g["to"], w + ".to");
        if (g.contains("seconds")) ge.seconds = number(g["seconds"], w + ".seconds");
        // Tested outside the if, so the rule holds for the value the part ends up with, given or
        // not.
        if (ge.seconds <= 0) fail(w + ".seconds", "expected more than 0");
        if (g.contains("pointAtLive")) ge.pointAtLive = boolean(g["pointAtLive"], w + ".pointAtLive");
        if (g.contains("circle")) ge.circle = number(g["circle"], w + ".circle");
        if (ge.circle < 0) fail(w + ".circle", "expected a radius of 0 or more");
        if (g.contains("centre")) ge.centre = vec2(g["centre"], w + ".centre");
        if (g.contains("tap")) ge.tap = boolean(g["tap"], w + ".tap");
        if (g.contains("again")) ge.again = number(g["again"], w + ".again");
        if (g.contains("about")) ge.about = text(g["about"], w + ".about");
        // The two go together: again = 5 without about compares true with false and fails, and so
        // does about without a positive again. Both or neither passes.
        if ((ge.again > 0) != !ge.about.empty())
            fail(w, "a hint shown again names what it is about, and when (again, about)");
    }
    void waitRingPart(GameObject& o, const json& r, const std::string& w, GameObject*, bool) {
        checkKeys(r, w, {"after", "seconds", "radius"});
        auto& ring = o.addWaitRing();
        // Both lists are required and run in parallel: entry i of `seconds` belongs to entry i of
        // `after`, so a difference in length is an error rather than being padded.
        if (!r.contains("after") || !r["after"].is_array()) fail(w + ".after", "expected the names of the tools");
        if (!r.contains("seconds") || !r["seconds"].is_array() || r["seconds"].size() != r["after"].size())
            fail(w + ".seconds", "expected one time for each tool in after");
        for (std::size_t i = 0; i < r["after"].size(); ++i) {
            std::string at = "[" + std::to_string(i) + "]";
            ring.after.push_back(text(r["after"][i], w + ".after" + at));
            float s = number(r["seconds"][i], w + ".seconds" + at);
            if (s <= 0) fail(w + ".seconds" + at, "expected more than 0");
            ring.seconds.push_back(s);
        }
        if (r.contains("radius")) ring.radius = number(r["radius"], w + ".radius");
        // One flag for each tool, under the same index as `after` and `seconds`, so it is sized
        // once the lists are complete.
        ring.wasLive.assign(ring.after.size(), false);
    }
    void spanPart(GameObject& o, const json& s, const std::string& w, GameObject*, bool) {
        checkKeys(s, w, {"between", "grip"});
        if (!s.contains("between") || !s["between"].is_array() || s["between"].size() != 2)
            fail(w + ".between", "expected the names of two objects");
        auto& sp = o.addHeldPicture();
        // Stored as plain names. Nothing here looks the objects up, so a misspelt name does not
        // fail the load.
        sp.left = text(s["between"][0], w + ".between[0]");
        sp.right = text(s["between"][1], w + ".between[1]");
        if (s.contains("grip")) sp.grip = number(s["grip"], w + ".grip");
    }
    void audioPart(GameObject& o, const json& a, const std::string& w, GameObject*, bool) {
        checkKeys(a, w, {"clip", "volume", "loop", "playOnAwake"});
        auto& src = o.addAudioSource();
        if (a.contains("clip")) src.clip = clip(a["clip"], w + ".clip");
        if (a.contains("volume")) src.volume = number(a["volume"], w + ".volume");
        if (a.contains("loop")) src.loop = boolean(a["loop"], w + ".loop");
        if (a.contains("playOnAwake")) src.playOnAwake = boolean(a["playOnAwake"], w + ".playOnAwake");
        // Only noted, because the tree is not complete yet. A scene passes the list on in
        // Scene::playOnAwake; instantiatePrefab() plays it itself at the end.
        if (src.playOnAwake) playOnAwake_.push_back(&o);
    }
    void cameraPart(GameObject& o, const json& c, const std::string& w, GameObject*, bool) {
        checkKeys(c, w, {"orthographicSize", "background"});
        auto& cam = o.addCamera();
        if (c.contains("orthographicSize"))
            cam.orthographicSize = number(c["orthographicSize"], w + ".orthographicSize");
        if (c.contains("background")) cam.background = color(c["background"], w + ".background");
        // The first camera keeps its place. loadSceneText() sets the scene's own camera before it
        // reads any object, so a camera in the object list does not take over there.
        if (!scene_.mainCamera()) scene_.setMainCamera(&o);
    }
    void scriptsPart(GameObject& o, const json& list, const std::string& w, GameObject* base, bool) {
        if (!list.is_array()) fail(w, "expected a list");
        for (std::size_t i = 0; i < list.size(); ++i) script(o, list[i], w + "[" + std::to_string(i) + "]", base);
    }
    void childrenPart(GameObject& o, const json& list, const std::string& w, GameObject* base, bool) {
        if (!list.is_array()) fail(w, "expected a list");
        for (std::size_t i = 0; i < list.size(); ++i) {
            // The child counts as a UI root when this object has no rect. The "rect" row has run
            // by now, so the answer is final. `base` is handed down unchanged: paths start at the
            // file's root, not at the parent.
            auto child = object(list[i], w + "[" + std::to_string(i) + "]", base, !o.uiRect());
            child->setParentForLoad(&o);
        }
    }

    // Attaches the script at once, so that it exists for any path or binding that looks for it,
    // and queues its fields. The descriptors come from the global registry, which is why the queue
    // can hold plain pointers to them.
    void script(GameObject& o, const json& j, const std::string& where, GameObject* base) {
        checkKeys(j, where, {"type", "fields"});
        if (!j.contains("type")) fail(where, "a script needs a \"type\"");
        std::string typeName = text(j["type"], where + ".type");
        const ScriptType* type = ScriptRegistry::global().find(typeName);
        if (!type) fail(where + ".type", "unknown script type '" + typeName + "'");
        auto s = type->create();
        o.attachScript(s);
        if (j.contains("fields")) fields(s, *type, j["fields"], where + ".fields", base);
    }

    void fields(const std::shared_ptr<Script>& s, const ScriptType& type, const json& f, const std::string& where,
                GameObject* base) {
        if (!f.is_object()) fail(where, "expected an object of field values");
        // The JSON library keeps an object's keys sorted, so fields are queued, and later
        // assigned, in alphabetical order and not in the order of the file.
        for (auto& [name, value] : f.items()) {
            // An unknown name fails here at once; whether the value fits is found out in
            // resolve(), when convert() sees the field's kind.
            const FieldDesc* d = type.field(name);
            if (!d) fail(where + "." + name, "script type '" + type.name + "' has no field '" + name + "'");
            pendingFields_.push_back({s, d, value, base, where + "." + name});
        }
    }

    void bindings(const json& list, const std::string& where, std::vector<OperationBinding>& out, GameObject* base) {
        if (!list.is_array()) fail(where, "expected a list of bindings");
        out.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string w = where + "[" + std::to_string(i) + "]";
            const json& b = list[i];
            checkKeys(b, w, {"target", "script", "op", "arg"});
            OperationBinding ob;
            ob.targetPath = b.contains("target") ? text(b["target"], w + ".target") : "";
            ob.scriptType = b.contains("script") ? text(b["script"], w + ".script") : "";
            ob.operation = b.contains("op") ? text(b["op"], w + ".op") : "";
            if (ob.scriptType.empty() || ob.operation.empty()) fail(w, "a binding needs \"script\" and \"op\"");
            if (b.contains("arg")) {
                if (!b["arg"].is_number_integer()) fail(w + ".arg", "expected an integer");
                ob.hasArgument = true;
                ob.argument = b["arg"].get<int>();
            }
            out.push_back(std::move(ob));
        }
        // The addresses are taken in a second loop, when `out` has its final size; taken while it
        // was being filled, they would depend on the reserve above. `where` is the path of the
        // whole list, so errors from resolve() name the list and not the entry.
        for (auto& ob : out) pendingBindings_.push_back({&ob, ob.targetPath, base, where});
    }

    std::shared_ptr<GameObject> prefabInstance(const json& j, const std::string& where, bool root) {
        // A placement may move, rename, switch off and set fields, but it cannot add parts or
        // children: those keys are missing from this list.
        checkKeys(j, where,
                  {"prefab", "with", "name", "tag", "active", "position", "rotation", "scale", "fields", "comment"});
        std::string name = text(j["prefab"], where + ".prefab");
        std::string path = engine_.config().scenesDir + "/prefabs/" + name + ".json";
        std::string body = readFile(path);
        PrefabParameters values;
        if (j.contains("with")) {
            const json& w = j["with"];
            if (!w.is_object()) fail(where + ".with", "expected {\"Name\": \"text\"}");
            for (auto& [key, value] : w.items()) values[key] = text(value, where + ".with." + key);
        }
        FilledPrefab prefab = fillPrefab(engine_, path, body, values, file_ + ": " + where + ".with");
        // Paths inside the prefab resolve from its own root.
        Loader inner(engine_, scene_, path);
        // Read with a null base, since the prefab's root does not exist until this call returns;
        // the next line fills the gap.
        auto instance = inner.object(prefab.get(), "$", nullptr, root);
        // Has to come before adoptPending(). Once the entries are mixed with the outer ones, a
        // null base could no longer be told apart, and the prefab's paths would be searched from
        // the scene's root.
        inner.rebase(instance.get());
        // The prefab's own values first, so the placement's "fields" override them.
        adoptPending(inner);
        if (j.contains("name")) instance->setName(text(j["name"], where + ".name"));
        // The second pass over the transform: the placement's values replace those the prefab set
        // in its own file.
        fillTransform(*instance, j, where);
        if (j.contains("fields")) {
            const json& f = j["fields"];
            if (!f.is_object()) fail(where + ".fields", "expected {\"ScriptType\": {field: value}}");
            for (auto& [typeName, values] : f.items()) {
                // Only the scripts on the prefab's root are searched. When two have the same type,
                // the last one attached gets the fields.
                Script* s = nullptr;
                for (auto& sc : instance->scripts())
                    if (sc->type() && sc->type()->name == typeName) s = sc.get();
                if (!s) fail(where + ".fields." + typeName, "the prefab's root carries no script '" + typeName + "'");
                // The null base makes these paths resolve where the placement is written: from the
                // scene's root in a scene file, or, when a prefab places another prefab, from the
                // outer prefab's root once its own rebase() has run.
                fields(s->shared_from_this(), *s->type(), values, where + ".fields." + typeName, nullptr);
            }
        }
        return instance;
    }

    // Fills in only the bases that are still null. When prefab A places prefab B, the entries of B
    // already carry B's root by the time they reach A's loader, so A's rebase() leaves them alone
    // and takes just its own.
    void rebase(GameObject* root) {
        for (auto& p : pendingFields_)
            if (!p.base) p.base = root;
        for (auto& p : pendingBindings_)
            if (!p.base) p.base = root;
        prefabRoot_ = root;
    }
    void adoptPending(Loader& inner) {
        // Appended in order, and resolve() assigns in that order. A field given by both the prefab
        // and its placement is set twice, and the later entry, the placement's, stays.
        for (auto& p : inner.pendingFields_) pendingFields_.push_back(std::move(p));
        for (auto& p : inner.pendingBindings_) pendingBindings_.push_back(std::move(p));
        for (auto* o : inner.playOnAwake_) playOnAwake_.push_back(o);
        inner.pendingFields_.clear();
        inner.pendingBindings_.clear();
    }

    // --- resolution ---------------------------------------------------------------------------
    GameObject* resolvePath(const std::string& path, GameObject* base, const std::string& where) const {
        GameObject* hit = nullptr;
        // With a base, an empty path or "." is the base itself, "/Canvas/Menu" is looked up as
        // "Canvas/Menu" from the scene's root, and "Menu/Play" is looked up below the base.
        // Without one, the whole path starts at the scene's root.
        if (base) {
            if (path.empty() || path == ".") hit = base;
            else if (path[0] == '/') hit = findInScene(path.substr(1));
            else hit = base->find(path);
        } else {
            hit = findInScene(path);
        }
        if (!hit) fail(where, "no object at path '" + path + "'");
        return hit;
    }
    GameObject* findInScene(const std::string& path) const {
        // This scene comes first, so an object here hides one with the same path in the persistent
        // scene.
        if (GameObject* o = scene_.findPath(path)) return o;
        // A prefab instantiated at run time may refer to the persistent scene.
        return &scene_ != &engine_.persistentScene() ? engine_.persistentScene().findPath(path) : nullptr;
    }

    // Turns a JSON value into the kind that a field wants. The list kinds call it again for each
    // item, with the index added to `where`, so an error names the item. `base` is where paths in
    // the value start.
    FieldValue convert(const json& v, FieldKind kind, GameObject* base, const std::string& where) const {
        FieldValue out;
        auto listOf = [&](FieldKind elem) {
            if (!v.is_array()) fail(where, "expected a list");
            FieldList items;
            for (std::size_t i = 0; i < v.size(); ++i)
                items.push_back(convert(v[i], elem, base, where + "[" + std::to_string(i) + "]"));
            out.v = std::move(items);
        };
        switch (kind) {
            case FieldKind::Int:
            case FieldKind::Enum:
                // Strict about the way it is written: 3 passes, 3.0 does not, because the JSON
                // library holds it as a fraction.
                if (!v.is_number_integer()) fail(where, "expected an integer");
                out.v = v.get<std::int64_t>();
                break;
            case FieldKind::Float: out.v = static_cast<double>(number(v, where)); break;
            case FieldKind::Bool: out.v = boolean(v, where); break;
            case FieldKind::String: out.v = text(v, where); break;
            case FieldKind::Vec3: out.v = vec3(v, where); break;
            case FieldKind::Object:
            case FieldKind::ScriptRef:
            case FieldKind::Part:
                // Null leaves `out` unset, which is how a reference is given as empty. In a list
                // the item still counts, so those after it keep their index.
                if (v.is_null()) break;
                // The three kinds share one result, the object at the path. Finding the script or
                // part on it is not done here.
                out.v = resolvePath(text(v, where), base, where)->shared_from_this();
                break;
            case FieldKind::Sprite:
                if (!v.is_null()) out.v = sprite(v, where);
                break;
            case FieldKind::Clip:
                if (!v.is_null()) out.v = clip(v, where);
                break;
            case FieldKind::IntList: listOf(FieldKind::Int); break;
            case FieldKind::FloatList: listOf(FieldKind::Float); break;
            case FieldKind::ObjectList: listOf(FieldKind::Object); break;
            case FieldKind::SpriteList: listOf(FieldKind::Sprite); break;
            case FieldKind::ClipList: listOf(FieldKind::Clip); break;
            case FieldKind::ScriptRefList: listOf(FieldKind::ScriptRef); break;
            case FieldKind::PartList: listOf(FieldKind::Part); break;
            case FieldKind::Record:
                if (!v.is_object()) fail(where, "expected an object");
                // Passed on as JSON text. What is inside has been parsed but not checked against
                // anything.
                out.v = v.dump();
                break;
            case FieldKind::RecordList: listOf(FieldKind::Record); break;
        }
        return out;
    }

    // The second pass. It needs each object that a path may name to be reachable, so callers run
    // it after building the tree. Fields come first and bindings after them. The first failure
    // throws and leaves the rest undone.
    void resolve() {
        for (auto& p : pendingFields_) {
            // convert() may reach sprite(), which notes the sprite under naming_. Without this
            // line the sprites of script fields would be credited to whichever object was read
            // last.
            naming_ = &p.script->gameObject();
            FieldValue v = convert(p.value, p.field->kind, p.base, p.where);
            // An empty result means success; otherwise it is the message to report.
            std::string err = p.field->assign(*p.script, v);
            if (!err.empty()) fail(p.where, err);
        }
        for (auto& p : pendingBindings_) {
            OperationBinding& b = *p.binding;
            GameObject* target = resolvePath(b.targetPath, p.base, p.where + " (target)");
            const ScriptType* type = ScriptRegistry::global().find(b.scriptType);
            if (!type) fail(p.where, "unknown script type '" + b.scriptType + "'");
            const OperationDesc* op = type->operation(b.operation);
            if (!op) fail(p.where, "script type '" + b.scriptType + "' has no operation '" + b.operation + "'");
            Script* s = nullptr;
            // Types are compared by address, as both come from the same registry. With two scripts
            // of one type on the target, the last one is bound.
            for (auto& sc : target->scripts())
                if (sc->type() == type) s = sc.get();
            if (!s) fail(p.where, "object '" + target->localPath() + "' carries no script '" + b.scriptType + "'");
            // Caught while loading, so an operation that needs a number is not called with a
            // default one. An argument given to an operation that takes none is let through.
            if (op->takesInt && !b.hasArgument)
                fail(p.where, "operation '" + b.operation + "' takes an integer \"arg\"");
            // A weak reference, so the binding does not keep the target's script alive. Once the
            // script is gone the click does nothing, and during the call `live` holds on to it.
            std::weak_ptr<Script> weak = s->weak_from_this();
            int arg = b.argument;
            b.invoke = [weak, op, arg] {
                if (auto live = weak.lock()) op->call(*live, arg);
            };
        }
        // Drops the queue's shared hold on the scripts and its pointers into the parts' vectors,
        // which are good only for the load.
        pendingFields_.clear();
        pendingBindings_.clear();
    }

    void startPlayOnAwake() {
        // For instantiatePrefab(), after the fields are assigned. The test is made now and not
        // when the part was read, because the placement of a nested prefab may have switched the
        // object off since. Only the object's own flag is asked, not those of its parents.
        for (GameObject* o : playOnAwake_)
            if (o->activeSelf() && !o->doomed() && o->audioSource()) o->audioSource()->play();
    }
    std::vector<GameObject*> takePlayOnAwake() { return std::move(playOnAwake_); }

private:
    Engine& engine_;
    Scene& scene_;
    GameObject* naming_ = nullptr;  // whose part or script field is being read
    std::string file_;
    GameObject* prefabRoot_ = nullptr;
    std::vector<PendingField> pendingFields_;
    std::vector<PendingBinding> pendingBindings_;
    std::vector<GameObject*> playOnAwake_;
};

/// The kinds of part an object's data may carry, one row each: its key and its reader. Rows run in
/// this order, so a collider sized by "sprite" finds the sprite renderer, children see whether their
/// parent has a UI rect, and scripts attach before the children are read.
struct PartKind {
    const char* key;
    // All readers share this signature so that the table can hold them; those that need no base or
    // root flag leave the parameter unnamed.
    void (Loader::*read)(GameObject& o, const json& value, const std::string& where, GameObject* base, bool root);
};
// A new kind needs a reader and a row here; objectKeys() picks up its key by itself. Keep
// "children" last: reading a child moves naming_ to that child and does not move it back, so a
// sprite read by a later row would be noted under the wrong object.
const PartKind kPartKinds[] = {
    {"sprite", &Loader::spritePart},       {"collider", &Loader::colliderPart},
    {"body", &Loader::bodyPart},           {"rect", &Loader::rectPart},
    {"touchArea", &Loader::touchAreaPart}, {"image", &Loader::imagePart},
    {"button", &Loader::buttonPart},       {"onPointerDown", &Loader::pointerDownPart},
    {"particles", &Loader::particlesPart}, {"gesture", &Loader::gesturePart},
    {"waitRing", &Loader::waitRingPart},   {"span", &Loader::spanPart},
    {"audio", &Loader::audioPart},         {"camera", &Loader::cameraPart},
    {"scripts", &Loader::scriptsPart},     {"children", &Loader::childrenPart},
};

const std::set<std::string>& Loader::objectKeys() {
    // Built on first use from the table above, so the accepted keys and the readers cannot drift
    // apart.
    static const std::set<std::string> keys = [] {
        std::set<std::string> k{"name", "tag", "active", "position", "rotation", "scale", "comment"};
        for (const PartKind& kind : kPartKinds) k.insert(kind.key);
        return k;
    }();
    return keys;
}

std::shared_ptr<const json> ParsedFiles::parse(const std::string& path, const std::string& text) {
    // Creates an empty entry for a new path, which the null `parsed` below then sends to the
    // parser.
    File& f = byPath_[path];
    if (!f.parsed || f.text != text) {
        f.parsed.reset();  // a file that no longer parses is not kept as it was
        f.parsed = std::make_shared<const json>(Loader::readJson(path, text));
        // Stored only after the parse succeeded. If readJson() throws, `parsed` stays null, so the
        // next call parses again even when the text is the same.
        f.text = text;
    }
    return f.parsed;
}

// Runs the transform first and then the rows in table order, whatever the order of the keys in the
// file. Children are reached through the last row, which comes back here by way of object().
void Loader::fillObject(GameObject& o, const json& j, const std::string& where, GameObject* base, bool root) {
    naming_ = &o;
    fillTransform(o, j, where);
    for (const PartKind& kind : kPartKinds)
        if (j.contains(kind.key)) (this->*kind.read)(o, j[kind.key], where + "." + kind.key, base, root);
}

}  // namespace

// Builds a complete scene and returns it without starting anything. The steps depend on each
// other: the camera comes before the objects so that it is the main one, and resolve() comes after
// the last object so that paths find their targets. `file` is both the name in messages and the
// key of the parsed copy.
std::unique_ptr<Scene> loadSceneText(Engine& engine, const std::string& name, const std::string& text,
                                     const std::string& file) {
    auto scene = std::make_unique<Scene>(name, &engine);
    Loader loader(engine, *scene, file);
    // Held in a local for the whole load, since `j` and the references taken from it point into
    // this document.
    std::shared_ptr<const json> parsed = Loader::parsed(engine, file, text);
    const json& j = *parsed;
    loader.checkKeys(j, "$", {"name", "camera", "canvas", "touch", "objects", "comment"});
    if (j.contains("name") && loader.text(j["name"], "$.name") != name)
        loader.fail("$.name",
                    "the file names the scene '" + j["name"].get<std::string>() + "', expected '" + name + "'");
    {
        // Made even when the file has no "camera" section, so a loaded scene has a main camera and
        // it is the first root. The section only changes its values.
        auto cam = std::make_shared<GameObject>("Main Camera", &engine);
        cam->setSceneRecursive(scene.get());
        auto& c = cam->addCamera();
        if (j.contains("camera")) {
            const json& cj = j["camera"];
            loader.checkKeys(cj, "$.camera", {"orthographicSize", "background", "position"});
            if (cj.contains("orthographicSize"))
                c.orthographicSize = loader.number(cj["orthographicSize"], "$.camera.orthographicSize");
            if (cj.contains("background")) c.background = loader.color(cj["background"], "$.camera.background");
            if (cj.contains("position")) cam->setLocalPosition(loader.vec3(cj["position"], "$.camera.position"));
        }
        scene->adoptRoot(cam);
        scene->setMainCamera(cam.get());
    }
    if (j.contains("canvas")) {
        const json& cv = j["canvas"];
        loader.checkKeys(cv, "$.canvas", {"referenceResolution", "match"});
        if (cv.contains("referenceResolution"))
            scene->canvas.referenceResolution = loader.vec2(cv["referenceResolution"], "$.canvas.referenceResolution");
        if (cv.contains("match")) scene->canvas.matchWidthOrHeight = loader.number(cv["match"], "$.canvas.match");
    }
    if (j.contains("touch")) {
        const json& t = j["touch"];
        loader.checkKeys(t, "$.touch", {"answers", "tapSound", "volume"});
        // Giving the section is enough to switch touch answers on: {"volume": 0.5} turns them on,
        // and only "answers": false keeps them off.
        scene->touch.on = t.contains("answers") ? loader.boolean(t["answers"], "$.touch.answers") : true;
        if (t.contains("tapSound")) scene->touch.tapSound = loader.clip(t["tapSound"], "$.touch.tapSound");
        // Held to the range 0 to 1, so 1.5 becomes 1 without an error.
        if (t.contains("volume")) scene->touch.volume = clampf(loader.number(t["volume"], "$.touch.volume"), 0, 1);
    }
    if (j.contains("objects")) {
        const json& list = j["objects"];
        if (!list.is_array()) loader.fail("$.objects", "expected a list");
        for (std::size_t i = 0; i < list.size(); ++i) {
            // The null base makes paths start at the scene's root, and `true` marks the object as
            // having nothing above it.
            auto obj = loader.object(list[i], "$.objects[" + std::to_string(i) + "]", nullptr, true);
            scene->adoptRoot(obj);
        }
    }
    // Only now, with every object adopted: paths without a base are searched through the scene's
    // roots, and an object not yet adopted would not be found.
    loader.resolve();
    scene->playOnAwake = loader.takePlayOnAwake();
    return scene;
}

std::unique_ptr<Scene> loadSceneFile(Engine& engine, const std::string& name) {
    std::string path = engine.config().scenesDir + "/" + name + ".json";
    return loadSceneText(engine, name, Loader::readFile(path), path);
}

// Loads the whole scene, reads off its notes and lets it go again; the sprites were looked up in
// the engine's assets. The result keeps the order in which they were noted, and a sprite named by
// two active objects is in it twice.
std::vector<const Sprite*> spritesShownOnLoad(Engine& engine, const std::string& name) {
    std::unique_ptr<Scene> scene = loadSceneFile(engine, name);
    // Walks up the parents' own flags, because loadSceneText() does not call
    // refreshHierarchyState(). One inactive ancestor is enough to leave the sprite out.
    auto activeOnLoad = [](const GameObject* o) {
        for (; o; o = o->parent())
            if (!o->activeSelf()) return false;
        return true;
    };
    std::vector<const Sprite*> out;
    for (const Scene::NamedSprite& n : scene->namedSprites())
        if (n.by && activeOnLoad(n.by.get())) out.push_back(n.sprite);
    return out;
}

// Builds a prefab while the game runs and places it under `parent`, or as a root of `scene` when
// that is null. The returned pointer does not own the object. When the data is bad it throws
// before the tree is placed.
GameObject* instantiatePrefab(Engine& engine, const std::string& prefab, Scene& scene, GameObject* parent) {
    std::string path = engine.config().scenesDir + "/prefabs/" + prefab + ".json";
    Loader loader(engine, scene, path);
    // Made at run time there is no placement, so the prefab may ask for no ${Name}.
    Loader::FilledPrefab body = Loader::fillPrefab(engine, path, Loader::readFile(path), {}, path);
    // With no parent, or one without a UI rect, the prefab's root counts as a UI root, by the same
    // rule as in childrenPart().
    auto root = loader.object(body.get(), "$", nullptr, parent == nullptr || !parent->uiRect());
    loader.rebase(root.get());
    // Runs before the new tree is placed, so a path with a leading "/" finds objects that were
    // there already and not the new ones. The prefab's other paths start at its root and need no
    // scene.
    loader.resolve();
    // Takes back the scene that object() set, so the tree belongs to none until it is placed
    // below.
    root->setSceneRecursive(nullptr);
    if (parent) {
        root->setParent(parent, false);
    } else {
        scene.adoptRoot(root);
        // After adoptRoot(), in the same order as Scene::createRoot(), so the scene is set when
        // the active state is worked out.
        root->refreshHierarchyState(true);
    }
    loader.startPlayOnAwake();
    return root.get();
}

// Reads the scene names in the order of the file, repeats included; an empty list is accepted. It
// parses directly, without the engine's store of parsed files, because it is given no engine.
std::vector<std::string> readBuildList(const std::string& path) {
    std::string body = Loader::readFile(path);
    json j = Loader::readJson(path, body);
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
        throw SceneError(path + ": $: expected {\"scenes\": [names...]}");
    std::vector<std::string> out;
    for (std::size_t i = 0; i < j["scenes"].size(); ++i) {
        const json& s = j["scenes"][i];
        if (!s.is_string()) throw SceneError(path + ": $.scenes[" + std::to_string(i) + "]: expected a scene name");
        out.push_back(s.get<std::string>());
    }
    return out;
}

}  // namespace platform
