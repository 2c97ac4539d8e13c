// The towers a player can choose in the launcher: the game's own and every other tower folder found
// in the game's data and in the player's folder.
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "launcher/cmdline.h"
#include "launcher/launcher.h"
#include "rules/tower.h"

std::vector<TowerEntry> findTowers(const std::vector<std::string>& places) {
  namespace fs = std::filesystem;
  std::vector<TowerEntry> out;
  std::error_code ec;
  // The tower of the play folder comes first: playing it needs no folder of its own.
  auto add = [&](const std::string& dir) {
    for (const TowerEntry& t : out)
      if (sameFolder(t.dir.empty() ? "." : t.dir, dir)) return;
    std::vector<TowerProblem> problems;
    // Read by the game's own reader: only a tower that can be played is offered.
    const TowerPtr t = readTower(dir, problems, ".");
    if (t) out.push_back({dir == "." ? "" : fs::absolute(dir, ec).lexically_normal().string(), t->name});
  };
  add(".");
  for (const std::string& place : places) {
    std::vector<std::string> dirs;
    for (fs::directory_iterator it(place, ec), end; !ec && it != end; it.increment(ec))
      if (fs::is_regular_file(it->path() / "tower.txt", ec)) dirs.push_back(it->path().string());
    std::sort(dirs.begin(), dirs.end());
    for (const std::string& d : dirs) add(d);
  }
  return out;
}

std::vector<std::string> towerPlaces() {
  // The player's own towers beside the saves, then the game's data (the installed data, or the
  // build's run folder, which is the play folder).
  std::vector<std::string> places{"towers"};
  if (const char* data = std::getenv(DATA_DIR_VARIABLE); data && *data) places.push_back(std::string(data) + "/towers");
  return places;
}
