#pragma once
// The shipped tower of the build's run folder, read by the game's own reader.
#include <cstdio>
#include <cstdlib>

#include "rules/tower.h"
#include "text/message.h"

inline const TowerPtr& benchTower() {
  static const TowerPtr t = [] {
    std::vector<TowerProblem> problems;
    TowerPtr read = readTower(GLOAMREACH_RUN_DIR, problems, GLOAMREACH_RUN_DIR);
    for (const TowerProblem& p : problems)
      std::fprintf(stderr, "%s: %s\n", p.where().c_str(), text::Voice("en")(text::msgBoth(p.say, p.args)).c_str());
    if (!read) std::abort();
    return read;
  }();
  return t;
}
