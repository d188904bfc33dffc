#pragma once
// Whether anything stands over the game as a popup this frame: a dialog or full-screen panel of
// a simulated service (the consent form, a full-screen ad, or any other provider's modal panel),
// the rate popup, the grown-up gate, or a popup of the scene itself. A scene's popup is known by
// its dim: an active UI image stretched over its whole canvas that takes the pointer, so that
// nothing under it can be touched (the settings, privacy, exit and "ad coming" panels all lie on
// one). Backgrounds are sized pictures, not stretched, or let the pointer through.
namespace platform {

class Engine;
class GameObject;

bool popupIsUp(Engine& e);
/// The scene-data half of it: `o` is an active dim that blocks the screen.
bool isPopupDim(GameObject& o);

}  // namespace platform
