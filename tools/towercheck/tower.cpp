#include "tower.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tower {

const FloorInfo FLOOR_INFO[FLOORS] = {
    {9, 6, false}, {10, 6, true}, {11, 6, true}, {6, 11, true}, {6, 1, true},  {11, 6, true}, {1, 7, true},
    {2, 4, true},  {10, 4, true}, {11, 1, true}, {10, 6, true}, {1, 6, true},  {1, 6, true},  {6, 11, true},
    {6, 1, true},  {11, 6, true}, {2, 6, true},  {10, 1, true}, {2, 6, true},  {11, 2, true}, {10, 6, true},
    {11, 6, true}, {11, 6, true}, {6, 11, true}, {6, 1, true},  {11, 6, true}, {10, 6, true}, {2, 6, true},
    {9, 6, true},  {1, 6, true},  {11, 6, true}, {11, 6, false}};

const MonsterStats MONSTER[MONSTERS] = {
    {2048, 512, 32768, 0, "District Chief"},
    {20480, 5120, 327680, 0, "District Chief"},
    {12, 6, 80, 0, "Blue Ghost Slime"},
    {14, 8, 160, 0, "Purple Ghost Slime"},
    {18, 10, 100, 0, "Ghost Skeleton"},
    {45, 17, 400, 0, "Ghost Guard"},
    {28, 18, 180, 0, "Ghost Armored Skeleton"},
    {35, 5, 60, 0, "Ghost Bat"},
    {55, 12, 120, 0, "Ghost Big Bat"},
    {22, 15, 90, 0, "Ghost Mage"},
    {40, 25, 320, 0, "Magenta Ghost Slime"},
    {52, 35, 280, 0, "Ghost Zombie"},
    {48, 38, 260, 0, "Ghost Captain Skeleton"},
    {42, 65, 20, 1, "Ghost Stone"},
    {62, 45, 380, 0, "Ghost Armored Zombie"},
    {38, 25, 220, 2, "Ghost Grand Mage"},
    {205, 132, 650, 0, "Ghost Advanced Guard"},
    {55, 52, 640, 0, "Ghost Slimeman"},
    {190, 50, 2700, 0, "Ghost Vampire"},
    {115, 90, 520, 0, "Ghost Ultimate Skeleton"},
    {185, 105, 330, 8, "Ghost Swordsman"},
    {235, 80, 375, 0, "Ghost Warrior"},
    {135, 106, 440, 4, "Ghost Knight"},
    {105, 120, 440, 6, "Ghost Advanced Knight"},
    {190, 150, 550, 0, "Ghost Slime King"},
    {220, 150, 380, 0, "Ghost Blood Bat"},
    {200, 140, 650, 32, "Ghost Witch"},
    {220, 150, 700, 34, "Ghost Great Witch"},
    {250, 170, 800, 16, "Ghost Bishop"},
    {375, 262, 2000, 0, "Ghost Great Bishop"},
    {330, 160, 550, 8, "Ghost Ultimate Knight"},
    {420, 280, 2000, 0, "Ghost Ultimate Guard"},
    {1, 1, 1, 0, "Ghost ArchMage"},
    {0, 250, 500, 64, "Tower of Weakness"},
    {0, 250, 500, 128, "Tower of Fragile"},
    {0, 250, 500, 256, "Tower of Poisonous"},
    {99999, 250, 150, 2, "Tower of Thunder"},
    {1, 1, 1, 512, "Stella Ghost Slime"},
};

const char* const STORY_FILES[17] = {"start",  "event0",  "event1",  "event2",  "event3",  "event4",
                                     "event5", "event6",  "event7",  "event8",  "event9",  "event10",
                                     "event11", "event12", "event13", "event14", "end"};

