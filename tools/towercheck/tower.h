#pragma once
// The tower as the tools see it: its built floors as stored, the tower as the game reads it, and
// its story scenes. Shared by the tower checker, the climb simulator and tests.
#include <array>
#include <string>
#include <vector>

#include "rules/tower.h"
#include "rules/world.h"

namespace tower {

constexpr int SIZE = 13;

// Cells, the floors' arrival cells and the floor rules are the game's own (rules/tower.h).
using Cell = RuleCell;
using ::FloorInfo;
using ::Rule;
using ::RuleKind;

struct FloorData {
  bool loaded = false;
  std::string cn, en;  // names as stored (Chinese in GBK)
  std::array<std::array<int, SIZE>, SIZE> code{};
  std::string error;  // why loading failed
};

struct Tower {
  std::vector<FloorData> floors;  // the map files as stored
  TowerPtr data;                  // the tower as the game reads it (empty when it cannot)
  std::vector<TowerProblem> problems;  // why it cannot
};


// Tile-code helpers.
inline int kindOf(int code) { return code / 100; }
inline int variantOf(int code) { return code % 100; }
bool knownCode(int code);          // code builds a tile
int storedId(int code);            // Block::id the tile stores (0 for empty floor)
bool isMonster(int code);
bool walkable(int code);           // the hero steps onto it without an encounter effect (floor, stair, button, arrow)
std::string describe(int code);    // short English description

// Map files: <dir>/map/N.map.
FloorData loadFloor(const std::string& path);
// The tower in runDir; its monster pictures are its own or those of the game's data in assets
// (runDir when empty).
Tower loadTower(const std::string& runDir, const std::string& assets = "");

// Story files.
struct StoryEntry {
  int speaker = -1, portrait = -1;
  std::string cn, en;  // cn as stored (GBK)
};
struct Story {
  bool loaded = false;
  int count = 0;
  std::vector<StoryEntry> entries;
  std::string error;
};
Story loadStory(const std::string& path);

// Number of characters in a GBK string (a lead byte >= 0x81 starts a two-byte character).
int gbkLength(const std::string& s);

}  // namespace tower
