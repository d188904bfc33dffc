/*
 * Plays the pink or blue slime's script and writes a text snapshot of the scene at a list of
 * moments. The test picks the colour from PREVIEW_COLOUR and hooks the player's afterFrame, which
 * calls dump whenever the scene clock has reached the next entry. Snapshots go to separate files
 * numbered by the entry's index, with lines for the sprites, UI images and box colliders of active
 * objects. Nothing is asserted about the content.
 */
#include <fstream>
#include "decor_fixture.h"
using namespace decor_test;
static void dump(DecorScene& d, const std::string& file) {
    std::ofstream out(file);
    d.engine().forEachObject([&](platform::GameObject& o) {
        if (!o.activeInHierarchy()) return true;
        auto* s = o.spriteRenderer();
        auto vis = [&](platform::Vec3 p, const char* kind, float w, float h, float rot, float sx, float sy, int order, std::string name, float a) {
            out << kind << " " << name << " " << p.x << " " << p.y << " " << w << " " << h << " " << rot << " " << sx << " " << sy << " " << order << " " << a << "\n";
        };
        if (s && s->sprite) vis(o.position(), "S", s->sprite->width, s->sprite->height, o.eulerAngles().z, o.lossyScale().x, o.lossyScale().y, s->sortingOrder, s->sprite->name, s->color.a);
        if (o.uiRect() && o.image() && o.image()->sprite) {
            auto r = d.engine().uiScreenRect(o);
            out << "U " << o.image()->sprite->name << " " << r.min.x << " " << r.min.y << " " << r.max.x << " " << r.max.y << "\n";
        }
        if (o.boxCollider()) {
            auto* c = o.boxCollider();
            // The offset goes through the object's whole transform to give the centre in world
            // space; the size is only scaled, and the rotation is written beside it.
            auto p = o.localToWorld().apply({c->offset.x, c->offset.y, 0});
            out << "C " << o.name() << " " << p.x << " " << p.y << " " << c->size.x * o.lossyScale().x << " " << c->size.y * o.lossyScale().y << " " << o.eulerAngles().z << "\n";
        }
        return true;
    });
}
TEST(ZZPreview, Dump) {
    const char* col = std::getenv("PREVIEW_COLOUR");
    DecorScene d(col && std::string(col) == "blue" ? Colour::Blue : Colour::Pink);
    std::string dir = "/tmp/pinkart/dump_";
    auto cmds = app::loadPlayScript(std::string(SLIME_PLAYS_DIR) + "/" + (col ? col : "pink") + ".play");
    app::PlayScriptPlayer player(d.session);
    std::vector<double> at = {0.6, 1.2, 4.0, 6.0, 12.0, 19.6, 23.9, 28.0, 30.5, 32.6, 35.4, 46.0, 51.6, 54.2, 57.0, 58.6, 60.5, 62.9, 64.3, 65.4, 66.4, 66.95, 68.0, 70.5, 73.4, 75.0, 75.6, 76.2, 79.7, 80.4};
    std::size_t next = 0;
    player.afterFrame = [&] {
        // A loop rather than a single check, so two entries reached in one frame both get a file;
        // 1e-6 absorbs rounding in the clock.
        while (next < at.size() && d.now() >= at[next] - 1e-6) { dump(d, dir + std::to_string(next) + ".txt"); ++next; }
    };
    player.run(cmds);
}
