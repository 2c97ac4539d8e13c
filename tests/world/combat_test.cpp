// The combat formula, the fight itself and its rewards.
#include "world_fixture.h"

namespace {

// One worked fight: the hero's attack, defence and magic defence (a, d, m), his hit points and
// immune flag, the monster's index (placed as code 9900 + idx), the cost calcDamage must give and
// the extra attack calcNextAtk must give.
struct FormulaCase {
  const char* what;
  int a, d, m, hp, immune;
  int idx;
  int cost;
  int next;  // -1: not checked here (the property test covers it)
};

// Test names and failure messages show the case by its description.
void PrintTo(const FormulaCase& c, std::ostream* os) { *os << c.what; }

// Where the hero cannot be hurt, the cost is 0 and next is 0, as in the exhaustive test below.
// Where no extra attack can lower the cost, next is NO_WIN, as for Firm and Explode.
const FormulaCase kFormula[] = {
    {"slime 10/10/0", 10, 10, 0, 1000, 0, 2, 38, 1},
    {"slime cannot hurt D 12", 10, 12, 0, 1000, 0, 2, 0, 0},
    {"slime magic defence 50 absorbs", 10, 10, 50, 1000, 0, 2, 0, 0},
    {"slime out of reach A 6", 6, 10, 0, 1000, 0, 2, NO_WIN, 1},
    {"stone Firm caps each strike at 1", 100, 20, 0, 1000, 0, 13, 418, NO_WIN},
    {"grand mage Magic ignores defence", 50, 100, 0, 1000, 0, 15, 304, -1},
    {"knight Double", 200, 100, 0, 1000, 0, 22, 280, -1},
    {"swordsman Quad", 200, 100, 0, 1000, 0, 20, 1020, -1},
    {"advanced knight Magic and Double", 200, 300, 0, 1000, 0, 23, 1050, -1},
    {"Explode takes all but one", 10, 10, 0, 1000, 0, 37, 999, NO_WIN},
    {"Explode with the Earth Necklace", 10, 10, 0, 1000, 1, 37, 99, NO_WIN},
    {"Explode at 1 hit point", 10, 10, 0, 1, 0, 37, 0, 0},
    {"Explode at 0 hit points gives nothing back", 10, 10, 0, 0, 0, 37, 0, 0},
};

class FormulaTest : public WorldTest, public ::testing::WithParamInterface<FormulaCase> {};

TEST_P(FormulaTest, CostAndNextAttack) {
  const FormulaCase& c = GetParam();
  stats(c.a, c.d, c.m);
  hero->hp = c.hp;
  hero->immune = c.immune;
  // place returns a Block*, cast here to reach Monster. An assumed attack of -1 makes calcDamage
  // use the hero's own effective attack (see AssumedAttackIsUsedUnchangedEvenWhenWeak).
  auto* mon = static_cast<Monster*>(place(1, 5, 5, 9900 + c.idx));
  EXPECT_EQ(game.calcDamage(hero.get(), mon, -1), c.cost);
  if (c.next != -1) {
    EXPECT_EQ(game.calcNextAtk(hero.get(), mon), c.next);
  }
}

// gtest names take only letters, digits and '_', so every other byte becomes '_', e.g. "slime
// 10/10/0" becomes slime_10_10_0. The cast to unsigned char keeps isalnum defined for bytes above
// 127.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, FormulaTest, ::testing::ValuesIn(kFormula),
                         [](const auto& info) {
                           std::string s = info.param.what;
                           for (char& ch : s)
                             if (!isalnum((unsigned char)ch)) ch = '_';
                           return s;
                         });

// An assumed attack of 10 gives the unweakened cost of 38, while -1 applies the weakness and costs
// more.
TEST_F(WorldTest, AssumedAttackIsUsedUnchangedEvenWhenWeak) {
  stats(10, 10, 0);
  hero->weakness = 1;  // effective attack 7
  auto* mon = static_cast<Monster*>(place(1, 5, 5, 9902));
  EXPECT_EQ(game.calcDamage(hero.get(), mon, 10), 38);
  EXPECT_EQ(game.calcDamage(hero.get(), mon, -1), 2 * ((80 - 1) / 1));
}

