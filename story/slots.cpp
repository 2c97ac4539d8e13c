// The save and load menus: the saves listed in ./save/savelist.ini, five slots to a page,
// each with its thumbnail and the time it was made.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "story/save.h"

using platform::keyHeld;

namespace {

const std::string LIST_PATH = "./save/savelist.ini";
const std::string QUICK_PATH = "./save/quicksave.sav";
const std::string NEW_TIME = "?/?/?-??:??:??";
constexpr int PER_PAGE = 5;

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

std::string listText(const std::vector<std::string>& paths) {
  std::string text = std::to_string(paths.size()) + "\n";
  for (const std::string& p : paths) text += p + "\n";
  return text;
}

bool writeList(const std::vector<std::string>& paths) {
  std::error_code ec;
  std::filesystem::create_directories("./save", ec);
  return writeFileAtomic(LIST_PATH, listText(paths));
}

// The listed saves: the quick save first, then the numbered saves as listed (newest first).
// A missing list, or one without a single usable entry, is written anew with the quick save.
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
  if (!any && !writeList(paths)) std::cerr << "Could not write " << LIST_PATH << std::endl;
  return paths;
}

// A slot of the menus: the save's path, its time string and whether the file is there.
struct Slot {
  std::string path;
  std::string time;
  bool exists = false;
  bool thumb = false;  // a thumbnail is drawn
};

// The time string a save file starts with, kept to printable characters for display.
Slot readSlot(const std::string& path) {
  Slot s;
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

// A fresh name for a new save: the number is the length of the list, moved on past any
// name that is taken already, so a new save never replaces another one.
std::string newSavePath(const std::vector<std::string>& paths) {
  for (size_t n = paths.size();; ++n) {
    std::string p = "./save/save" + std::to_string(n) + ".sav";
    bool taken = std::filesystem::exists(p);
    for (const std::string& q : paths) taken = taken || q == p;
    if (!taken) return p;
  }
}

class SlotMenu {
 public:
  SlotMenu(Game* game, bool saving) : game_(game), saving_(saving) {}

  // Runs the menu; the chosen slot, or -1 when the player left with Escape.
  int run(std::vector<Slot>& slots) {
    const int n = int(slots.size());
    const int pages = (n - 1) / PER_PAGE + 1;
    int page = 0, sel = 0;
    for (;;) {
      draw(slots, page, pages, sel);
      waitMenuKeysReleased();
      bool moved = menuMove(n, page, sel, [] { return keyHeld(platform::VK_SPACE) || keyHeld(platform::VK_ESCAPE); });
      if (moved) continue;
      if (keyHeld(platform::VK_ESCAPE)) return -1;
      return sel;
    }
  }

 private:
  void draw(const std::vector<Slot>& slots, int page, int pages, int sel) {
    Game* g = game_;
    const int n = int(slots.size());
    cleardevice();
    g->cgList.draw(0, 0, 0, -1, false);
    g->uiList.draw(5, 20, 170, -1, false);
    for (int i = PER_PAGE * page; i < getmin(n, PER_PAGE * page + PER_PAGE); ++i) {
      const int top = 48 + 76 * (i - PER_PAGE * page);
      g->uiList.draw(i == sel ? 7 : 8, top, 202, -1, false);
      if (slots[i].thumb) {
        const IMAGE* img = thumbnail(i, slots[i].path + ".png");
        if (img) putimage(px(g, 204), px(g, top + 2), img);
      }
      settextstyle(px(g, 24), 0, g->font);
      settextcolor(RGB(255, 255, 255));
      setbkmode(TRANSPARENT);
      const int h = textheight("攻击");
      g->drawText(top, 312, slots[i].time);
      if (i == 0) {
        settextcolor(0x55FF55);
        g->drawText(top + h, 312,
                    saving_ ? g->ds(dstring("Create New", "新建存档")) : g->ds(dstring("Load Autosave", "读取快速存档")));
      }
    }
    drawPageCounter(g, page + 1, pages);
    FlushBatchDraw();
  }

  // The thumbnail of slot i, read once while the menu is open; none when the file is missing.
  const IMAGE* thumbnail(int i, const std::string& file) {
    auto it = thumbs_.find(i);
    if (it != thumbs_.end()) return it->second.get();
    std::unique_ptr<IMAGE> img;
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
      img = std::make_unique<IMAGE>();
      if (!loadimage(img.get(), file, px(game_, 60), px(game_, 60))) img.reset();
    }
    return (thumbs_[i] = std::move(img)).get();
  }

  Game* game_;
  bool saving_;
  std::map<int, std::unique_ptr<IMAGE>> thumbs_;
};

}  // namespace

void Game::workSave() {
  takeScreenShot(0);
  std::vector<std::string> paths = readSaveList();
  std::vector<Slot> slots;
  for (const std::string& p : paths) slots.push_back(readSlot(p));
  // The first slot makes a new save instead of showing the quick save.
  slots[0] = Slot{newSavePath(paths), NEW_TIME, false, false};

  const int sel = SlotMenu(this, true).run(slots);
  if (sel < 0) return;
  const std::string path = slots[sel].path;
  if (!save(path)) return;
  std::vector<std::string> list{QUICK_PATH};
  if (sel == 0) list.push_back(path);
  list.insert(list.end(), paths.begin() + 1, paths.end());
  if (!writeList(list)) {
    std::cerr << "Could not write " << LIST_PATH << std::endl;
    info = ds(dstring("Saved, but the list of saves could not be written", "已存档，但存档列表无法写入"));
  }
}

void Game::workLoad() {
  std::vector<std::string> paths = readSaveList();
  std::vector<Slot> slots;
  for (const std::string& p : paths) slots.push_back(readSlot(p));

  const int sel = SlotMenu(this, false).run(slots);
  if (sel < 0) return;
  if (!slots[sel].exists) {
    info = ds(dstring("There is no save in this slot", "这个存档位没有存档"));
    return;
  }
  load(slots[sel].path);
}
