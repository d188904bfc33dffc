// A stand-in main menu until the real one lands: Play routes to bowl selection after 0.5 s.
#include "platform/script_registry.h"
#include "shell/routing.h"

class PlaceholderMenu : public platform::Script {
public:
    void Play() { invoke("OpenSelection", 0.5); }
    void OpenSelection() { routing::loadThroughLoadingScreen("SelectionScene"); }
};

PLATFORM_SCRIPT(PlaceholderMenu, t) {
    t.op("Play", &PlaceholderMenu::Play);
    t.op("OpenSelection", &PlaceholderMenu::OpenSelection);
}
