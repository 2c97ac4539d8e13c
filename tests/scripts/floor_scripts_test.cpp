// The floor rules played on small fixture towers: links, scenes, gates, sealed rooms, buttons,
// placed tiles, the prologue on floor 0 and the way back down to the last fight. Where only the
// rule table is at stake (gates and placed tiles on a floor the hero is not on), the rules are run
// on a world value directly.
#include <filesystem>

#include "rules/floor_rules.h"
#include "tests/rules/fixture.h"
#include "tests/scripts/scenario.h"
#include "tests/support/tower.h"

namespace scripts_test {
namespace {

namespace fs = std::filesystem;

const char* const QUICKSAVE = "./save/quicksave.sav";

struct Link {
  int f;
  Cell from;
  int to;
  Cell dest;
  int dir;
};

// Every stair of the tower: its plain links (the way back down to the last fight, which changes
// the hall it lands in, has a test of its own).
const std::vector<Link> LINKS = [] {
  std::vector<Link> all;
  for (const Rule& r : shippedTower()->rules)
    if (r.kind == RuleKind::Link && r.actions.empty())
      all.push_back(Link{r.floor, Cell{r.at[0].x, r.at[0].y}, r.tf, Cell{r.tx, r.ty}, r.dir});
  return all;
}();

// The link cells of a floor: the hero is never put on one to walk from.
std::vector<Cell> linksOn(int f) {
  std::vector<Cell> cells;
  for (const Link& l : LINKS)
    if (l.f == f) cells.push_back(l.from);
  return cells;
}

std::string str(Cell c) { return "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")"; }

TEST_F(Scenario, EveryLinkCarriesTheHeroBothWaysAndWritesTheQuickSave) {
  ASSERT_FALSE(LINKS.empty());
  for (const Link& l : LINKS) set(l.f, l.from, STAIR);
  start();
  for (const Link& l : LINKS) {
    SCOPED_TRACE("link on floor " + std::to_string(l.f) + " at " + str(l.from));
    // Every link has a partner leading back to its own floor.
    bool paired = false;
    for (const Link& back : LINKS) paired = paired || (back.f == l.to && back.to == l.f);
    EXPECT_TRUE(paired);

    fs::remove(QUICKSAVE);
    fs::remove(std::string(QUICKSAVE) + ".png");
    auto [from, key] = approach(l.from, linksOn(l.f));
    place(l.f, from);
    keys({key});

    EXPECT_EQ(hero().nowf, l.to);
    EXPECT_EQ(world().floor, l.to);
    EXPECT_EQ(hero().nowx, l.dest.x);
    EXPECT_EQ(hero().nowy, l.dest.y);
    EXPECT_EQ(hero().dir, l.dir);
    ASSERT_TRUE(fs::exists(std::string(QUICKSAVE) + ".png"));
    std::vector<std::string> save = readLines(QUICKSAVE);
    ASSERT_GE(save.size(), 5u);
    EXPECT_EQ(save[4], std::to_string(l.to) + " " + std::to_string(l.dest.x) + " " + std::to_string(l.dest.y) + " " +
                           std::to_string(l.dir));
  }
}

// The first visit to (8,6) of floor 0 plays the opening scene once, and never again.
TEST_F(Scenario, OpeningSceneOfFloor0PlaysOnce) {
  scene("event0", 2);
  start(false, 0, false);  // scenes wait for Space
  ASSERT_EQ(hero().nowf, 0);
  ASSERT_EQ(hero().nowx, 9);
  // Up onto (8,6): two lines, two presses of Space; then the hero walks on.
  keys({"W", "Space", "Space", "W"});
  EXPECT_EQ(hero().nowx, 7);
  EXPECT_FALSE(ui().dialog.visible);
  EXPECT_EQ(said(), "event0 2");
  EXPECT_EQ(flag(F_OPENING), 1);
  EXPECT_EQ(flag(F_OPENING_SEEN), 1);
  // Back onto the cell and on: no scene holds the hero.
  ui().dialog.text.en = "seen";
  keys({"S", "W", "W"});
  EXPECT_EQ(hero().nowx, 6);
  EXPECT_EQ(said(), "seen");
}

// An old game that saw the opening scene without flag 54 gets the flag, not the scene again.
TEST_F(Scenario, Flag54OnlyRecordsTheOpeningScene) {
  start(false);
  flag(F_OPENING) = 1;
  ui().dialog.text.en = "before";
  place(0, {9, 6});
  keys({"W"});
  EXPECT_EQ(flag(F_OPENING_SEEN), 1);
  EXPECT_EQ(said(), "before");
}

TEST_F(Scenario, PrologueCarriesTheHeroToFloor1) {
  set(0, {5, 6}, SLIME);
  start(false);
  keys({"W", "W", "W", "W"});  // through the opening scene to the guard, then the first fight
  EXPECT_EQ(flag(F_OPENING), 1);
  EXPECT_EQ(flag(F_FIRST_FIGHT), 2);
  EXPECT_EQ(flag(F_OPENING_SEEN), 1);
  const Player& p = hero();
  EXPECT_EQ(p.nowf, 1);
  EXPECT_EQ(world().floor, 1);
  EXPECT_EQ(p.nowx, 10);
  EXPECT_EQ(p.nowy, 6);
  EXPECT_EQ(p.atk, 10);
  EXPECT_EQ(p.def, 10);
  EXPECT_EQ(p.hp, 1000);
  ASSERT_EQ(p.wBag.size(), 1u);
  EXPECT_EQ(p.wBag[0].id, 0);
  EXPECT_EQ(at(0, {3, 7}).code(), 9901);
  // Arriving on (10,6) of floor 1 plays that floor's first scene too, and the board shows again.
  EXPECT_EQ(flag(2), 1);
  EXPECT_EQ(ui().visible, 1);
  std::vector<std::string> save = readLines(QUICKSAVE);
  ASSERT_GE(save.size(), 5u);
  EXPECT_EQ(save[4].substr(0, 7), "1 10 6 ");
}

TEST_F(Scenario, WayBackFromFloor31LeadsToTheLastFight) {
  set(31, {0, 6}, STAIR);
  set(0, {3, 7}, 9901);
  start();
  place(31, {1, 6});
  keys({"W"});
  EXPECT_EQ(hero().nowf, 0);
  EXPECT_EQ(hero().nowx, 9);
  EXPECT_EQ(hero().nowy, 6);
  EXPECT_EQ(hero().dir, 1);
  EXPECT_EQ(at(0, {3, 7}).code(), 0);
  EXPECT_EQ(at(0, {3, 6}).code(), 9900);
  EXPECT_EQ(readLines(QUICKSAVE).at(4).substr(0, 6), "0 9 6 ");

  hero().hp = 100000000;
  keys({"W", "W", "W", "W", "W", "W"});  // up to (4,6), then into the District Chief
  EXPECT_EQ(flag(F_LAST_FIGHT), 2);
  EXPECT_TRUE(world().gameEnd);
  EXPECT_EQ(said(), "end 7");
}

struct StoryCase {
  int flag;
  int f;
  Cell cell;
  const char* scene;
};

TEST_F(Scenario, ScenesPlayOnceOnTheirCells) {
  const StoryCase cases[] = {
      {2, 1, {10, 6}, "event2"},  {3, 1, {7, 6}, "event3"},   {4, 1, {6, 6}, "event4"},
      {5, 2, {10, 6}, "event5"},  {14, 5, {10, 6}, "event6"}, {17, 6, {9, 7}, "event7"},
      {17, 6, {9, 8}, "event7"},  {29, 10, {10, 6}, "event9"}, {32, 11, {3, 6}, "event12"},
      {44, 22, {11, 6}, "event14"},
  };
  start();
  for (const StoryCase& c : cases) {
    SCOPED_TRACE(c.scene);
    flag(c.flag) = 0;
    ui().dialog.text.en = "none";
    auto [from, key] = approach(c.cell, linksOn(c.f));
    place(c.f, from);
    tg->wait(400);  // the monsters' rhythm passes: nothing plays before the hero stands there
    tg->play();
    EXPECT_EQ(said(), "none");
    keys({key});
    EXPECT_EQ(flag(c.flag), 1);
    EXPECT_EQ(said(), std::string(c.scene) + " 1");
    // Off the cell and back: the scene does not play again.
    ui().dialog.text.en = "none";
    place(c.f, from);
    keys({key});
    EXPECT_EQ(said(), "none");
  }
  // The scenes that also change things.
  EXPECT_EQ(at(22, {10, 7}).code(), 9704);
  EXPECT_EQ(at(11, {3, 7}).code(), 0);
}

TEST_F(Scenario, ScenesThatTurnTheHeroAndOpenTheShop) {
  start();
  world().shopCost = 7;
  place(11, {4, 6});
  keys({"W"});
  EXPECT_EQ(hero().dir, 2);
  EXPECT_EQ(world().shopCost, 1);
  place(6, {10, 8});
  keys({"W"});
  EXPECT_EQ(flag(17), 1);
  EXPECT_EQ(hero().dir, 2);
}

struct GateCase {
  int flag;
  int f;
  std::vector<Cell> guards;
  std::vector<Cell> gates;
};

const std::vector<GateCase> GATES = {
    {7, 2, {{3, 5}, {3, 7}}, {{5, 6}, {2, 6}}},
    {10, 5, {{3, 9}, {3, 11}}, {{2, 10}}},
    {11, 5, {{5, 9}, {5, 11}}, {{4, 10}}},
    {12, 5, {{7, 9}, {7, 11}}, {{8, 10}}},
    {13, 5, {{9, 9}, {9, 11}}, {{10, 10}}},
    {15, 6, {{4, 8}, {6, 8}}, {{5, 9}}},
    {16, 6, {{8, 8}, {10, 8}}, {{9, 9}}},
    {19, 7, {{8, 11}}, {{8, 10}}},
    {22, 8, {{9, 11}}, {{9, 10}}},
    {23, 8, {{1, 4}, {2, 2}, {2, 6}, {4, 1}, {4, 7}, {6, 2}, {6, 6}, {7, 4}}, {{2, 4}, {6, 4}, {4, 2}, {4, 6}}},
    {24, 10, {{7, 6}}, {{5, 6}}},
    {25, 10, {{8, 1}, {8, 3}}, {{7, 2}}},
    {26, 10, {{10, 1}, {10, 3}}, {{9, 2}}},
    {27, 10, {{8, 9}, {8, 11}}, {{7, 10}}},
    {28, 10, {{10, 9}, {10, 11}}, {{9, 10}}},
    {36, 12, {{9, 7}, {9, 5}}, {{7, 6}, {10, 6}}},
    {37, 18, {{8, 5}, {8, 7}}, {{7, 6}}},
    {38, 19, {{9, 5}, {9, 7}}, {{8, 6}}},
    {41, 20, {{6, 6}}, {{3, 6}, {9, 6}}},
    {45, 22, {{3, 5}, {3, 7}}, {{2, 6}}},
    {46, 25, {{5, 2}, {5, 4}}, {{4, 3}}},
    {47, 25, {{10, 2}, {10, 4}}, {{9, 3}}},
    {48, 25, {{5, 8}, {5, 10}}, {{4, 9}}},
    {49, 25, {{10, 8}, {10, 10}}, {{9, 9}}},
    {50, 26, {{6, 6}}, {{2, 6}}},
    {52, 31, {{2, 6}}, {{1, 6}}},
};

// Each gate stays shut while a guard stands and opens when the last one is gone, even while the
// floor is only on view and the hero is elsewhere.
TEST(FloorRules, GatesOpenWhenTheirLastGuardIsGone) {
  World w = roomWorld();
  for (const GateCase& g : GATES) {
    for (Cell c : g.guards) w.at(g.f, c.x, c.y) = code(SLIME);
    for (Cell c : g.gates) w.at(g.f, c.x, c.y) = code(RUNE_DOOR);
  }
  for (const GateCase& g : GATES) {
    SCOPED_TRACE("gate rule " + std::to_string(g.flag));
    w.floor = g.f;
    Events ev;
    for (Cell guard : g.guards) {
      runFloorRules(w, ev);
      EXPECT_EQ(w.flags[g.flag], 0);
      for (Cell c : g.gates) EXPECT_EQ(w.at(g.f, c.x, c.y).kind, T_RUNE_DOOR2);
      w.at(g.f, guard.x, guard.y) = Tile{};
    }
    runFloorRules(w, ev);
    EXPECT_EQ(w.flags[g.flag], 1);
    for (Cell c : g.gates) EXPECT_EQ(w.at(g.f, c.x, c.y).code(), 0) << str(c);
    EXPECT_EQ(w.hero.nowf, 3);
  }
}

TEST_F(Scenario, GateOpensOnArrivalAndWhenTheHeroBeatsTheLastGuard) {
  set(2, {0, 6}, STAIR);
  set(5, {3, 9}, SLIME);
  set(5, {3, 11}, SLIME);
  set(5, {2, 10}, RUNE_DOOR);
  set(5, {4, 10}, RUNE_DOOR);  // its guards (5,9) and (5,11) are already gone
  start();
  place(2, {1, 6});
  keys({"W"});
  ASSERT_EQ(hero().nowf, 5);
  EXPECT_EQ(at(5, {4, 10}).kind, T_FLOOR);
  EXPECT_EQ(at(5, {2, 10}).kind, T_RUNE_DOOR2);
  place(5, {3, 10});
  keys({"A"});
  EXPECT_EQ(at(5, {3, 9}).kind, T_FLOOR);
  EXPECT_EQ(at(5, {2, 10}).kind, T_RUNE_DOOR2);
  place(5, {3, 10});
  keys({"D"});
  EXPECT_EQ(at(5, {2, 10}).kind, T_FLOOR);
  EXPECT_EQ(flag(10), 1);
}

// While another floor is on view, its position rules never hold for the hero.
TEST(FloorRules, FloorOnViewRunsNoPositionRules) {
  World w = roomWorld();
  w.hero.nowf = 1, w.hero.nowx = 10, w.hero.nowy = 6;
  w.flags[2] = 1;
  w.floor = 5;  // floor 5 on view while the hero stands on floor 1's (10,6)
  Events ev;
  runFloorRules(w, ev);
  EXPECT_EQ(w.flags[14], 0);
  EXPECT_EQ(w.hero.nowf, 1);
  EXPECT_TRUE(w.scene.empty());
}

struct SealCase {
  int f;
  int seal, gate;
  Cell start;
  std::vector<const char*> in;  // from start onto the seal cell, through the open doorway
  Cell door;                     // the doorway that shuts behind the hero
  Cell far;                      // the room's other gate, shut from the start
  std::vector<std::pair<Cell, const char*>> fights;  // where the hero stands and which way he strikes
  std::vector<Cell> guards;
};

TEST_F(Scenario, SealedRoomsCloseBehindTheHeroAndOpenWhenTheGuardsFall) {
  const SealCase cases[] = {
      {2, 6, 7, {6, 6}, {"W", "W"}, {5, 6}, {2, 6}, {{{3, 6}, "A"}, {{3, 6}, "D"}}, {{3, 5}, {3, 7}}},
      {12, 35, 36, {6, 6}, {"S", "S"}, {7, 6}, {10, 6}, {{{9, 6}, "A"}, {{9, 6}, "D"}}, {{9, 5}, {9, 7}}},
      {20, 40, 41, {10, 6}, {"W", "W"}, {9, 6}, {3, 6}, {{{7, 6}, "W"}}, {{6, 6}}},
  };
  for (const SealCase& c : cases) {
    for (Cell g : c.guards) set(c.f, g, SLIME);
    set(c.f, c.far, RUNE_DOOR);
  }
  start();
  for (const SealCase& c : cases) {
    SCOPED_TRACE("sealed room of floor " + std::to_string(c.f));
    place(c.f, c.start);
    EXPECT_TRUE(canUseTele(world()));
    for (const char* k : c.in) keys({k});
    EXPECT_EQ(flag(c.seal), 1);
    EXPECT_EQ(at(c.f, c.door).code(), 900);
    EXPECT_FALSE(canUseTele(world()));
    for (auto [cell, key] : c.fights) {
      EXPECT_EQ(flag(c.gate), 0);
      place(c.f, cell);
      keys({key});
    }
    for (Cell g : c.guards) EXPECT_EQ(at(c.f, g).kind, T_FLOOR);
    EXPECT_EQ(flag(c.gate), 1);
    EXPECT_EQ(at(c.f, c.door).code(), 0);
    EXPECT_EQ(at(c.f, c.far).code(), 0);
    EXPECT_TRUE(canUseTele(world()));
  }
}

struct ButtonCase {
  int flag;
  int f;
  Cell cell;
  int target;
  Cell opens;
  const char* scene;
};

TEST_F(Scenario, ButtonsOpenPassagesOnOtherFloors) {
  const ButtonCase cases[] = {
      {8, 2, {1, 2}, 1, {6, 1}, nullptr},     {9, 2, {1, 10}, 1, {6, 11}, nullptr},
      {33, 12, {11, 2}, 11, {6, 1}, nullptr}, {34, 12, {11, 10}, 11, {6, 11}, nullptr},
      {42, 20, {1, 6}, 10, {2, 6}, "event13"}, {30, 10, {3, 5}, -1, {0, 0}, "event10"},
  };
  for (const ButtonCase& c : cases) {
    set(c.f, c.cell, BUTTON);
    if (c.target >= 0) set(c.target, c.opens, PILLAR);
  }
  start();
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE("button rule " + std::to_string(c.flag));
    ui().dialog.text.en = "none";
    auto [from, key] = approach(c.cell, linksOn(c.f));
    place(c.f, from);
    keys({key});
    EXPECT_EQ(flag(c.flag), 1);
    EXPECT_EQ(at(c.f, c.cell).code(), 1201);  // shown pressed
    if (c.target >= 0) {
      EXPECT_EQ(at(c.target, c.opens).code(), 0);
    }
    EXPECT_EQ(said(), c.scene ? std::string(c.scene) + " 1" : "none");
  }
}

struct PlaceCase {
  int flag;
  int f;
  std::vector<Cell> when;  // cells that must all be emptied
  Cell cell;
  int code;
};

TEST(FloorRules, PlaceRulesPutTheirTileOnceTheCellsAreEmpty) {
  const PlaceCase cases[] = {
      {20, 7, {{1, 1}}, {6, 1}, 402},
      {21, 7, {{1, 7}}, {6, 7}, 402},
      {43, 19, {{4, 2}}, {4, 10}, 9813},
      {51, 27, {{5, 4}, {5, 8}, {9, 4}, {9, 8}}, {12, 6}, 1106},
  };
  World w = roomWorld();
  for (const PlaceCase& c : cases)
    for (Cell e : c.when) w.at(c.f, e.x, e.y) = code(SLIME);
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE("place rule " + std::to_string(c.flag));
    w.floor = c.f;
    Events ev;
    runFloorRules(w, ev);
    EXPECT_EQ(w.flags[c.flag], 0);
    EXPECT_NE(w.at(c.f, c.cell.x, c.cell.y).code(), c.code);
    for (Cell e : c.when) w.at(c.f, e.x, e.y) = Tile{};
    runFloorRules(w, ev);
    EXPECT_EQ(w.flags[c.flag], 1);
    EXPECT_EQ(w.at(c.f, c.cell.x, c.cell.y).code(), c.code);
  }
}

