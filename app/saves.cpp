#include "app/saves.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/files.h"
#include "platform/input.h"
#include "rules/files.h"

namespace {

const std::string LIST_PATH = "./save/savelist.ini";

std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace((unsigned char)s[b])) ++b;
  while (e > b && std::isspace((unsigned char)s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool allDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Only the names the game itself gives its saves: the quick save and "save<number>.sav",
// both in ./save/. Anything else in the list is never opened, loaded or overwritten.
bool isSavePath(const std::string& s) {
  if (s == QUICK_PATH) return true;
  const std::string pre = "./save/save", suf = ".sav";
  if (s.size() <= pre.size() + suf.size()) return false;
  if (s.compare(0, pre.size(), pre) != 0 || s.compare(s.size() - suf.size(), suf.size(), suf) != 0) return false;
  const std::string num = s.substr(pre.size(), s.size() - pre.size() - suf.size());
  return num.size() <= 9 && allDigits(num);
}

}  // namespace

std::string timeText(bool forFileName) {
  platform::CalendarTime t = platform::localTime();
  const char* a = forFileName ? "-" : "/";
  const char* b = forFileName ? "-" : ":";
  return std::to_string(t.year) + a + std::to_string(t.month) + a + std::to_string(t.day) + "-" +
         std::to_string(t.hour) + b + std::to_string(t.minute) + b + std::to_string(t.second);
}

bool writeFileAtomic(const std::string& path, const std::string& text) { return platform::writeFileAtomic(path, text); }

bool writeSaveList(const std::vector<std::string>& paths) {
  std::error_code ec;
  std::filesystem::create_directories("./save", ec);
  std::string text = std::to_string(paths.size()) + "\n";
  for (const std::string& p : paths) text += p + "\n";
  return writeFileAtomic(LIST_PATH, text);
}

std::vector<std::string> readSaveList() {
  std::vector<std::string> paths{QUICK_PATH};
  bool any = false;
  std::ifstream in(LIST_PATH, std::ios::binary);
  if (in) {
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
      line = trim(line);
      if (line.empty()) continue;
      const bool header = first && allDigits(line);
      first = false;
      if (header || !isSavePath(line)) continue;
      any = true;
      bool known = false;
      for (const std::string& p : paths) known = known || p == line;
      if (!known) paths.push_back(line);
    }
  }
  if (!any && !writeSaveList(paths)) std::cerr << "Could not write " << LIST_PATH << std::endl;
  return paths;
}

std::string newSavePath(const std::vector<std::string>& paths) {
  // The number is the length of the list, moved on past any name that is taken already.
  for (size_t n = paths.size();; ++n) {
    std::string p = "./save/save" + std::to_string(n) + ".sav";
    bool taken = std::filesystem::exists(p);
    for (const std::string& q : paths) taken = taken || q == p;
    if (!taken) return p;
  }
}

SlotInfo readSlot(const std::string& path) {
  SlotInfo s;
  s.path = path;
  std::ifstream in(path, std::ios::binary);
  if (!in) return s;
  s.exists = true;
  std::string word;
  char c;
  while (in.get(c) && std::isspace((unsigned char)c)) {
  }
  if (in) {
    do {
      if (std::isspace((unsigned char)c)) break;
      if (c >= 0x21 && c <= 0x7E) word += c;
    } while (word.size() < 40 && in.get(c));
  }
  s.time = word;
  s.thumb = true;
  return s;
}

bool writeSaveFiles(const World& w, const std::string& path, const IMAGE& thumb) {
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::path(path).parent_path();
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  // The thumbnail and the save are written together or not at all; the save goes in last.
  std::string png;
  const bool ok = imageToPng(&thumb, png) &&
                  platform::writeFilesAtomic({{path + ".png", png}, {path, writeSave(w, timeText(false))}});
  if (!ok) std::cerr << "Save Failed: " << path << std::endl;
  return ok;
}
