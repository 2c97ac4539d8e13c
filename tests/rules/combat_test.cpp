// The combat formula, and "cannot win" as a state of its own.
#include <climits>

#include "fixture.h"

namespace {

struct FormulaCase {
  const char* what;
  int a, d, m, hp, immune;
  int idx;
  std::optional<int> cost;
  std::optional<int> next;
  bool checkNext;
};

const FormulaCase kFormula[] = {
    {"slime 10/10/0", 10, 10, 0, 1000, 0, 2, 38, 1, true},
    {"slime cannot hurt D 12", 10, 12, 0, 1000, 0, 2, 0, 0, true},
    {"slime magic defence 50 absorbs", 10, 10, 50, 1000, 0, 2, 0, 0, true},
    {"slime out of reach A 6", 6, 10, 0, 1000, 0, 2, std::nullopt, 1, true},
    {"stone Firm caps each strike at 1", 100, 20, 0, 1000, 0, 13, 418, std::nullopt, true},
    {"grand mage Magic ignores defence", 50, 100, 0, 1000, 0, 15, 304, 0, false},
    {"knight Double", 200, 100, 0, 1000, 0, 22, 280, 0, false},
    {"swordsman Quad", 200, 100, 0, 1000, 0, 20, 1020, 0, false},
    {"advanced knight Magic and Double", 200, 300, 0, 1000, 0, 23, 1050, 0, false},
    {"Explode takes all but one", 10, 10, 0, 1000, 0, 37, 999, std::nullopt, true},
    {"Explode with the Earth Necklace", 10, 10, 0, 1000, 1, 37, 99, std::nullopt, true},
    {"Explode at 1 hit point", 10, 10, 0, 1, 0, 37, 0, 0, true},
    {"Explode at 0 hit points gives nothing back", 10, 10, 0, 0, 0, 37, 0, 0, true},
};

class Formula : public ::testing::TestWithParam<FormulaCase> {};

TEST_P(Formula, CostAndNextAttack) {
  const FormulaCase& c = GetParam();
  World w = roomWorld();
  Player& p = w.hero;
  p.atk = c.a, p.def = c.d, p.mag = c.m, p.hp = c.hp, p.immune = c.immune;
  const Foe foe = foeOf(Tile{T_MONSTER, int16_t(c.idx)});
  EXPECT_EQ(calcDamage(p, foe), c.cost);
  if (c.checkNext) EXPECT_EQ(calcNextAtk(p, foe), c.next);
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, Formula, ::testing::ValuesIn(kFormula), [](const auto& info) {
  std::string s = info.param.what;
  for (char& ch : s)
    if (!isalnum((unsigned char)ch)) ch = '_';
  return s;
});

TEST(Combat, TheNextAttackReallyLowersTheCostAndOneLessDoesNot) {
  Player p;
  for (int idx : {2, 5, 11, 16, 20, 22, 23, 29, 31}) {
    for (int a : {20, 60, 150, 300, 500}) {
      p.atk = a, p.def = 40, p.mag = 0, p.hp = 100000;
      const Foe f = foeOf(Tile{T_MONSTER, int16_t(idx)});
      const std::optional<int> now = calcDamage(p, f), next = calcNextAtk(p, f);
      if (!next || *next == 0) continue;
      const std::optional<int> after = calcDamage(p, f, (long long)a + *next);
      ASSERT_TRUE(after.has_value());
      EXPECT_TRUE(!now || *after < *now) << idx << " at " << a;
      const std::optional<int> before = calcDamage(p, f, (long long)a + *next - 1);
      EXPECT_TRUE(now ? before == now : !before) << idx << " at " << a;
    }
  }
}

// A fight that costs exactly ten million hit points is a fight like any other: "cannot win" is
// never a number a fight can reach.
TEST(Combat, AFightCostingTenMillionIsFoughtWhenTheHeroHasMore) {
  World w = roomWorld();
  Player& p = w.hero;
  // Tower of Thunder: Magic (99999 a strike through any defence), 150 hit points. With attack 251
  // each blow takes 1: 149 strikes back cost 14,899,851; magic defence 4,899,851 leaves 10,000,000.
  p.atk = 251, p.mag = 4899851, p.hp = 10000001;
  w.here().cell[5][6] = code(9936);
  ASSERT_EQ(calcDamage(p, foeOf(w.here().cell[5][6])), 10000000);
  Events ev = step(w, Command{Cmd::Move, 1});
  EXPECT_TRUE(has(ev, Ev::Fought)) << messageOf(ev);
  EXPECT_EQ(p.hp, 1);
}

TEST(Combat, HugeStatisticsSaturateInsteadOfWrapping) {
  Player p;
  p.atk = INT_MAX, p.def = 0, p.mag = INT_MIN + 1, p.hp = INT_MAX;
  const std::optional<int> c = calcDamage(p, foeOf(Tile{T_MONSTER, 1}));
  ASSERT_TRUE(c.has_value());
  EXPECT_GE(*c, 0);
  p.wBag.push_back(Equip{5, "x", INT_MAX, 0, 0, 0});
  p.weapon = 1;
  EXPECT_EQ(p.calcAtk(), INT_MAX);
}

TEST(Hazards, PinchAndFieldAddUpAndTheOuterRingIsHarmless) {
  World w = roomWorld();
  w.hero.hp = 1000;
  Floor& f = w.here();
  f.cell[4][5] = code(9928), f.cell[4][7] = code(9928);  // two bishops pinch (4,6)
  f.cell[8][8] = code(9926);                             // a witch's field: 100 around her
  f.cell[8][6] = code(9927);                             // a great witch: 300, diagonals too
  f.cell[0][3] = code(9927);                             // on the wall ring: no hazard
  const HazardGrid h = calcHazards(w, w.floor);
  EXPECT_EQ(h[4][6], 500);
  EXPECT_EQ(h[8][7], 400);
  EXPECT_EQ(h[7][7], 300);
  EXPECT_EQ(h[7][8], 100);
  EXPECT_EQ(h[1][3], 0);
}

}  // namespace
