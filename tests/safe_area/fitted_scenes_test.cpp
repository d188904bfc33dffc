// Every control a child can press in the game's scenes sits inside a panel fitted to the safe
// area, so no notch or rounded corner ever covers one; the scenes with controls also follow
// changes of the safe area while they are open.
#include <gtest/gtest.h>

#include "app/session.h"
#include "game/safe_area/safe_area_detection.h"
#include "game/safe_area/safe_area_panel.h"
#include "platform/core/scene.h"

namespace {

using platform::GameObject;

bool underFittedPanel(GameObject& o) {
    for (GameObject* p = &o; p; p = p->parent())
        for (auto& s : p->scripts())
            if (dynamic_cast<SafeAreaPanel*>(s.get())) return true;
    return false;
}

TEST(FittedScenes, EveryButtonOfEverySceneSitsInAPanelFittedToTheSafeArea) {
    app::SessionOptions so;
    so.echoLogs = false;
    app::Session session(so);
    platform::Engine& e = session.engine();
    for (const std::string& name : e.buildList()) {
        SCOPED_TRACE(name);
        e.loadSceneNow(name);
        int buttons = 0;
        bool watched = false;
        for (platform::Scene* scene : {e.activeScene(), &e.persistentScene()})
            scene->forEach([&](GameObject& o) {
                for (auto& s : o.scripts())
                    watched |= scene == e.activeScene() && dynamic_cast<SafeAreaDetection*>(s.get());
                if (!o.button()) return true;
                ++buttons;
                EXPECT_TRUE(underFittedPanel(o)) << o.localPath() << " can fall under a notch";
                return true;
            });
        if (buttons > 0) {
            EXPECT_TRUE(watched) << "nothing in the scene follows changes of the safe area";
        }
    }
}

}  // namespace
