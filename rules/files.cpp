#include "rules/files.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "rules/gbk.h"

bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  out = all.str();
  return true;
}

namespace {

// One line without its line end (LF or CR LF); false at the end of the data.
bool takeLine(const std::string& data, size_t& pos, std::string& line) {
  if (pos >= data.size()) return false;
  size_t end = data.find('\n', pos);
  if (end == std::string::npos) end = data.size();
  line = data.substr(pos, end - pos);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  pos = end + 1;
  return true;
}

// A decimal integer that fills the whole token and fits an int.
bool parseCode(const std::string& tok, int& code) {
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(tok.c_str(), &end, 10);
  if (end == tok.c_str() || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  code = int(v);
  return true;
}

}  // namespace

Floor readFloor(const std::string& data, std::string& warning) {
  Floor fl;
  size_t pos = 0;
  takeLine(data, pos, fl.cn);
  takeLine(data, pos, fl.en);
  fl.cn = gbk::toUtf8(fl.cn);
  fl.en = gbk::toUtf8(fl.en);
  std::istringstream codes(pos < data.size() ? data.substr(pos) : std::string());
  int read = 0, bad = 0;
  std::string firstBad;
  for (int i = 0; i < 13; i++) {
    for (int j = 0; j < 13; j++) {
      std::string tok;
      int code = 0;
      Tile t;
      bool ok = false;
      if (codes >> tok) {
        read++;
        ok = parseCode(tok, code) && tileOf(code, t);
        if (!ok && bad++ == 0)
          firstBad = "'" + tok + "' at row " + std::to_string(i) + ", column " + std::to_string(j);
      }
      // A cell never stays without a tile: whatever the file failed to give becomes plain floor.
      fl.cell[i][j] = ok ? t : Tile{};
    }
  }
  warning.clear();
  if (read < 169) warning = "only " + std::to_string(read) + " of 169 tile codes, the rest is plain floor";
  if (bad > 0) {
    if (!warning.empty()) warning += "; ";
    warning += std::to_string(bad) + " unknown tile code" + (bad > 1 ? "s" : "") + " (first " + firstBad +
               ") made plain floor";
  }
  return fl;
}

std::array<Floor, FLOOR_COUNT> loadTower(const std::string& dir, std::vector<std::string>* warnings) {
  std::array<Floor, FLOOR_COUNT> t;
  for (int n = 0; n < FLOOR_COUNT; ++n) {
    const std::string path = dir + "/map/" + std::to_string(n) + ".map";
    std::string bytes, warning;
    if (!readFile(path, bytes)) {
      if (warnings) warnings->push_back("cannot read map file " + path + "; floor " + std::to_string(n) + " is plain floor");
      continue;
    }
    t[n] = readFloor(bytes, warning);
    if (!warning.empty() && warnings) warnings->push_back("map file " + path + ": " + warning);
  }
  return t;
}

Scene readScene(const std::string& bytes) {
  Scene s;
  std::istringstream in(bytes);
  int n = 0;
  if (!(in >> n) || n < 0) {
    s.error = "no line count";
    return s;
  }
  auto strip = [](std::string& x) {
    while (!x.empty() && (x.back() == '\r' || x.back() == '\n')) x.pop_back();
  };
  for (int i = 1; i <= n; ++i) {
    SceneLine l;
    std::string rest, cn, en;
    if (!(in >> l.character) || (l.character != -1 && !(in >> l.emotion)) || !std::getline(in, rest) ||
        !std::getline(in, cn) || !std::getline(in, en)) {
      s.error = "ends before line " + std::to_string(i) + " of " + std::to_string(n);
      return s;
    }
    strip(cn);
    strip(en);
    if (l.character < -1 || l.character > 2) l.character = -1;
    if (l.character == -1) l.emotion = -1;
    l.text = dstring(gbk::toUtf8(en), gbk::toUtf8(cn));
    s.lines.push_back(std::move(l));
  }
  return s;
}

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

std::string writeSave(const World& w, const std::string& time) {
  std::ostringstream out;
  const Player& p = w.hero;
  out << time << "\n" << SAVE_VERSION << "\n";
  out << p.atk << " " << p.def << " " << p.hp << " " << p.mag << "\n";
  out << p.lvl << " " << p.star << "\n";
  out << p.nowf << " " << p.nowx << " " << p.nowy << " " << p.dir << "\n";
  out << p.ykey << " " << p.bkey << " " << p.rkey << " " << p.gkey << "\n";
  out << p.metal << " " << p.crystal << " " << p.upgrade << "\n";
  out << p.soul << " " << w.shopCost << "\n";
  out << p.gold << " " << p.pickaxe << "\n";
  out << p.saint << "\n";
  out << p.poison << " " << p.weakness << " " << p.fragile << "\n";
  out << p.potion << " " << p.immune << "\n";
  auto writeBag = [&](const std::vector<Equip>& bag, int worn) {
    out << bag.size() << "\n";
    for (const Equip& it : bag)
      out << it.id << " " << gbk::fromUtf8(getrar(it.name)) << " " << it.atk << " " << it.def << " " << it.mag << " " << it.lvl << "\n";
    out << worn << "\n";
  };
  writeBag(p.wBag, p.weapon);
  writeBag(p.aBag, p.accessory);
  out << FLOOR_COUNT << "\n" << w.floor << "\n";
  for (const Floor& f : w.floors) {
    out << (f.explored ? 1 : 0) << "\n";
    for (int x = 0; x < 13; ++x) {
      for (int y = 0; y < 13; ++y) out << f.cell[x][y].code() << " ";
      out << "\n";
    }
  }
  out << FLAG_COUNT << "\n";
  for (int v : w.flags) out << v << " ";
  out << "\n";
  return out.str();
}

std::string saveTime(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string t;
  in >> t;
  return t;
}

std::string readSave(const std::string& bytes, const std::array<Floor, FLOOR_COUNT>& tower, World& w) {
  std::istringstream in(bytes);
  World d = w;
  d.floors = tower;
  Player& p = d.hero;
  std::string time;
  int version = 0;
  if (!(in >> time >> version)) return "no header";
  if (version < 4 || version > SAVE_VERSION) return "unknown version " + std::to_string(version);
  p.soul = 0, d.shopCost = 1, p.gold = 0, p.pickaxe = 0, p.saint = 0;
  p.poison = p.weakness = p.fragile = 0, p.potion = 0, p.immune = 0;
  if (!(in >> p.atk >> p.def >> p.hp >> p.mag >> p.lvl >> p.star >> p.nowf >> p.nowx >> p.nowy >> p.dir >> p.ykey >>
        p.bkey >> p.rkey >> p.gkey >> p.metal >> p.crystal >> p.upgrade))
    return "hero cut short";
  if (version > 4 && !(in >> p.soul >> d.shopCost)) return "souls cut short";
  if (version > 5 && !(in >> p.gold >> p.pickaxe)) return "tools cut short";
  if (version > 6 && !(in >> p.saint)) return "tools cut short";
  if (version > 7 && !(in >> p.poison >> p.weakness >> p.fragile)) return "status cut short";
  if (version > 8 && !(in >> p.potion >> p.immune)) return "tools cut short";
  // Items are used while their count is above 0: a negative count would never run out.
  const std::pair<const char*, int> counts[] = {{"yellow keys", p.ykey}, {"blue keys", p.bkey},
                                                {"red keys", p.rkey},       {"green keys", p.gkey},
                                                {"magic metal", p.metal},   {"magic crystal", p.crystal},
                                                {"pickaxes", p.pickaxe},    {"holy water", p.saint},
                                                {"great potions", p.potion}};
  for (const auto& [what, n] : counts)
    if (n < 0) return "negative count of " + std::string(what) + ": " + std::to_string(n);
  if (p.nowf < 0 || p.nowf >= FLOOR_COUNT || !onBoard(p.nowx, p.nowy) || p.dir < 0 || p.dir > 3)
    return "hero outside the tower";
  auto readBag = [&](std::vector<Equip>& bag, int& index) -> std::string {
    int n;
    if (!(in >> n) || n < 1 || n > 10000) return "bad bag size";
    bag.assign(n, Equip{});
    for (Equip& it : bag) {
      if (!(in >> it.id >> it.name >> it.atk >> it.def >> it.mag >> it.lvl)) return "bag cut short";
      // The name is GBK in the file; a name that is not cannot be written back as it was.
      if (!gbk::valid(it.name)) return "item name not GBK";
      it.name = derar(gbk::toUtf8(it.name));
    }
    if (!(in >> index) || index < 0 || index >= n) return "bad equipped index";
    return "";
  };
  std::string err = readBag(p.wBag, p.weapon);
  if (!err.empty()) return "weapons: " + err;
  err = readBag(p.aBag, p.accessory);
  if (!err.empty()) return "accessories: " + err;
  int floors;
  if (!(in >> floors >> d.floor)) return "floors cut short";
  if (floors != FLOOR_COUNT) return "floor count " + std::to_string(floors);
  if (d.floor < 0 || d.floor >= floors) return "bad floor on screen";
  for (int f = 0; f < floors; ++f) {
    int e;
    if (!(in >> e)) return "floor " + std::to_string(f) + " cut short";
    d.floors[f].explored = e != 0;
    for (int k = 0; k < 169; ++k) {
      int code;
      if (!(in >> code)) return "floor " + std::to_string(f) + " cut short";
      Tile t;
      // A code that names no tile leaves the cell as the tower built it.
      if (tileOf(code, t)) d.floors[f].cell[k / 13][k % 13] = t;
    }
  }
  int flags;
  if (!(in >> flags) || flags < 0 || flags > FLAG_COUNT) return "bad flag count";
  // Flags an older save does not hold are the flags of a rule that never fired.
  d.flags.fill(0);
  for (int i = 0; i < flags; ++i)
    if (!(in >> d.flags[i])) return "flags cut short";
  d.scene.clear();
  d.gameEnd = false;
  w = std::move(d);
  return "";
}

std::string dataIdentity(const std::string& dir) {
  static const char* const SCENES[] = {"start",   "event0",  "event1",  "event2",  "event3",  "event4",
                                       "event5",  "event6",  "event7",  "event8",  "event9",  "event10",
                                       "event11", "event12", "event13", "event14", "end"};
  uint64_t h = 1469598103934665603ull;
  auto add = [&](const std::string& path) {
    std::string bytes;
    const bool ok = readFile(path, bytes);
    bytes = (ok ? "+" : "-") + std::to_string(bytes.size()) + ":" + bytes;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  };
  for (int n = 0; n < FLOOR_COUNT; ++n) add(dir + "/map/" + std::to_string(n) + ".map");
  for (const char* s : SCENES) add(dir + "/text/" + s + ".txt");
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", (unsigned long long)h);
  return buf;
}