namespace {

Rule mk(RuleKind kind, int floor, int flag = -1) {
  Rule r;
  r.kind = kind;
  r.floor = floor;
  r.flag = flag;
  return r;
}

std::vector<Rule> buildRules() {
  std::vector<Rule> r;
  auto link = [&](int f, int x, int y, int tf, int tx, int ty, int dir) {
    Rule l = mk(RuleKind::Link, f);
    l.at = {{x, y}};
    l.tf = tf, l.tx = tx, l.ty = ty, l.dir = dir;
    r.push_back(l);
  };
  auto story = [&](int flag, int f, std::vector<Cell> at, std::string file) {
    Rule s = mk(RuleKind::Story, f, flag);
    s.at = std::move(at);
    s.story = std::move(file);
    r.push_back(s);
  };
  auto gate = [&](int flag, int f, std::vector<Cell> guards, std::vector<Cell> opens) {
    Rule g = mk(RuleKind::Gate, f, flag);
    g.guards = std::move(guards);
    g.opens = std::move(opens);
    r.push_back(g);
  };
  auto seal = [&](int flag, int f, Cell at, Cell door) {
    Rule s = mk(RuleKind::Seal, f, flag);
    s.at = {at};
    s.opens = {door};
    r.push_back(s);
  };
  auto button = [&](int flag, int f, Cell at, int tf, int tx, int ty, std::string file = "") {
    Rule b = mk(RuleKind::Button, f, flag);
    b.at = {at};
    b.tf = tf, b.tx = tx, b.ty = ty;
    b.story = std::move(file);
    r.push_back(b);
  };
  auto place = [&](int flag, int f, std::vector<Cell> empty, std::vector<Cell> full, Cell at, int code) {
    Rule p = mk(RuleKind::Place, f, flag);
    p.guards = std::move(empty);
    p.full = std::move(full);
    p.placeCell = at;
    p.placeCode = code;
    r.push_back(p);
  };

  // Floor 0: the throne hall.
  story(0, 0, {{8, 6}}, "event0");
  {
    Rule p = mk(RuleKind::Prologue, 0, 1);
    p.story = "event1";
    r.push_back(p);
  }
  story(54, 0, {{8, 6}}, "event0");
  {
    Rule e = mk(RuleKind::Ending, 0, 55);
    e.story = "end";
    r.push_back(e);
  }
  // Floor 1.
  story(2, 1, {{10, 6}}, "event2");
  story(3, 1, {{7, 6}}, "event3");
  story(4, 1, {{6, 6}}, "event4");
  link(1, 0, 6, 2, 11, 6, 1);
  link(1, 6, 0, 3, 6, 11, 0);
  link(1, 6, 12, 4, 6, 1, 2);
  link(1, 12, 6, 11, 1, 6, 3);
  // Floor 2.
  link(2, 0, 6, 5, 11, 6, 1);
  link(2, 12, 6, 1, 1, 6, 3);
  story(5, 2, {{10, 6}}, "event5");
  seal(6, 2, {4, 6}, {5, 6});
  gate(7, 2, {{3, 5}, {3, 7}}, {{5, 6}, {2, 6}});
  button(8, 2, {1, 2}, 1, 6, 1);
  button(9, 2, {1, 10}, 1, 6, 11);
  link(3, 6, 12, 1, 6, 1, 2);
  link(4, 6, 0, 1, 6, 11, 0);
  // Floor 5.
  link(5, 12, 6, 2, 1, 6, 3);
  link(5, 1, 6, 6, 1, 7, 2);
  gate(10, 5, {{3, 9}, {3, 11}}, {{2, 10}});
  gate(11, 5, {{5, 9}, {5, 11}}, {{4, 10}});
  gate(12, 5, {{7, 9}, {7, 11}}, {{8, 10}});
  gate(13, 5, {{9, 9}, {9, 11}}, {{10, 10}});
  story(14, 5, {{10, 6}}, "event6");
  // Floor 6.
  link(6, 1, 6, 5, 2, 6, 3);
  link(6, 1, 4, 7, 2, 4, 3);
  link(6, 11, 11, 7, 10, 11, 1);
  gate(15, 6, {{4, 8}, {6, 8}}, {{5, 9}});
  gate(16, 6, {{8, 8}, {10, 8}}, {{9, 9}});
  story(17, 6, {{9, 7}, {9, 8}}, "event7");
  // Floor 7.
  link(7, 11, 11, 6, 11, 10, 0);
  link(7, 1, 4, 6, 2, 4, 3);
  link(7, 11, 4, 8, 10, 4, 1);
  link(7, 7, 11, 8, 8, 11, 3);
  gate(19, 7, {{8, 11}}, {{8, 10}});
  place(20, 7, {{1, 1}}, {}, {6, 1}, 402);
  place(21, 7, {{1, 7}}, {}, {6, 7}, 402);
  // Floor 8.
  link(8, 11, 4, 7, 10, 4, 1);
  link(8, 7, 11, 7, 8, 11, 3);
  link(8, 11, 2, 9, 11, 1, 0);
  gate(22, 8, {{9, 11}}, {{9, 10}});
  gate(23, 8, {{1, 4}, {2, 2}, {2, 6}, {4, 1}, {4, 7}, {6, 2}, {6, 6}, {7, 4}}, {{2, 4}, {6, 4}, {4, 2}, {4, 6}});
  // Floor 9.
  link(9, 11, 2, 8, 11, 1, 0);
  link(9, 11, 6, 10, 10, 6, 1);
  // Floor 10.
  link(10, 11, 6, 9, 10, 6, 1);
  link(10, 0, 6, 21, 11, 6, 1);
  gate(24, 10, {{7, 6}}, {{5, 6}});
  gate(25, 10, {{8, 1}, {8, 3}}, {{7, 2}});
  gate(26, 10, {{10, 1}, {10, 3}}, {{9, 2}});
  gate(27, 10, {{8, 9}, {8, 11}}, {{7, 10}});
  gate(28, 10, {{10, 9}, {10, 11}}, {{9, 10}});
  story(29, 10, {{10, 6}}, "event9");
  button(30, 10, {3, 5}, -1, -1, -1, "event10");
  // Floor 11.
  link(11, 0, 6, 1, 11, 6, 1);
  link(11, 12, 6, 12, 1, 6, 3);
  link(11, 6, 0, 13, 6, 11, 0);
  link(11, 6, 12, 14, 6, 1, 2);
  story(32, 11, {{3, 6}}, "event12");
  // Floor 12.
  link(12, 0, 6, 11, 11, 6, 1);
  link(12, 12, 6, 15, 11, 6, 1);
  button(33, 12, {11, 2}, 11, 6, 1);
  button(34, 12, {11, 10}, 11, 6, 11);
  seal(35, 12, {8, 6}, {7, 6});
  gate(36, 12, {{9, 7}, {9, 5}}, {{7, 6}, {10, 6}});
  link(13, 6, 12, 11, 6, 1, 2);
  link(14, 6, 0, 11, 6, 11, 0);
  link(15, 12, 6, 12, 11, 6, 1);
  link(15, 1, 6, 16, 2, 6, 3);
  link(16, 11, 1, 17, 10, 1, 1);
  link(16, 11, 11, 17, 10, 11, 1);
  link(16, 1, 6, 15, 2, 6, 3);
  link(17, 11, 1, 16, 10, 1, 1);
  link(17, 11, 11, 16, 10, 11, 1);
  link(17, 1, 6, 18, 2, 6, 3);
  link(18, 1, 6, 17, 2, 6, 3);
  link(18, 11, 1, 19, 11, 2, 2);
  link(18, 11, 11, 19, 11, 10, 0);
  gate(37, 18, {{8, 5}, {8, 7}}, {{7, 6}});
  link(19, 11, 1, 18, 10, 1, 1);
  link(19, 11, 11, 18, 10, 11, 1);
  link(19, 11, 6, 20, 10, 6, 1);
  gate(38, 19, {{9, 5}, {9, 7}}, {{8, 6}});
  place(43, 19, {{4, 2}}, {}, {4, 10}, 9813);
  // Floor 20.
  link(20, 11, 6, 19, 10, 6, 1);
  place(39, 20, {{5, 6}, {7, 6}, {6, 5}, {6, 7}}, {{5, 5}, {7, 7}, {7, 5}, {5, 7}}, {6, 6}, 9928);
  seal(40, 20, {8, 6}, {9, 6});
  gate(41, 20, {{6, 6}}, {{3, 6}, {9, 6}});
  button(42, 20, {1, 6}, 10, 2, 6, "event13");
  link(21, 12, 6, 10, 1, 6, 3);
  link(21, 0, 6, 22, 11, 6, 1);
  // Floor 22: the merchant moves here when the hero arrives.
  story(44, 22, {{11, 6}}, "event14");
  link(22, 12, 6, 21, 1, 6, 3);
  link(22, 6, 0, 23, 6, 11, 0);
  link(22, 6, 12, 24, 6, 1, 2);
  link(22, 0, 6, 25, 11, 6, 1);
  gate(45, 22, {{3, 5}, {3, 7}}, {{2, 6}});
  link(23, 6, 12, 22, 6, 1, 2);
  link(24, 6, 0, 22, 6, 11, 0);
  link(25, 12, 6, 22, 1, 6, 3);
  link(25, 0, 6, 26, 10, 6, 1);
  gate(46, 25, {{5, 2}, {5, 4}}, {{4, 3}});
  gate(47, 25, {{10, 2}, {10, 4}}, {{9, 3}});
  gate(48, 25, {{5, 8}, {5, 10}}, {{4, 9}});
  gate(49, 25, {{10, 8}, {10, 10}}, {{9, 9}});
  link(26, 12, 6, 25, 1, 6, 3);
  link(26, 1, 6, 27, 2, 6, 3);
  gate(50, 26, {{6, 6}}, {{2, 6}});
  link(27, 1, 6, 26, 2, 6, 3);
  link(27, 10, 6, 28, 9, 6, 1);
  place(51, 27, {{5, 4}, {5, 8}, {9, 4}, {9, 8}}, {}, {12, 6}, 1106);
  link(28, 10, 6, 27, 9, 6, 1);
  link(28, 2, 6, 29, 1, 6, 1);
  link(29, 2, 6, 28, 3, 6, 3);
  link(29, 0, 6, 30, 11, 6, 1);
  link(30, 12, 6, 29, 1, 6, 3);
  link(30, 0, 6, 31, 11, 6, 1);
  link(31, 12, 6, 30, 1, 6, 3);
  {
    Rule ret = mk(RuleKind::Return, 31);
    ret.at = {{0, 6}};
    ret.tf = 0, ret.tx = 9, ret.ty = 6, ret.dir = 1;
    r.push_back(ret);
  }
  gate(52, 31, {{2, 6}}, {{1, 6}});
  return r;
}

}  // namespace

