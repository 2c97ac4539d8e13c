// The rule table of the tower.
#include "rules/floor_rules.h"

#include <array>

#include "rules/world.h"

namespace {

// Builds the whole table in one vector. Each helper pushes a Rule through mk and then fills the
// reference it got back. That reference points into r, and the next push may move the vector's
// storage, so each rule is finished before the next helper call.
std::vector<Rule> buildRules() {
  std::vector<Rule> r;
  // Stores a rule with its kind, floor and flag (-1 when the rule has no flag) and returns the
  // stored copy, not the local, so the caller's changes land in the table.
  auto mk = [&](RuleKind kind, int f, int flag = -1) -> Rule& {
    Rule x;
    x.kind = kind;
    x.floor = f;
    x.flag = flag;
    r.push_back(x);
    return r.back();
  };
  // A link has no flag. Standing on cell (x, y) of floor f leads to cell (tx, ty) of floor tf,
  // facing dir. For example, link(1, 0, 6, 2, 11, 6, 1) takes cell (0, 6) of floor 1 to cell (11,
  // 6) of floor 2.
  auto link = [&](int f, int x, int y, int tf, int tx, int ty, int dir) {
    Rule& l = mk(RuleKind::Link, f);
    l.at = {{x, y}};
    l.tf = tf, l.tx = tx, l.ty = ty, l.dir = dir;
  };
  // Returns the rule so a caller can set more fields on it, as floor 11 does with openShop. dir
  // stays -1 unless given.
  auto story = [&](int flag, int f, std::vector<RuleCell> at, const char* file, int dir = -1) -> Rule& {
    Rule& s = mk(RuleKind::Story, f, flag);
    s.at = std::move(at);
    s.story = file;
    s.dir = dir;
    return s;
  };
  // each picks GateEach over Gate; only floor 8's rule passes true, with eight guard cells and
  // four cells to open.
  auto gate = [&](int flag, int f, std::vector<RuleCell> guards, std::vector<RuleCell> opens, bool each = false) {
    Rule& g = mk(each ? RuleKind::GateEach : RuleKind::Gate, f, flag);
    g.guards = std::move(guards);
    g.opens = std::move(opens);
  };
  // A seal has exactly one trigger cell (at) and one door cell, which is kept in opens as gates
  // keep theirs.
  auto seal = [&](int flag, int f, RuleCell at, RuleCell door) {
    Rule& s = mk(RuleKind::Seal, f, flag);
    s.at = {at};
    s.opens = {door};
  };
  // With no story file the button's story is the empty string; floor 10's button gives no target
  // (all -1) and a file instead.
  auto button = [&](int flag, int f, RuleCell at, int tf, int tx, int ty, const char* file = "") {
    Rule& b = mk(RuleKind::Button, f, flag);
    b.at = {at};
    b.tf = tf, b.tx = tx, b.ty = ty;
    b.story = file;
  };
  // The cells that must be empty go into guards and the cells that must stay filled into full; at
  // and code say which tile appears where. On floor 27 full is empty, so four cleared cells alone
  // decide.
  auto place = [&](int flag, int f, std::vector<RuleCell> empty, std::vector<RuleCell> full, RuleCell at, int code) {
    Rule& p = mk(RuleKind::Place, f, flag);
    p.guards = std::move(empty);
    p.full = std::move(full);
    p.placeCell = at;
    p.placeCode = code;
  };

  // Floor 0: the Chief's hall. The opening scene sets its old second flag with its own.
  story(F_OPENING, 0, {{8, 6}}, "event0");
  // Safe as one expression: the reference from mk is used before any further push.
  mk(RuleKind::Prologue, 0, F_FIRST_FIGHT).story = "event1";
  mk(RuleKind::OpeningSeen, 0, F_OPENING_SEEN).at = {{8, 6}};
  mk(RuleKind::Ending, 0, F_LAST_FIGHT).story = "end";
  // Floor 1.
  story(2, 1, {{10, 6}}, "event2");
  story(3, 1, {{7, 6}}, "event3");
  story(4, 1, {{6, 6}}, "event4");
  link(1, 0, 6, 2, 11, 6, 1);
  link(1, 6, 0, 3, 6, 11, 0);
  link(1, 6, 12, 4, 6, 1, 2);
  link(1, 12, 6, 11, 1, 6, 3);
  // Floor 2: the first sealed room.
  link(2, 0, 6, 5, 11, 6, 1);
  link(2, 12, 6, 1, 1, 6, 3);
  story(5, 2, {{10, 6}}, "event5");
  seal(6, 2, {4, 6}, {5, 6});
  gate(7, 2, {{3, 5}, {3, 7}}, {{5, 6}, {2, 6}});
  button(8, 2, {1, 2}, 1, 6, 1);
  button(9, 2, {1, 10}, 1, 6, 11);
  link(3, 6, 12, 1, 6, 1, 2);
  link(4, 6, 0, 1, 6, 11, 0);
  // Floor 5: the gauntlet.
  link(5, 12, 6, 2, 1, 6, 3);
  link(5, 1, 6, 6, 1, 7, 2);
  gate(10, 5, {{3, 9}, {3, 11}}, {{2, 10}});
  gate(11, 5, {{5, 9}, {5, 11}}, {{4, 10}});
  gate(12, 5, {{7, 9}, {7, 11}}, {{8, 10}});
  gate(13, 5, {{9, 9}, {9, 11}}, {{10, 10}});
  story(14, 5, {{10, 6}}, "event6");
  // Floor 6.
  link(6, 1, 6, 5, 2, 6, 3);
  link(6, 1, 4, 7, 2, 4, 3);
  link(6, 11, 11, 7, 10, 11, 1);
  gate(15, 6, {{4, 8}, {6, 8}}, {{5, 9}});
  gate(16, 6, {{8, 8}, {10, 8}}, {{9, 9}});
  story(17, 6, {{9, 7}, {9, 8}}, "event7", 2);
  // Floor 7.
  link(7, 11, 11, 6, 11, 10, 0);
  link(7, 1, 4, 6, 2, 4, 3);
  link(7, 11, 4, 8, 10, 4, 1);
  link(7, 7, 11, 8, 8, 11, 3);
  gate(19, 7, {{8, 11}}, {{8, 10}});
  place(20, 7, {{1, 1}}, {}, {6, 1}, 402);
  place(21, 7, {{1, 7}}, {}, {6, 7}, 402);
  // Floor 8.
  link(8, 11, 4, 7, 10, 4, 1);
  link(8, 7, 11, 7, 8, 11, 3);
  link(8, 11, 2, 9, 11, 1, 0);
  gate(22, 8, {{9, 11}}, {{9, 10}});
  gate(23, 8, {{1, 4}, {2, 2}, {2, 6}, {4, 1}, {4, 7}, {6, 2}, {6, 6}, {7, 4}}, {{2, 4}, {6, 4}, {4, 2}, {4, 6}},
       true);
  // Floor 9.
  link(9, 11, 2, 8, 11, 1, 0);
  link(9, 11, 6, 10, 10, 6, 1);
  // Floor 10.
  link(10, 11, 6, 9, 10, 6, 1);
  link(10, 0, 6, 21, 11, 6, 1);
  gate(24, 10, {{7, 6}}, {{5, 6}});
  gate(25, 10, {{8, 1}, {8, 3}}, {{7, 2}});
  gate(26, 10, {{10, 1}, {10, 3}}, {{9, 2}});
  gate(27, 10, {{8, 9}, {8, 11}}, {{7, 10}});
  gate(28, 10, {{10, 9}, {10, 11}}, {{9, 10}});
  story(29, 10, {{10, 6}}, "event9");
  button(30, 10, {3, 5}, -1, -1, -1, "event10");
  // Floor 11: the merchant opens her shop.
  link(11, 0, 6, 1, 11, 6, 1);
  link(11, 12, 6, 12, 1, 6, 3);
  link(11, 6, 0, 13, 6, 11, 0);
  link(11, 6, 12, 14, 6, 1, 2);
  story(F_SHOP_OPEN, 11, {{3, 6}}, "event12", 2).openShop = true;
  // Floor 12: the second sealed room.
  link(12, 0, 6, 11, 11, 6, 1);
  link(12, 12, 6, 15, 11, 6, 1);
  button(33, 12, {11, 2}, 11, 6, 1);
  button(34, 12, {11, 10}, 11, 6, 11);
  seal(35, 12, {8, 6}, {7, 6});
  gate(36, 12, {{9, 7}, {9, 5}}, {{7, 6}, {10, 6}});
  link(13, 6, 12, 11, 6, 1, 2);
  link(14, 6, 0, 11, 6, 11, 0);
  link(15, 12, 6, 12, 11, 6, 1);
  link(15, 1, 6, 16, 2, 6, 3);
  link(16, 11, 1, 17, 10, 1, 1);
  link(16, 11, 11, 17, 10, 11, 1);
  link(16, 1, 6, 15, 2, 6, 3);
  link(17, 11, 1, 16, 10, 1, 1);
  link(17, 11, 11, 16, 10, 11, 1);
  link(17, 1, 6, 18, 2, 6, 3);
  link(18, 1, 6, 17, 2, 6, 3);
  link(18, 11, 1, 19, 11, 2, 2);
  link(18, 11, 11, 19, 11, 10, 0);
  gate(37, 18, {{8, 5}, {8, 7}}, {{7, 6}});
  // Floor 19.
  link(19, 11, 1, 18, 10, 1, 1);
  link(19, 11, 11, 18, 10, 11, 1);
  link(19, 11, 6, 20, 10, 6, 1);
  gate(38, 19, {{9, 5}, {9, 7}}, {{8, 6}});
  place(43, 19, {{4, 2}}, {}, {4, 10}, 9813);
  // Floor 20: a Ghost Bishop appears once the four sides of the centre are cleared while its four
  // corners still stand; the third sealed room.
  link(20, 11, 6, 19, 10, 6, 1);
  place(39, 20, {{5, 6}, {7, 6}, {6, 5}, {6, 7}}, {{5, 5}, {7, 7}, {7, 5}, {5, 7}}, {6, 6}, 9928);
  seal(40, 20, {8, 6}, {9, 6});
  gate(41, 20, {{6, 6}}, {{3, 6}, {9, 6}});
  button(42, 20, {1, 6}, 10, 2, 6, "event13");
  link(21, 12, 6, 10, 1, 6, 3);
  link(21, 0, 6, 22, 11, 6, 1);
  // Floor 22: the merchant moves up here when the hero first arrives.
  {
    // The braces end m's life before the next helper pushes and may move the vector.
    Rule& m = mk(RuleKind::MerchantUp, 22, F_MERCHANT_UP);
    m.at = {{11, 6}};
    m.story = "event14";
  }
  link(22, 12, 6, 21, 1, 6, 3);
  link(22, 6, 0, 23, 6, 11, 0);
  link(22, 6, 12, 24, 6, 1, 2);
  link(22, 0, 6, 25, 11, 6, 1);
  gate(45, 22, {{3, 5}, {3, 7}}, {{2, 6}});
  link(23, 6, 12, 22, 6, 1, 2);
  link(24, 6, 0, 22, 6, 11, 0);
  link(25, 12, 6, 22, 1, 6, 3);
  link(25, 0, 6, 26, 10, 6, 1);
  gate(46, 25, {{5, 2}, {5, 4}}, {{4, 3}});
  gate(47, 25, {{10, 2}, {10, 4}}, {{9, 3}});
  gate(48, 25, {{5, 8}, {5, 10}}, {{4, 9}});
  gate(49, 25, {{10, 8}, {10, 10}}, {{9, 9}});
  link(26, 12, 6, 25, 1, 6, 3);
  link(26, 1, 6, 27, 2, 6, 3);
  gate(50, 26, {{6, 6}}, {{2, 6}});
  // Floor 27: an old stair shows itself when the four towers have fallen.
  link(27, 1, 6, 26, 2, 6, 3);
  link(27, 10, 6, 28, 9, 6, 1);
  place(51, 27, {{5, 4}, {5, 8}, {9, 4}, {9, 8}}, {}, {12, 6}, 1106);
  link(28, 10, 6, 27, 9, 6, 1);
  link(28, 2, 6, 29, 1, 6, 1);
  link(29, 2, 6, 28, 3, 6, 3);
  link(29, 0, 6, 30, 11, 6, 1);
  link(30, 12, 6, 29, 1, 6, 3);
  link(30, 0, 6, 31, 11, 6, 1);
  // Floor 31: the way back down to the last fight.
  link(31, 12, 6, 30, 1, 6, 3);
  {
    // Return carries no flag. Cell (0, 6) of floor 31 leads to cell (9, 6) of floor 0, facing 1.
    Rule& ret = mk(RuleKind::Return, 31);
    ret.at = {{0, 6}};
    ret.tf = 0, ret.tx = 9, ret.ty = 6, ret.dir = 1;
  }
  gate(52, 31, {{2, 6}}, {{1, 6}});
  return r;
}

}  // namespace

// Built on the first call only, and never changed afterwards. That is what lets rulesOf keep
// pointers into it for the rest of the run.
const std::vector<Rule>& floorRules() {
  static const std::vector<Rule> all = buildRules();
  return all;
}

const std::vector<const Rule*>& rulesOf(int floor) {
  // Groups the table's rules by floor once, keeping their order in the table. A rule whose floor
  // lies outside 0 to FLOOR_COUNT - 1 is in no group.
  static const std::array<std::vector<const Rule*>, FLOOR_COUNT> byFloor = [] {
    std::array<std::vector<const Rule*>, FLOOR_COUNT> a;
    for (const Rule& r : floorRules())
      if (r.floor >= 0 && r.floor < FLOOR_COUNT) a[r.floor].push_back(&r);
    return a;
  }();
  // A floor outside the tower gets this empty list instead of an out-of-range index into byFloor.
  static const std::vector<const Rule*> none;
  return floor >= 0 && floor < FLOOR_COUNT ? byFloor[floor] : none;
}
