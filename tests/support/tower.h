#pragma once
// The shipped tower as the build wrote it, for tests: read once through the game's own reader, so
// that no test restates what the tower's files hold.
#include <string>
#include <vector>

#include "rules/monsters.h"
#include "rules/tower.h"
#include "rules/world.h"

// A problem with a tower's files as the reader's report says it, "file:line: what is wrong", through
// the catalogue of a language ("en", "zh_CN", "pseudo", ...); the tower's own words in Chinese for
// Chinese, else in English.
std::string problemText(const TowerProblem& p, const std::string& code = "en");

// The tower of the build's run folder; a problem with it fails the test run at once.
const TowerPtr& shippedTower();
// The tower in dir (the same check); the shipped one when dir is its run folder.
TowerPtr loadTower(const std::string& dir);
// A copy of a tower with other floors: a small fixture played by the tower's own tables and rules.
TowerPtr towerWithFloors(const TowerPtr& base, const std::vector<Floor>& floors);

// Copies the shipped tower's files (its six text files, map/ and text/) into dir, for a test that
// damages one of them.
void copyShippedTower(const std::string& dir);

// The shipped tower's story flags, by the part they play, as its files number them.
inline const int F_OPENING_SEEN = [] {
  for (const Rule& r : shippedTower()->rules)
    if (r.kind == RuleKind::OpeningSeen) return r.flag;
  return -1;
}();
inline const int F_OPENING = [] {
  for (const Rule& r : shippedTower()->rules)
    if (r.kind == RuleKind::OpeningSeen) return r.needs;
  return -1;
}();
inline const int F_FIRST_FIGHT = shippedTower()->firstFightFlag;
inline const int F_LAST_FIGHT = shippedTower()->lastFightFlag;
inline const int F_MERCHANT_MET = shippedTower()->merchant.meetings.at(0).first;
inline const int F_MERCHANT_BUILT = shippedTower()->merchant.meetings.at(1).first;
inline const int F_SHOP_OPEN = shippedTower()->merchant.shopFlag;
inline const int F_MERCHANT_UP = shippedTower()->merchant.stands.at(1).afterFlag;
inline const int MERCHANT = shippedTower()->merchant.person;
inline const int MonNum = shippedTower()->monsterCount();
inline const int FLOOR_COUNT = shippedTower()->floorCount;
// Where the merchant keeps her shop, before and after she moves up.
inline const MerchantStand MERCHANT_SHOP = shippedTower()->merchant.stands.at(0);
inline const MerchantStand MERCHANT_SHOP_UP = shippedTower()->merchant.stands.at(1);
inline const std::vector<FloorInfo>& FLOOR_INFO = shippedTower()->floorInfo;

// The monster kind n of the shipped tower.
inline const MonsterKind& monsterKind(int n) { return shippedTower()->monster(n); }
// A tile code as a tile of the shipped tower (false for a code that names none).
inline bool tileOf(int code, Tile& out) { return tileOf(code, out, shippedTower()->monsterCount()); }
// A monster tile as the shipped tower's fights see it.
inline Foe foeOf(const Tile& t) {
  World w;
  w.tower = shippedTower();
  return foeOf(w, t);
}
