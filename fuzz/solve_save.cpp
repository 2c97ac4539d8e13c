// The solver from any save the save reader takes: a short search (a narrow beam, a few states) from
// the world the save holds must end, whatever the save says (9,999,999 Holy Waters, souls or keys,
// a hero boxed in, floors of any layout), and whatever climb it returns must replay on the rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzzed_save.h"
#include "solver/solver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World w = freshGame();
  w = freshGame();
  if (!readFuzzedSave(fuzzedBytes(data, size), w).empty()) return 0;
  solver::Budget budget;
  budget.width = 2;
  budget.threads = 1;
  budget.maxStates = 4;
  budget.seconds = 30;
  static const solver::SceneLengths scenes = [](const std::string&) { return 2; };
  const solver::Result r = solver::solve(w, budget, scenes);
  // The climb it found, or the start of one, replays through the rules to the world it reports.
  if (r.verdict == solver::Result::Verdict::Won) {
    World replay = w;
    for (const Command& c : r.commands) {
      if (!allowed(replay, c)) std::abort();
      step(replay, c);
    }
    if (!(replay == r.end)) std::abort();
  }
  return 0;
}
