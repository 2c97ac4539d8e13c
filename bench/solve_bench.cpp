// The solver's bars: the time and peak memory to solve the shipped tower from New Game (at the CI's
// width, 64, and a wider beam), its final hit points against the hand-written route's 46,289, and
// the time the game's hint (H, a 5 s budget) takes from the start of floor 20, where the hand-written
// climb (tests/tower/climb.plan) has brought the hero.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "rules/files.h"
#include "sim.h"
#include "solver/solver.h"
#include "tower.h"
#include "bench/tower.h"

namespace {

const std::string RUN = GLOAMREACH_RUN_DIR;

// The kernel's peak resident memory of the process, in megabytes; reset clears it first.
double peakMb(bool reset = false) {
  if (reset) std::ofstream("/proc/self/clear_refs") << "5";
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return -1;
}

void BM_SolveFromNewGame(benchmark::State& state) {
  const World start = newGame(benchTower(), 0);
  const solver::SceneLengths scenes = solver::sceneFiles(RUN);
  solver::Budget budget;
  budget.width = int(state.range(0));
  budget.seconds = 3600;
  solver::Result r;
  peakMb(true);
  for (auto _ : state) r = solver::solve(start, budget, scenes);
  state.counters["won"] = r.verdict == solver::Result::Verdict::Won;
  state.counters["final_hp"] = r.finalHp;
  state.counters["x_route_46289"] = r.finalHp / 46289.0;
  state.counters["peak_MB"] = peakMb();
  state.counters["states"] = double(r.expanded);
}
BENCHMARK(BM_SolveFromNewGame)->Arg(64)->Arg(256)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The world on arriving at floor 20 by the hand-written climb.
World floor20() {
  std::ifstream in(CLIMB_PLAN);
  std::stringstream plan, prefix;
  plan << in.rdbuf();
  std::string line;
  while (std::getline(plan, line) && line.rfind("@20", 0) != 0) prefix << line << "\n";
  tower::Sim sim(tower::loadTower(RUN), RUN + "/text");
  std::ostringstream log;
  if (!sim.run(prefix.str(), log) || sim.world.hero.nowf != 20) std::abort();
  return sim.world;
}

void BM_HintFromFloor20(benchmark::State& state) {
  const World w = floor20();
  solver::Budget budget;
  budget.seconds = 5;  // the game's hint budget
  solver::Hint h;
  for (auto _ : state) h = solver::hint(w, budget, solver::sceneFiles(RUN));
  state.counters["known"] = h.known;
  state.counters["final_hp"] = h.finalHp;
}
BENCHMARK(BM_HintFromFloor20)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
