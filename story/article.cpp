// Story playback: a scene file is shown line by line in the dialog box.
#include <fstream>
#include <iostream>
#include <sstream>

#include "game/game.h"

namespace {

void stripCr(std::string& s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
}

// One entry of a scene: speaker, portrait and the line in both languages.
struct Entry {
  int character = -1;
  int emotion = -1;
  std::string cn, en;
};

bool readEntry(std::istream& in, Entry& e) {
  if (!(in >> e.character)) return false;
  e.emotion = -1;
  if (e.character != -1 && !(in >> e.emotion)) return false;
  std::string rest;
  std::getline(in, rest);
  if (!std::getline(in, e.cn)) return false;
  if (!std::getline(in, e.en)) return false;
  stripCr(e.cn);
  stripCr(e.en);
  if (e.character < -1 || e.character > 2) e.character = -1;
  return true;
}

}  // namespace

void Game::article(std::string path) {
  const bool prologue = path == "./text/event1.txt";
  const bool ending = path == "./text/end.txt";
  std::ifstream in(path);
  int n = 0;
  if (!in || !(in >> n) || n < 0) {
    std::cerr << "Story file " << path << " is missing or unreadable" << std::endl;
    n = 0;
  }
  bool fast = false;
  for (int i = 1; i <= n; ++i) {
    if (prologue && i == 3) {
      // The Chief rises behind the defeated guard.
      Floor* f0 = mapnow.floors[0];
      f0->put(3, 6, new BlockFloor(3, 6, 0));
      f0->put(3, 7, new Monster(3, 7, 0, 1, MonAtk[1], MonDef[1], MonHp[1], MonSpc[1]));
    }
    if (prologue && i == 5) {
      visible = 0;
      player->clearBags();
    }
    if (ending && i == 7) {
      visible = 0;
      gameEnd = true;
      refresh();
    }
    Entry e;
    if (!readEntry(in, e)) {
      std::cerr << "Story file " << path << " ends before entry " << i << " of " << n << std::endl;
      break;
    }
    dialog.showDialog(this, dstring(e.en, e.cn), e.character, e.emotion);
    if (!debug && !fast) {
      while (!platform::keyHeld(platform::VK_SPACE) && !platform::keyHeld(platform::VK_ESCAPE)) {
      }
    }
    if (platform::keyHeld(platform::VK_ESCAPE)) fast = true;
    while (platform::keyHeld(platform::VK_SPACE)) {
    }
  }
  visible = 1;
  if (prologue) {
    // The hero wakes on the first floor with nothing but herself.
    player->nowf = 1;
    mapnow.floor = 1;
    player->nowx = 10;
    player->nowy = 6;
    player->atk = 10;
    player->def = 10;
    player->lvl = 0;
    player->mag = 0;
    player->hp = 1000;
    refresh();
    takeScreenShot(0);
    save("./save/quicksave.sav");
  }
  dialog.hideDialog(this);
}
