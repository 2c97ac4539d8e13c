// towercheck <tower dir> [<game data dir>]: checks the built floors <tower dir>/map/N.map against
// the floor rules and the tile-code table, prints every mismatch with floor and cell, and exits 1
// when there is any. Monster pictures may come from the game's data folder (the tower's own when
// it is not given).
#include <iostream>

#include "check.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: towercheck <tower dir> [<game data dir>]\n";
    return 2;
  }
  auto issues = tower::checkTower(tower::loadTower(argv[1], argc == 3 ? argv[2] : ""));
  for (const auto& i : issues) std::cout << i.str() << "\n";
  if (!issues.empty()) {
    std::cout << issues.size() << " problem(s) found\n";
    return 1;
  }
  std::cout << "tower OK\n";
  return 0;
}
