// A long random soak: many thousands of key presses on the shipped tower through the game's own
// frame loop, checking after every press that the world is sound. The seed is printed; set
// GLOAMREACH_SOAK_SEED to replay a failure, GLOAMREACH_SOAK_PRESSES to change the count. It passes
// only when every press was played: once GLOAMREACH_SOAK_SECONDS (default 600) have passed it stops
// and fails, saying how far it got, rather than passing on a part of its count.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>

#include "platform/input.h"
#include "rules/world.h"
#include "tests/support/play.h"
#include "tests/support/tower.h"

namespace {

unsigned long envNumber(const char* name, unsigned long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoul(v, nullptr, 10) : fallback;
}

// What is wrong with the world, or empty.
std::string unsound(const World& w) {
  std::ostringstream why;
  const Player& p = w.hero;
  if (p.nowf < 0 || p.nowf >= FLOOR_COUNT || !onBoard(p.nowx, p.nowy) || p.dir < 0 || p.dir > 3)
    why << "hero off the grid at " << p.nowf << "/" << p.nowx << "," << p.nowy << " facing " << p.dir << "; ";
  else {
    const TileKind k = TileKind(w.floors[p.nowf].cell[p.nowx][p.nowy].kind);
    if (k != T_FLOOR && k != T_STAIR && k != T_BUTTON && k != T_ARROW)
      why << "hero stands on tile " << w.floors[p.nowf].cell[p.nowx][p.nowy].code() << "; ";
  }
  if (w.floor < 0 || w.floor >= FLOOR_COUNT) why << "floor on screen " << w.floor << "; ";
  for (int v : {p.atk, p.def, p.mag, p.lvl, p.ykey, p.bkey, p.rkey, p.gkey, p.metal, p.crystal, p.soul, p.pickaxe,
                p.saint, p.potion, p.poison, p.fragile, p.weakness, p.gold, p.immune})
    if (v < 0) why << "a statistic or count below zero (" << v << "); ";
  if (p.hp < 0) why << "hp " << p.hp << " after the fall was taken back; ";
  if (w.shopCost < 1) why << "shop cost " << w.shopCost << "; ";
  if (p.weapon < 0 || p.weapon >= int(p.wBag.size()) || p.accessory < 0 || p.accessory >= int(p.aBag.size()))
    why << "worn item outside the bags; ";
  for (const Equip& e : p.wBag)
    if (e.lvl < 0 || e.lvl > 5) why << "weapon level " << e.lvl << "; ";
  for (const Equip& e : p.aBag)
    if (e.lvl < 0 || e.lvl > 5) why << "accessory level " << e.lvl << "; ";
  for (int f = 0; f < FLOOR_COUNT; ++f)
    for (int x = 0; x < 13; ++x)
      for (int y = 0; y < 13; ++y) {
        const Tile& t = w.floors[f].cell[x][y];
        Tile again;
        if (!tileOf(t.code(), again) || again.kind != t.kind || again.variant != t.variant)
          why << "cell " << f << "/" << x << "," << y << " holds no tile (" << t.code() << "); ";
      }
  return why.str();
}

// One press, as a player gives it: mostly walking, then the rest of the keyboard.
std::vector<std::string> nextPress(std::mt19937& rng) {
  static const char* const kWalk[] = {"W", "A", "S", "D", "Up", "Down", "Left", "Right"};
  static const char* const kOther[] = {"Space", "Esc", "Q", "E", "T", "X", "1", "2", "3", "4", "5", "V", "G", "Z",
                                       "Backspace", "Enter"};
  const unsigned r = rng() % 100;
  if (r < 70) return {kWalk[rng() % 8]};
  if (r < 94) return {kOther[rng() % (sizeof kOther / sizeof *kOther)]};
  static const char* const kCtrl[] = {"S", "L", "Z", "P"};
  return {"Ctrl", kCtrl[rng() % 4]};
}

}  // namespace

TEST(Soak, RandomPressesOnTheShippedTowerKeepTheWorldSound) {
  const unsigned long seed = envNumber("GLOAMREACH_SOAK_SEED", 20261213);
  const unsigned long presses = envNumber("GLOAMREACH_SOAK_PRESSES", 100000);
  const unsigned long budget = envNumber("GLOAMREACH_SOAK_SECONDS", 600);
  std::printf("soak: seed %lu, %lu presses (GLOAMREACH_SOAK_SEED replays it)\n", seed, presses);
  std::fflush(stdout);
  std::mt19937 rng(seed);

  play::RunFolder run;
  run.useShippedTower();
  play::TestGame game;
  game.begin();
  game.play();
  const auto start = std::chrono::steady_clock::now();
  unsigned long done = 0;
  for (unsigned long i = 1; i <= presses; ++i, ++done) {
    if (i % 1000 == 0 && std::chrono::steady_clock::now() - start > std::chrono::seconds(budget))
      FAIL() << "ran out of time: " << done << " of " << presses << " presses in " << budget
             << " s (GLOAMREACH_SOAK_SECONDS), seed " << seed;
    std::vector<std::string> keys = nextPress(rng);
    game.chord(keys);
    // Pause comes in pairs: the game is never left paused for the presses that follow.
    if (keys.size() == 2 && keys[1] == "P") game.chord(keys);
    game.play();
    const std::string why = unsound(game.world());
    ASSERT_EQ(why, "") << "after press " << i << " (" << keys.back() << "), seed " << seed;
  }
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("soak: %lu presses in %.1f s, ended on floor %d\n", done, secs, game.world().hero.nowf);
  EXPECT_EQ(done, presses);
}
