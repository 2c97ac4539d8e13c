/*
 * Manages the files in ./save: numbered save slots and the quick save, the slot list naming them,
 * and autosaves set aside from the quick save. Paths from the list file or the folder are kept
 * only when they match the game's own name patterns. readSaveList merges the list file with the
 * save files found in the folder; setAsideAutosave copies the quick save and its .png and .rec
 * files to a timestamped autosave, then trims autosaves to AUTOSAVES_KEPT using
 * filesInSaveFolder's newest-first order.
 */
#include "playerfiles/playerfiles.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/files.h"
#include "platform/input.h"

namespace fs = std::filesystem;

namespace playerfiles {

namespace {

const std::string AUTOSAVE_PREFIX = "./save/autosave-";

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

bool isFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool readBytes(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  bytes = ss.str();
  // Success is judged by the input stream: a file that fails to open gives false, while an empty
  // file gives true with empty bytes.
  return bool(in);
}

// The files in ./save/ whose names pass the rule, newest written first, then by name
// ("save10" before "save9").
std::vector<std::string> filesInSaveFolder(bool (*rule)(const std::string&)) {
  struct Found {
    std::string path;
    fs::file_time_type when;
  };
  std::vector<Found> found;
  std::error_code ec;
  // Iteration stops at the first error; a missing ./save gives an empty list.
  for (fs::directory_iterator it("./save", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string path = "./save/" + it->path().filename().string();
    std::error_code fe;
    if (!rule(path) || !it->is_regular_file(fe)) continue;
    found.push_back({path, it->last_write_time(fe)});
  }
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    // Equal times fall back to longer names first, then reverse name order: save10 before save9,
    // save2 before save1.
    if (a.when != b.when) return a.when > b.when;
    if (a.path.size() != b.path.size()) return a.path.size() > b.path.size();
    return a.path > b.path;
  });
  std::vector<std::string> paths;
  for (const Found& f : found) paths.push_back(f.path);
  return paths;
}

}  // namespace

bool isSavePath(const std::string& s) {
  if (s == QUICK_SAVE) return true;
  const std::string pre = "./save/save", suf = ".sav";
  if (s.size() <= pre.size() + suf.size()) return false;
  if (s.compare(0, pre.size(), pre) != 0 || s.compare(s.size() - suf.size(), suf.size(), suf) != 0) return false;
  // The part between "./save/save" and ".sav" must be one to nine digits: "./save/save12.sav"
  // gives "12".
  const std::string num = s.substr(pre.size(), s.size() - pre.size() - suf.size());
  return num.size() <= 9 && allDigits(num);
}

bool isAutosavePath(const std::string& s) {
  const std::string suf = ".sav";
  const size_t fixed = AUTOSAVE_PREFIX.size() + suf.size();
  // One to 32 digits and hyphens between prefix and ".sav", enough for timeText(true) plus a
  // freshName suffix.
  if (s.size() <= fixed || s.size() > fixed + 32) return false;
  if (s.compare(0, AUTOSAVE_PREFIX.size(), AUTOSAVE_PREFIX) != 0 || s.compare(s.size() - suf.size(), suf.size(), suf) != 0)
    return false;
  for (size_t i = AUTOSAVE_PREFIX.size(); i < s.size() - suf.size(); ++i)
    if (!(std::isdigit((unsigned char)s[i]) || s[i] == '-')) return false;
  return true;
}

