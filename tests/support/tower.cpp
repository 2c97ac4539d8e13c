/*
 * Loads towers through the game's own reader for tests. Every problem the reader reports is
 * printed to stderr, and the run aborts when no tower comes back. shippedTower reads the build's
 * tower once and shares it. towerWithFloors clones a tower with new floors and rebuilds its
 * per-floor rule index. copyShippedTower copies the shipped files into a folder a test may change.
 */
#include "tests/support/tower.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "text/message.h"

std::string problemText(const TowerProblem& p, const std::string& code) {
  // The second argument picks the language of the tower's own words: 1 for zh_CN, 0 for any other
  // code.
  const text::Voice say(code, code == "zh_CN" ? 1 : 0);
  return p.where() + ": " + say(text::msgBoth(p.say, p.args));
}

TowerPtr loadTower(const std::string& dir) {
  std::vector<TowerProblem> problems;
  TowerPtr t = readTower(dir, problems, GLOAMREACH_RUN_DIR);
  for (const TowerProblem& p : problems) std::fprintf(stderr, "%s\n", problemText(p).c_str());
  if (!t) {
    std::fprintf(stderr, "the tower in %s cannot be read\n", dir.c_str());
    std::abort();
  }
  return t;
}

const TowerPtr& shippedTower() {
  // A function-local static, so the tower is read on the first call only, even by the flag
  // constants that call it.
  static const TowerPtr t = loadTower(GLOAMREACH_RUN_DIR);
  return t;
}

TowerPtr towerWithFloors(const TowerPtr& base, const std::vector<Floor>& floors) {
  auto t = std::make_shared<Tower>(*base);
  t->floors = floors;
  t->floorCount = int(floors.size());
  t->floorInfo.resize(floors.size());
  // The rules point into the copy's own list.
  t->byFloor.assign(floors.size(), {});
  for (const Rule& r : t->rules)
    if (r.floor >= 0 && r.floor < t->floorCount) t->byFloor[size_t(r.floor)].push_back(&r);
  return t;
}

void copyShippedTower(const std::string& dir) {
  namespace fs = std::filesystem;
  const fs::path from = GLOAMREACH_RUN_DIR;
  fs::create_directories(dir);
  for (const char* f : {"tower.txt", "monsters.txt", "pickups.txt", "equipment.txt", "merchant.txt", "rules.txt"})
    fs::copy_file(from / f, fs::path(dir) / f, fs::copy_options::overwrite_existing);
  for (const char* sub : {"map", "text"})
    fs::copy(from / sub, fs::path(dir) / sub, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}
