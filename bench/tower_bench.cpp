// Reading and checking the shipped tower as the game does before its window opens: its six text
// files, its 32 maps and its scenes, from the run folder.
#include <benchmark/benchmark.h>

#include "rules/tower.h"

namespace {

void BM_ReadShippedTower(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<TowerProblem> problems;
    TowerPtr t = readTower(GLOAMREACH_RUN_DIR, problems, GLOAMREACH_RUN_DIR);
    if (!t) state.SkipWithError("the shipped tower cannot be read");
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_ReadShippedTower)->Unit(benchmark::kMillisecond);

}  // namespace
