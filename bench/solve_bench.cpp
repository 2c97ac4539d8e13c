// The solver's bars: the time and peak memory to solve the shipped tower from New Game (at the CI's
// width, 64, and a wider beam), its final hit points against the hand-written route's 46,289, and
// the time the game's hint (H, a 5 s budget) takes from the start of floor 20, where the hand-written
// climb (tests/tower/climb.plan) has brought the hero.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/known_climbs.h"
#include "bench/tower.h"
#include "recording/recording.h"
#include "rules/files.h"
#include "sim.h"
#include "solver/solver.h"
#include "tower.h"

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

// The hint (5 s budget, as the game asks) from New Game and from the world on every floor arrival of
// the hand-written climb: how the times spread, and how many answer within a second. Each state is
// asked afresh (no earlier hint remembered), and then once more after following the climb it got
// for one step (the remembered climb answers).
void BM_HintAlongTheClimb(benchmark::State& state) {
  std::ifstream in(CLIMB_PLAN);
  std::stringstream plan;
  plan << in.rdbuf();
  std::vector<std::string> prefixes{""};
  std::string line, prefix;
  while (std::getline(plan, line)) {
    if (line.rfind("@", 0) == 0 && line.rfind("@0", 0) != 0) prefixes.push_back(prefix);
    prefix += line + "\n";
  }
  const solver::SceneLengths scenes = solver::sceneFiles(RUN);
  std::vector<double> times, again;
  int known = 0, lost = 0;
  for (auto _ : state) {
    times.clear();
    for (const std::string& p : prefixes) {
      tower::Sim sim(tower::loadTower(RUN), RUN + "/text");
      std::ostringstream log;
      if (!sim.run(p, log)) std::abort();
      solver::Budget budget;
      budget.seconds = 5;
      solver::HintMemory memory;
      const solver::Hint h = solver::hint(sim.world, budget, scenes, nullptr, &memory);
      times.push_back(h.seconds);
      known += h.known;
      lost += h.lost;
      if (h.known && !memory.steps.empty()) {
        World w = memory.start;
        for (size_t i = 0; i < memory.steps.front().endCommand; ++i) step(w, memory.commands[i]);
        again.push_back(solver::hint(w, budget, scenes, nullptr, &memory).seconds);
      }
      std::printf("  hint from %-6s %6.3f s %s\n", p.empty() ? "start" : ("@" + std::to_string(sim.world.floor)).c_str(),
                  h.seconds, h.known ? "known" : h.lost ? "lost" : "not found");
    }
  }
  auto pct = [](std::vector<double> v, double q) {
    if (v.empty()) return -1.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
  };
  state.counters["states"] = double(times.size());
  state.counters["known"] = known;
  state.counters["lost"] = lost;
  state.counters["within_1s"] = double(std::count_if(times.begin(), times.end(), [](double t) { return t <= 1; }));
  state.counters["median_s"] = pct(times, 0.5);
  state.counters["p90_s"] = pct(times, 0.9);
  state.counters["max_s"] = pct(times, 1.0);
  state.counters["remembered_max_s"] = pct(again, 1.0);
}
BENCHMARK(BM_HintAlongTheClimb)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The hint as the game gives it on the winning route (the hand-written climb as the game plays it,
// shipped as demo/route.rec). The game reads the tower's climbs (demo/*.rec) on a thread while its
// window opens; here that reading is timed on its own (load_s), then the hint is asked from New Game
// and from every state of the route, one after each of its commands. The times' spread, and how
// many answer within a second (the first hint, had nothing been read ahead, takes load_s more).
void BM_HintAlongTheWinningRoute(benchmark::State& state) {
  const TowerPtr& tower = benchTower();
  std::string text;
  Recording rec;
  if (!readFile(RUN + "/demo/route.rec", text) || !readRecording(text, rec).empty()) std::abort();
  const solver::SceneLengths scenes = solver::sceneFiles(RUN);
  solver::Budget budget;
  budget.seconds = 5;  // the game's hint budget
  std::vector<double> times;
  double load = 0;
  size_t known = 0, climbs = 0;
  for (auto _ : state) {
    times.clear();
    known = 0;
    World w = newGame(tower, 0);
    solver::HintMemory memory;
    const auto t0 = std::chrono::steady_clock::now();
    loadKnownClimbs(tower, 0, memory);
    load = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    climbs = memory.known.size();
    for (size_t i = 0;; ++i) {
      const solver::Hint h = solver::hint(w, budget, scenes, nullptr, &memory);
      times.push_back(h.seconds);
      known += h.known;
      if (i == rec.steps.size()) break;
      step(w, rec.steps[i].command);
      if (w.gameEnd) break;
    }
  }
  auto pct = [](std::vector<double> v, double q) {
    if (v.empty()) return -1.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
  };
  state.counters["climbs"] = double(climbs);
  state.counters["load_s"] = load;
  state.counters["states"] = double(times.size());
  state.counters["known"] = double(known);
  state.counters["within_1s"] = double(std::count_if(times.begin(), times.end(), [](double t) { return t <= 1; }));
  state.counters["new_game_s"] = times.empty() ? -1 : times.front();
  state.counters["median_s"] = pct(times, 0.5);
  state.counters["p90_s"] = pct(times, 0.9);
  state.counters["p99_s"] = pct(times, 0.99);
  state.counters["max_s"] = pct(times, 1.0);
}
BENCHMARK(BM_HintAlongTheWinningRoute)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
