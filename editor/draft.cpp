/*
 * Keeps a tower being edited as values and moves it between disk and the game's reader. loadDraft
 * reads a folder through readTower and then its scene files; draftFiles turns a draft into the
 * file map writeTowerFiles produces plus text/ scenes, which checkDraft feeds to readTowerFiles
 * together with the names of picture files, so the draft is checked as it would be written without
 * touching disk. saveDraft writes that same map atomically, tower.txt last, then removes map files
 * past the last floor. moveFloors renumbers floors and everything that names them, and
 * templateDraft builds a two-floor starting tower over another tower's tables.
 */
#include "editor/draft.h"

#include <algorithm>
#include <filesystem>

#include "platform/files.h"
#include "rules/files.h"
#include "rules/tower_write.h"

namespace editor {

namespace fs = std::filesystem;

namespace {

// Adds each picture file as a name with empty bytes, so the reader sees which pictures exist; a
// file must be longer than its extension and end in it. A missing folder adds nothing.
void addPictures(const std::string& dir, std::map<std::string, std::string>& files) {
  for (const auto& [folder, ext] : TOWER_PICTURE_FOLDERS) {
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(dir) / folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (name.size() > 4 && name.substr(name.size() - 4) == ext) files[std::string(folder) + "/" + name] = "";
    }
  }
}

}  // namespace

// On failure out is left as it was. A scene listed by the tower whose file cannot be read is
// skipped without a problem.
bool loadDraft(const std::string& dir, const std::string& assets, Draft& out, std::vector<TowerProblem>& problems) {
  TowerPtr t = readTower(dir, problems, assets);
  if (!t) return false;
  out.tower = *t;
  out.scenes.clear();
  for (const std::string& stem : t->scenes) {
    std::string bytes;
    if (readFile(dir + "/text/" + stem + ".txt", bytes)) out.scenes[stem] = std::move(bytes);
  }
  return true;
}

// Scene files come after the tower's own, so a scene replaces any tower file of the same name.
std::map<std::string, std::string> draftFiles(const Draft& d) {
  std::map<std::string, std::string> files = writeTowerFiles(d.tower);
  for (const auto& [stem, bytes] : d.scenes) files["text/" + stem + ".txt"] = bytes;
  return files;
}

// dir only names the files in the problems; nothing is read from it but picture names. An empty
// assets adds no pictures from there.
std::vector<TowerProblem> checkDraft(const Draft& d, const std::string& dir, const std::string& assets) {
  std::map<std::string, std::string> files = draftFiles(d);
  addPictures(dir, files);
  if (!assets.empty()) addPictures(assets, files);
  std::vector<TowerProblem> problems;
  readTowerFiles(dir, files, problems);
  return problems;
}

// map/ and text/ are made first; the first folder that cannot be made stops the save before any
// file is written.
bool saveDraft(const Draft& d, const std::string& dir, std::string& error) {
  std::error_code ec;
  for (const char* sub : {"map", "text"}) {
    fs::create_directories(fs::path(dir) / sub, ec);
    if (ec) {
      error = (fs::path(dir) / sub).string() + ": " + ec.message();
      return false;
    }
  }
  std::vector<std::pair<std::string, std::string>> files;
  for (auto& [name, bytes] : draftFiles(d))
    if (name != "tower.txt") files.push_back({dir + "/" + name, bytes});
  // tower.txt last: it says how many floors there are, so a crash between renames leaves the
  // old count over old maps rather than a new count over missing ones.
  files.push_back({dir + "/tower.txt", writeTowerFiles(d.tower).at("tower.txt")});
  if (!platform::writeFilesAtomic(files)) {
    error = dir + ": the tower could not be written (nothing was changed)";
    return false;
  }
  // Removes n.map from the new floor count upward and stops at the first number with no file: with
  // 3 floors and 3.map and 4.map present both go, but if 3.map is absent 4.map stays.
  for (size_t n = d.tower.floors.size(); n < size_t(MAX_FLOORS); ++n) {
    const fs::path stale = fs::path(dir) / "map" / (std::to_string(n) + ".map");
    if (!fs::exists(stale, ec)) break;
    fs::remove(stale, ec);
  }
  return true;
}

TowerPtr playable(const Draft& d) { return shareTower(d.tower); }

