/*
 * Applies three stored switches to audio sources, sprites and knobs, and stops game time while the
 * panel is up. At start the buttons are tied to the methods, then either the first-run values are
 * written or the stored ones applied. A switch press flips its stored value, where 1 means on, and
 * brings sound and picture in line with it. Opening sets GameManager's ForUI flag and a time scale
 * of 0; closing, HomeBtn and BackBtnPress each put both back. The volume switch drives
 * SoundManager's three sources, while the music switch drives the separate BgSound object.
 */
#include "game/settings/setting_popup.h"

#include <string>

#include "game/shell/routing.h"
#include "game/sounds/sound_manager.h"
#include "game/state/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/script_registry.h"
#include "platform/kit/sound_switch.h"

using namespace platform;

PLATFORM_SCRIPT(SettingPopup, t) {
    t.field("SettingPanelPopup", &SettingPopup::SettingPanelPopup);
    t.field("SettingOpenButton", &SettingPopup::SettingOpenButton);
    t.field("SettingCloseButton", &SettingPopup::SettingCloseButton);
    t.field("HomeButton", &SettingPopup::HomeButton);
    t.field("VolumeButton", &SettingPopup::VolumeButton);
    t.field("VolumeText", &SettingPopup::VolumeText);
    t.field("VolumeOn", &SettingPopup::VolumeOn);
    t.field("VolumeOff", &SettingPopup::VolumeOff);
    t.field("VolumeBtnPosition", &SettingPopup::VolumeBtnPosition);
    t.field("MusicButton", &SettingPopup::MusicButton);
    t.field("MusicText", &SettingPopup::MusicText);
    t.field("MusicOn", &SettingPopup::MusicOn);
    t.field("MusicOff", &SettingPopup::MusicOff);
    t.field("MusicBtnPosition", &SettingPopup::MusicBtnPosition);
    t.field("VibrationButton", &SettingPopup::VibrationButton);
    t.field("VibrationText", &SettingPopup::VibrationText);
    t.field("VibrationOn", &SettingPopup::VibrationOn);
    t.field("VibrationOff", &SettingPopup::VibrationOff);
    t.field("VibrationBtnPosition", &SettingPopup::VibrationBtnPosition);
    t.op("settingPanelOpen", &SettingPopup::settingPanelOpen);
    t.op("settingPanelClose", &SettingPopup::settingPanelClose);
    t.op("VolumeBtn", &SettingPopup::VolumeBtn);
    t.op("MusicBtn", &SettingPopup::MusicBtn);
    t.op("VibrationBtn", &SettingPopup::VibrationBtn);
    t.op("HomeBtn", &SettingPopup::HomeBtn);
    t.op("waitingforSound", &SettingPopup::waitingforSound);
    t.op("BackBtnPress", &SettingPopup::BackBtnPress);
}

namespace {

// Knob places (local positions) of the three switches.
constexpr Vec3 kVolumeKnobOn{151, -0.2f, 0}, kVolumeKnobOff{211, -0.2f, 0};
constexpr Vec3 kMusicKnobOn{153, 12, 0}, kMusicKnobOff{214, 12, 0};
constexpr Vec3 kVibrationKnobOn{151, -8, 0}, kVibrationKnobOff{211, -8, 0};
// The level for music that is switched on; only the first run goes above it.
constexpr float kMusicVolume = 0.5f;

SettingsStore& store() { return Engine::current().settings(); }
/// Anything but 1 under a switch key is off.
bool isOn(const char* key) { return store().getInt(key) == 1; }
/// A press turns an on switch off and anything else on.
int toggled(const char* key) { return isOn(key) ? 0 : 1; }

void setVolume(const PartRef<AudioSource>& source, float v) {
    if (auto* s = source.get()) s->setVolume(v);
}

// Looked up by name at each use instead of being kept, so it follows whichever BgSound is active
// now. With no such object the result is null, and setMusicVolume then does nothing.
AudioSource* musicSource(const Engine& engine) {
    GameObject* bg = engine.findActiveObject("BgSound");
    return bg ? bg->audioSource() : nullptr;
}

void setMusicVolume(const Engine& engine, float v) {
    if (auto* s = musicSource(engine)) s->setVolume(v);
}

void place(const Ref<GameObject>& knob, Vec3 at) {
    if (knob) knob->setLocalPosition(at);
}

void show(const PartRef<UiImage>& image, const Sprite* sprite) {
    if (auto* i = image.get()) i->setSprite(sprite);
}

// Ties a button to one of the panel's methods; an unwired button is skipped. The cast in the
// listener is sound because the weak pointer was taken from a SettingPopup.
void listen(const PartRef<Button>& button, SettingPopup* self, void (SettingPopup::*op)()) {
    // A scene script may keep a panel button after the panel is gone; the press then does nothing.
    std::weak_ptr<Script> weak = self->weak_from_this();
    if (auto* b = button.get())
        b->addListener([weak, op] {
            if (auto live = weak.lock()) (static_cast<SettingPopup&>(*live).*op)();
        });
}

}  // namespace

