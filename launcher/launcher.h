#pragma once
// The launcher: the settings screen shown in the terminal before the game window opens, and the
// settings file setting.ini in the working directory.
#include <string>
#include <vector>

#include "rules/text.h"
#include "version.h"

// The game window's size in pixels, set from the chosen row of RESOLUTIONS.
extern int HEIGHT, WIDTH;

constexpr int RESOLUTION_MAX = 6;
// The window sizes offered, {height, width} in pixels.
inline constexpr int RESOLUTIONS[RESOLUTION_MAX][2] = {{480, 640},  {600, 800},  {720, 960},
                                                       {840, 1120}, {960, 1280}, {1080, 1460}};
// The list labels of the rows of RESOLUTIONS, width first as screens are named.
inline const std::string RESOLUTION_NAME[RESOLUTION_MAX] = {
    "   640 * 480   ", "   800 * 600   ", "   960 * 720   ",
    "  1120 * 840   ", "  1280 * 960   ", "  1460 * 1080  "};
// The game's version as the launcher shows it, from the build's project version.
inline const std::string version = std::string("v") + GAME_VERSION;

// What the launcher hands over to the start of play.
struct LaunchChoice {
  std::string font;  // font face
  int language;      // 0 English, 1 Chinese, 2 and up another catalogue (text::languageCode)
  bool debug;        // Debug Mode
  bool loadGame;     // Load Game chosen instead of New Game
  std::string notice;  // one line to tell the player after the launcher or empty
  std::string towerDir;  // the tower chosen (absolute); empty: the game's own
  int repeatDelay = 300;    // ms before a held key repeats
  bool noTerminal = false;  // started without a terminal (from the desktop): no launcher was shown
  bool edit = false;        // Edit Tower chosen: the tower editor on the chosen tower instead of play
};

// A tower the launcher offers: its folder (empty for the tower of the play folder) and its name.
struct TowerEntry {
  std::string dir;
  dstring name;
};
// The tower of the play folder, then the towers in the folders of places (each subfolder holding a
// tower.txt, by folder name), each read by the game's reader; one that cannot be played is left out.
std::vector<TowerEntry> findTowers(const std::vector<std::string>& places);
// Where towers are looked for: the player's towers/ and the game's data's towers/.
std::vector<std::string> towerPlaces();

// Shows the launcher (or, without a terminal, reads setting.ini), sets HEIGHT and WIDTH,
// rewrites setting.ini, and returns the rest of the hand-over. The terminal is left as it was
// found and keys come from the game window again; the hand-over's notice, if any, has been
// written to the error stream.
LaunchChoice runLauncher();

// ---- the parts of the launcher ----

// The settings file's name, in the working directory.
inline const std::string SETTING_FILE = "setting.ini";
// The longest custom font name kept, in bytes as setting.ini stores it (GBK).
constexpr size_t CUSTOM_FONT_MAX = 64;

// The values of setting.ini.
struct LaunchSettings {
  int resolution = 0;      // row of RESOLUTIONS
  int font = 0;            // 0 黑体, 1 宋体, 2 a new custom font, 3 the saved custom font
  std::string customFont;  // noCustomFont() when none is saved
  bool debug = false;
  int language = 0;             // 0 English, 1 Chinese, 2 and up another catalogue (text::languageCode)
  std::string missingLanguage;  // a language the file names that this game has no catalogue for
  int repeatDelay = 300;  // ms before a held key repeats (150-1000); older files have no such line
  std::string tower;      // the tower chosen last (an absolute folder); empty: the game's own. Kept
                          // on a line of its own after the values, and only when there is one
};

// The custom font name meaning "none saved" ("黑体").
const std::string& noCustomFont();
// Index 0 everywhere, Debug Mode off, no custom font, and the language of the locale for messages
// (Chinese for zh_*, else English).
LaunchSettings defaultSettings();
// Reads the settings; a missing, short or malformed file, or a value out of range, gives the
// default for each value concerned.
LaunchSettings readSettings(const std::string& path);
// The settings from setting.ini's bytes, as readSettings reads them.
LaunchSettings parseSettings(const std::string& bytes);
// setting.ini's bytes for the settings, as writeSettings writes them.
std::string settingsText(const LaunchSettings& settings);
// Writes the settings (through a temporary file renamed into place); false, with a message on
// the error stream, when that failed.
bool writeSettings(const std::string& path, const LaunchSettings& settings);
// Runs the launcher screen on the console as it is set up and hands over: sets HEIGHT and
// WIDTH, asks for a new custom font name when that was chosen, and fills `chosen` with what
// is to be written to setting.ini.
LaunchChoice showLauncher(LaunchSettings& chosen);
// The line telling the player that a custom font is not installed, so the default font draws
// the text; empty for the built-in faces and for installed ones. In the given language.
std::string unknownFontNotice(const std::string& face, int language);

// The launcher's texts (catalogue ids) and the terminal columns each has on its screen; an exact
// one fills its columns whole (a list's entries, so that the highlight is as wide in every
// language). A Chinese character takes two columns.
struct LauncherText {
  const char* id;
  int columns;
  bool exact;
};
inline constexpr LauncherText LAUNCHER_TEXTS[] = {
    {"launcher.heading", 40, false},   {"launcher.resolution", 15, false}, {"launcher.font", 12, false},
    {"launcher.new_custom", 12, true}, {"launcher.my_custom", 12, true},   {"launcher.debug", 16, false},
    {"launcher.language", 14, false},  {"launcher.new_game", 11, true},    {"launcher.load_game", 11, true},
    {"launcher.edit_tower", 11, true}, {"launcher.start", 9, true},        {"launcher.help", 86, false},
    {"launcher.heiti", 12, true},      {"launcher.songti", 12, true},      {"launcher.tower", 20, false},
};
// The hand-over without a terminal: the saved settings (a new custom font cannot be asked for,
// so the saved one, or 黑体, is used; the tower chosen last, while its folder still holds one).
LaunchChoice launchWithSettings(const LaunchSettings& saved);
