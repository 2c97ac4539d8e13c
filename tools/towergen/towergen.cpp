// towergen: builds the game's map and story files from the designer's sources.
//
//   towergen <content dir> <run dir> [symbols file]
//
// Reads <content>/maps/NN.txt (floor names and a 13 x 13 grid of two-character symbols, see
// content/maps/LEGEND.md; the symbols are those of <content>/maps/symbols.txt unless a symbols
// file is given) and <content>/story/<scene>.txt (speaker, mood, Chinese and English line per
// entry; the speakers and their portraits are the tower's, in <content>/tower/tower.txt), and
// writes <run>/map/N.map and <run>/text/<scene>.txt with Chinese text in GBK.
// Any error names the source file and line and makes the tool exit with status 1.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "rules/files.h"
#include "rules/tower.h"
#include "text/message.h"

namespace fs = std::filesystem;

namespace {

struct Failure {
  std::string what;
};

[[noreturn]] void fail(const std::string& file, int line, const std::string& what) {
  throw Failure{file + (line > 0 ? ":" + std::to_string(line) : "") + ": " + what};
}

std::string toGbk(const std::string& utf8, const std::string& file, int line) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) fail(file, line, "iconv cannot convert UTF-8 to GBK");
  std::string out(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* o = out.data();
  size_t outLeft = out.size();
  size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
  int err = errno;
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) {
    size_t pos = utf8.size() - inLeft;
    fail(file, line, std::string(err == EILSEQ ? "text GBK cannot hold" : "invalid UTF-8") + " near \"" +
                         utf8.substr(pos, 12) + "\"");
  }
  out.resize(out.size() - outLeft);
  return out;
}

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

std::vector<std::string> readLines(const fs::path& p);

// The designer's symbols and the tile codes they stand for: "SYMBOL TILE" a line, the tile by
// name as the tower's files write one ("gem:0", "person:4"). A line that starts with "# " (or is
// only "#") is a comment, and so is what follows " #" after a tile. A monster is written as its
// number, 00 to 99, and needs no line.
using Symbols = std::map<std::string, int>;

Symbols readSymbols(const fs::path& src) {
  Symbols s;
  const std::vector<std::string> lines = readLines(src);
  for (size_t i = 0; i < lines.size(); ++i) {
    const int ln = static_cast<int>(i + 1);
    std::string l = lines[i];
    if (const size_t hash = l.find(" #"); hash != std::string::npos) l = l.substr(0, hash);
    l = trim(l);
    if (l.empty() || l == "#" || l.rfind("# ", 0) == 0) continue;
    std::istringstream ts(l);
    std::string symbol, tile, rest;
    ts >> symbol >> tile >> rest;
    if (symbol.size() != 2 || tile.empty() || !rest.empty())
      fail(src.string(), ln, "a symbol line is two characters and a tile's name, as \"YU person:4\"");
    int code = 0;
    if (!tileCodeOf(tile, code)) fail(src.string(), ln, "\"" + tile + "\" names no tile");
    if (!s.emplace(symbol, code).second) fail(src.string(), ln, "the symbol '" + symbol + "' is given twice");
  }
  for (int i = 0; i < 100; ++i) {
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02d", i);
    s[buf] = 9900 + i;
  }
  return s;
}

// One entry of a scene: who speaks, with which portrait, and the line in both languages.
struct Entry {
  int c = -1, e = -1;
  std::string cn, en;
  int line = 0;
};

