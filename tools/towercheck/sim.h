#pragma once
// A climb simulator: plays a plan of target cells through the tower with the game's rules
// (combat formula, hazards, pick-ups, doors, the merchant and every floor script) and
// reports the hero's state after each target. Used to balance the tower.
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "tower.h"

namespace tower {

struct Gear {
  int id = 0, atk = 0, def = 0, mag = 0, lvl = 0;
};

struct Hero {
  long long hp = 0;
  int atk = 0, def = 0, mag = 0, lvl = 1;
  int f = 0, x = 0, y = 0, dir = 1;
  int ykey = 0, bkey = 0, rkey = 0, gkey = 0;
  int metal = 0, crystal = 0, soul = 0, gold = 0, saint = 0, potion = 0, immune = 0, pickaxe = 0;
  int poison = 0, fragile = 0, weakness = 0;
  std::vector<Gear> wBag, aBag;
  int weapon = 0, accessory = 0;  // indexes into the bags
  int calcAtk() const;
  int calcDef() const;
  int calcMag() const;
  std::string str() const;
};

class Sim {
 public:
  explicit Sim(const Tower& t);
  // Runs a plan (see tools/towercheck/README in the plan file header); returns true when the
  // plan ran without a refused step and, if it asks for it, the game reached its ending.
  bool run(const std::string& planText, std::ostream& log);
  // Cost of fighting monster index idx with the hero's present statistics (10000000: cannot win).
  long long cost(int idx, int hp = -1) const;

  Hero hero;
  std::array<FloorData, FLOORS> floors;
  std::vector<int> flag = std::vector<int>(128, 0);
  int shopCost = 0;
  bool gameEnd = false;
  std::string error;  // first failure

  // One step in direction d (0 left, 1 up, 2 right, 3 down), as the game loop does it.
  void step(int d);
  // Walk to cell (x, y) of the current floor along a safe shortest path and walk into it.
  bool walkTo(int x, int y);

 private:
  int& at(int f, int x, int y) { return floors[f].code[x][y]; }
  int encounter(int f, int x, int y);
  void hazard();
  void work();
  void workFloor(int f);
  void teleport(int f, int x, int y, int dir);
  void article(const std::string& name);
  bool empty(int f, Cell c) { return storedId(at(f, c.x, c.y)) == 0; }
  std::array<std::array<std::array<bool, SIZE>, SIZE>, FLOORS> hpZero{};
  std::array<std::array<long long, SIZE>, SIZE> pinchDmg(int f) const;
  std::vector<std::string> notes;
  int depth = 0;
};

}  // namespace tower
