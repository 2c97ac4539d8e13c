// Save files: the hero, every cell of every floor and the event flags, as text.
#include "story/save.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "game/game.h"
#include "platform/files.h"

// Turns a name into one word for the whitespace-split reader, so "Iron Sword" becomes
// "Iron_Sword". The empty name becomes "_" so that its field is never lost.
std::string getrar(std::string s) {
  if (s.empty()) return "_";
  for (char& c : s)
    if (c == ' ') c = '_';
  return s;
}

std::string derar(std::string s) {
  if (s == "_") return "";
  for (char& c : s)
    if (c == '_') c = ' ';
  return s;
}

bool writeFileAtomic(const std::string& path, const std::string& text) { return platform::writeFileAtomic(path, text); }

namespace {

// Written into every save. parseSave accepts versions 4 up to this value and reads each later
// field only when the file's version is above the one that added it.
constexpr int SAVE_VERSION = 9;

// Everything a save file holds, read and checked before the running game is touched.
struct SaveData {
  int version = 0;
  int atk, def, hp, mag, lvl, star, nowf, nowx, nowy, dir, ykey, bkey, rkey, gkey, metal, crystal, upgrade;
  // Fields with defaults keep them for older files. A version 4 file leaves souls and gold at 0
  // and shopCost at 1.
  int soul = 0, shopCost = 1, gold = 0, pickaxe = 0, saint = 0, poison = 0, weakness = 0, fragile = 0, potion = 0,
      immune = 0;
  struct Item {
    int id, atk, def, mag, lvl;
    std::string name;
  };
  std::vector<Item> weapons, accessories;
  int weaponIndex = 0, accessoryIndex = 0;
  int floorOnScreen = 0;
  std::vector<bool> explored;
  // Cell (x, y) of floor f is at f*169 + x*13 + y. For example, floor 2, cell (3, 4) is at 338 +
  // 39 + 4 = 381.
  std::vector<int> codes;  // floors x 169
  std::vector<int> flags;
};

// Reads a save file; an empty string on success, otherwise what was wrong.
std::string parseSave(std::istream& in, SaveData& d) {
  std::string time;
  // The leading time word is only skipped here; the menus read it for display.
  if (!(in >> time >> d.version)) return "no header";
  if (d.version < 4 || d.version > SAVE_VERSION) return "unknown version " + std::to_string(d.version);
  if (!(in >> d.atk >> d.def >> d.hp >> d.mag >> d.lvl >> d.star >> d.nowf >> d.nowx >> d.nowy >> d.dir >> d.ykey >>
        d.bkey >> d.rkey >> d.gkey >> d.metal >> d.crystal >> d.upgrade))
    return "hero cut short";
  if (d.version > 4 && !(in >> d.soul >> d.shopCost)) return "souls cut short";
  if (d.version > 5 && !(in >> d.gold >> d.pickaxe)) return "tools cut short";
  if (d.version > 6 && !(in >> d.saint)) return "tools cut short";
  if (d.version > 7 && !(in >> d.poison >> d.weakness >> d.fragile)) return "status cut short";
  if (d.version > 8 && !(in >> d.potion >> d.immune)) return "tools cut short";
  // Every carried count must be zero or more; the first negative one names the failure.
  const std::pair<const char*, int> counts[] = {{"yellow keys", d.ykey}, {"blue keys", d.bkey},
                                                {"red keys", d.rkey},       {"green keys", d.gkey},
                                                {"magic metal", d.metal},   {"magic crystal", d.crystal},
                                                {"pickaxes", d.pickaxe},    {"holy water", d.saint},
                                                {"great potions", d.potion}};
  for (const auto& [what, n] : counts)
    if (n < 0) return "negative count of " + std::string(what) + ": " + std::to_string(n);
  // The hero must stand inside the 13 by 13 board of an existing floor, facing one of directions 0
  // to 3.
  if (d.nowf < 0 || d.nowf >= FLOOR_COUNT || d.nowx < 0 || d.nowx > 12 || d.nowy < 0 || d.nowy > 12 || d.dir < 0 ||
      d.dir > 3)
    return "hero outside the tower";
  auto readBag = [&](std::vector<SaveData::Item>& bag, int& index) -> std::string {
    int n;
    // A bag holds at least one item, so the equipped index that load dereferences always points
    // into it.
    if (!(in >> n) || n < 1 || n > 10000) return "bad bag size";
    bag.resize(n);
    for (auto& it : bag) {
      if (!(in >> it.id >> it.name >> it.atk >> it.def >> it.mag >> it.lvl)) return "bag cut short";
      it.name = derar(it.name);
    }
    if (!(in >> index) || index < 0 || index >= n) return "bad equipped index";
    return "";
  };
  std::string err = readBag(d.weapons, d.weaponIndex);
  if (!err.empty()) return "weapons: " + err;
  err = readBag(d.accessories, d.accessoryIndex);
  if (!err.empty()) return "accessories: " + err;
  int floors;
  if (!(in >> floors >> d.floorOnScreen)) return "floors cut short";
  // The count must equal FLOOR_COUNT because load writes every floor from 0 to FLOOR_COUNT - 1
  // without further checks.
  if (floors != FLOOR_COUNT) return "floor count " + std::to_string(floors);
  if (d.floorOnScreen < 0 || d.floorOnScreen >= floors) return "bad floor on screen";
  d.explored.resize(floors);
  d.codes.resize(size_t(floors) * 169);
  for (int f = 0; f < floors; ++f) {
    int e;
    if (!(in >> e)) return "floor " + std::to_string(f) + " cut short";
    d.explored[f] = e != 0;
    for (int k = 0; k < 169; ++k)
      if (!(in >> d.codes[size_t(f) * 169 + k])) return "floor " + std::to_string(f) + " cut short";
  }
  int flags;
  // At most 128 flags are read. Load copies only as many as were read and leaves the flags past
  // them as they are.
  if (!(in >> flags) || flags < 0 || flags > 128) return "bad flag count";
  d.flags.resize(flags);
  for (int& v : d.flags)
    if (!(in >> v)) return "flags cut short";
  return "";
}

}  // namespace

