#include "rules/files.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <type_traits>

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
  // A map is 169 codes of a few digits each: those are read here at once, the rest as strtol reads.
  if (!tok.empty() && tok.size() <= 9) {
    int v = 0;
    size_t i = 0;
    for (; i < tok.size() && tok[i] >= '0' && tok[i] <= '9'; ++i) v = v * 10 + (tok[i] - '0');
    if (i == tok.size()) {
      code = v;
      return true;
    }
  }
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(tok.c_str(), &end, 10);
  if (end == tok.c_str() || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  code = int(v);
  return true;
}

// Words and numbers separated by blanks, read as the standard streams read them (an optional sign,
// digits, a failure on overflow that every later read keeps) without their cost: a save holds
// some six thousand numbers. The text is a std::string's, so a NUL stands after its last byte and
// stops every scan there without a test of the end at each byte.
class Tokens {
 public:
  explicit Tokens(const std::string& s, size_t from = 0)
      : begin_(s.c_str()), p_(s.c_str() + std::min(from, s.size())), end_(s.c_str() + s.size()) {}
  explicit operator bool() const { return ok_; }
  bool operator!() const { return !ok_; }
  // Whether a read reached the end of the text; forgetting a failure; where reading stands.
  bool eof() const { return eof_; }
  void clear() { ok_ = true, eof_ = false; }
  std::streamoff tellg() const { return ok_ ? std::streamoff(p_ - begin_) : -1; }
  Tokens& operator>>(int& v) { return read(&v, 1); }
  // Reads n numbers into out, as n reads of one number would.
  Tokens& read(int* out, size_t n) {
    if (!ok_) return *this;  // a failed read fails every later one, as a stream's does
    // Read through locals: a save is thousands of numbers, and this is the loop they go through.
    const char* q = p_;
    for (size_t i = 0; i < n; ++i) {
      while (blank(*q)) ++q;
      const char* const start = q;
      const bool negative = *q == '-';
      if (*q == '-' || *q == '+') ++q;
      const char* const digits = q;
      // Past 2^31 the number cannot fit an int whatever follows; it stops growing there.
      constexpr unsigned long long TOO_BIG = 1ull << 31;
      unsigned long long magnitude = 0;
      for (; digit(*q); ++q) {
        magnitude = magnitude * 10 + unsigned(*q - '0');
        if (magnitude > TOO_BIG) magnitude = TOO_BIG + 1;
      }
      if (q == end_) eof_ = true;
      const long long value = negative ? -(long long)magnitude : (long long)magnitude;
      if (q == digits || value < INT_MIN || value > INT_MAX) {
        p_ = start;  // a failed read stands after the blanks it passed
        return fail();
      }
      out[i] = int(value);
    }
    p_ = q;
    return *this;
  }
  Tokens& operator>>(std::string& w) {
    if (!ok_) return *this;
    while (blank(*p_)) ++p_;
    const char* q = p_;
    while (q < end_ && !blank(*q)) ++q;  // a word may hold a NUL
    if (q == end_) eof_ = true;
    if (q == p_) return fail();
    w.assign(p_, q);
    p_ = q;
    return *this;
  }

 private:
  static bool blank(char c) { return c == ' ' || unsigned(c - '\t') <= unsigned('\r' - '\t'); }
  static bool digit(char c) { return unsigned(c - '0') < 10; }
  Tokens& fail() {
    ok_ = false;
    return *this;
  }
  const char* begin_;
  const char* p_;
  const char* end_;
  bool ok_ = true;
  bool eof_ = false;
};

// A file's text built from words and numbers, as a stream would write them. It is written into
// room made ahead, a few kilobytes at a time, rather than grown by every word: a save is some six
// thousand numbers.
class Text {
 public:
  Text& operator<<(std::string_view s) {
    std::memcpy(room(s.size()), s.data(), s.size());
    n_ += s.size();
    return *this;
  }
  Text& operator<<(char c) {
    *room(1) = c;
    ++n_;
    return *this;
  }
  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, char> && !std::is_same_v<T, bool>)
  Text& operator<<(T v) {
    char* at = room(24);
    n_ = size_t(std::to_chars(at, at + 24, v).ptr - s_.data());
    return *this;
  }
  // Numbers each followed by a blank, then the line's end, written in one go.
  Text& row(const int* values, size_t n) {
    char* at = room(12 * n + 1);
    for (size_t i = 0; i < n; ++i) {
      at = put(at, values[i]);
      *at++ = ' ';
    }
    *at++ = '\n';
    n_ = size_t(at - s_.data());
    return *this;
  }
  std::string str() && {
    s_.resize(n_);
    return std::move(s_);
  }

 private:
  // Writes v at `at` (room for eleven bytes); where it ends. Most numbers of a save are tile codes
  // below a thousand, written here without the general conversion.
  static char* put(char* at, int v) {
    if (unsigned(v) >= 1000) return std::to_chars(at, at + 11, v).ptr;
    const unsigned u = unsigned(v);
    if (u >= 100) *at++ = char('0' + u / 100);
    if (u >= 10) *at++ = char('0' + u / 10 % 10);
    *at++ = char('0' + u % 10);
    return at;
  }
  // Where the next n bytes go.
  char* room(size_t n) {
    if (s_.size() - n_ < n) s_.resize(std::max(2 * s_.size(), n_ + n + 4096));
    return s_.data() + n_;
  }
  std::string s_;
  size_t n_ = 0;  // bytes written
};

}  // namespace

