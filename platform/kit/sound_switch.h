#pragma once
// The stored sound switch as the settings panel applies it (game/settings/setting_popup.cpp): every
// sound is on until the first run has written the switches, and from then on only a stored 1 is
// on (any other value is off). The panel's sources and the tap on nothing both read it here.
#include "platform/services/settings_store.h"

namespace platform {

inline bool storedSoundOn(const SettingsStore& s) { return s.getInt("IsFirstTime") != 1 || s.getInt("Volume") == 1; }

}  // namespace platform