// On floor 20 a Ghost Bishop takes the centre once its four sides are cleared, but only while
// all four corners still stand; beating it opens the sealed room.
class CentreRule : public Scenario {
 protected:
  void build(bool allCorners) {
    for (Cell c : {Cell{5, 6}, Cell{7, 6}, Cell{6, 5}, Cell{6, 7}}) set(20, c, SLIME);
    for (Cell c : {Cell{5, 5}, Cell{7, 7}, Cell{7, 5}, Cell{5, 7}}) set(20, c, SLIME);
    if (!allCorners) set(20, {7, 7}, FLOOR);
    set(20, {6, 6}, PILLAR);
    set(20, {3, 6}, RUNE_DOOR);
    start();
    hero().hp = 100000000;
    // Beat the four sides: from above, the left, the right and below.
    for (auto [cell, key] : std::vector<std::pair<Cell, const char*>>{
             {{4, 6}, "S"}, {{6, 4}, "D"}, {{6, 8}, "A"}, {{8, 6}, "W"}}) {
      place(20, cell);
      keys({key});
    }
  }
};

TEST_F(CentreRule, BishopAppearsWhenAllCornersStandAndItsDefeatOpensTheRoom) {
  build(true);
  EXPECT_EQ(flag(39), 1);
  EXPECT_EQ(at(20, {6, 6}).code(), 9928);
  EXPECT_EQ(flag(41), 0);
  place(20, {7, 6});
  keys({"W"});
  EXPECT_EQ(at(20, {6, 6}).kind, T_FLOOR);
  EXPECT_EQ(flag(41), 1);
  EXPECT_EQ(at(20, {3, 6}).code(), 0);
  EXPECT_EQ(at(20, {9, 6}).code(), 0);
}

TEST_F(CentreRule, NoBishopWhileACornerIsEmpty) {
  build(false);
  EXPECT_EQ(flag(39), 0);
  EXPECT_EQ(at(20, {6, 6}).code(), PILLAR);
}

}  // namespace
}  // namespace scripts_test
