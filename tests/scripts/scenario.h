#pragma once
// A small fixture tower played headless: every floor a walled room unless the test says
// otherwise, one scene line per story file, and helpers to move the hero and let time pass.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/harness.h"

namespace scripts_test {

using testing_support::RunFolder;
using testing_support::TestGame;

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

class Scenario : public ::testing::Test {
 protected:
  RunFolder folder;
  std::array<std::vector<std::vector<int>>, 32> maps;
  std::unique_ptr<TestGame> tg;
  Game* game = nullptr;

  Scenario() {
    for (auto& m : maps) m = testing_support::walledRoom();
  }

  void set(int f, Cell c, int code) { maps[f][c.x][c.y] = code; }

  // Writes the tower and every scene (each scene's one line names its file), then starts play
  // in debug mode, where scenes run without waiting. With the prologue done the first fight is
  // an ordinary fight.
  void start(bool prologueDone = true, int language = 0) {
    for (int f = 0; f < 32; ++f) folder.writeMap(f, maps[f]);
    for (const char* s : {"start", "event0", "event1", "event2", "event3", "event4", "event5", "event6", "event7",
                          "event8", "event9", "event10", "event11", "event12", "event13", "event14", "end"}) {
      if (std::filesystem::exists(folder.path() + "/text/" + s + ".txt")) continue;
      scene(s, std::string(s) == "event1" ? 5 : std::string(s) == "end" ? 7 : 1);
    }
    tg = std::make_unique<TestGame>(1.0, language);
    tg->begin();
    game = tg->game;
    if (prologueDone) {
      game->trig.p[0] = game->trig.p[54] = 1;
      game->trig.p[1] = 2;
    }
  }

  // A scene of n narration lines; its English lines read "<name> <i>".
  void scene(const std::string& name, int n) {
    std::string s = std::to_string(n) + "\n";
    for (int i = 1; i <= n; ++i) s += "-1\n" + name + " " + std::to_string(i) + "\n" + name + " " + std::to_string(i) + "\n";
    folder.writeText(name + ".txt", s);
  }

  Player* hero() { return game->player; }
  Block* at(int f, Cell c) { return game->mapnow.floors[f]->block[c.x][c.y]; }
  int& flag(int n) { return game->trig.p[n]; }

  // Puts the hero on a cell of a floor and shows that floor.
  void place(int f, Cell c, int dir = 1) {
    Player* p = hero();
    p->nowf = f, p->nowx = c.x, p->nowy = c.y, p->dir = dir;
    game->mapnow.floor = f;
  }

  // Presses keys one after another (route names: "W", "A", "S", "D", "1", "Space", ...), each
  // followed by a quiet moment long enough for a door to swing, then plays until done.
  void keys(std::initializer_list<const char*> names) {
    tg->input.add({}, 50);
    for (const char* k : names) {
      tg->key(k);
      tg->input.add({}, 250);
    }
    tg->play();
  }
  // Lets the animation tick redraw the screen (and so run the rules of the floor on view).
  void tick() {
    tg->input.add({}, 400);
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