std::vector<std::string> readLines(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) fail(p.string(), 0, "cannot open");
  std::vector<std::string> lines;
  std::string l;
  while (std::getline(in, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

void writeFile(const fs::path& p, const std::string& data) {
  if (!platform::writeFileAtomic(p.string(), data)) fail(p.string(), 0, "cannot write");
}

std::string buildMap(const fs::path& src, const Symbols& symbols) {
  std::vector<std::string> lines = readLines(src);
  std::string cn, en;
  std::vector<std::vector<int>> rows;
  for (size_t i = 0; i < lines.size(); ++i) {
    int ln = static_cast<int>(i + 1);
    std::string l = trim(lines[i]);
    if (l.rfind("cn:", 0) == 0) {
      cn = trim(l.substr(3));
      continue;
    }
    if (l.rfind("en:", 0) == 0) {
      en = trim(l.substr(3));
      continue;
    }
    std::istringstream ts(l);
    std::string tok;
    std::vector<int> row;
    while (ts >> tok) {
      if (tok[0] == '#' && tok != "##") break;  // a comment; "##" is a wall
      auto it = symbols.find(tok);
      if (it == symbols.end()) fail(src.string(), ln, "unknown symbol '" + tok + "'");
      row.push_back(it->second);
    }
    if (row.empty()) continue;
    if (row.size() != 13) fail(src.string(), ln, "a row needs 13 cells, this one has " + std::to_string(row.size()));
    rows.push_back(row);
  }
  if (cn.empty() || en.empty()) fail(src.string(), 0, "both names (cn: and en:) are needed");
  if (rows.size() != 13) fail(src.string(), 0, "the grid needs 13 rows, it has " + std::to_string(rows.size()));
  std::string out = toGbk(cn, src.string(), 0) + "\n" + en + "\n";
  for (auto& row : rows) {
    for (size_t j = 0; j < row.size(); ++j) out += (j ? " " : "") + std::to_string(row[j]);
    out += "\n";
  }
  return out;
}

// A speaker line's speaker (a character's English name, as tower.txt gives it) and portrait (by
// the mood after the name; none: the speaker's first portrait).
void speakerOf(const Tower& cast, const std::string& line, Entry& out, const std::string& file, int ln) {
  int best = -1;
  size_t bestLength = 0;
  for (size_t c = 0; c < cast.characters.size(); ++c) {
    const std::string& name = cast.characters[c].en;
    if (name.empty() || line.compare(0, name.size(), name) != 0 || name.size() <= bestLength) continue;
    if (line.size() > name.size() && line[name.size()] != ' ' && line[name.size()] != ',') continue;
    best = int(c);
    bestLength = name.size();
  }
  if (best < 0) {
    std::string names;
    for (const dstring& c : cast.characters) names += c.en + ", ";
    fail(file, ln, "unknown speaker in '" + line + "' (" + names + "or narration)");
  }
  std::string mood = trim(line.substr(bestLength));
  if (!mood.empty() && mood[0] == ',') mood = trim(mood.substr(1));
  const std::string& who = cast.characters[size_t(best)].en;
  out.c = best;
  out.e = -1;
  for (size_t p = 0; p < cast.portraits.size() && out.e < 0; ++p)
    if (cast.portraits[p].character == best && (mood.empty() || cast.portraits[p].mood == mood)) out.e = int(p);
  if (out.e >= 0) return;
  std::string moods;
  for (const Portrait& p : cast.portraits)
    if (p.character == best) moods += (moods.empty() ? "" : ", ") + p.mood;
  fail(file, ln,
       who + (mood.empty() ? " has no portrait" : " has no portrait '" + mood + "'") +
           (moods.empty() ? "" : " (" + moods + ")"));
}

std::string buildStory(const fs::path& src, const Tower& cast) {
  std::vector<std::string> lines = readLines(src);
  std::vector<Entry> entries;
  Entry cur;
  bool open = false;
  auto close = [&](int ln) {
    if (!open) return;
    if (cur.cn.empty() || cur.en.empty()) fail(src.string(), cur.line, "entry needs a cn: and an en: line");
    entries.push_back(cur);
    open = false;
    (void)ln;
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    int ln = static_cast<int>(i + 1);
    std::string l = trim(lines[i]);
    if (l.empty() || l[0] == '#') continue;
    if (l.rfind("cn:", 0) == 0 || l.rfind("en:", 0) == 0) {
      if (!open) fail(src.string(), ln, "text before a speaker line");
      std::string text = trim(l.substr(3));
      if (text.empty()) fail(src.string(), ln, "empty text");
      std::string& slot = l[0] == 'c' ? cur.cn : cur.en;
      if (!slot.empty()) fail(src.string(), ln, "second " + l.substr(0, 3) + " line in one entry");
      slot = l[0] == 'c' ? toGbk(text, src.string(), ln) : text;
      if (l[0] == 'e')
        for (unsigned char ch : text)
          if (ch >= 0x80) fail(src.string(), ln, "the English line must be plain ASCII");
      continue;
    }
    close(ln);
    cur = Entry{};
    cur.line = ln;
    if (l == "narration")
      cur.c = -1;
    else
      speakerOf(cast, l, cur, src.string(), ln);
    open = true;
  }
  close(0);
  if (entries.empty()) fail(src.string(), 0, "a scene needs at least one entry");
  std::string out = std::to_string(entries.size()) + "\n";
  for (auto& e : entries) {
    out += e.c == -1 ? std::string("-1") : std::to_string(e.c) + " " + std::to_string(e.e);
    out += "\n" + e.cn + "\n" + e.en + "\n";
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: towergen <content dir> <run dir> [symbols file]\n";
    return 2;
  }
  fs::path content = argv[1], run = argv[2];
  const fs::path symbolsFile = argc == 4 ? fs::path(argv[3]) : content / "maps" / "symbols.txt";
  try {
    const Symbols symbols = readSymbols(symbolsFile);
    fs::create_directories(run / "map");
    fs::create_directories(run / "text");
    // Floors 00, 01, ... up to the first number with no source.
    int floors = 0;
    for (;; ++floors) {
      char name[16];
      std::snprintf(name, sizeof name, "%02d.txt", floors);
      if (!fs::exists(content / "maps" / name)) break;
      writeFile(run / "map" / (std::to_string(floors) + ".map"), buildMap(content / "maps" / name, symbols));
    }
    if (floors == 0) fail((content / "maps").string(), 0, "no floor: the first is 00.txt");
    // The speakers and their portraits are the tower's own.
    const fs::path towerFile = content / "tower" / "tower.txt";
    std::string towerText;
    if (!readFile(towerFile.string(), towerText)) fail(towerFile.string(), 0, "cannot open");
    std::vector<TowerProblem> problems;
    const TowerPtr cast = readTowerCast((content / "tower").string(), towerText, problems);
    if (!cast) {
      const text::Voice english("en");
      for (const TowerProblem& p : problems)
        std::cerr << "towergen: " << p.where() << ": " << english(text::msgBoth(p.say, p.args)) << "\n";
      return 1;
    }
    // Every scene source (README.md aside).
    std::vector<fs::path> scenes;
    for (const auto& e : fs::directory_iterator(content / "story"))
      if (e.path().extension() == ".txt") scenes.push_back(e.path());
    std::sort(scenes.begin(), scenes.end());
    for (const fs::path& s : scenes) writeFile(run / "text" / s.filename(), buildStory(s, *cast));
  } catch (const Failure& e) {
    std::cerr << "towergen: " << e.what << "\n";
    return 1;
  } catch (const fs::filesystem_error& e) {
    std::cerr << "towergen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
