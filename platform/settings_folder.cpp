/*
 * Keeps the settings folder in a file-local string; settingsFile prefixes names with it, and
 * returns them bare while it is empty.
 */
#include "platform/settings_folder.h"

namespace platform {
namespace {
std::string folder;
}  // namespace

void setSettingsFolder(const std::string& dir) { folder = dir; }

std::string settingsFile(const std::string& name) { return folder.empty() ? name : folder + "/" + name; }

}  // namespace platform
