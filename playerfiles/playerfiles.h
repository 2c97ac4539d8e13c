#pragma once
// The player's own files in the run folder, apart from the game that reads them: the slot list
// ./save/savelist.ini, the autosaves of earlier games kept beside ./save/quicksave.sav, and the
// names of times and screenshots. No drawing, no game state: the app's save and load menus,
// its start of a new game and its screenshot key call these.
#include <functional>
#include <string>
#include <vector>

namespace playerfiles {

inline const std::string QUICK_SAVE = "./save/quicksave.sav";
inline const std::string SLOT_LIST = "./save/savelist.ini";
// Earlier games' autosaves kept; the oldest goes when a new game sets one more aside.
constexpr size_t AUTOSAVES_KEPT = 3;

// The names the game gives its saves: the quick save and "./save/save<number>.sav". Nothing
// else is ever listed, opened, loaded or overwritten through the slot list.
bool isSavePath(const std::string& path);
// An earlier game's autosave: "./save/autosave-<time>.sav", the time in digits and dashes.
bool isAutosavePath(const std::string& path);

// Local time with every field after the year in two digits: "2023/05/07-14:03:09" in saves,
// "2023-05-07-14-03-09" in file names.
std::string timeText(bool forFileName);
// stem + ext when no such file exists, else stem-2 + ext, stem-3 + ext, ...: never a file
// that is there already.
std::string freshName(const std::string& stem, const std::string& ext);

// The slot list: the quick save first, then the numbered saves as listed (newest first). A list
// that is missing or damaged, names saves that are not there, or leaves out numbered saves that
// are, is mended in memory (those follow the listed ones, newest written first); reading never
// writes the file: the next save writes the list it is in.
std::vector<std::string> readSaveList();
// The slot list's text as readSaveList reads it, with isThere telling which saves exist: the
// paths it names (the quick save first, each one of the game's names, once) and whether it was
// intact. Nothing on disk is read or written.
struct SaveList {
  std::vector<std::string> paths;
  bool intact = false;
};
SaveList parseSaveList(const std::string& bytes, const std::function<bool(const std::string&)>& isThere);
// The slot list's text for paths: their count, then one a line.
std::string saveListText(const std::vector<std::string>& paths);
// Writes the slot list; false when it failed.
bool writeSaveList(const std::vector<std::string>& paths);

// For the start of a new game, before it writes its first autosave: copies the last game's
// autosave with its thumbnail and its recording to "./save/autosave-<time>.sav" (.png, .rec),
// all three together, unless that autosave is kept already, and keeps the AUTOSAVES_KEPT newest.
// The quick save itself is never touched. False, with a line on the error stream, when the copy
// could not be written: the last game's autosave is then not safe to replace.
bool setAsideAutosave();
// The earlier games' autosaves for the load menu, newest first, leaving out a copy that is
// still the same as the quick save (a new game that has not written its own autosave yet).
std::vector<std::string> earlierAutosaves();

}  // namespace playerfiles
