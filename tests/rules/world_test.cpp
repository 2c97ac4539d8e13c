// Tiles as values and their codes, and the hero's derived statistics, levels and equipment.
#include <climits>

#include "fixture.h"

namespace {

struct CodeCase {
  int code;
  int kind, variant;
  int stored;  // the code a save writes back
};

// Doors and plain floor keep no variant; codes -1 to -99 are plain floor.
const CodeCase kCodes[] = {
    {0, T_FLOOR, 0, 0},          {-1, T_FLOOR, 0, 0},          {-99, T_FLOOR, 0, 0},
    {105, T_WALL, 5, 105},       {207, T_GEM, 7, 207},         {303, T_POTION, 3, 303},
    {599, T_DOOR_YELLOW, 0, 500}, {1000, T_RUNE_DOOR2, 0, 1000}, {1102, T_STAIR, 2, 1102},
    {1201, T_BUTTON, 1, 1201},   {1303, T_ARROW, 3, 1303},     {9704, T_PERSON, 4, 9704},
    {9817, T_ITEM, 17, 9817},    {9905, T_MONSTER, 5, 9905},   {9937, T_MONSTER, 37, 9937},
};

TEST(Tiles, CodesNameTheirKindAndVariant) {
  for (const CodeCase& c : kCodes) {
    Tile t;
    ASSERT_TRUE(tileOf(c.code, t)) << c.code;
    EXPECT_EQ(t, (Tile{int16_t(c.kind), int16_t(c.variant), false})) << c.code;
    EXPECT_EQ(t.code(), c.stored) << c.code;
  }
  const Foe guard = foeOf(code(9905));
  EXPECT_EQ(guard.atk, 45);
  EXPECT_EQ(guard.def, 17);
  EXPECT_EQ(guard.hp, 400);
  EXPECT_EQ(guard.spc, 0);
}

TEST(Tiles, CodesOutsideTheTableNameNoTile) {
  const Tile before = code(105);
  for (int c : {1400, 9600, -100, 9938, 9999, 10000, INT_MAX, INT_MIN}) {
    Tile t = before;
    EXPECT_FALSE(tileOf(c, t)) << c;
    EXPECT_EQ(t, before) << c;
  }
  EXPECT_FALSE(onBoard(13, 0));
  EXPECT_FALSE(onBoard(0, -1));
  EXPECT_TRUE(onBoard(12, 12));
}

// A save stores the code of every cell and a load reads it back with tileOf: the pair must agree.
TEST(Tiles, TheCodeOfATileReadsBackAsTheSameTile) {
  for (int c = -150; c <= 10050; c++) {
    Tile t;
    if (!tileOf(c, t)) continue;
    Tile back;
    ASSERT_TRUE(tileOf(t.code(), back)) << c;
    ASSERT_EQ(back, t) << c;
    ASSERT_EQ(t.code() / 100, c / 100) << c;
  }
}

// ---- the hero ----

TEST(Hero, AFreshHeroWearsNothing) {
  Player p;
  p.atk = 824, p.def = 824, p.mag = 3596;
  EXPECT_EQ(p.lvl, 1);
  EXPECT_EQ(p.star, 3);
  EXPECT_EQ(p.dir, 1);
  ASSERT_EQ(p.wBag.size(), 1u);
  ASSERT_EQ(p.aBag.size(), 1u);
  EXPECT_EQ(p.worn(), Equip{});
  EXPECT_EQ(p.wornAccessory(), Equip{});
  EXPECT_EQ(p.calcAtk(), 824);
  EXPECT_EQ(p.calcDef(), 824);
  EXPECT_EQ(p.calcMag(), 3596);
}

TEST(Hero, StatusEffectsCutSeventyPercentTruncated) {
  Player p;
  p.hp = 100, p.atk = 4, p.def = 4;
  p.wBag.push_back(Equip{1, "Scythe", 6, 6, 7, 0});
  p.weapon = 1;
  p.weakness = p.fragile = p.poison = 1;
  EXPECT_EQ(p.calcAtk(), 7);  // 10 x 0.7
  EXPECT_EQ(p.calcDef(), 7);
  p.atk = p.def = 5;
  EXPECT_EQ(p.calcAtk(), 7);  // 11 x 0.7 = 7.7
  EXPECT_EQ(p.calcDef(), 7);
  EXPECT_EQ(p.calcMag(), 7);  // no status touches magic defence
}

TEST(Hero, LevelUpByFive) {
  Player p;
  p.hp = 1000, p.atk = p.def = 10;
  p.lvlup(5);
  EXPECT_EQ(p.lvl, 6);
  EXPECT_EQ(p.atk, 25);
  EXPECT_EQ(p.def, 25);
  EXPECT_EQ(p.hp, 3500);
  p.hp = STAT_MAX - 5;
  p.atk = STAT_MAX;
  p.lvlup(5);
  EXPECT_EQ(p.hp, STAT_MAX);
  EXPECT_EQ(p.atk, STAT_MAX);
}

TEST(Hero, FinalItemsFollowTheLevelTable) {
  Equip w{5, "Unchained", 160, 40, 250, 2};
  calcWeapon(w);
  EXPECT_EQ(w.atk, 200);
  EXPECT_EQ(w.def, 50);
  EXPECT_EQ(w.mag, 320);
  Equip a{5, "Ice Queen Ring", 40, 160, 250, 5};
  calcAccessory(a);
  EXPECT_EQ(a.atk, 70);
  EXPECT_EQ(a.def, 280);
  EXPECT_EQ(a.mag, 500);
  for (int bad : {6, -1}) {
    Equip v{5, "x", 1, 2, 3, bad};
    calcWeapon(v);
    calcAccessory(v);
    EXPECT_EQ(v.atk + v.def + v.mag, 6) << bad;
  }
}

TEST(Hero, EmptyingTheBagsWearsTheEmptyItems) {
  Player p;
  p.atk = 10;
  p.wBag.push_back(Equip{5, "Unchained", 160, 40, 250, 0});
  p.aBag.push_back(Equip{5, "Ice Queen Ring", 40, 160, 250, 0});
  p.weapon = p.accessory = 1;
  p.clearBags();
  ASSERT_EQ(p.wBag.size(), 1u);
  ASSERT_EQ(p.aBag.size(), 1u);
  EXPECT_EQ(p.weapon, 0);
  EXPECT_EQ(p.accessory, 0);
  EXPECT_EQ(p.worn().id, 0);
  EXPECT_EQ(p.calcAtk(), 10);
}

TEST(Hero, AddSatClampsAtBothEnds) {
  EXPECT_EQ(addSat(5, 7), 12);
  EXPECT_EQ(addSat(STAT_MAX, 1), STAT_MAX);
  EXPECT_EQ(addSat(STAT_MAX - 1, STAT_MAX), STAT_MAX);  // Holy Water doubling near the top
  EXPECT_EQ(addSat(INT_MAX, 1), STAT_MAX);
  EXPECT_EQ(addSat(INT_MIN, -1), INT_MIN);
  EXPECT_EQ(addSat(-5, LLONG_MAX), STAT_MAX);
  EXPECT_EQ(addSat(5, LLONG_MIN), INT_MIN);
  EXPECT_EQ(addSat(-3, 2), -1);  // a hero below 0 stays below 0
}

}  // namespace
