#pragma once
// The world as values: tiles, floors, the hero and the event flags. Copying a World copies the
// whole game; nothing here knows about drawing, input or time.
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <string>
#include <vector>

#include "rules/text.h"

constexpr int FLAG_COUNT = 128;

// The tower being played (rules/tower.h): read once, shared by every world of a game.
struct Tower;
using TowerPtr = std::shared_ptr<const Tower>;

// Tile kinds: the tile code of a tile is kind * 100 + variant.
enum TileKind : int16_t {
  T_FLOOR = 0,
  T_WALL = 1,
  T_GEM = 2,     // variant: which of the tower's gems (pickups.txt)
  T_POTION = 3,  // variant: which of the tower's potions
  T_KEY = 4,     // variant: which of the tower's keys (each has its colour)
  T_DOOR_YELLOW = 5,
  T_DOOR_BLUE = 6,
  T_DOOR_RED = 7,
  T_DOOR_GREEN = 8,
  T_RUNE_DOOR = 9,  // opened only by the floor rules
  T_RUNE_DOOR2 = 10,
  T_STAIR = 11,
  T_BUTTON = 12,   // variant: 0 not pressed, 1 pressed
  T_ARROW = 13,    // variant: the only direction the hero may leave by
  T_PERSON = 97,   // variant: who (the tower's persons; one of them may be its merchant)
  T_ITEM = 98,     // variant: which of the tower's items
  T_MONSTER = 99,  // variant: monster index
};

// One cell's tile: a value, kind and variant. A monster that the story finishes (the first fight
// and the last) stays on its cell beaten until the story removes it.
struct Tile {
  int16_t kind = T_FLOOR;
  int16_t variant = 0;
  bool beaten = false;
  uint8_t spare = 0;  // always 0: a tile has no padding, so floors compare as bytes

  int code() const { return kind * 100 + variant; }
  bool isDoor() const { return kind >= T_DOOR_YELLOW && kind <= T_RUNE_DOOR2; }
  // The kind number the floor rules test: 0 for plain floor, the person or item for those kinds.
  int id() const { return kind == T_PERSON || kind == T_ITEM ? variant : kind; }
  bool operator==(const Tile& o) const { return kind == o.kind && variant == o.variant && beaten == o.beaten; }
};
static_assert(std::has_unique_object_representations_v<Tile>);

// True for the walls the pickaxe breaks: the cracked wall (picture 0) and picture 3; the tower's
// own walls and pillars stand.
inline bool breakableWall(const Tile& t) { return t.kind == T_WALL && (t.variant == 0 || t.variant == 3); }

// The tile of a tile code; false (and out left as it was) for a code that names no tile, a
// monster among them whose kind is not below monsterKinds. Inline: a save sets thousands of cells
// this way.
inline bool tileOf(int code, Tile& out, int monsterKinds) {
  // C++ division truncates: codes -1 to -99 have kind 0 and count as plain floor.
  int kind = code / 100, v = code % 100;
  if (code < 0) {
    if (kind != 0) return false;
    v = 0;
  }
  bool known = (kind >= T_FLOOR && kind <= T_ARROW) || kind == T_PERSON || kind == T_ITEM ||
               (kind == T_MONSTER && v < monsterKinds);
  if (!known) return false;
  // An arrow names the one direction the hero may leave by: any other variant would trap him.
  if (kind == T_ARROW && v > 3) return false;
  // Field by field, not as a copy of a whole Tile.
  out.kind = int16_t(kind);
  // Plain floor and doors keep no variant; the others keep theirs.
  out.variant = int16_t(kind == T_FLOOR || (kind >= T_DOOR_YELLOW && kind <= T_RUNE_DOOR2) ? 0 : v);
  out.beaten = false;
  return true;
}

struct Floor {
  std::array<std::array<Tile, 13>, 13> cell{};
  std::string en, cn;  // the floor's name in both languages
  bool explored = false;
  bool operator==(const Floor& o) const {
    return std::memcmp(&cell, &o.cell, sizeof cell) == 0 && en == o.en && cn == o.cn && explored == o.explored;
  }
};

// A weapon or an accessory the hero carries.
struct Equip {
  int id = 0;        // 0 none, else its number in the tower's equipment (the final one upgrades)
  std::string name;  // in the language of the moment it was picked up
  int atk = 0, def = 0, mag = 0;
  int lvl = 0;  // upgrade level 0-5
  bool operator==(const Equip& o) const = default;
};

struct Player {
  int hp = 0, atk = 0, def = 0, mag = 0;
  int lvl = 1, star = 3;
  int nowf = 0, nowx = 0, nowy = 0, dir = 1;  // dir: 0 left, 1 up, 2 right, 3 down
  int ykey = 0, bkey = 0, rkey = 0, gkey = 0;
  int metal = 0, crystal = 0, upgrade = 0;
  int soul = 0;
  int pickaxe = 0, gold = 0, saint = 0, potion = 0, immune = 0;
  int poison = 0, fragile = 0, weakness = 0;
  std::vector<Equip> wBag{Equip{}};
  std::vector<Equip> aBag{Equip{}};
  int weapon = 0, accessory = 0;  // indexes into the bags

  const Equip& worn() const { return wBag[weapon]; }
  const Equip& wornAccessory() const { return aBag[accessory]; }
  int calcAtk() const;
  int calcDef() const;
  int calcMag() const;
  // Empties both bags and wears the empty items.
  void clearBags();
  bool operator==(const Player& o) const = default;
};

// The largest hit points, statistic or count the game keeps: what the sidebar has room for. Play
// stops every value here, and a save holding more is refused.
constexpr int STAT_MAX = 9999999;
// Adds to a hit-point, statistic or count without passing STAT_MAX upwards or the 32-bit range
// downwards (a fallen hero's hit points may go far below zero).
int addSat(int a, long long b);

// The whole game state that play changes.
struct World {
  TowerPtr tower;  // what the tower holds: its monsters, pick-ups, rules (never changes in play)
  Player hero;
  std::vector<Floor> floors;
  int floor = 0;  // the floor on screen
  std::array<int, FLAG_COUNT> flags{};
  int shopCost = 1;
  bool gameEnd = false;
  int language = 0;       // 0 English, 1 Chinese: the names of items picked up are fixed in it
  std::string scene;      // the scene being played ("event8", ...), empty when none
  // Worlds are equal when play made them so: the tower is compared by what it holds.
  bool operator==(const World& o) const;

  Floor& here() { return floors[floor]; }
  const Floor& here() const { return floors[floor]; }
  Tile& at(int f, int x, int y) { return floors[f].cell[x][y]; }
  const Tile& at(int f, int x, int y) const { return floors[f].cell[x][y]; }
};

inline bool onBoard(int x, int y) { return x >= 0 && x <= 12 && y >= 0 && y <= 12; }

// The hero of a new game where the tower starts him, with the floors of the tower as built.
World newGame(const TowerPtr& tower, int language);

// False while a sealed room holds the hero.
bool canUseTele(const World& w);

// A check of the whole world (the hero, every cell, the flags): equal worlds give equal values.
uint32_t hashWorld(const World& w);
