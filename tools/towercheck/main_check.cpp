// towercheck <run dir>: checks the built floors <run dir>/map/N.map against the floor scripts and
// the tile-code table, prints every mismatch with floor and cell, and exits 1 when there is any.
#include <iostream>

#include "check.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: towercheck <run dir>\n";
    return 2;
  }
  auto issues = tower::checkTower(tower::loadTower(argv[1]));
  for (const auto& i : issues) std::cout << i.str() << "\n";
  if (!issues.empty()) {
    std::cout << issues.size() << " problem(s) found\n";
    return 1;
  }
  std::cout << "tower OK\n";
  return 0;
}