// A monster with INT_MAX attack and hit points, and a chief beaten by one point of attack, both
// give INT_MAX rather than a wrapped negative cost. calcAtk likewise stops at INT_MAX when the
// base and weapon attack are both INT_MAX.
TEST_F(WorldTest, HugeStatisticsSaturateInsteadOfWrapping) {
  stats(1, 0, 0);
  Monster brute(5, 5, 1, 2, INT_MAX, 0, INT_MAX, 4 | 8);
  EXPECT_EQ(game.calcDamage(hero.get(), &brute, -1), INT_MAX);
  Monster chief(5, 5, 1, 1, MonAtk[1], MonDef[1], MonHp[1], MonSpc[1]);
  stats(MonDef[1] + 1, 0, 0);
  EXPECT_EQ(game.calcDamage(hero.get(), &chief, -1), INT_MAX);  // 327679 x 20480 does not fit
  hero->weapon->atk = INT_MAX;
  hero->atk = INT_MAX;
  EXPECT_EQ(hero->calcAtk(), INT_MAX);
}

// calcNextAtk is the smallest extra attack that lowers the cost: checked against trying every attack.
TEST_F(WorldTest, NextAttackIsTheSmallestThatLowersTheCost) {
  // The table's monsters, plus a 25/9 monster with small hit points under each spc mix, including
  // combined bits 12 and 6.
  struct M { int atk, def, hp, spc; };
  std::vector<M> monsters;
  for (int idx : {2, 3, 4, 7, 9, 13, 15, 32, 37}) monsters.push_back({MonAtk[idx], MonDef[idx], MonHp[idx], MonSpc[idx]});
  for (int spc : {0, 1, 2, 4, 8, 12, 6})
    for (int hp : {1, 7, 40})
      monsters.push_back({25, 9, hp, spc});
  int checked = 0;
  for (const M& m : monsters) {
    Monster mon(5, 5, 1, 2, m.atk, m.def, m.hp, m.spc);
    // 14 attacks x 7 defences x 2 magic defences = 196 heroes per monster, and 30 monsters give
    // 5880 checks.
    for (int a = 0; a <= 40; a += 3)
      for (int d = 0; d <= 24; d += 4)
        for (int mag : {0, 25}) {
          stats(a, d, mag);
          int org = game.calcDamage(hero.get(), &mon, -1);
          // Stays NO_WIN when no attack up to def + hp + 2 lowers the cost. A fight that already
          // costs 0 expects 0.
          int expect = NO_WIN;
          if (org == 0) {
            expect = 0;
          } else {
            // Beyond def + hp every fight is one strike: nothing can get cheaper after that.
            for (int x = a; x <= m.def + m.hp + 2; x++)
              if (game.calcDamage(hero.get(), &mon, x) < org) {
                expect = x - a;
                break;
              }
          }
          // ASSERT stops at the first wrong case, so one fault does not print thousands of
          // failures.
          ASSERT_EQ(game.calcNextAtk(hero.get(), &mon), expect)
              << "monster " << m.atk << "/" << m.def << "/" << m.hp << " spc " << m.spc << " hero " << a << "/"
              << d << "/" << mag;
          checked++;
        }
  }
  EXPECT_GT(checked, 1000);
}

// A cost equal to the hit points (38 of 38) is refused. Hit points, the message and the monster's
// cell are all left as they were.
TEST_F(WorldTest, FightCostingAllHitPointsIsRefused) {
  stats(10, 10, 0);
  hero->hp = 38;
  Block* mon = place(1, 5, 5, 9902);
  EXPECT_EQ(mon->encounter(&game), 0);
  EXPECT_EQ(game.info, "You can not defeat it.");
  EXPECT_EQ(hero->hp, 38);
  EXPECT_EQ(cell(1, 5, 5), mon);
}

TEST_F(WorldTest, FightCostingOneLessWinsAndLeavesFloor) {
  stats(10, 10, 0);
  hero->hp = 39;
  Block* mon = place(1, 5, 5, 9902);
  // Collecting first empties the retired list, so the size check counts only this fight's monster.
  game.mapnow.collect();
  EXPECT_EQ(mon->encounter(&game), 1);
  EXPECT_EQ(hero->hp, 1);
  EXPECT_EQ(game.info, "You defeated Blue Ghost Slime, losing 38 Hp.");
  EXPECT_EQ(cell(1, 5, 5)->getid(), 0);
  // The defeated monster stays alive until the map collects it.
  ASSERT_EQ(floor(1)->retired.size(), 1u);
  EXPECT_EQ(floor(1)->retired[0].get(), mon);
  game.mapnow.collect();
  EXPECT_TRUE(floor(1)->retired.empty());
}