bool Game::save(std::string path) {
  std::ostringstream out;
  Player* p = player;
  out << getTime(0) << "\n" << SAVE_VERSION << "\n";
  out << p->atk << " " << p->def << " " << p->hp << " " << p->mag << "\n";
  out << p->lvl << " " << p->star << "\n";
  out << p->nowf << " " << p->nowx << " " << p->nowy << " " << p->dir << "\n";
  out << p->ykey << " " << p->bkey << " " << p->rkey << " " << p->gkey << "\n";
  out << p->metal << " " << p->crystal << " " << p->upgrade << "\n";
  out << p->soul << " " << shopCost << "\n";
  out << p->gold << " " << p->pickaxe << "\n";
  out << p->saint << "\n";
  out << p->poison << " " << p->weakness << " " << p->fragile << "\n";
  out << p->potion << " " << p->immune << "\n";
  // The bag is written as its size, one line per item, then the index of the worn item. That is
  // the order readBag expects. If the worn item is not found, the index stays 0.
  auto writeBag = [&](const auto& bag, const auto* worn) {
    out << bag.size() << "\n";
    size_t index = 0;
    for (size_t i = 0; i < bag.size(); ++i) {
      const auto* it = bag[i];
      if (it == worn) index = i;
      out << it->id << " " << getrar(it->name) << " " << it->atk << " " << it->def << " " << it->mag << " "
          << it->lvl << "\n";
    }
    out << index << "\n";
  };
  writeBag(p->wBag, p->weapon);
  writeBag(p->aBag, p->accessory);
  out << mapnow.floors.size() << "\n" << mapnow.floor << "\n";
  for (Floor* f : mapnow.floors) {
    out << (f->explored ? 1 : 0) << "\n";
    for (int x = 0; x < 13; ++x) {
      // x is the outer loop, so load's k / 13 and k % 13 give back x and y.
      for (int y = 0; y < 13; ++y) out << f->block[x][y]->getid() << " ";
      out << "\n";
    }
  }
  out << trig.p.size() << "\n";
  for (int v : trig.p) out << v << " ";
  out << "\n";

  std::error_code ec;
  std::filesystem::path dir = std::filesystem::path(path).parent_path();
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  // A thumbnail is captured first if the board was never captured, so the PNG always has an image.
  if (screenshot.getwidth() == 0) takeScreenShot(0);
  // The save and its thumbnail are replaced together, and only when both were written whole; the
  // save goes last, so whatever stops the renames half-way leaves the old save.
  std::string thumb;
  // If encoding the PNG fails, the && stops before writing, so neither file is touched.
  bool ok = imageToPng(&screenshot, thumb) && platform::writeFilesAtomic({{path + ".png", thumb}, {path, out.str()}});
  info = ok ? ds(dstring("Saved", "已存档")) : ds(dstring("Save failed: the game could not be written", "存档失败：无法写入文件"));
  if (!ok) std::cerr << "Save Failed: " << path << std::endl;
  return ok;
}

