#pragma once
// The game's files as the rules read and write them: map files, scene files and saves. The
// readers take the file's bytes and never trust them: a bad file gives an error, never a crash.
// The files' text is GBK; what the readers give, and the writer takes, is UTF-8.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "rules/tower.h"
#include "rules/world.h"

// ---- map files: two name lines (Chinese, English), then 13 rows of 13 tile codes ----

// Reads a floor of a tower with monsterKinds monster kinds; what was wrong (short file, unknown
// codes) goes to warning, and the missing or bad cells become plain floor.
Floor readFloor(const std::string& bytes, std::string& warning, int monsterKinds);

// ---- scene files: a count, then per line a speaker (-1 none), a portrait, the Chinese and the English text ----

struct SceneLine {
  int character = -1;
  int emotion = -1;
  dstring text;
};
struct Scene {
  std::vector<SceneLine> lines;
  std::string error;  // what was wrong; the lines before it are kept
};
Scene readScene(const std::string& bytes);

// ---- saves ----

constexpr int SAVE_VERSION = 9;
// Every blank of a name becomes "_"; the empty name becomes "_".
std::string getrar(std::string s);
// "_" alone becomes the empty name; every other "_" a blank.
std::string derar(std::string s);
// The save file of a world, made at time (the text the slot menus show).
std::string writeSave(const World& w, const std::string& time);
// Why a save was refused, in a form the game can put to the player in either language.
struct SaveProblem {
  enum Kind {
    None,        // the save was read
    Missing,     // no such file (the caller tells; the reader never sees a file)
    CutShort,    // the file ends at line `line` before the save is whole
    Damaged,     // something unreadable at line `line`
    Newer,       // written by a newer version of the game
    OutOfRange,  // a value play cannot produce: `field` holds `value`
    OtherTower,  // made on another tower: `tag` is that tower's save tag (empty: the game's own)
  } kind = None;
  int line = 0;
  std::string field;  // OutOfRange: the catalogue id of what holds the value ("save.field.hp")
  std::string tag;
  // OtherTower: the name of the tower the save was made on, once the game has found that tower
  // (the reader knows only the tag; empty: not found).
  dstring tower;
  long long value = 0;
  std::string detail;  // what was wrong, in English, for the error stream
  bool ok() const { return kind == None; }
};
// A save of a tower with a save tag ends with the line "tower TAG"; the tag of a save (empty when
// it has none), read from its last line.
std::string saveTag(const std::string& bytes);
// Reads a save into w over the floors of the tower as built (their names, and the tiles of cells
// whose code names no tile); on any problem w is unchanged. Values play cannot produce are
// refused: hit points of 0 or less, a negative statistic, count or key, and anything above
// STAT_MAX. A save whose tag is not the tower's is another tower's, and refused as such.
SaveProblem loadSave(const std::string& bytes, const TowerPtr& tower, World& w);
// The same, with an empty string on success, otherwise what was wrong.
std::string readSave(const std::string& bytes, const TowerPtr& tower, World& w);
// The time a save file starts with, or empty.
std::string saveTime(const std::string& bytes);
// The number of line ends ('\n') in a text.
size_t lineEnds(std::string_view text);

// The whole bytes of a file; false when it cannot be read.
bool readFile(const std::string& path, std::string& out);
