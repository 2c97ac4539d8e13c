#pragma once
// A small fixture tower played headless: every floor a walled room unless the test says
// otherwise, one scene line per story file, and helpers to move the hero and press keys.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/play.h"
#include "tests/support/tower.h"

namespace scripts_test {

struct Cell {
  int x, y;
};

// Tile codes used by the fixtures.
constexpr int FLOOR = 0;
constexpr int WALL = 100;
constexpr int PILLAR = 102;
constexpr int STAIR = 1101;
constexpr int BUTTON = 1200;
constexpr int RUNE_DOOR = 1000;  // a door no key opens
constexpr int SLIME = 9902;      // a weak monster: the hero beats it at once

// The merchant in the shop's dialog: who speaks, and her two faces.
constexpr int YUNA = 2;
constexpr int YUNA_NORMAL = 17;
constexpr int YUNA_SMILE = 18;

class Scenario : public ::testing::Test {
 protected:
  play::RunFolder folder;
  std::array<std::vector<std::vector<int>>, 32> maps;
  std::unique_ptr<play::TestGame> tg;

  Scenario() {
    for (auto& m : maps) m = play::walledRoom();
  }

  void set(int f, Cell c, int code) { maps[f][c.x][c.y] = code; }

  // Writes the tower and every scene (each scene's lines name its file), then starts play. In
  // debug mode scenes run without waiting; otherwise each line waits for Space (the opening's is
  // dismissed here). With the prologue done the first fight is an ordinary fight.
  void start(bool prologueDone = true, int language = 0, bool debug = true) {
    for (int f = 0; f < 32; ++f) folder.writeMap(f, maps[f]);
    for (const char* s : {"start", "event0", "event1", "event2", "event3", "event4", "event5", "event6", "event7",
                          "event8", "event9", "event10", "event11", "event12", "event13", "event14", "end"}) {
      if (std::ifstream(folder.path() + "/text/" + s + ".txt")) continue;
      scene(s, std::string(s) == "event1" ? 5 : std::string(s) == "end" ? 7 : 1);
    }
    tg = std::make_unique<play::TestGame>(1.0, language);
    tg->begin(false, debug);
    if (!debug) keys({"Space"});
    if (prologueDone) {
      flag(F_OPENING) = flag(F_OPENING_SEEN) = 1;
      flag(F_FIRST_FIGHT) = 2;
    }
  }

  // A scene of n narration lines; its English lines read "<name> <i>".
  void scene(const std::string& name, int n) {
    std::string s = std::to_string(n) + "\n";
    for (int i = 1; i <= n; ++i) s += "-1\n" + name + " " + std::to_string(i) + "\n" + name + " " + std::to_string(i) + "\n";
    folder.writeText(name + ".txt", s);
  }

  World& world() { return tg->world(); }
  Player& hero() { return tg->hero(); }
  Ui& ui() { return tg->ui(); }
  Tile& at(int f, Cell c) { return world().at(f, c.x, c.y); }
  int& flag(int n) { return world().flags[n]; }
  // The English text of the dialog, shown or last shown.
  std::string said() { return ui().dialog.text.en; }
  // The message line in words, as the page says it now.
  std::string shown() { return View::voice(ui())(ui().info); }
  // The dialog in a language, as the page would say it: the game's own words or the story's line.
  std::string dialogIn(int language) {
    Ui u = ui();
    u.language = language;
    return u.dialog.message.empty() ? u.dialog.text.in(language) : View::voice(u)(u.dialog.message);
  }

  // Puts the hero on a cell of a floor and shows that floor.
  void place(int f, Cell c, int dir = 1) {
    Player& p = hero();
    p.nowf = f, p.nowx = c.x, p.nowy = c.y, p.dir = dir;
    world().floor = f;
  }

  // Taps keys one after another (route names: "W", "A", "S", "D", "1", "Space", ...) and plays
  // until everything they set off is over.
  void keys(std::initializer_list<const char*> names) {
    for (const char* k : names) tg->key(k);
    tg->play();
  }

  // The direction key that walks from a neighbour onto cell c, and that neighbour: the first
  // inner cell around c that is not in avoid.
  std::pair<Cell, const char*> approach(Cell c, const std::vector<Cell>& avoid = {}) {
    const struct {
      int dx, dy;
      const char* key;
    } around[4] = {{1, 0, "W"}, {-1, 0, "S"}, {0, 1, "A"}, {0, -1, "D"}};
    for (auto a : around) {
      Cell n{c.x + a.dx, c.y + a.dy};
      if (n.x < 1 || n.x > 11 || n.y < 1 || n.y > 11) continue;
      bool bad = false;
      for (Cell v : avoid) bad = bad || (v.x == n.x && v.y == n.y);
      if (!bad) return {n, a.key};
    }
    ADD_FAILURE() << "no way onto (" << c.x << "," << c.y << ")";
    return {c, "W"};
  }
};

// The lines of a text file.
inline std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

}  // namespace scripts_test