// order must have one entry per floor, and its non-negative entries must be distinct and fill
// 0..count-1. Three floors with order {0, -1, 1} give two floors, the old third becoming the
// second.
int moveFloors(Tower& t, const std::vector<int>& order) {
  const int n = int(t.floors.size());
  int count = 0;
  for (int v : order) count += v >= 0;
  std::vector<Floor> floors(static_cast<size_t>(count));
  std::vector<FloorInfo> info(static_cast<size_t>(count));
  // floorInfo may be shorter than floors; it is padded so every floor has an entry to move.
  t.floorInfo.resize(t.floors.size());
  for (int i = 0; i < n; ++i)
    if (order[size_t(i)] >= 0) {
      floors[size_t(order[size_t(i)])] = t.floors[size_t(i)];
      info[size_t(order[size_t(i)])] = t.floorInfo[size_t(i)];
    }
  int dangling = 0;
  // A floor number that follows its floor; a removed one points nowhere (the check reports it).
  auto follow = [&](int& f) {
    // Numbers outside the old floors (such as -1 for none) are left alone.
    if (f < 0 || f >= n) return;
    f = order[size_t(f)];
    if (f < 0) {
      ++dangling;
      // A removed floor's number becomes count, one past the new last floor, and is counted as
      // dangling.
      f = count;  // past the last floor
    }
  };
  auto actions = [&](std::vector<RuleAction>& as) {
    // Only these action kinds carry a floor in f.
    for (RuleAction& a : as)
      if (a.kind == RuleAction::Clear || a.kind == RuleAction::Put || a.kind == RuleAction::Open ||
          a.kind == RuleAction::Carry)
        follow(a.f);
  };
  std::vector<Rule> rules;
  for (Rule& r : t.rules) {
    // Rules of a removed floor are dropped; rules whose floor is outside the range keep it
    // unchanged.
    if (r.floor >= 0 && r.floor < n && order[size_t(r.floor)] < 0) continue;
    if (r.floor >= 0 && r.floor < n) r.floor = order[size_t(r.floor)];
    follow(r.tf);
    actions(r.actions);
    rules.push_back(r);
  }
  // Rules keep their order within a floor; floors are written in their new order.
  std::stable_sort(rules.begin(), rules.end(), [](const Rule& a, const Rule& b) { return a.floor < b.floor; });
  for (SceneEffect& e : t.sceneEffects) actions(e.actions);
  for (MerchantStand& s : t.merchant.stands) follow(s.f);
  // A start on a removed floor also dangles and is counted.
  follow(t.hero.nowf);
  t.rules = std::move(rules);
  t.floors = std::move(floors);
  t.floorInfo = std::move(info);
  // floorCount is kept equal to the number of floors.
  t.floorCount = count;
  return dangling;
}

Draft templateDraft(const Tower& v) {
  // The vocabulary's tables (monsters, pick-ups, equipment, merchant, speakers) are kept; the
  // floors, rules and scenes are new.
  Draft d;
  Tower& t = d.tower;
  // Starts as a whole copy of the vocabulary; the lines below clear or replace what the template
  // makes anew.
  t = v;
  t.dir.clear();
  t.identity.clear();
  t.name = dstring("New Tower", "新的塔");
  t.rules.clear();
  t.sceneEffects.clear();
  t.scenes.clear();
  t.merchant = Merchant{};
  t.firstFightFlag = -1;
  t.lastFightMonster = -1;
  t.lastFightFlag = -1;
  t.opening = "start";
  t.floors.assign(2, Floor{});
  for (int f = 0; f < 2; ++f) {
    Floor& fl = t.floors[size_t(f)];
    fl.en = "Floor " + std::to_string(f + 1);
    fl.cn = "第" + std::to_string(f + 1) + "层";
    // The 13 by 13 border of both floors is wall of variant 2; the inside stays empty floor.
    for (int i = 0; i < 13; ++i)
      for (int j = 0; j < 13; ++j)
        if (i == 0 || j == 0 || i == 12 || j == 12) fl.cell[size_t(i)][size_t(j)] = Tile{T_WALL, 2};
  }
  // Cells are indexed [row][column]: the stair sits in the top row's middle, the hero starts at
  // row 11, and the monster, door and key lie between them.
  t.floors[0].cell[1][6] = Tile{T_STAIR, 0};
  // The weakest monster of the vocabulary guards the way.
  int weakest = 0;
  // hp times atk is taken in double so large stats cannot overflow; ties keep the lower index.
  for (int m = 1; m < t.monsterCount(); ++m)
    if (double(t.monsters[size_t(m)].hp) * t.monsters[size_t(m)].atk <
        double(t.monsters[size_t(weakest)].hp) * t.monsters[size_t(weakest)].atk)
      weakest = m;
  t.floors[0].cell[6][6] = Tile{T_MONSTER, int16_t(weakest)};
  t.floors[0].cell[8][6] = Tile{T_DOOR_YELLOW, 0};
  t.floors[0].cell[10][3] = Tile{T_KEY, 0};
  t.floors[1].cell[11][6] = Tile{T_STAIR, 1};
  // Both floors get the same floor info.
  t.floorInfo.assign(2, FloorInfo{11, 6, true});
  t.floorCount = 2;
  t.hero.nowf = 0, t.hero.nowx = 11, t.hero.nowy = 6, t.hero.dir = 1;
  Rule up;
  // Stepping on the stair of floor 0 moves the hero to floor 1 just below its top-row cell; the
  // down link brings him back below the first stair.
  up.kind = RuleKind::Link, up.floor = 0, up.at = {{1, 6}}, up.tf = 1, up.tx = 10, up.ty = 6, up.dir = 1;
  Rule down;
  down.kind = RuleKind::Link, down.floor = 1, down.at = {{11, 6}}, down.tf = 0, down.tx = 2, down.ty = 6, down.dir = 3;
  Rule end;
  // The story rule on floor 1 ends the climb with a score card and opens the scene named "start".
  end.kind = RuleKind::Story, end.floor = 1, end.flag = 1, end.at = {{1, 6}}, end.story = "start";
  RuleAction card;
  card.kind = RuleAction::ScoreCard;
  end.actions = {card};
  t.rules = {up, down, end};
  // The scene the opening and the story rule name, so the template has no dangling scene.
  d.scenes["start"] =
      "1\n-1\n\xbf\xaa\xca\xbc\n"
      "Climb.\n";
  return d;
}

}  // namespace editor
