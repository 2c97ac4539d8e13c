// Tiles as values and their codes, and the hero's derived statistics, levels and equipment.
#include <climits>

#include "fixture.h"
#include "tests/support/tower.h"

namespace {

// One row of the code table: the code read, the kind and variant tileOf must give, and the code
// the tile writes back. A stored code differs from the read one only where the variant is dropped,
// as with 599 storing 500.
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

// Each code must read as a tile, and that tile's code() must equal the stored column. Code 1102,
// for example, gives T_STAIR with variant 2 and writes back 1102.
TEST(Tiles, CodesNameTheirKindAndVariant) {
  for (const CodeCase& c : kCodes) {
    Tile t;
    ASSERT_TRUE(tileOf(c.code, t)) << c.code;
    EXPECT_EQ(t, (Tile{int16_t(c.kind), int16_t(c.variant), false})) << c.code;
    EXPECT_EQ(t.code(), c.stored) << c.code;
  }
  // Code 9905 is monster variant 5. foeOf turns it into the fight figures checked here.
  const Foe guard = foeOf(code(9905));
  EXPECT_EQ(guard.atk, 45);
  EXPECT_EQ(guard.def, 17);
  EXPECT_EQ(guard.hp, 400);
  EXPECT_EQ(guard.spc, 0);
}

TEST(Tiles, CodesOutsideTheTableNameNoTile) {
  const Tile before = code(105);
  // A code that names no tile makes tileOf return false and leaves the tile it was given
  // untouched. That is why each try starts from a wall and compares against it afterwards.
  for (int c : {1400, 9600, -100, 9938, 9999, 10000, INT_MAX, INT_MIN}) {
    Tile t = before;
    EXPECT_FALSE(tileOf(c, t)) << c;
    EXPECT_EQ(t, before) << c;
  }
  // These checks show that 13 is off the board along the first coordinate, -1 is off along the
  // second, and 12 on both is still on.
  EXPECT_FALSE(onBoard(13, 0));
  EXPECT_FALSE(onBoard(0, -1));
  EXPECT_TRUE(onBoard(12, 12));
}

// A save stores the code of every cell and a load reads it back with tileOf: the pair must agree.
TEST(Tiles, TheCodeOfATileReadsBackAsTheSameTile) {
  // Every readable code in a range wider than the table is sent through code() and back. The
  // hundreds must survive the trip: -99 stores 0, and both divide by 100 to 0.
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
  // The base statistics are set to different values so that calcAtk, calcDef and calcMag can each
  // be told apart once the defaults are added in.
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

// With all three statuses on, 4 base plus the weapon's 6 makes 10, and 70% of that is 7. Raising
// the base to 5 makes 11, and 7.7 truncates to 7 again.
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

// Walks the hero of a quiet room into a tile placed in front of him.
Events walkInto(World& w, int code) {
  // The tile overwrites the cell whose first coordinate is one less than the hero's, which is the
  // cell that a Move with 1 steps into.
  Tile t;
  EXPECT_TRUE(tileOf(code, t));
  w.here().cell[w.hero.nowx - 1][w.hero.nowy] = t;
  return step(w, Command{Cmd::Move, 1});
}

// Only gems whose gain is Level are tried, as code 200+v. The second pass starts hp and atk at the
// ceiling to show that the gains stop at STAT_MAX.
TEST(Hero, LevelGemsGiveTheTowersLevelGainsAndStopAtTheTop) {
  const Tower& tw = *shippedTower();
  for (int v = 0; v < int(tw.gems.size()); ++v) {
    if (tw.gems[size_t(v)].gain.stat != Stat::Level) continue;
    const int n = tw.gems[size_t(v)].gain.amount;
    World w = roomWorld();
    Player before = w.hero;
    const Events ev = walkInto(w, 200 + v);
    EXPECT_TRUE(has(ev, Ev::LevelUp)) << v;
    EXPECT_EQ(w.hero.lvl, before.lvl + n) << v;
    EXPECT_EQ(w.hero.atk, before.atk + n * tw.levelAtk) << v;
    EXPECT_EQ(w.hero.def, before.def + n * tw.levelDef) << v;
    EXPECT_EQ(w.hero.hp, before.hp + n * tw.levelHp) << v;
    w = roomWorld();
    w.hero.hp = STAT_MAX - 5, w.hero.atk = STAT_MAX;
    walkInto(w, 200 + v);
    EXPECT_EQ(w.hero.hp, STAT_MAX) << v;
    EXPECT_EQ(w.hero.atk, STAT_MAX) << v;
  }
}

// The final item sits in slot 1 at level 1. One upgrade spends a single metal or crystal and takes
// its figures from row 2 of the table. At the table's last row the command spends nothing.
TEST(Hero, FinalItemsFollowTheUpgradeTable) {
  const Tower& tw = *shippedTower();
  for (bool weapon : {true, false}) {
    World w = roomWorld();
    Player& p = w.hero;
    const int final = weapon ? tw.finalWeapon : tw.finalAccessory;
    const auto& table = weapon ? tw.weaponUpgrades : tw.accessoryUpgrades;
    (weapon ? p.wBag : p.aBag).push_back(Equip{final, "final", 0, 0, 0, 1});
    (weapon ? p.weapon : p.accessory) = 1;
    (weapon ? p.metal : p.crystal) = 1;
    step(w, Command{weapon ? Cmd::Metal : Cmd::Crystal});
    const Equip& e = weapon ? p.worn() : p.wornAccessory();
    EXPECT_EQ(e.lvl, 2);
    EXPECT_EQ(e.atk, table[2].atk);
    EXPECT_EQ(e.def, table[2].def);
    EXPECT_EQ(e.mag, table[2].mag);
    EXPECT_EQ(weapon ? p.metal : p.crystal, 0);
    // At the top of the table nothing is spent.
    (weapon ? p.wBag : p.aBag)[1].lvl = int(table.size()) - 1;
    (weapon ? p.metal : p.crystal) = 1;
    step(w, Command{weapon ? Cmd::Metal : Cmd::Crystal});
    EXPECT_EQ(weapon ? p.metal : p.crystal, 1);
  }
}

// clearBags leaves only slot 0 in each bag and wears it, so attack falls back to the bare 10.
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

// The sum is clamped to the range from INT_MIN to STAT_MAX, even when the second argument is a
// long long far outside it. Negative results stay negative: -3 plus 2 is -1, not 0.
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
