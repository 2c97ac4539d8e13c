// The rules' work: the damage tag of every monster (cost and next attack), the hazards of a busy
// floor, and one step of a fight with the damage tags of the floor recomputed after it.
#include <benchmark/benchmark.h>

#include "rules/monsters.h"
#include "rules/step.h"
#include "bench/tower.h"

namespace {

// A world whose floor 3 is filled by fill(i, j) (a tile code).
template <class Fill>
World worldOf(Fill fill) {
  World w = newGame(benchTower(), 0);
  w.floor = w.hero.nowf = 3;
  w.hero.nowx = w.hero.nowy = 6;
  w.flags[size_t(benchTower()->firstFightFlag)] = 2;
  for (int i = 0; i < 13; i++)
    for (int j = 0; j < 13; j++) tileOf(fill(i, j), w.floors[3].cell[i][j], benchTower()->monsterCount());
  return w;
}

long long tags(const World& w) {
  long long sum = 0;
  for (const auto& row : w.here().cell)
    for (const Tile& t : row)
      if (t.kind == T_MONSTER) {
        const Foe f = foeOf(w, t);
        sum += calcDamage(w.hero, f).value_or(-1) + calcNextAtk(w.hero, f).value_or(-1);
      }
  return sum;
}

// A full floor: 169 monsters, every kind of the tables in turn (Firm, Magic, Double, Quad, Explode...).
void BM_DamageTagsFullFloor(benchmark::State& state) {
  World w = worldOf([](int i, int j) { return 9900 + 2 + (i * 13 + j) % (benchTower()->monsterCount() - 2); });
  // A hero in the middle of the tower: some fights cost, some are out of reach.
  w.hero.atk = 120, w.hero.def = 100, w.hero.mag = 50, w.hero.hp = 3000;
  for (auto _ : state) benchmark::DoNotOptimize(tags(w));
  state.SetItemsProcessed(state.iterations() * 169);
}
BENCHMARK(BM_DamageTagsFullFloor);

// A busy floor: a lattice of bishops and witches, so that almost every cell is pinched or in a field.
void BM_HazardsBusyFloor(benchmark::State& state) {
  World w = worldOf([](int i, int j) {
    if ((i + j) % 2 == 1) return 0;
    return (i % 4 == 0) ? 9928 : (j % 4 == 0 ? 9927 : 9926);
  });
  w.hero.hp = 3000;
  for (auto _ : state) benchmark::DoNotOptimize(calcHazards(w, 3)[6][6]);
}
BENCHMARK(BM_HazardsBusyFloor);

// One step into a monster (the fight, its rewards, the floor rules after it) and the damage tags
// of the busy floor recomputed, as the next frame needs them.
void BM_StepFightAndTags(benchmark::State& state) {
  World base = worldOf([](int i, int j) {
    if (i == 6 && j == 6) return 0;
    if (i == 5 && j == 6) return 9902;
    return (i + j) % 3 == 0 ? 9900 + 2 + (i * 13 + j) % 30 : 0;
  });
  base.hero.atk = 120, base.hero.def = 100, base.hero.mag = 50, base.hero.hp = 100000;
  for (auto _ : state) {
    state.PauseTiming();
    World w = base;
    state.ResumeTiming();
    Events ev = step(w, Command{Cmd::Move, 1});
    benchmark::DoNotOptimize(ev.size());
    benchmark::DoNotOptimize(tags(w));
  }
}
BENCHMARK(BM_StepFightAndTags)->Unit(benchmark::kMicrosecond);

}  // namespace