void SettingPopup::start() {
    if (SettingPanelPopup) SettingPanelPopup->setActive(false);
    if (SettingCloseButton) SettingCloseButton->setInteractable(false);

    listen(MusicButton, this, &SettingPopup::MusicBtn);
    listen(VolumeButton, this, &SettingPopup::VolumeBtn);
    listen(VibrationButton, this, &SettingPopup::VibrationBtn);
    listen(HomeButton, this, &SettingPopup::HomeBtn);
    listen(SettingOpenButton, this, &SettingPopup::settingPanelOpen);
    listen(SettingCloseButton, this, &SettingPopup::settingPanelClose);

    if (SettingOpenButton) SettingOpenButton->setInteractable(true);

    for (const char* key : {"IsFirstTime", "Music", "Volume", "Vibration"})
        platform::log(std::to_string(store().getInt(key)));

    if (store().getInt("IsFirstTime") != 1) {
        // First run: everything on, and the music at full volume this once. The knobs and
        // sprites are laid out in the on state by the panel's own data.
        for (const char* key : {"IsFirstTime", "Music", "Volume", "Vibration"}) store().setInt(key, 1);
        if (auto* m = SoundManager::instance.get()) {
            setVolume(m->effectSource, 1);
            setVolume(m->loopSource, 1);
            setVolume(m->OtherloopSource, 1);
        }
        // Full volume lasts until applyMusic next runs on this source: a press of the music switch
        // or a later start with the switch on brings it down to 0.5.
        setMusicVolume(engine(), 1);
        return;
    }
    applySound(platform::storedSoundOn(store()));
    applyMusic(isOn("Music"));
    applyVibration(isOn("Vibration"));
}

// Silences by volume and does not stop the sources, so switching on again only has to raise the
// volume from 0 to 1.
void SettingPopup::applySound(bool on) {
    if (auto* m = SoundManager::instance.get()) {
        setVolume(m->effectSource, on ? 1 : 0);
        setVolume(m->loopSource, on ? 1 : 0);
        setVolume(m->OtherloopSource, on ? 1 : 0);
    }
    show(VolumeText, on ? VolumeOn : VolumeOff);
    place(VolumeBtnPosition, on ? kVolumeKnobOn : kVolumeKnobOff);
}

// Serves both the scene start and MusicBtn, so sound, knob and sprite cannot drift apart. A stored
// 1 gives volume 0.5 and the knob at x 153; a stored 0 gives volume 0 and the knob at x 214.
void SettingPopup::applyMusic(bool on) {
    setMusicVolume(engine(), on ? kMusicVolume : 0);
    place(MusicBtnPosition, on ? kMusicKnobOn : kMusicKnobOff);
    show(MusicText, on ? MusicOn : MusicOff);
}

void SettingPopup::applyVibration(bool on) {
    show(VibrationText, on ? VibrationOn : VibrationOff);
    place(VibrationBtnPosition, on ? kVibrationKnobOn : kVibrationKnobOff);
}