Floor readFloor(const std::string& data, std::string& warning, int monsterKinds) {
  Floor fl;
  size_t pos = 0;
  takeLine(data, pos, fl.cn);
  takeLine(data, pos, fl.en);
  fl.cn = gbk::toUtf8(fl.cn);
  fl.en = gbk::toUtf8(fl.en);
  // The codes are words as a stream reads them, read in place.
  Tokens codes(data, pos);
  int read = 0, bad = 0;
  std::string firstBad, tok;
  for (int i = 0; i < 13; i++) {
    for (int j = 0; j < 13; j++) {
      int code = 0;
      Tile t;
      bool ok = false;
      if (codes >> tok) {
        read++;
        ok = parseCode(tok, code) && tileOf(code, t, monsterKinds);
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
    // Who speaks is the tower's to say (its reader checks the number against its characters).
    if (l.character < -1) l.character = -1;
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
  Text out;
  const Player& p = w.hero;
  out << time << '\n' << SAVE_VERSION << '\n';
  out << p.atk << ' ' << p.def << ' ' << p.hp << ' ' << p.mag << '\n';
  out << p.lvl << ' ' << p.star << '\n';
  out << p.nowf << ' ' << p.nowx << ' ' << p.nowy << ' ' << p.dir << '\n';
  out << p.ykey << ' ' << p.bkey << ' ' << p.rkey << ' ' << p.gkey << '\n';
  out << p.metal << ' ' << p.crystal << ' ' << p.upgrade << '\n';
  out << p.soul << ' ' << w.shopCost << '\n';
  out << p.gold << ' ' << p.pickaxe << '\n';
  out << p.saint << '\n';
  out << p.poison << ' ' << p.weakness << ' ' << p.fragile << '\n';
  out << p.potion << ' ' << p.immune << '\n';
  auto writeBag = [&](const std::vector<Equip>& bag, int worn) {
    out << bag.size() << '\n';
    for (const Equip& it : bag)
      out << it.id << ' ' << gbk::fromUtf8(getrar(it.name)) << ' ' << it.atk << ' ' << it.def << ' ' << it.mag << ' ' << it.lvl << '\n';
    out << worn << '\n';
  };
  writeBag(p.wBag, p.weapon);
  writeBag(p.aBag, p.accessory);
  out << w.floors.size() << '\n' << w.floor << '\n';
  for (const Floor& f : w.floors) {
    out << (f.explored ? 1 : 0) << '\n';
    for (int x = 0; x < 13; ++x) {
      int codes[13];
      for (int y = 0; y < 13; ++y) codes[y] = f.cell[x][y].code();
      out.row(codes, 13);
    }
  }
  out << FLAG_COUNT << '\n';
  out.row(w.flags.data(), w.flags.size());
  if (w.tower && !w.tower->saveTag.empty()) out << "tower " << w.tower->saveTag << '\n';
  return std::move(out).str();
}

std::string saveTag(const std::string& bytes) {
  size_t end = bytes.size();
  while (end > 0 && (bytes[end - 1] == '\n' || bytes[end - 1] == '\r' || bytes[end - 1] == ' ')) --end;
  size_t begin = end;
  while (begin > 0 && bytes[begin - 1] != '\n') --begin;
  const std::string_view last = std::string_view(bytes).substr(begin, end - begin);
  if (last.rfind("tower ", 0) != 0) return "";
  return std::string(last.substr(6, 40));
}

std::string saveTime(const std::string& bytes) {
  Tokens in(bytes);
  std::string t;
  in >> t;
  return t;
}

size_t lineEnds(std::string_view text) {
  if (text.empty()) return 0;  // (an empty view may hold no pointer at all)
  size_t n = 0;
  for (const char* p = text.data(), *end = p + text.size();
       (p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)))); ++p)
    ++n;
  return n;
}

