// The tower editor: from an edit (a cell painted) to the board drawn again with its damage tags,
// hazards and rule outlines, on a busy floor of the shipped tower at 1080 pixels high.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "editor/editor.h"
#include "platform/events.h"
#include "platform/graphics.h"
#include "platform/window.h"

namespace {

struct Session {
  platform::ScriptedEvents events;
  Assets assets{2.25, "黑体"};
  std::unique_ptr<editor::Editor> ed;
};

std::unique_ptr<Session> open(int width) {
  platform::window::setHeadless(true);
  if (chdir(GLOAMREACH_RUN_DIR) != 0) return nullptr;
  initgraph(width, 1080);
  auto s = std::make_unique<Session>();
  s->assets.load();
  editor::EditorConfig c;
  c.rate = 2.25, c.width = width, c.height = 1080, c.font = "黑体";
  c.towerDir = GLOAMREACH_RUN_DIR;
  c.assets = GLOAMREACH_RUN_DIR;
  c.autoCheck = false;
  s->ed = std::make_unique<editor::Editor>(c, s->events, s->assets);
  if (!s->ed->open()) return nullptr;
  s->ed->floor = 5;
  s->ed->compose();
  return s;
}

void editToBoard(benchmark::State& state, int width) {
  auto s = open(width);
  if (!s) {
    state.SkipWithError("no run folder");
    return;
  }
  int k = 0;
  for (auto _ : state) {
    // A monster and plain floor by turns on an inner cell: every edit changes the board.
    s->ed->paint(6, 3, ++k % 2 ? 9902 : 0);
    s->ed->composeBoard();
  }
}

void BM_EditToBoard1460x1080(benchmark::State& state) { editToBoard(state, 1460); }
void BM_EditToBoard1920x1080(benchmark::State& state) { editToBoard(state, 1920); }

void BM_ComposeWholePage1920x1080(benchmark::State& state) {
  auto s = open(1920);
  if (!s) {
    state.SkipWithError("no run folder");
    return;
  }
  for (auto _ : state) s->ed->compose();
}

// The check as the editor runs it (the reader's validation, then the solver on its worker thread).
void check(benchmark::State& state, const std::string& dir) {
  auto s = open(1920);
  if (!s) {
    state.SkipWithError("no run folder");
    return;
  }
  editor::Draft d;
  std::vector<TowerProblem> problems;
  if (!editor::loadDraft(dir, GLOAMREACH_RUN_DIR, d, problems)) {
    state.SkipWithError("the tower cannot be read");
    return;
  }
  s->ed->draft = d;
  for (auto _ : state) {
    s->ed->startCheck();
    s->ed->waitForCheck();
  }
  state.SetLabel(s->ed->checkState);
}

void BM_CheckShippedTower(benchmark::State& state) { check(state, GLOAMREACH_RUN_DIR); }
void BM_CheckSmallTower(benchmark::State& state) { check(state, GLOAMREACH_RUN_DIR "/towers/hollow"); }

BENCHMARK(BM_CheckShippedTower)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CheckSmallTower)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_EditToBoard1460x1080)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_EditToBoard1920x1080)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ComposeWholePage1920x1080)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
