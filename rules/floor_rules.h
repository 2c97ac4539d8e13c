#pragma once
// The fixed rules of every floor, as data: floor links, scenes the first time the hero reaches a
// cell, gates that open once their guards are gone, sealed rooms, floor buttons and placed tiles.
// The game and every tower tool run this one table.
#include <string>
#include <vector>

struct RuleCell {
  int x = 0, y = 0;
  bool operator==(const RuleCell& o) const = default;
};

enum class RuleKind {
  Link,      // standing on at[0] carries the hero to (tf, tx, ty) facing dir
  Story,     // the first time the hero stands on a cell of at: face dir (if set), then the scene
  Gate,      // once every guard cell is empty: the gates open one after another, then all vanish
  GateEach,  // the same, but each gate vanishes as soon as it has opened
  Seal,      // the first time the hero stands on at[0]: a door no key opens shuts at opens[0]
  Button,    // the first time the hero stands on at[0]: the button stays pressed, then the scene
             // (if any) and the cell (tf, tx, ty) becomes plain floor
  Place,     // once the guard cells are empty and the full cells are not: placeCode at placeCell
  Prologue,  // the first fight is won: the prologue's scene
  Ending,    // the District Chief is beaten: the ending's scene
  Return,    // the way back down: the Chief waits in the hall of floor 0, the hero is carried there
  OpeningSeen,  // an old game that saw the opening scene without its second flag: set it
  MerchantUp,   // the merchant moves up to floor 22 when the hero first arrives there, then the scene
};

struct Rule {
  RuleKind kind = RuleKind::Link;
  int floor = 0;
  int flag = -1;
  std::vector<RuleCell> at;
  std::vector<RuleCell> guards;
  std::vector<RuleCell> full;
  std::vector<RuleCell> opens;
  int tf = -1, tx = -1, ty = -1, dir = -1;
  int placeCode = -1;
  RuleCell placeCell{};
  std::string story;    // scene file stem ("event2"), if any
  bool openShop = false;  // Story: the merchant's shop opens (souls count from now on)
};

// Every rule, floor by floor, in the order the game tests them.
const std::vector<Rule>& floorRules();
// The rules of one floor, in order.
const std::vector<const Rule*>& rulesOf(int floor);
