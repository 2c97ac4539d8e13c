#pragma once
// The command line: what the player asked for before the launcher runs.
//
// parseCommandLine is a pure function of the arguments; the checks that look at the world (the
// display, the data folder, the save files) are in startFromCommandLine.
#include <string>
#include <vector>

struct LaunchChoice;

struct CommandLine {
  bool help = false;
  bool version = false;
  std::string dataDir;   // --data: play in this folder instead of the working directory
  std::string towerDir;  // --tower: play the tower in this folder (the game's pictures and sounds stay)
  int language = -1;     // --lang: 0 English, 1 Chinese, -1 as the launcher says
  int resolution = -1;   // --size: row of RESOLUTIONS, -1 as the launcher says
  bool newGame = false;  // --new
  int loadSlot = -1;     // --load: 0 the quick save, n >= 1 the numbered save; -1 none
  std::string replayPath;  // --replay: play a recording in the window
  std::string verifyPath;  // --verify: replay a recording without a window and report
  bool fromNewGame = false;  // --from-new-game: --verify takes only recordings from New Game
  // Any option that says how to play starts at once, without the launcher screen.
  bool skipsLauncher() const {
    return language >= 0 || resolution >= 0 || newGame || loadSlot >= 0 || !replayPath.empty();
  }
};

struct ParsedCommandLine {
  CommandLine options;
  std::string error;  // empty when the arguments were understood
};

// Reads the arguments after the program name. Options take "--name VALUE" or "--name=VALUE";
// the last of a repeated option counts.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);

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

// Parses argv and acts on what needs no game: prints --help, --version or an error, moves into
// --data, checks the --load save and refuses to start without a graphical display (--verify needs
// none: it is left to the caller). Returns the
// exit status when the program is to stop now, -1 when play goes on with `options`.
int startFromCommandLine(int argc, char** argv, CommandLine& options);