void SettingPopup::settingPanelOpen() {
    GameManager* game = GameManager::Instance();
    // ForUI doubles as the "already open" mark: a second press ends here, as does a press while
    // other code holds the flag.
    if (game->ForUI) return;
    if (SettingPanelPopup) SettingPanelPopup->setActive(true);
    if (SettingCloseButton) SettingCloseButton->setInteractable(true);
    SoundManager::effect(&SoundManager::NormalButtonSound);
    // Only the loop source is muted while the panel is up; the effect source keeps its volume, so
    // the switches can still click.
    if (auto* m = SoundManager::instance.get()) setVolume(m->loopSource, 0);
    game->ForUI = true;
    engine().setTimeScale(0);
}

void SettingPopup::settingPanelClose() {
    engine().setTimeScale(1);
    SoundManager::effect(&SoundManager::NormalButtonSound);
    // The music switch, not the sound switch, decides whether the loop comes back.
    if (auto* m = SoundManager::instance.get()) setVolume(m->loopSource, isOn("Music") ? 1 : 0);
    GameManager* game = GameManager::Instance();
    game->ForUI = false;
    // Cleared here although settingPanelOpen does not set it, so closing the panel also ends any
    // instrument sound handling that was marked as running.
    game->HandlingInstrumentSounds = false;
    if (SettingCloseButton) SettingCloseButton->setInteractable(false);
    if (SettingPanelPopup) SettingPanelPopup->setActive(false);
}

void SettingPopup::VolumeBtn() {
    SoundManager::effect(&SoundManager::NormalButtonSound);
    // The new value is worked out once, stored, and then used for everything below. With 1 stored,
    // a press stores 0, sets the three sources to volume 0 and moves the knob to x 211; the next
    // press reverses all of it.
    int value = toggled("Volume");
    store().setInt("Volume", value);
    bool on = value == 1;
    place(VolumeBtnPosition, on ? kVolumeKnobOn : kVolumeKnobOff);
    if (auto* m = SoundManager::instance.get()) {
        setVolume(m->effectSource, on ? 1 : 0);
        setVolume(m->OtherloopSource, on ? 1 : 0);
        setVolume(m->loopSource, on ? 1 : 0);
    }
    show(VolumeText, on ? VolumeOn : VolumeOff);
}

void SettingPopup::MusicBtn() {
    SoundManager::effect(&SoundManager::NormalButtonSound);
    int value = toggled("Music");
    store().setInt("Music", value);
    // Reaches only the BgSound music. SoundManager's loop source stays muted while the panel is
    // open, and settingPanelClose reads the value stored here to decide its volume.
    applyMusic(value == 1);
}

void SettingPopup::VibrationBtn() {
    SoundManager::effect(&SoundManager::NormalButtonSound);
    int value = toggled("Vibration");
    store().setInt("Vibration", value);
    bool on = value == 1;
    // A short buzz shows that the switch is now on; switching off stays still.
    if (on) engine().device().vibrate();
    place(VibrationBtnPosition, on ? kVibrationKnobOn : kVibrationKnobOff);
    show(VibrationText, on ? VibrationOn : VibrationOff);
}

void SettingPopup::HomeBtn() {
    SoundManager::effect(&SoundManager::NormalButtonSound);
    // Home leaves without going through settingPanelClose, so the pause and the ForUI flag have to
    // be undone here as well.
    engine().setTimeScale(1);
    GameManager::Instance()->ForUI = false;
    // The string is the op name registered at the top, so the two must stay in step. The quarter
    // second gives the click time to be heard before the loading screen comes.
    invoke("waitingforSound", 0.25);
}

void SettingPopup::waitingforSound() {
    GameManager::Instance()->ForUI = false;
    routing::loadThroughLoadingScreen("MainMenu");
}

void SettingPopup::BackBtnPress() {
    SoundManager::effect(&SoundManager::NormalButtonSound);
    // As with Home, the panel is not closed first, so normal time and the cleared flag must be in
    // place before the scene is left.
    engine().setTimeScale(1);
    GameManager::Instance()->ForUI = false;
    engine().loadScene(1);
}
