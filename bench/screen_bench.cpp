// Composing a busy floor (30+ monsters with damage tags, hazard numbers, sidebar and dialog box),
// and loading every picture, at both ends of the window sizes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "platform/window.h"
#include "rules/files.h"
#include "rules/monsters.h"
#include "view/view.h"
#include "bench/tower.h"

namespace {

struct Scene {
  Assets assets;
  View view{assets};
  World world;
  Ui ui;
  explicit Scene(double rate) : assets(rate, "黑体") {}
};

// A busy floor 5 of the shipped tower; nullptr without a run folder.
std::unique_ptr<Scene> busy(double rate) {
  platform::window::setHeadless(true);
  if (chdir(GLOAMREACH_RUN_DIR) != 0) return nullptr;
  auto s = std::make_unique<Scene>(rate);
  // At 2.25 the width is fixed at 1460 rather than 640 × 2.25 = 1440, while the height is 480 ×
  // 2.25 = 1080. At rate 1.0 the window is 640 by 480.
  initgraph(rate == 2.25 ? 1460 : int(640 * rate), int(480 * rate));
  s->assets.load();
  s->world = newGame(benchTower(), 0);
  Player& p = s->world.hero;
  p.nowf = 5, p.nowx = 6, p.nowy = 6, p.hp = 5000, p.atk = 120, p.def = 120, p.mag = 50;
  s->world.floor = 5;
  s->world.flags[size_t(benchTower()->firstFightFlag)] = 2;
  s->world.flags[size_t(benchTower()->merchant.shopFlag)] = 1;
  int k = 0;
  // Puts monsters on the cells of rows and columns 1..11 where (i + j) % 3 == 0, which is 41
  // cells. Their codes cycle through 2..37 as k runs on.
  for (int i = 1; i < 12; ++i)
    for (int j = 1; j < 12; ++j)
      if ((i + j) % 3 == 0) s->world.floors[5].cell[i][j] = Tile{T_MONSTER, int16_t(2 + (k++ % 36))};
  // (6, 6) matches the lattice, since 12 % 3 == 0, so the hero's own cell is cleared again. That
  // leaves 40 monsters.
  s->world.floors[5].cell[6][6] = Tile{};
  s->ui.dialog.visible = true;
  s->ui.dialog.text = dstring("The tower hums below your feet. |Something waits upstairs.", "塔在脚下低鸣。");
  s->ui.dialog.character = 0;
  s->ui.dialog.emotion = 0;
  s->ui.info = "You defeated Ghost Bat, losing 120 Hp.";
  return s;
}

void composeAt(benchmark::State& state, double rate) {
  auto s = busy(rate);
  if (!s) {
    state.SkipWithError("no run folder");
    return;
  }
  // Each iteration composes the same unchanged world and ui, so only the drawing is timed.
  for (auto _ : state) s->view.compose(s->world, s->ui);
}

void BM_ComposeBusyFloor640x480(benchmark::State& state) { composeAt(state, 1.0); }
void BM_ComposeBusyFloor1460x1080(benchmark::State& state) { composeAt(state, 2.25); }

void BM_LoadAllPictures1460x1080(benchmark::State& state) {
  platform::window::setHeadless(true);
  if (chdir(GLOAMREACH_RUN_DIR) != 0) {
    state.SkipWithError("no run folder");
    return;
  }
  initgraph(1460, 1080);
  // A fresh Assets on every iteration makes each one load every picture again. DoNotOptimize keeps
  // the load's result in use.
  for (auto _ : state) {
    Assets a(2.25, "黑体");
    a.load();
    benchmark::DoNotOptimize(a.blockList.list.size());
  }
}

BENCHMARK(BM_ComposeBusyFloor640x480)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeBusyFloor1460x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAllPictures1460x1080)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
