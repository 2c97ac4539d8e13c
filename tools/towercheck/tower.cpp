/*
 * Reads the files of a built tower: map files into 13 x 13 grids of tile codes, story files into
 * speaker entries, and the tower as the game reads it. It also classifies tile codes, whose
 * hundreds give the kind and whose last two digits give the variant. loadFloor and loadStory stop
 * at the first fault, leaving loaded false and error set.
 */
#include "tower.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "rules/monsters.h"

namespace tower {

bool knownCode(int code) {
  // Integer division truncates toward zero, so -1 to -99 have kind 0 and count as empty floor,
  // while -100 and below fit no kind.
  if (code < 0 && code > -100) return true;  // quotient 0: an empty floor
  if (code < 0) return false;
  int k = code / 100;
  return (k >= 0 && k <= 13) || k == 97 || k == 98 || k == 99;
}

int storedId(int code) {
  int k = kindOf(code);
  if (code < 0) return 0;
  // Kinds 97 and 98 store their variant (9805 gives 5); other tiles store their kind (402 gives
  // 4).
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
    case 99: return std::string("monster ") + std::to_string(v);
    // Kinds 5 to 10 are the doors in table order, so 703 is a red door; the knownCode check above
    // keeps k within the table here.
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
  // The stream is binary, so chomp removes the '\r' that a CRLF line keeps.
  if (!std::getline(in, cn) || !std::getline(in, en)) {
    f.error = "missing names";
    return f;
  }
  f.cn = chomp(cn);
  f.en = chomp(en);
  std::string tok;
  // Codes are read row-major as whitespace-separated tokens: code i goes to row i / 13, column i %
  // 13, and tokens after the 169th are left unread.
  for (int i = 0; i < SIZE * SIZE; ++i) {
    if (!(in >> tok)) {
      f.error = "only " + std::to_string(i) + " of 169 codes";
      return f;
    }
    char* end = nullptr;
    long v = std::strtol(tok.c_str(), &end, 10);
    // A token counts only when strtol consumes all of it, so "12a" and "x" both fail.
    if (end == tok.c_str() || *end != '\0') {
      f.error = "code " + std::to_string(i + 1) + " is not a number: " + tok;
      return f;
    }
    f.code[i / SIZE][i % SIZE] = static_cast<int>(v);
  }
  f.loaded = true;
  return f;
}

Tower loadTower(const std::string& runDir, const std::string& assets) {
  Tower t;
  t.data = readTower(runDir, t.problems, assets.empty() ? runDir : assets);
  // When the game cannot read the tower, no map file is loaded and floors stays empty.
  const int floors = t.data ? t.data->floorCount : 0;
  for (int n = 0; n < floors; ++n) t.floors.push_back(loadFloor(runDir + "/map/" + std::to_string(n) + ".map"));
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
    // A narration entry (speaker -1) has no portrait number.
    if (e.speaker != -1 && !(in >> e.portrait)) {
      s.error = "entry " + std::to_string(i + 1) + ": no portrait";
      return s;
    }
    // The first getline takes the rest of the number line, so the next two lines are the Chinese
    // and the English text.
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
