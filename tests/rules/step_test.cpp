// One command at a time: encounters, items, the floor rules and the scenes' own effects.
#include "fixture.h"

namespace {

Command move(int d) { return Command{Cmd::Move, d}; }
constexpr int UP = 1;

struct EncounterCase {
  const char* what;
  int code;
  bool stepsIn;
  const char* message;
  int Player::*stat;  // a statistic that changes, or nullptr
  int change;
};

const EncounterCase kEncounters[] = {
    {"wall", 100, false, "", nullptr, 0},
    {"small attack gem", 200, true, "Attack Point improved!", &Player::atk, 1},
    {"large magic gem", 208, true, "Magic Defence Point improved!", &Player::mag, 25},
    {"level gem", 209, true, "Level up!", &Player::hp, 500},
    {"big potion", 303, true, "Hp Recovered!", &Player::hp, 3000},
    {"blue key", 401, true, "You get a Blue Key!", &Player::bkey, 1},
    {"yellow door without a key", 500, false, "", &Player::ykey, 0},
    {"rune door", 900, false, "", nullptr, 0},
    {"stair", 1101, true, "", nullptr, 0},
    {"button", 1200, true, "You pushed a button.", nullptr, 0},
    {"a person", 9701, false, "", nullptr, 0},
    {"pickaxe", 9812, true, "You get the Pickaxe.", &Player::pickaxe, 1},
    {"slime", 9902, true, "You defeated Blue Ghost Slime, losing 38 Hp.", &Player::hp, -38},
    {"the Chief refuses", 9901, false, "You can not defeat it.", &Player::hp, 0},
};

class Encounter : public ::testing::TestWithParam<EncounterCase> {};

TEST_P(Encounter, WalkingIntoTheTile) {
  const EncounterCase& c = GetParam();
  World w = roomWorld();
  w.here().cell[5][6] = code(c.code);
  const Player before = w.hero;
  Events ev = step(w, move(UP));
  EXPECT_EQ(w.hero.nowx, c.stepsIn ? 5 : 6);
  EXPECT_EQ(messageOf(ev), c.message);
  if (c.stat) EXPECT_EQ(w.hero.*c.stat - before.*c.stat, c.change);
  EXPECT_EQ(w.hero.dir, UP);
  if (c.stepsIn && c.code / 100 != 11 && c.code / 100 != 12) EXPECT_EQ(w.here().cell[5][6], Tile{}) << "taken";
}

INSTANTIATE_TEST_SUITE_P(Tiles, Encounter, ::testing::ValuesIn(kEncounters), [](const auto& info) {
  std::string s = info.param.what;
  for (char& ch : s)
    if (!isalnum((unsigned char)ch)) ch = '_';
  return s;
});

TEST(Step, ADoorOpensWithItsKeyAndTheHeroStaysThisTurn) {
  World w = roomWorld();
  w.hero.rkey = 1;
  w.here().cell[5][6] = code(700);
  Events ev = step(w, move(UP));
  EXPECT_TRUE(has(ev, Ev::DoorOpened));
  EXPECT_EQ(w.hero.rkey, 0);
  EXPECT_EQ(w.hero.nowx, 6);
  EXPECT_EQ(w.here().cell[5][6], Tile{});
  step(w, move(UP));
  EXPECT_EQ(w.hero.nowx, 5);
}

TEST(Step, AnArrowLetsTheHeroLeaveOnlyItsWay) {
  World w = roomWorld();
  w.here().cell[6][6] = code(1302);  // right
  EXPECT_TRUE(step(w, move(UP)).empty());
  EXPECT_EQ(w.hero.nowx, 6);
  step(w, move(2));
  EXPECT_EQ(w.hero.nowy, 7);
}

TEST(Step, PoisonOnAStepBelowZeroDefeatsTheHeroAndNothingMoreHappens) {
  World w = roomWorld();
  w.hero.hp = 5, w.hero.poison = 1;
  Events ev = step(w, move(UP));
  EXPECT_TRUE(has(ev, Ev::Defeated));
  EXPECT_EQ(w.hero.hp, -5);
  // A fallen hero takes no more commands: the game goes back to the quick save.
  EXPECT_TRUE(step(w, move(UP)).empty());
  EXPECT_EQ(w.hero.nowx, 5);
}

TEST(Step, ThePickaxeBreaksOnlyTheBreakableWalls) {
  for (int variant = 0; variant < 6; ++variant) {
    World w = roomWorld();
    w.hero.pickaxe = 1;
    w.here().cell[5][6] = Tile{T_WALL, int16_t(variant)};
    step(w, Command{Cmd::Pickaxe});
    const bool broke = variant == 0 || variant == 3;
    EXPECT_EQ(w.here().cell[5][6].kind, broke ? T_FLOOR : T_WALL) << variant;
    EXPECT_EQ(w.hero.pickaxe, broke ? 0 : 1) << variant;
  }
}

TEST(Step, CommandsTheHeroCannotGiveChangeNothing) {
  World w = roomWorld();
  const World before = w;
  for (Cmd c : {Cmd::Pickaxe, Cmd::Metal, Cmd::Crystal, Cmd::Potion, Cmd::HolyWater, Cmd::CallMerchant, Cmd::SceneEnd})
    EXPECT_TRUE(step(w, Command{c}).empty());
  EXPECT_TRUE(step(w, Command{Cmd::Buy, 1}).empty());
  EXPECT_TRUE(step(w, Command{Cmd::Wear, 0, 3}).empty());
  EXPECT_TRUE(step(w, Command{Cmd::Teleport, 5}).empty()) << "floor 5 was never visited";
  EXPECT_EQ(w, before);
}

TEST(Step, TheFinalGearIsUpgradedToLevelFiveAndNoFurther) {
  World w = roomWorld();
  w.hero.wBag.push_back(Equip{5, "Unchained", 160, 40, 250, 0});
  w.hero.weapon = 1;
  w.hero.metal = 7;
  for (int i = 0; i < 7; ++i) step(w, Command{Cmd::Metal});
  EXPECT_EQ(w.hero.worn().lvl, 5);
  EXPECT_EQ(w.hero.worn().atk, 280);
  EXPECT_EQ(w.hero.metal, 2) << "nothing is spent at the top level";
}

// ---- the floor rules ----

TEST(FloorRules, ALinkCarriesTheHeroAndAsksForTheQuickSave) {
  World w = roomWorld();
  w.hero.nowx = 6, w.hero.nowy = 11;
  w.here().cell[6][12] = code(1101);
  Events ev = step(w, move(2));
  ASSERT_TRUE(has(ev, Ev::Linked));
  EXPECT_EQ(w.floor, 1);
  EXPECT_EQ(w.hero.nowf, 1);
  EXPECT_EQ(w.hero.nowx, 6);
  EXPECT_EQ(w.hero.nowy, 1);
  EXPECT_TRUE(w.floors[1].explored);
}

TEST(FloorRules, AGateOpensOnceBothGuardsAreGone) {
  World w = roomWorld();
  w.floor = w.hero.nowf = 5;
  Floor& f = w.floors[5];
  f.cell[3][9] = code(9902), f.cell[3][11] = code(9902), f.cell[2][10] = code(900);
  w.hero.nowx = 4, w.hero.nowy = 9;
  step(w, move(UP));
  EXPECT_EQ(f.cell[2][10].kind, T_RUNE_DOOR) << "one guard still stands";
  w.hero.nowx = 4, w.hero.nowy = 11;
  Events ev = step(w, move(UP));
  EXPECT_TRUE(has(ev, Ev::DoorOpened));
  EXPECT_EQ(f.cell[2][10], Tile{});
  EXPECT_EQ(w.flags[10], 1);
}

TEST(FloorRules, ASealedRoomShutsAndForbidsTeleportUntilItsGuardsFall) {
  World w = roomWorld();
  w.floor = w.hero.nowf = 2;
  w.floors[2].explored = w.floors[1].explored = true;
  w.flags[5] = 1;  // its scene has played
  Floor& f = w.floors[2];
  f.cell[3][5] = code(9902), f.cell[3][7] = code(9902);
  w.hero.nowx = 5, w.hero.nowy = 6;
  Events ev = step(w, move(UP));
  EXPECT_TRUE(has(ev, Ev::DoorClosed));
  EXPECT_EQ(f.cell[5][6].kind, T_RUNE_DOOR);
  EXPECT_FALSE(canUseTele(w));
  EXPECT_TRUE(step(w, Command{Cmd::Teleport, 1}).empty());
}

TEST(FloorRules, AScenePausesPlayUntilItEnds) {
  World w = roomWorld();
  w.floor = w.hero.nowf = 1;
  w.hero.nowx = 11, w.hero.nowy = 6;
  Events ev = step(w, move(UP));
  ASSERT_TRUE(has(ev, Ev::Scene));
  EXPECT_EQ(w.scene, "event2");
  EXPECT_TRUE(step(w, move(UP)).empty()) << "no walking during a scene";
  finishScene(w);
  EXPECT_TRUE(w.scene.empty());
  step(w, move(UP));
  EXPECT_EQ(w.hero.nowx, 9);
}

TEST(FloorRules, ThePrologueTakesEverythingAndWakesHanaOnTheFirstFloor) {
  World w = roomWorld();
  w.flags[F_FIRST_FIGHT] = 0;
  w.floor = w.hero.nowf = 0, w.hero.nowx = 4, w.hero.nowy = 6;
  w.hero.wBag.push_back(Equip{5, "Unchained", 160, 40, 250, 0});
  w.hero.weapon = 1, w.hero.atk = 824;
  w.floors[0].cell[3][6] = code(9905);  // the guard of the first fight
  Events ev = step(w, move(UP));
  EXPECT_TRUE(w.floors[0].cell[3][6].beaten) << "the story finishes the first fight";
  EXPECT_EQ(w.scene, "event1");
  ev = finishScene(w);
  EXPECT_EQ(w.floors[0].cell[3][6], Tile{});
  EXPECT_EQ(w.floors[0].cell[3][7], code(9901)) << "the Chief rises";
  EXPECT_EQ(w.hero.wBag.size(), 1u);
  EXPECT_EQ(w.hero.nowf, 1);
  EXPECT_EQ(w.hero.hp, 1000);
  EXPECT_TRUE(has(ev, Ev::Linked));
  EXPECT_EQ(w.scene, "event2") << "the first floor's own scene follows";
}

TEST(FloorRules, TheMerchantOpensHerWayAfterHerSceneAndTradesOnTheThirdMeeting) {
  World w = roomWorld();
  w.floor = w.hero.nowf = 6;
  w.hero.nowx = 3, w.hero.nowy = 4;
  w.floors[6].cell[2][4] = code(900);
  w.floors[6].cell[4][4] = code(9704);
  step(w, move(3));
  EXPECT_EQ(w.scene, "event8");
  EXPECT_EQ(w.floors[6].cell[2][4].kind, T_RUNE_DOOR) << "the door opens after the scene";
  Events ev = finishScene(w);
  EXPECT_TRUE(has(ev, Ev::DoorOpened));
  EXPECT_EQ(w.floors[6].cell[2][4], Tile{});
  step(w, move(3));
  finishScene(w);
  EXPECT_EQ(w.floors[6].cell[4][4], Tile{}) << "she moved to floor 11";
  EXPECT_EQ(w.floors[11].cell[3][7], code(9704));
  EXPECT_EQ(w.floors[1].cell[12][6], code(1105));
  w.flags[F_SHOP_OPEN] = 1;
  w.hero.soul = 3;
  ev = step(w, Command{Cmd::CallMerchant});
  ASSERT_TRUE(has(ev, Ev::Shop));
  step(w, Command{Cmd::Buy, 1});
  EXPECT_EQ(w.hero.atk, 13);
  EXPECT_EQ(w.hero.soul, 2);
  EXPECT_EQ(w.shopCost, 2);
}

}  // namespace
