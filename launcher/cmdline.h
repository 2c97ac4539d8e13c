#pragma once
// The command line: what the player asked for before the launcher runs.
//
// parseCommandLine is a pure function of the arguments; the checks that look at the world (the
// display, the data folder, the save files) are in startFromCommandLine.
#include <string>
#include <vector>

namespace text {
class Message;
}
struct LaunchChoice;
struct LaunchSettings;

struct CommandLine {
  bool help = false;
  bool version = false;
  std::string dataDir;   // --data: play in this folder instead of the working directory
  std::string towerDir;  // --tower: play the tower in this folder (the game's pictures and sounds stay)
  int language = -1;     // --lang: 0 English, 1 Chinese, -1 as the launcher says
  std::string speak;     // --lang pseudo: the catalogue language spoken instead (the tower's texts stay English)
  std::string langCode;  // --lang CODE of another catalogue (lang/CODE.mo): its number once the data is found
  int resolution = -1;   // --size: row of RESOLUTIONS, -1 as the launcher says
  bool newGame = false;  // --new
  int loadSlot = -1;     // --load: 0 the quick save, n >= 1 the numbered save; -1 none
  std::string replayPath;  // --replay: play a recording in the window
  std::string verifyPath;  // --verify: replay a recording without a window and report
  bool fromNewGame = false;  // --from-new-game: --verify takes only recordings from New Game
  bool edit = false;         // --edit: the tower editor instead of play
  std::string editDir;       // --edit DIR: the tower folder it edits (empty: the tower played)
  // Any option that says how to play starts at once, without the launcher screen.
  bool skipsLauncher() const {
    return language >= 0 || !langCode.empty() || resolution >= 0 || newGame || loadSlot >= 0 || !replayPath.empty();
  }
};

struct ParsedCommandLine {
  CommandLine options;
  std::string error;  // empty when the arguments were understood
};

// Reads the arguments after the program name. Options take "--name VALUE" or "--name=VALUE";
// the last of a repeated option counts. The error is in the given language (0 English, 1 Chinese).
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args, int language = 0);

// 1 (Chinese) when the locale in force for messages is Chinese, else 0. The first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty decides; null means unset.
int helpLanguage(const char* lcAll, const char* lcMessages, const char* lang);
// The --help text, UTF-8, in the given language (0 English, 1 Chinese).
std::string helpText(int language);
// The --version text: the program's name and version, one line.
std::string versionText();
// The save file of a --load slot, relative to the play folder.
std::string savePathOfSlot(int slot);

// Puts the command line's choices over the launcher's: the language, the window size
// (width and height in pixels) and a new game or the save to load (savePath, empty for none).
void applyCommandLine(const CommandLine& options, LaunchChoice& choice, int& width, int& height,
                      std::string& savePath);

// What the settings screen (F1) writes to setting.ini. The screen reports the language, window
// size and Debug Mode in force after each change; --lang and --size hold only for this run, so the
// value one of them set is written only once the player has changed it on the screen.
class RememberedSettings {
 public:
  RememberedSettings(const CommandLine& options, int language, int size);
  // The saved settings with the screen's values put in, as setting.ini is to keep them.
  void apply(LaunchSettings& saved, int language, int size, bool debug);

 private:
  bool languageKept_, sizeKept_;  // still the command line's, not the player's
  int language_, size_;           // as the command line set them
};

// The environment variable through which the start command names the installed data folder.
inline constexpr char DATA_DIR_VARIABLE[] = "GLOAMREACH_DATA_DIR";
// The folders of the data, as the player's folder links them.
std::vector<std::string> dataFolders();

// The player's folder: $XDG_DATA_HOME/gloamreach, else $HOME/.local/share/gloamreach (an unset or
// empty variable, or a relative XDG_DATA_HOME, counts as unset); empty when there is none.
std::string playerFolder(const char* xdgDataHome, const char* home);
// The player's settings folder: $XDG_CONFIG_HOME/gloamreach, else $HOME/.config/gloamreach (as
// playerFolder treats its variables); empty when there is none.
std::string settingsFolder(const char* xdgConfigHome, const char* home);
// The settings files the settings folder keeps.
inline const char* const SETTINGS_FILES[] = {"setting.ini", "controls.ini", "sound.ini"};
// Makes the settings folder and moves into it the settings files an older game left in the
// player's folder (once: a file already in the settings folder wins, and the old one is left).
// False, with one line in error, when that fails.
bool prepareSettingsFolder(const std::string& folder, const std::string& playerFolder, std::string& error);
// Makes the player's folder (with save/ and screenshot/) and links the data folders of dataDir
// into it. A real folder of a data folder's name is the player's own copy and is left as it is.
// False, with one line in error, when that fails.
bool preparePlayerFolder(const std::string& folder, const std::string& dataDir, std::string& error);

// Whether two paths name the same existing folder.
bool sameFolder(const std::string& a, const std::string& b);
// Where the player's files of the tower in towerDir live, relative to the play folder:
// "towers-played/NAME-CHECK", NAME the tower folder's name and CHECK one of its full path.
std::string towerGamesFolder(const std::string& towerDir);

// Moves from the play folder into the folder of another tower's player files (made now, linking
// the play folder's data) when towerDir is not the tower of the play folder itself; settingsDir,
// when empty, becomes the play folder, so that the settings stay shared. Returns the exit status
// when the program is to stop now, -1 when play goes on.
int enterTowerFolder(const std::string& towerDir, std::string& settingsDir);

// Parses argv and acts on what needs no game (its messages in the locale's language, as --help): prints --help, --version or an error, makes the
// recording's path absolute, checks the --data folder, moves into the data for --verify (which
// needs no display) and refuses to start without a graphical display. Creates nothing. Returns the
// exit status when the program is to stop now, -1 when play goes on with `options`.
int startFromCommandLine(int argc, char** argv, CommandLine& options);
// Moves into the folder play happens in: the --data folder; else, started by the start command,
// the player's folder (made now, linking the installed data, with the settings in the settings
// folder, whose path goes to settingsDir); else the working directory, which must hold the game's
// data; for another tower (--tower), then into its own folder (enterTowerFolder). Then checks the
// --load save. Returns the exit status when the program is to stop now, -1
// when play goes on. settingsDir stays empty where the settings are kept in the play folder;
// playFolder, when given, gets the play folder's absolute path (before another tower's folder).
// Says a message on the error stream, "gloamreach: " first, in the language of the locale.
void tell(const text::Message& m);

// Gives --lang CODE its language number among the catalogues of the data folder entered; 2 (after
// saying which languages there are) when it has none by that code, else -1.
int resolveLanguage(CommandLine& options);

int enterPlayFolder(const CommandLine& options, std::string& settingsDir, std::string* playFolder = nullptr);
