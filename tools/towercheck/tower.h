#pragma once
// The tower as the tools see it: the 32 built floors, the fixed floor scripts that link them,
// the monster table and the story scenes. Shared by the tower checker, the climb simulator and tests.
#include <array>
#include <string>
#include <vector>

namespace tower {

constexpr int FLOORS = 32;
constexpr int SIZE = 13;
constexpr int MONSTERS = 38;
constexpr int ITEMS = 18;

struct Cell {
  int x = 0, y = 0;  // row, column
  bool operator==(const Cell& o) const { return x == o.x && y == o.y; }
};

struct FloorData {
  bool loaded = false;
  std::string cn, en;  // names as stored (Chinese in GBK)
  std::array<std::array<int, SIZE>, SIZE> code{};
  std::string error;  // why loading failed
};

struct Tower {
  std::array<FloorData, FLOORS> floors;
};

// Per-floor arrival cell for teleports and whether the floor may be teleported to.
struct FloorInfo {
  int spx, spy;
  bool canTele;
};
extern const FloorInfo FLOOR_INFO[FLOORS];

// Monster statistics.
struct MonsterStats {
  int atk, def, hp, spc;
  const char* en;
};
extern const MonsterStats MONSTER[MONSTERS];

// The floor scripts, one entry per rule, in the order the game tests them on each floor.
enum class RuleKind { Link, Return, Story, Gate, Seal, Button, Place, Prologue, Ending };
struct Rule {
  RuleKind kind = RuleKind::Link;
  int floor = 0;
  int flag = -1;
  std::vector<Cell> at;        // hero cells (link, story, seal, button)
  std::vector<Cell> guards;    // gate: cells that must be empty; place: cells that must be empty
  std::vector<Cell> full;      // place: cells that must not be empty
  std::vector<Cell> opens;     // gate: cells opened in order; seal: the door cell
  int tf = -1, tx = -1, ty = -1, dir = -1;  // link target; button/story effect: cell of floor tf becomes floor
  int placeCode = -1;          // place: code put at placeCell
  Cell placeCell{};
  std::string story;           // story file played, if any ("event2" ...)
};
const std::vector<Rule>& rules();
std::vector<const Rule*> rulesOf(int floor);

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
Tower loadTower(const std::string& runDir);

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
extern const char* const STORY_FILES[17];  // "start", "event0" ... "event14", "end"

// Number of characters in a GBK string (a lead byte >= 0x81 starts a two-byte character).
int gbkLength(const std::string& s);

}  // namespace tower