const std::vector<Rule>& rules() {
  static const std::vector<Rule> all = buildRules();
  return all;
}

std::vector<const Rule*> rulesOf(int floor) {
  std::vector<const Rule*> out;
  for (const Rule& r : rules())
    if (r.floor == floor) out.push_back(&r);
  return out;
}

bool knownCode(int code) {
  if (code < 0 && code > -100) return true;  // quotient 0: an empty floor
  if (code < 0) return false;
  int k = code / 100;
  return (k >= 0 && k <= 13) || k == 97 || k == 98 || k == 99;
}

int storedId(int code) {
  int k = kindOf(code);
  if (code < 0) return 0;
  if (k == 97 || k == 98) return variantOf(code);
  return k;
}

bool isMonster(int code) { return code >= 0 && kindOf(code) == 99; }

bool walkable(int code) {
  if (code < 0) return code > -100;
  int k = kindOf(code);
  return k == 0 || k == 11 || k == 12 || k == 13;
}

std::string describe(int code) {
  if (!knownCode(code)) return "unknown code " + std::to_string(code);
  int k = code < 0 ? 0 : kindOf(code), v = code < 0 ? 0 : variantOf(code);
  static const char* doors[] = {"yellow door", "blue door", "red door", "green door", "sealed door", "script door"};
  switch (k) {
    case 0: return "floor";
    case 1: return "wall";
    case 2: return "gem " + std::to_string(code);
    case 3: return "potion " + std::to_string(code);
    case 4: return "key " + std::to_string(code);
    case 11: return "stair";
    case 12: return "button";
    case 13: return "arrow";
    case 97: return "NPC " + std::to_string(v);
    case 98: return "item " + std::to_string(v);
    case 99: return std::string("monster ") + std::to_string(v) + (v < MONSTERS ? std::string(" ") + MONSTER[v].en : "");
    default: return doors[k - 5];
  }
}