int Game::load(std::string path) {
  std::ifstream in(path);
  SaveData d;
  // The whole file is parsed into d before anything in the game changes, so a failed load leaves
  // the running game as it was.
  std::string err = in ? parseSave(in, d) : "cannot be opened";
  if (!err.empty()) {
    std::cerr << "Load Failed" << std::endl;
    std::cerr << path << ": " << err << std::endl;
    info = ds(dstring("Load Failed", "读档失败"));
    return 0;
  }
  // The map is rebuilt through loadMap first, and every saved cell is then set over it.
  mapnow.loadMap(this, 0);
  Player* p = player;
  p->atk = d.atk, p->def = d.def, p->hp = d.hp, p->mag = d.mag, p->lvl = d.lvl, p->star = d.star;
  p->nowf = d.nowf, p->nowx = d.nowx, p->nowy = d.nowy, p->dir = d.dir;
  p->ykey = d.ykey, p->bkey = d.bkey, p->rkey = d.rkey, p->gkey = d.gkey;
  p->metal = d.metal, p->crystal = d.crystal, p->upgrade = d.upgrade;
  p->soul = d.soul, shopCost = d.shopCost, p->gold = d.gold, p->pickaxe = d.pickaxe, p->saint = d.saint;
  p->poison = d.poison, p->weakness = d.weakness, p->fragile = d.fragile, p->potion = d.potion, p->immune = d.immune;
  // The old items are freed and the bags emptied. weapon and accessory pointed into them, so they
  // are set again below.
  for (Weapon* w : p->wBag) delete w;
  for (Accessory* a : p->aBag) delete a;
  p->wBag.clear();
  p->aBag.clear();
  for (auto& it : d.weapons) p->wBag.push_back(new Weapon(it.id, it.atk, it.def, it.mag, it.name, it.lvl));
  for (auto& it : d.accessories) p->aBag.push_back(new Accessory(it.id, it.atk, it.def, it.mag, it.name, it.lvl));
  // parseSave already checked that both indices lie within their bags.
  p->weapon = p->wBag[d.weaponIndex];
  p->accessory = p->aBag[d.accessoryIndex];
  mapnow.floor = d.floorOnScreen;
  for (int f = 0; f < FLOOR_COUNT; ++f) {
    Floor* fl = mapnow.floors[f];
    fl->explored = d.explored[f];
    // For k = 40 the cell is x = 3, y = 1, in the same order that save wrote the cells.
    for (int k = 0; k < 169; ++k) fl->setBlock(this, k / 13, k % 13, d.codes[size_t(f) * 169 + k]);
  }
  // Copies only as many flags as both the file and the table hold.
  for (size_t i = 0; i < d.flags.size() && i < trig.p.size(); ++i) trig.p[i] = d.flags[i];
  info = ds(dstring("Load sucessfully", "成功读档"));
  return 1;
}
