// towergen: builds the game's map and story files from the designer's sources.
//
//   towergen <content dir> <run dir>
//
// Reads <content>/maps/NN.txt (floor names and a 13 x 13 grid of two-character symbols, see
// content/maps/LEGEND.md) and <content>/story/<scene>.txt (speaker, portrait, Chinese and English
// line per entry), and writes <run>/map/N.map and <run>/text/<scene>.txt with Chinese text in GBK.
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

// The designer's symbols and the tile codes they stand for.
const std::map<std::string, int>& symbols() {
  static const std::map<std::string, int> m = [] {
    std::map<std::string, int> s = {
        {"..", 0},    {"%%", 100},  {"##", 101},  {"||", 102},  {"a1", 200},  {"a2", 201},  {"a3", 202},
        {"d1", 203},  {"d2", 204},  {"d3", 205},  {"m1", 206},  {"m2", 207},  {"m3", 208},  {"L1", 209},
        {"L2", 210},  {"L3", 211},  {"LL", 212},  {"p1", 300},  {"p2", 301},  {"p3", 302},  {"p4", 303},
        {"ky", 400},  {"kb", 401},  {"kr", 402},  {"kg", 403},  {"Dy", 500},  {"Db", 600},  {"Dr", 700},
        {"Dg", 800},  {"Ds", 900},  {"Dx", 1000}, {"UP", 1100}, {"DN", 1101}, {"B_", 1200}, {"A<", 1300},
        {"A^", 1301}, {"A>", 1302}, {"Av", 1303}, {"YU", 9704}, {"w1", 9801}, {"w2", 9802}, {"w3", 9803},
        {"w4", 9804}, {"w5", 9805}, {"r1", 9806}, {"r2", 9807}, {"r3", 9808}, {"r4", 9809}, {"r5", 9810},
        {"HW", 9811}, {"PX", 9812}, {"SC", 9813}, {"MM", 9814}, {"MC", 9815}, {"GP", 9816}, {"EN", 9817}};
    // A monster is its number in the tower's monster file, 00 to 99.
    for (int i = 0; i < 100; ++i) {
      char buf[3];
      std::snprintf(buf, sizeof buf, "%02d", i);
      s[buf] = 9900 + i;
    }
    return s;
  }();
  return m;
}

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

std::string buildMap(const fs::path& src) {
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
      auto it = symbols().find(tok);
      if (it == symbols().end()) fail(src.string(), ln, "unknown symbol '" + tok + "'");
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

int portraitOf(const std::string& speaker, const std::string& mood, const std::string& file, int line) {
  static const char* hana[] = {"normal", "angry",  "climax",    "confused", "curious", "embarrassed", "evasive", "excited",
                               "glad",   "happy",  "hot",       "insidious", "love",   "sad",         "scared",  "shocked"};
  if (speaker == "Hana") {
    for (int i = 0; i < 16; ++i)
      if (mood == hana[i]) return i;
    fail(file, line, "Hana has no portrait '" + mood + "'");
  }
  if (speaker == "Chief") {
    if (mood.empty() || mood == "normal") return 16;
    fail(file, line, "the Chief has one portrait, not '" + mood + "'");
  }
  if (speaker == "Yuna") {
    if (mood.empty() || mood == "normal") return 17;
    if (mood == "smile") return 18;
    fail(file, line, "Yuna has the portraits normal and smile, not '" + mood + "'");
  }
  fail(file, line, "unknown speaker '" + speaker + "' (Hana, Chief, Yuna or narration)");
}

std::string buildStory(const fs::path& src) {
  std::vector<std::string> lines = readLines(src);
  struct Entry {
    int c = -1, e = -1;
    std::string cn, en;
    int line = 0;
  };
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
    std::istringstream ss(l);
    std::string speaker, mood;
    ss >> speaker >> mood;
    if (!speaker.empty() && speaker.back() == ',') speaker.pop_back();
    cur = Entry{};
    cur.line = ln;
    if (speaker == "narration") {
      cur.c = -1;
    } else {
      cur.c = speaker == "Hana" ? 0 : speaker == "Chief" ? 1 : speaker == "Yuna" ? 2 : -2;
      cur.e = portraitOf(speaker, mood, src.string(), ln);
    }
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
  if (argc != 3) {
    std::cerr << "usage: towergen <content dir> <run dir>\n";
    return 2;
  }
  fs::path content = argv[1], run = argv[2];
  try {
    fs::create_directories(run / "map");
    fs::create_directories(run / "text");
    // Floors 00, 01, ... up to the first number with no source.
    int floors = 0;
    for (;; ++floors) {
      char name[16];
      std::snprintf(name, sizeof name, "%02d.txt", floors);
      if (!fs::exists(content / "maps" / name)) break;
      writeFile(run / "map" / (std::to_string(floors) + ".map"), buildMap(content / "maps" / name));
    }
    if (floors == 0) fail((content / "maps").string(), 0, "no floor: the first is 00.txt");
    // Every scene source (README.md aside).
    std::vector<fs::path> scenes;
    for (const auto& e : fs::directory_iterator(content / "story"))
      if (e.path().extension() == ".txt") scenes.push_back(e.path());
    std::sort(scenes.begin(), scenes.end());
    for (const fs::path& s : scenes) writeFile(run / "text" / s.filename(), buildStory(s));
  } catch (const Failure& e) {
    std::cerr << "towergen: " << e.what << "\n";
    return 1;
  } catch (const fs::filesystem_error& e) {
    std::cerr << "towergen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
