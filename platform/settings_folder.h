#pragma once
// Where the player's settings files (setting.ini, controls.ini, sound.ini) are kept. Played from
// the player's folder, they live in the player's configuration folder; played from a tower
// designer's folder (or by the tests), in the folder played in.
#include <string>

namespace platform {

// Sets the settings folder; empty is the working directory (the start of every run).
void setSettingsFolder(const std::string& dir);
// The path of the settings file of that name.
std::string settingsFile(const std::string& name);

}  // namespace platform
