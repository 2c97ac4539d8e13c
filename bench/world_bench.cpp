// The world's per-redraw work: the damage tag of every monster (cost and next attack), and the
// hazards of a busy floor.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/game.h"

namespace {

// A game with one floor; fill decides the tile code of each cell.
struct BenchWorld {
  Game game{1.0};
  std::unique_ptr<Player> hero = std::make_unique<Player>(0, 6, 6, 65536, 824, 824, 3596);
  template <class Fill>
  explicit BenchWorld(Fill fill) {
    game.player = hero.get();
    Floor* f = new Floor(0, 9, 6, false);
    for (int i = 0; i < 13; i++)
      for (int j = 0; j < 13; j++) f->setBlock(&game, i, j, fill(i, j));
    game.mapnow.floors.push_back(f);
  }
  Floor* floor() { return game.mapnow.floors[0]; }
};

// A full floor: 169 monsters, every kind of the tables in turn (Firm, Magic, Double, Quad, Explode...).
void BM_DamageTagsFullFloor(benchmark::State& state) {
  BenchWorld w([](int i, int j) { return 9900 + 2 + (i * 13 + j) % (MonNum - 2); });
  // A hero in the middle of the tower: some fights cost, some are out of reach.
  w.hero->atk = 120;
  w.hero->def = 100;
  w.hero->mag = 50;
  w.hero->hp = 3000;
  for (auto _ : state) {
    long long sum = 0;
    for (int i = 0; i < 13; i++)
      for (int j = 0; j < 13; j++) {
        auto* m = static_cast<Monster*>(w.floor()->block[i][j]);
        sum += w.game.calcDamage(w.hero.get(), m, -1);
        sum += w.game.calcNextAtk(w.hero.get(), m);
      }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 169);
}
BENCHMARK(BM_DamageTagsFullFloor);

// A busy floor: a lattice of bishops and witches, so that almost every cell is pinched or in a field.
void BM_CalcPinchBusyFloor(benchmark::State& state) {
  BenchWorld w([](int i, int j) {
    if ((i + j) % 2 == 1) return 0;
    return (i % 4 == 0) ? 9928 : (j % 4 == 0 ? 9927 : 9926);
  });
  for (auto _ : state) {
    w.floor()->calcPinch(&w.game);
    benchmark::DoNotOptimize(w.floor()->block[6][6]->dmg);
  }
}
BENCHMARK(BM_CalcPinchBusyFloor);

}  // namespace