TEST_F(WorldTest, VictoryMessageInChinese) {
  game.language = 1;
  Block* mon = place(1, 5, 5, 9902);
  EXPECT_EQ(mon->encounter(&game), 1);
  EXPECT_EQ(game.info, "你击败了蓝色幽灵史莱姆，失去38生命值。");
}

TEST_F(WorldTest, UnwinnableFightIsRefused) {
  stats(6, 10, 0);
  Block* mon = place(1, 5, 5, 9902);
  EXPECT_EQ(mon->encounter(&game), 0);
  EXPECT_EQ(game.info, "You can not defeat it.");
}

TEST_F(WorldTest, TowersLeaveTheirStatusEffects) {
  stats(400, 10, 0);  // still above the towers' defence once weakened
  const struct { int idx; int Player::*field; } towers[] = {
      {33, &Player::weakness}, {34, &Player::fragile}, {35, &Player::poison}};
  for (auto& t : towers) {
    EXPECT_EQ(place(1, 5, 5, 9900 + t.idx)->encounter(&game), 1);
    EXPECT_EQ((*hero).*(t.field), 1) << t.idx;
  }
  hero->atk = 11;
  EXPECT_EQ(hero->calcAtk(), 7);
}

// Floor 10 yields no soul and floor 11 yields one. With gold set, a fight on floor 31 raises the
// souls from 1 to 3.
TEST_F(WorldTest, SoulsOnlyAboveTheTenthFloor) {
  stats(100, 100, 0);
  EXPECT_EQ(place(10, 5, 5, 9902)->encounter(&game), 1);
  EXPECT_EQ(hero->soul, 0);
  EXPECT_EQ(place(11, 5, 5, 9902)->encounter(&game), 1);
  EXPECT_EQ(hero->soul, 1);
  hero->gold = 1;
  EXPECT_EQ(place(31, 5, 5, 9902)->encounter(&game), 1);
  EXPECT_EQ(hero->soul, 3);
}

// While trig.p[1] is 0 the fight pays its cost and zeroes the monster. It then sets the flag and
// returns 0, leaving the monster on its cell, the message unchanged and no soul given.
TEST_F(WorldTest, FirstFightIsHandedToTheStory) {
  game.trig.p[1] = 0;
  game.info = "before";
  auto* mon = static_cast<Monster*>(place(1, 5, 5, 9902));
  EXPECT_EQ(mon->encounter(&game), 0);
  EXPECT_EQ(hero->hp, 1000 - 38);  // the cost is paid
  EXPECT_EQ(mon->hp, 0);
  EXPECT_EQ(game.trig.p[1], 1);
  EXPECT_EQ(game.info, "before");
  EXPECT_EQ(cell(1, 5, 5), mon);
  EXPECT_EQ(hero->soul, 0);
  // Now the monster costs nothing and falls like any other.
  EXPECT_EQ(game.calcDamage(hero.get(), mon, -1), 0);
  EXPECT_EQ(mon->encounter(&game), 1);
}

// Monster index 0 on floor 31 sets trig.p[55] instead of falling. Encounter returns 0 and the
// chief stays on its cell.
TEST_F(WorldTest, FightWithTheChiefIsHandedToTheEnding) {
  stats(100000, 100000, 0);
  auto* chief = static_cast<Monster*>(place(31, 5, 5, 9900));
  game.info = "before";
  EXPECT_EQ(chief->encounter(&game), 0);
  EXPECT_EQ(chief->hp, 0);
  EXPECT_EQ(game.trig.p[55], 1);
  EXPECT_EQ(game.info, "before");
  EXPECT_EQ(cell(31, 5, 5), chief);
  // The second District Chief (index 1) is an ordinary fight.
  EXPECT_EQ(place(31, 6, 6, 9901)->encounter(&game), 1);
}

// Each doAnimate call flips every monster's frame on the floor, so two calls bring a frame from 0
// back to 0.
TEST_F(WorldTest, MonsterAnimationFlipsFrames) {
  auto* a = static_cast<Monster*>(place(1, 0, 0, 9902));
  auto* b = static_cast<Monster*>(place(1, 12, 12, 9937));
  floor(1)->doAnimate(&game);
  EXPECT_EQ(a->frame, 1);
  EXPECT_EQ(b->frame, 1);
  floor(1)->doAnimate(&game);
  EXPECT_EQ(a->frame, 0);
}

}  // namespace
