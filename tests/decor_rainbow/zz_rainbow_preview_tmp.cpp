/*
 * Replays a play script on the rainbow scene and, at each DUMP probe, writes the active sprites
 * and UI images to a text file. Commands go to one player singly, so a dump catches the state
 * between two of them; nothing is asserted.
 */
#include <fstream>
#include "rainbow_fixture.h"
using namespace rainbow_test;
static void dump(RainbowScene& d, const std::string& file) {
    std::ofstream out(file);
    d.engine().forEachObject([&](platform::GameObject& o) {
        if (!o.activeInHierarchy()) return true;
        auto* s = o.spriteRenderer();
        if (s && s->sprite) {
            auto p = o.position(); auto sc = o.lossyScale();
            out << "S " << s->sprite->name << " " << p.x << " " << p.y << " " << o.eulerAngles().z << " " << sc.x << " " << sc.y
                << " " << s->sortingOrder << " " << s->color.a << " " << (s->flipX ? 1 : 0) << "\n";
        }
        if (o.uiRect() && o.image() && o.image()->sprite) {
            auto r = d.engine().uiScreenRect(o);
            // The last field is 0.5 for a button that is not interactable and 1 for anything else,
            // images without a button included.
            out << "U " << o.image()->sprite->name << " " << r.min.x << " " << r.min.y << " " << r.max.x << " " << r.max.y
                << " " << (o.button() && !o.button()->interactable ? 0.5 : 1) << "\n";
        }
        return true;
    });
}
TEST(ZZRainbowPreview, Dump) {
    RainbowScene d;
    std::vector<std::string> cmds;
    const char* file = std::getenv("PREVIEW_PLAY");
    auto list = app::loadPlayScript(file ? file : "/tmp/rb/preview.play");
    app::PlayScriptPlayer player(d.session);
    int n = 0;
    for (auto& c : list) {
        // The first DUMP writes dump_0.txt, the next dump_1.txt; the probe itself never reaches
        // the player.
        if (c.verb == app::Verb::Probe && c.target == "DUMP") { dump(d, "/tmp/rb/dump_" + std::to_string(n++) + ".txt"); continue; }
        player.run({c});
    }
}