std::string timeText(bool forFileName) {
  const platform::CalendarTime t = platform::localTime();
  char buf[64];
  std::snprintf(buf, sizeof buf, forFileName ? "%04d-%02d-%02d-%02d-%02d-%02d" : "%04d/%02d/%02d-%02d:%02d:%02d",
                t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}

std::string freshName(const std::string& stem, const std::string& ext) {
  std::string name = stem + ext;
  std::error_code ec;
  // Tries stem+ext, then stem-2+ext, stem-3+ext and so on until a name is free, stopping at
  // -99999.
  for (int n = 2; fs::exists(name, ec) && n < 100000; ++n) name = stem + "-" + std::to_string(n) + ext;
  return name;
}

std::string saveListText(const std::vector<std::string>& paths) {
  // A count line, then one path a line; parseSaveList checks the count against the entries.
  std::string text = std::to_string(paths.size()) + "\n";
  for (const std::string& p : paths) text += p + "\n";
  return text;
}

bool writeSaveList(const std::vector<std::string>& paths) {
  std::error_code ec;
  fs::create_directories("./save", ec);
  return platform::writeFileAtomic(SLOT_LIST, saveListText(paths));
}

SaveList parseSaveList(const std::string& bytes, const std::function<bool(const std::string&)>& isThere) {
  SaveList list;
  // The quick save always comes first, whether or not the text names it, and is never checked for
  // existence.
  list.paths = {QUICK_SAVE};
  // Intact: a count, then that many entries, each one of the game's names and there.
  std::istringstream in(bytes);
  std::string line;
  bool first = true;
  long count = -1, entries = 0;
  list.intact = true;
  while (std::getline(in, line)) {
    line = trim(line);
    if (line.empty()) continue;
    // Only the first non-empty line can be the count, and only with at most eight digits;
    // otherwise it is read as an entry.
    if (first && allDigits(line) && line.size() < 9) {
      count = std::stol(line);
      first = false;
      continue;
    }
    first = false;
    ++entries;
    // Bad or missing entries still count toward entries; duplicates count but are listed once.
    if (!isSavePath(line) || (line != QUICK_SAVE && !isThere(line))) {
      list.intact = false;
      continue;
    }
    if (std::find(list.paths.begin(), list.paths.end(), line) == list.paths.end()) list.paths.push_back(line);
  }
  // "1" then a present "./save/save3.sav" is intact; empty text leaves count -1 and entries 0, so
  // not intact.
  list.intact = list.intact && count == entries && entries >= 1;
  return list;
}

std::vector<std::string> readSaveList() {
  SaveList list;
  if (std::ifstream in(SLOT_LIST, std::ios::binary); in) {
    std::ostringstream all;
    all << in.rdbuf();
    list = parseSaveList(all.str(), isFile);
  } else {
    // Without a list file only the quick save is listed before the folder scan.
    list.paths = {QUICK_SAVE};
  }
  // Save files in the folder but not in the list are appended newest first.
  for (const std::string& p : filesInSaveFolder(isSavePath)) {
    if (std::find(list.paths.begin(), list.paths.end(), p) != list.paths.end()) continue;
    list.paths.push_back(p);
    list.intact = false;
  }
  // Reading never writes: the mended list is written by the next save that lists itself in it.
  return list.paths;
}

bool setAsideAutosave() {
  // No quick save means nothing to set aside, which counts as success.
  if (!isFile(QUICK_SAVE)) return true;
  std::string bytes, other;
  if (!readBytes(QUICK_SAVE, bytes)) return false;
  std::vector<std::string> kept = filesInSaveFolder(isAutosavePath);
  // A new game started again before it wrote its own autosave: that autosave is kept already.
  for (const std::string& p : kept)
    if (readBytes(p, other) && other == bytes) return true;
  const std::string path = freshName(AUTOSAVE_PREFIX + timeText(true), ".sav");
  // The save goes aside with its thumbnail and its recording, all together and the save last: a
  // full disk leaves none of them.
  std::vector<std::pair<std::string, std::string>> files;
  for (const char* beside : {".png", ".rec"}) {
    std::string extra;
    // Side files are optional: a missing one is skipped, but one that cannot be read stops the
    // whole copy.
    if (!isFile(QUICK_SAVE + beside)) continue;
    if (!readBytes(QUICK_SAVE + beside, extra)) {
      std::cerr << "Could not read " << QUICK_SAVE << beside << " to keep it with the last game's autosave"
                << std::endl;
      return false;
    }
    files.push_back({path + beside, extra});
  }
  files.push_back({path, bytes});
  if (!platform::writeFilesAtomic(files)) {
    std::cerr << "gloamreach: could not keep the last game's autosave as " << std::filesystem::absolute(path).lexically_normal().string() << std::endl;
    return false;
  }
  std::error_code ec;
  // The copy keeps the time the autosave was written, so the newest stays first.
  fs::last_write_time(path, fs::last_write_time(QUICK_SAVE, ec), ec);
  kept = filesInSaveFolder(isAutosavePath);
  // The list is newest first, so everything from index AUTOSAVES_KEPT on is older; failed removals
  // are ignored.
  for (size_t i = AUTOSAVES_KEPT; i < kept.size(); ++i) {
    fs::remove(kept[i], ec);
    fs::remove(kept[i] + ".png", ec);
    fs::remove(kept[i] + ".rec", ec);
  }
  return true;
}

std::vector<std::string> earlierAutosaves() {
  std::string current, bytes;
  // Autosaves byte-identical to the current quick save are left out; a missing quick save leaves
  // current empty.
  readBytes(QUICK_SAVE, current);
  std::vector<std::string> out;
  for (const std::string& p : filesInSaveFolder(isAutosavePath))
    if (!(readBytes(p, bytes) && bytes == current)) out.push_back(p);
  return out;
}

}  // namespace playerfiles
