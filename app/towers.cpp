#include "app/towers.h"

TowerPtr openTower(const std::string& dir, const std::string& assets, int language, std::ostream& err) {
  std::vector<TowerProblem> problems;
  TowerPtr tower = readTower(dir, problems, assets);
  for (const TowerProblem& p : problems) err << "gloamreach: " << p.text(language) << "\n";
  if (problems.size() >= MAX_TOWER_PROBLEMS)
    err << "gloamreach: " << (language == 1 ? "问题过多，其余未列出" : "too many problems; the rest are not listed") << "\n";
  return tower;
}