static std::string chomp(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
  return s;
}

FloorData loadFloor(const std::string& path) {
  FloorData f;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    f.error = "cannot open " + path;
    return f;
  }
  std::string cn, en;
  if (!std::getline(in, cn) || !std::getline(in, en)) {
    f.error = "missing names";
    return f;
  }
  f.cn = chomp(cn);
  f.en = chomp(en);
  std::string tok;
  for (int i = 0; i < SIZE * SIZE; ++i) {
    if (!(in >> tok)) {
      f.error = "only " + std::to_string(i) + " of 169 codes";
      return f;
    }
    char* end = nullptr;
    long v = std::strtol(tok.c_str(), &end, 10);
    if (end == tok.c_str() || *end != '\0') {
      f.error = "code " + std::to_string(i + 1) + " is not a number: " + tok;
      return f;
    }
    f.code[i / SIZE][i % SIZE] = static_cast<int>(v);
  }
  f.loaded = true;
  return f;
}

Tower loadTower(const std::string& runDir) {
  Tower t;
  for (int n = 0; n < FLOORS; ++n) t.floors[n] = loadFloor(runDir + "/map/" + std::to_string(n) + ".map");
  return t;
}

Story loadStory(const std::string& path) {
  Story s;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    s.error = "cannot open " + path;
    return s;
  }
  if (!(in >> s.count) || s.count < 0) {
    s.error = "no entry count";
    return s;
  }
  for (int i = 0; i < s.count; ++i) {
    StoryEntry e;
    std::string rest, cn, en;
    if (!(in >> e.speaker)) {
      s.error = "entry " + std::to_string(i + 1) + ": no speaker";
      return s;
    }
    if (e.speaker != -1 && !(in >> e.portrait)) {
      s.error = "entry " + std::to_string(i + 1) + ": no portrait";
      return s;
    }
    if (!std::getline(in, rest) || !std::getline(in, cn) || !std::getline(in, en)) {
      s.error = "entry " + std::to_string(i + 1) + ": missing text lines";
      return s;
    }
    e.cn = chomp(cn);
    e.en = chomp(en);
    s.entries.push_back(e);
  }
  s.loaded = true;
  return s;
}

int gbkLength(const std::string& s) {
  int n = 0;
  for (size_t i = 0; i < s.size(); ++i, ++n)
    if (static_cast<unsigned char>(s[i]) >= 0x81 && i + 1 < s.size()) ++i;
  return n;
}

}  // namespace tower
