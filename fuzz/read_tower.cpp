// The tower reader: whatever one of a tower's six files holds, the tower is either refused with
// every problem naming its file, or read whole and consistent (its sizes, its rules by floor).
// The first byte of an input says which file it replaces in a small tower of one floor; the rest
// of the input is that file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "rules/tower.h"

namespace {

const char* const FILES[6] = {"tower.txt", "monsters.txt", "pickups.txt", "equipment.txt", "merchant.txt", "rules.txt"};

std::map<std::string, std::string> smallTower() {
  std::map<std::string, std::string> f;
  f["tower.txt"] =
      "name \"Cell\" \"小室\"\nfloors 1\nstart 0 11,6 up\nopening start\nhero hp 100 attack 10 defence 10\n"
      "character 0 \"Hana\" \"哈娜\"\ndifficulty otherwise \"Normal\" \"普通\"\nending \"Quiet\" \"寂静\"\n"
      "last-fight monster 0 flag 9\n";
  f["monsters.txt"] = "monster 0 \"King\" \"王\" hp 20 attack 11 defence 1 picture king\n"
                      "monster 1 \"Witch\" \"女巫\" hp 5 attack 1 defence 1 abilities field,magic-attack field 5 with-corners picture king\n";
  f["pickups.txt"] =
      "gem 0 attack 1 \"a\" \"甲\"\npotion 0 hp 10 \"p\" \"药\"\nkey 0 yellow \"k\" \"钥\"\n"
      "door yellow \"y\" \"黄\"\ndoor blue \"b\" \"蓝\"\ndoor red \"r\" \"红\"\ndoor green \"g\" \"绿\"\n"
      "item 0 nothing\nitem 1 weapon 1 \"w {name}\" \"武 {name}\"\n";
  f["equipment.txt"] = "weapon 1 \"S\" \"镰\" attack 1 final\naccessory 1 \"R\" \"环\" defence 1 final\n"
                       "upgrade weapon 0 attack 1\nupgrade accessory 0 defence 1\n";
  f["merchant.txt"] = "person 4\nshop-flag 5\nstand 0 1,1\nware 1 attack 1 \"+1\" \"1\"\n";
  f["rules.txt"] = "floor 0 arrive 11,6\n  story flag 5 at 10,6 scene start do open-shop\n  ending flag 9 scene start\n"
                   "  gate flag 6 guards 1,1 opens 2,2 each\n  link at 0,6 to 0 11,6 facing up do put 0 3,3 monster:1\n"
                   "scene start end do score-card ; hero hp 5 attack 2\n";
  std::string map = "cn\r\nen\r\n";
  for (int i = 0; i < 169; ++i) map += i % 13 == 12 ? "0\r\n" : "0 ";
  f["map/0.map"] = map;
  f["text/start.txt"] = "1\n-1\nx\ny\n";
  f["enemy/king.bmp"] = "";
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The small tower stays made; only the file the input replaces is swapped in, and back after.
  static std::map<std::string, std::string> files = smallTower();
  if (size == 0) return 0;
  std::string& file = files[FILES[data[0] % 6]];
  std::string kept(reinterpret_cast<const char*>(data + 1), size - 1);
  file.swap(kept);
  std::vector<TowerProblem> problems;
  const TowerPtr t = readTowerFiles("t", files, problems);
  file.swap(kept);
  if (!t) {
    if (problems.empty() || problems.size() > MAX_TOWER_PROBLEMS) std::abort();
    for (const TowerProblem& p : problems)
      if (p.file.rfind("t/", 0) != 0 || p.what.en.empty() || p.line < 0) std::abort();
    return 0;
  }
  if (!problems.empty() || t->floorCount < 1 || int(t->floors.size()) != t->floorCount ||
      int(t->floorInfo.size()) != t->floorCount || int(t->byFloor.size()) != t->floorCount || t->monsters.empty())
    std::abort();
  for (int f = 0; f < t->floorCount; ++f)
    for (const Rule* r : t->rulesOf(f))
      if (r->floor != f) std::abort();
  return 0;
}
