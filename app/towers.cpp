#include "app/towers.h"

#include "text/message.h"

TowerPtr openTower(const std::string& dir, const std::string& assets, int language, std::ostream& err) {
  std::vector<TowerProblem> problems;
  TowerPtr tower = readTower(dir, problems, assets);
  for (const TowerProblem& p : problems) err << "gloamreach: " << p.text(language) << "\n";
  if (problems.size() >= MAX_TOWER_PROBLEMS)
    err << "gloamreach: " << text::Voice::of(language)("cmdline.too_many_problems") << "\n";
  return tower;
}
