#pragma once
// Static checks of a built tower against the floor scripts and the tile-code table.
#include <string>
#include <vector>

#include "tower.h"

namespace tower {

struct Issue {
  int floor;  // -1 when the issue is not tied to one floor
  int x, y;   // -1 when not tied to one cell
  std::string text;
  std::string str() const;
};

std::vector<Issue> checkTower(const Tower& t);

}  // namespace tower
