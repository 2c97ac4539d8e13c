// The tower reader: whatever one of a tower's six files holds, the tower is either refused with
// every problem naming its file, or read whole and consistent (its sizes, its rules by floor).
// The first byte of an input says which file it replaces in a small tower of one floor; the rest
// of the input is that file. The small tower holds only what a tower must (one floor, two monster
// kinds, the pick-ups every tower has, a final weapon and accessory, no merchant, no rules beyond
// its floor line; and the figures of two persons, so that a merchant or a rule that places one
// reads whole), so that each input's time goes to the file it brings.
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
      "name \"C\" \"C\"\nfloors 1\nstart 0 11,6 up\nopening start\nhero hp 1\ncharacter 0 \"H\" \"H\"\n"
      "difficulty otherwise \"N\" \"N\"\nperson 1 figure npc\nperson 4 figure npc\n";
  f["monsters.txt"] = "monster 0 \"K\" \"K\" hp 1 picture king\nmonster 1 \"W\" \"W\" hp 1 picture king\n";
  f["pickups.txt"] =
      "gem 0 attack 1 \"a\" \"a\"\npotion 0 hp 1 \"p\" \"p\"\nkey 0 yellow \"k\" \"k\"\n"
      "door yellow \"y\" \"y\"\ndoor blue \"b\" \"b\"\ndoor red \"r\" \"r\"\ndoor green \"g\" \"g\"\n";
  f["equipment.txt"] =
      "weapon 1 \"S\" \"S\" final\naccessory 1 \"R\" \"R\" final\nupgrade weapon 0\nupgrade accessory 0\n";
  f["merchant.txt"] = "";
  f["rules.txt"] = "floor 0 arrive 11,6\n";
  std::string map = "c\ne\n";
  for (int i = 0; i < 169; ++i) map += i % 13 == 12 ? "0\n" : "0 ";
  f["map/0.map"] = map;
  f["text/start.txt"] = "0\n";
  f["enemy/king.bmp"] = "";
  f["character/npc.bmp"] = "";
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
      if (p.file.rfind("t/", 0) != 0 || p.say.empty() || p.line < 0) std::abort();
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
