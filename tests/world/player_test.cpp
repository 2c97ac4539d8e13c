// The hero's derived statistics, level-ups, equipment levels and saturating arithmetic.
#include "world_fixture.h"

namespace {

TEST(Player, FreshHeroWearsNothing) {
  // Arguments after the first three are hit points, attack, defence and magic defence; with empty
  // items the calculated values equal them.
  Player p(0, 9, 6, 65536, 824, 824, 3596);
  EXPECT_EQ(p.lvl, 1);
  EXPECT_EQ(p.star, 3);
  EXPECT_EQ(p.dir, 1);
  ASSERT_EQ(p.wBag.size(), 1u);
  ASSERT_EQ(p.aBag.size(), 1u);
  EXPECT_EQ(p.weapon, p.wBag[0]);
  EXPECT_EQ(p.accessory, p.aBag[0]);
  EXPECT_EQ(p.weapon->id, 0);
  EXPECT_EQ(p.accessory->name, "");
  EXPECT_EQ(p.calcAtk(), 824);
  EXPECT_EQ(p.calcDef(), 824);
  EXPECT_EQ(p.calcMag(), 3596);
}

TEST(Player, StatusEffectsCutSeventyPercentTruncated) {
  Player p(0, 0, 0, 100, 4, 4, 0);
  p.wBag.push_back(new Weapon(1, 6, 6, 7, "Scythe", 0));
  p.weapon = p.wBag.back();
  p.weakness = 1;
  p.fragile = 1;
  p.poison = 1;
  // Base 4 plus the scythe's 6 is 10, and 10 x 0.7 gives 7.
  EXPECT_EQ(p.calcAtk(), 7);  // 10 x 0.7
  EXPECT_EQ(p.calcDef(), 7);
  p.atk = 5;
  p.def = 5;
  EXPECT_EQ(p.calcAtk(), 7);  // 11 x 0.7 = 7.7
  EXPECT_EQ(p.calcDef(), 7);
  EXPECT_EQ(p.calcMag(), 7);  // no status touches magic defence
}

// Five levels add 15 attack, 15 defence and 2500 hit points, the same as the gains of gem 214.
TEST(Player, LevelUpByFive) {
  Player p(0, 0, 0, 1000, 10, 10, 0);
  p.lvlup(5);
  EXPECT_EQ(p.lvl, 6);
  EXPECT_EQ(p.atk, 25);
  EXPECT_EQ(p.def, 25);
  EXPECT_EQ(p.hp, 3500);
  p.hp = INT_MAX - 5;
  p.atk = INT_MAX;
  // The gains saturate at INT_MAX instead of wrapping.
  p.lvlup(5);
  EXPECT_EQ(p.hp, INT_MAX);
  EXPECT_EQ(p.atk, INT_MAX);
}

TEST(Player, FinalItemsFollowTheLevelTable) {
  Weapon w(5, 160, 40, 250, "Unchained", 2);
  w.calc();
  EXPECT_EQ(w.atk, 200);
  EXPECT_EQ(w.def, 50);
  EXPECT_EQ(w.mag, 320);
  Accessory a(5, 40, 160, 250, "Ice Queen Ring", 5);
  a.calc();
  EXPECT_EQ(a.atk, 70);
  EXPECT_EQ(a.def, 280);
  EXPECT_EQ(a.mag, 500);
  // Levels outside the table leave the stats as given: 1 + 2 + 3 = 6.
  for (int bad : {6, -1}) {
    Weapon v(5, 1, 2, 3, "x", bad);
    v.calc();
    EXPECT_EQ(v.atk + v.def + v.mag, 6) << bad;
    Accessory b(5, 1, 2, 3, "x", bad);
    b.calc();
    EXPECT_EQ(b.atk + b.def + b.mag, 6) << bad;
  }
}

TEST(Player, ClearBagsWearsNewEmptyItems) {
  Player p(0, 0, 0, 1000, 10, 10, 0);
  p.wBag.push_back(new Weapon(5, 160, 40, 250, "Unchained", 0));
  p.weapon = p.wBag.back();
  p.aBag.push_back(new Accessory(5, 40, 160, 250, "Ice Queen Ring", 0));
  p.accessory = p.aBag.back();
  // The bags are emptied and refilled with a single new empty item of each kind, so attack falls
  // back to the base 10.
  p.clearBags();
  ASSERT_EQ(p.wBag.size(), 1u);
  ASSERT_EQ(p.aBag.size(), 1u);
  EXPECT_EQ(p.weapon, p.wBag[0]);
  EXPECT_EQ(p.accessory, p.aBag[0]);
  EXPECT_EQ(p.weapon->id, 0);
  EXPECT_EQ(p.calcAtk(), 10);
}

TEST(Player, AddSatClampsAtBothEnds) {
  EXPECT_EQ(addSat(5, 7), 12);
  EXPECT_EQ(addSat(INT_MAX, 1), INT_MAX);
  EXPECT_EQ(addSat(INT_MAX - 1, INT_MAX), INT_MAX);  // Holy Water doubling near the top
  EXPECT_EQ(addSat(INT_MIN, -1), INT_MIN);
  // The second argument is wider than int; the result is clamped into int range.
  EXPECT_EQ(addSat(-5, LLONG_MAX), INT_MAX);
  EXPECT_EQ(addSat(5, LLONG_MIN), INT_MIN);
  EXPECT_EQ(addSat(-3, 2), -1);  // a hero below 0 stays below 0
}

}  // namespace