namespace {

// The line (from 1) of a byte position of the file.
int lineOf(const std::string& bytes, size_t pos) {
  return 1 + int(lineEnds(std::string_view(bytes).substr(0, pos)));
}

// The last line of the file that holds anything.
int lastLine(const std::string& bytes) {
  size_t end = bytes.find_last_not_of(" \t\r\n");
  return end == std::string::npos ? 1 : lineOf(bytes, end);
}

}  // namespace

SaveProblem loadSave(const std::string& bytes, const TowerPtr& tower, World& w) {
  const int floorCount = tower->floorCount;
  Tokens in(bytes);
  // Everything is read aside, and the world takes it only when the whole file has been read: a
  // refused file leaves the world as it was.
  Player p;  // every field is read below
  int shopCost = 1, onScreen = 0;
  SaveProblem bad;
  // Something unreadable where the reading stopped.
  auto damaged = [&](const std::string& what) {
    in.clear();
    const std::streamoff at = in.tellg();
    bad.kind = SaveProblem::Damaged;
    bad.line = lineOf(bytes, at < 0 ? bytes.size() : size_t(at));
    bad.detail = what + " (line " + std::to_string(bad.line) + ")";
    return bad;
  };
  // A read that failed: the file ended (cut short), or it is damaged there.
  auto unreadable = [&](const std::string& what) {
    if (!in.eof()) return damaged(what);
    bad.kind = SaveProblem::CutShort;
    bad.line = lastLine(bytes);
    bad.detail = what + " (line " + std::to_string(bad.line) + ")";
    return bad;
  };
  // Another tower's save is told by its tag before anything else, whatever its floors.
  if (const std::string tag = saveTag(bytes); tag != tower->saveTag) {
    bad.kind = SaveProblem::OtherTower;
    bad.tag = tag;
    bad.line = lastLine(bytes);
    bad.detail = "made on another tower (" + (tag.empty() ? std::string("no save tag") : "save tag " + tag) + ")";
    return bad;
  }
  std::string time;
  int version = 0;
  if (!(in >> time >> version)) return unreadable("no header");
  if (version > SAVE_VERSION) {
    bad.kind = SaveProblem::Newer;
    bad.detail = "unknown version " + std::to_string(version) + ", from a newer game";
    return bad;
  }
  if (version < 4) return damaged("unknown version " + std::to_string(version));
  p.soul = 0, shopCost = 1, p.gold = 0, p.pickaxe = 0, p.saint = 0;
  p.poison = p.weakness = p.fragile = 0, p.potion = 0, p.immune = 0;
  if (!(in >> p.atk >> p.def >> p.hp >> p.mag >> p.lvl >> p.star >> p.nowf >> p.nowx >> p.nowy >> p.dir >> p.ykey >>
        p.bkey >> p.rkey >> p.gkey >> p.metal >> p.crystal >> p.upgrade))
    return unreadable("hero cut short");
  if (version > 4 && !(in >> p.soul >> shopCost)) return unreadable("souls cut short");
  if (version > 5 && !(in >> p.gold >> p.pickaxe)) return unreadable("tools cut short");
  if (version > 6 && !(in >> p.saint)) return unreadable("tools cut short");
  if (version > 7 && !(in >> p.poison >> p.weakness >> p.fragile)) return unreadable("status cut short");
  if (version > 8 && !(in >> p.potion >> p.immune)) return unreadable("tools cut short");
  // Values play never produces: items are used while their count is above 0, so a negative count
  // would never run out; a hero at 0 hit points has fallen; and nothing passes STAT_MAX, which is
  // all the sidebar has room for.
  struct Range {
    const char* tag;  // for the error stream
    const char* field;  // for the player: its catalogue id
    int value, low;
  };
  const Range ranges[] = {
      {"hit points", "save.field.hp", p.hp, 1},
      {"attack", "save.field.attack", p.atk, 0},
      {"defence", "save.field.defence", p.def, 0},
      {"magic defence", "save.field.magic_defence", p.mag, 0},
      {"souls", "save.field.souls", p.soul, 0},
      {"merchant's price", "save.field.price", shopCost, 1},
      {"yellow keys", "save.field.yellow_keys", p.ykey, 0},
      {"blue keys", "save.field.blue_keys", p.bkey, 0},
      {"red keys", "save.field.red_keys", p.rkey, 0},
      {"green keys", "save.field.green_keys", p.gkey, 0},
      {"magic metal", "save.field.magic_metal", p.metal, 0},
      {"magic crystal", "save.field.magic_crystals", p.crystal, 0},
      {"pickaxes", "save.field.pickaxes", p.pickaxe, 0},
      {"holy water", "save.field.holy_water", p.saint, 0},
      {"great potions", "save.field.great_potions", p.potion, 0},
  };
  for (const Range& r : ranges) {
    if (r.value >= r.low && r.value <= STAT_MAX) continue;
    bad.kind = SaveProblem::OutOfRange;
    bad.field = r.field;
    bad.value = r.value;
    bad.detail = (r.value < 0 && r.low == 0 ? "negative count of " + std::string(r.tag) : std::string(r.tag) + " out of range") +
                 ": " + std::to_string(r.value);
    return bad;
  }
  if (p.nowf < 0 || p.nowf >= floorCount || !onBoard(p.nowx, p.nowy) || p.dir < 0 || p.dir > 3)
    return damaged("hero outside the tower");
  // A bag: its kind for the error stream, and the catalogue id of its items' statistics.
  auto readBag = [&](std::vector<Equip>& bag, int& index, const std::string& kind, const char* field) -> bool {
    int n;
    if (!(in >> n)) return unreadable(kind + ": bag cut short"), false;
    if (n < 1 || n > 10000) return damaged(kind + ": bad bag size"), false;
    // The bag grows as its items are read, not to the size the file claims.
    bag.clear();
    for (int i = 0; i < n; ++i) {
      Equip& it = bag.emplace_back();
      if (!(in >> it.id >> it.name >> it.atk >> it.def >> it.mag >> it.lvl))
        return unreadable(kind + ": bag cut short"), false;
      // The name is GBK in the file; a name that is not cannot be written back as it was.
      if (!gbk::valid(it.name)) return damaged(kind + ": item name not GBK"), false;
      it.name = derar(gbk::toUtf8(it.name));
      for (int v : {it.atk, it.def, it.mag}) {
        if (v >= 0 && v <= STAT_MAX) continue;
        bad.kind = SaveProblem::OutOfRange;
        bad.field = field;
        bad.value = v;
        bad.detail = kind + " statistic out of range: " + std::to_string(v);
        return false;
      }
    }
    if (!(in >> index)) return unreadable(kind + ": equipped index cut short"), false;
    if (index < 0 || index >= n) return damaged(kind + ": bad equipped index"), false;
    return true;
  };
  if (!readBag(p.wBag, p.weapon, "weapons", "save.field.weapon_stats")) return bad;
  if (!readBag(p.aBag, p.accessory, "accessories", "save.field.accessory_stats")) return bad;
  int floors;
  if (!(in >> floors >> onScreen)) return unreadable("floors cut short");
  if (floors != floorCount) return damaged("floor count " + std::to_string(floors));
  if (onScreen < 0 || onScreen >= floors) return damaged("bad floor on screen");
  // The floor on screen is the hero's own: a save where they differ was not written by play.
  if (onScreen != p.nowf) return damaged("floor on screen differs from the hero's floor");
  std::vector<bool> explored(static_cast<size_t>(floors), false);
  std::vector<std::array<int, 169>> codes(static_cast<size_t>(floors));  // each floor's cells, row by row
  for (int f = 0; f < floors; ++f) {
    int e;
    if (!(in >> e)) return unreadable("floor " + std::to_string(f) + " cut short");
    explored[f] = e != 0;
    if (!in.read(codes[f].data(), 169)) return unreadable("floor " + std::to_string(f) + " cut short");
  }
  int flags;
  if (!(in >> flags)) return unreadable("flag count cut short");
  if (flags < 0 || flags > FLAG_COUNT) return damaged("bad flag count");
  // Flags an older save does not hold are the flags of a rule that never fired.
  std::array<int, FLAG_COUNT> flagValues{};
  if (!in.read(flagValues.data(), size_t(flags))) return unreadable("flags cut short");
  // The whole file is read.
  w.tower = tower;
  w.floors = tower->floors;
  const int monsterKinds = tower->monsterCount();
  for (int f = 0; f < floors; ++f) {
    w.floors[f].explored = explored[f];
    const int* code = codes[f].data();
    // A code that names no tile leaves the cell as the tower built it.
    for (auto& row : w.floors[f].cell)
      for (Tile& cell : row) tileOf(*code++, cell, monsterKinds);
  }
  w.hero = std::move(p);
  w.floor = onScreen;
  w.flags = flagValues;
  w.shopCost = shopCost;
  w.scene.clear();
  w.gameEnd = false;
  return bad;
}

std::string readSave(const std::string& bytes, const TowerPtr& tower, World& w) {
  return loadSave(bytes, tower, w).detail;
}

