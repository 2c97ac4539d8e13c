// The combat formula, and "cannot win" as a state of its own.
#include <array>
#include <climits>
#include <utility>
#include <vector>

#include "fixture.h"
#include "tests/support/tower.h"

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
  if (c.checkNext) {
    EXPECT_EQ(calcNextAtk(p, foe), c.next);
  }
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, Formula, ::testing::ValuesIn(kFormula), [](const auto& info) {
  std::string s = info.param.what;
  for (char& ch : s)
    if (!isalnum((unsigned char)ch)) ch = '_';
  return s;
});

// The assumed attack is taken as it is: weakness only cuts the hero's own attack.
TEST(Combat, AnAssumedAttackIsUsedUnchangedEvenWhenWeak) {
  Player p;
  p.atk = 10, p.def = 10, p.hp = 1000, p.weakness = 1;  // effective attack 7
  const Foe slime = foeOf(Tile{T_MONSTER, 2});
  EXPECT_EQ(calcDamage(p, slime, 10), 38);
  EXPECT_EQ(calcDamage(p, slime), 2 * ((80 - 1) / 1));
}

// The next attack is the smallest extra attack that lowers the cost, checked against trying every
// attack in turn; nothing when no attack would.
TEST(Combat, TheNextAttackIsTheSmallestThatLowersTheCost) {
  std::vector<Foe> foes;
  for (int idx : {2, 3, 4, 5, 7, 9, 11, 13, 15, 16, 20, 22, 23, 29, 31, 32, 37})
    foes.push_back(foeOf(Tile{T_MONSTER, int16_t(idx)}));
  for (int spc : {0, 1, 2, 4, 8, 12, 6})
    for (int hp : {1, 7, 40}) foes.push_back(Foe{25, 9, hp, spc});
  std::vector<std::array<int, 3>> heroes;  // attack, defence, magic defence
  for (int a = 0; a <= 40; a += 3)
    for (int d = 0; d <= 24; d += 4)
      for (int mag : {0, 25}) heroes.push_back({a, d, mag});
  for (int a : {60, 150, 300, 500}) heroes.push_back({a, 40, 0});
  int checked = 0;
  for (const Foe& m : foes)
    for (const auto& [a, d, mag] : heroes) {
      Player p;
      p.atk = a, p.def = d, p.mag = mag, p.hp = 100000;
      const std::optional<int> org = calcDamage(p, m);
      std::optional<int> expect;
      if (org == 0) {
        expect = 0;
      } else {
        // Beyond defence plus hit points every fight is one strike: nothing gets cheaper after that.
        for (long long x = a; x <= (long long)m.def + m.hp + 2; x++) {
          const std::optional<int> c = calcDamage(p, m, x);
          if (c && (!org || *c < *org)) {
            expect = int(x - a);
            break;
          }
        }
      }
      ASSERT_EQ(calcNextAtk(p, m), expect) << "monster " << m.atk << "/" << m.def << "/" << m.hp << " spc " << m.spc
                                           << " hero " << a << "/" << d << "/" << mag;
      checked++;
    }
  EXPECT_GT(checked, 1000);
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
  p.atk = 1, p.mag = 0;
  EXPECT_EQ(calcDamage(p, Foe{INT_MAX, 0, INT_MAX, 4 | 8}), INT_MAX);
  p.atk = monsterKind(1).def + 1;
  EXPECT_EQ(calcDamage(p, foeOf(Tile{T_MONSTER, 1})), INT_MAX) << "327679 strikes of 20480 do not fit";
  p.atk = INT_MAX;
  p.wBag.push_back(Equip{5, "x", INT_MAX, 0, 0, 0});
  p.weapon = 1;
  EXPECT_EQ(p.calcAtk(), INT_MAX);
}

// ---- hazards ----

constexpr int BISHOP = 9928, WITCH = 9926, GREAT_WITCH = 9927;

TEST(Hazards, PinchTakesAShareOfTheHitPointsPerPair) {
  struct Case {
    const char* what;
    int hp;
    std::vector<std::pair<int, int>> bishops;
    int dmg;  // at (5, 5)
  };
  const Case cases[] = {
      {"one pair above and below", 1000, {{4, 5}, {6, 5}}, 500},
      {"one pair left and right", 1000, {{5, 4}, {5, 6}}, 500},
      {"a third bishop adds nothing", 1000, {{4, 5}, {6, 5}, {5, 4}}, 500},
      {"both pairs", 1000, {{4, 5}, {6, 5}, {5, 4}, {5, 6}}, 750},
      {"odd hit points truncate", 1001, {{4, 5}, {6, 5}}, 500},
      {"no pair, no damage", 1000, {{4, 5}, {5, 4}}, 0},
      {"the largest hit points", STAT_MAX, {{4, 5}, {6, 5}, {5, 4}, {5, 6}}, int(STAT_MAX * 3LL / 4)},
      {"huge hit points do not wrap", INT_MAX, {{4, 5}, {6, 5}, {5, 4}, {5, 6}}, STAT_MAX},
  };
  for (const Case& c : cases) {
    World w = roomWorld();
    w.hero.hp = c.hp;
    for (auto [i, j] : c.bishops) w.here().cell[i][j] = code(BISHOP);
    EXPECT_EQ(calcHazards(w, w.floor)[5][5], c.dmg) << c.what;
  }
}

TEST(Hazards, FieldsOfWitchesAddUp) {
  World w = roomWorld();
  w.here().cell[5][5] = code(WITCH);
  HazardGrid h = calcHazards(w, w.floor);
  for (auto [i, j] : {std::pair{4, 5}, {6, 5}, {5, 4}, {5, 6}}) EXPECT_EQ(h[i][j], 100) << i << "," << j;
  for (auto [i, j] : {std::pair{4, 4}, {6, 6}, {4, 6}, {6, 4}, {5, 5}}) EXPECT_EQ(h[i][j], 0) << i << "," << j;

  w.here().cell[5][5] = code(GREAT_WITCH);  // her field reaches the corners too
  w.here().cell[5][7] = code(WITCH);
  h = calcHazards(w, w.floor);
  for (auto [i, j] : {std::pair{4, 5}, {6, 5}, {5, 4}, {4, 4}, {6, 6}, {4, 6}, {6, 4}})
    EXPECT_EQ(h[i][j], 300) << i << "," << j;
  EXPECT_EQ(h[5][6], 400);
  EXPECT_EQ(h[5][8], 100);
}

TEST(Hazards, MonstersOnTheOuterRingPutNoHazard) {
  World w = roomWorld();
  Floor& f = w.here();
  // Pairs around (1, 5), (11, 5), (5, 1), (5, 11): one pincer of each stands on the ring.
  for (auto [i, j] : {std::pair{0, 5}, {2, 5}, {12, 5}, {10, 5}, {5, 0}, {5, 2}, {5, 12}, {5, 10}})
    f.cell[i][j] = code(BISHOP);
  f.cell[0][0] = code(WITCH);
  f.cell[12][12] = code(GREAT_WITCH);
  f.cell[0][3] = code(GREAT_WITCH);
  const HazardGrid h = calcHazards(w, w.floor);
  for (int i = 0; i < 13; i++)
    for (int j = 0; j < 13; j++) EXPECT_EQ(h[i][j], 0) << i << "," << j;
  // Inner pincers still count, and the one on the ring above (1, 5) still does not: one pair, not two.
  f.cell[1][4] = code(BISHOP), f.cell[1][6] = code(BISHOP);
  EXPECT_EQ(calcHazards(w, w.floor)[1][5], 500);
}

}  // namespace
