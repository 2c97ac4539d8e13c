// One full redraw of a busy floor (30+ monsters with damage tags, hazard numbers, sidebar and
// dialog box), and the start of play (every picture loaded and stretched), at both ends of
// the window sizes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "game/game.h"
#include "platform/window.h"

namespace {

Game* makeGame(double rate) {
  platform::window::setHeadless(true);
  if (chdir(GLOAMREACH_RUN_DIR) != 0) return nullptr;
  Game* g = new Game(rate);
  g->font = "黑体";
  g->language = 0;
  initgraph(rate == 2.25 ? 1460 : int(640 * rate), int(480 * rate));
  g->loadAsset();
  g->player = new Player(5, 6, 6, 5000, 120, 120, 50);
  g->trig.p[1] = 2;
  g->trig.p[32] = 1;
  g->mapnow.loadMap(g, 5);
  Floor* f = g->mapnow.floors[5];
  int k = 0;
  for (int i = 1; i < 12; ++i)
    for (int j = 1; j < 12; ++j)
      if ((i + j) % 3 == 0) {
        int idx = 2 + (k++ % 36);
        f->put(i, j, new Monster(i, j, 5, idx, MonAtk[idx], MonDef[idx], MonHp[idx], MonSpc[idx]));
      }
  f->put(6, 6, new BlockFloor(6, 6, 5));
  g->dialog.visible = true;
  g->dialog.text = dstring("The tower hums below your feet. |Something waits upstairs.", "塔在脚下低鸣。");
  g->dialog.character = 0;
  g->dialog.emotion = 0;
  g->info = "You defeated Ghost Bat, losing 120 Hp.";
  return g;
}

void refreshAt(benchmark::State& state, double rate) {
  Game* g = makeGame(rate);
  if (!g) {
    state.SkipWithError("no run folder");
    return;
  }
  for (auto _ : state) g->refresh();
  state.counters["monsters"] = g->mapnow.floors[5]->findMonster(g, 0);
}

void BM_RefreshBusyFloor640x480(benchmark::State& state) { refreshAt(state, 1.0); }
void BM_RefreshBusyFloor1460x1080(benchmark::State& state) { refreshAt(state, 2.25); }

void BM_LoadAllPictures1460x1080(benchmark::State& state) {
  platform::window::setHeadless(true);
  if (chdir(GLOAMREACH_RUN_DIR) != 0) {
    state.SkipWithError("no run folder");
    return;
  }
  initgraph(1460, 1080);
  for (auto _ : state) {
    Game g(2.25);
    g.loadAsset();
    benchmark::DoNotOptimize(g.blockList.list.size());
  }
}

BENCHMARK(BM_RefreshBusyFloor640x480)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshBusyFloor1460x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAllPictures1460x1080)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
