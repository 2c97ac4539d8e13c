#pragma once
// A small game for the world tests: a record, a hero and a tower of plain floors.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "game/game.h"

class WorldTest : public ::testing::Test {
 protected:
  Game game{1.0};
  std::unique_ptr<Player> hero;

  void SetUp() override {
    hero = std::make_unique<Player>(1, 6, 6, 1000, 10, 10, 0);
    game.player = hero.get();
    game.language = 0;
    game.trig.init();
    game.trig.p[1] = 1;  // past the first fight, which the story finishes
    game.mapnow.floor = 1;
    for (int n = 0; n < FLOOR_COUNT; n++) {
      Floor* f = new Floor(n, FLOOR_INFO[n].spx, FLOOR_INFO[n].spy, FLOOR_INFO[n].canTele);
      for (int i = 0; i < 13; i++)
        for (int j = 0; j < 13; j++) f->setBlock(&game, i, j, 0);
      game.mapnow.floors.push_back(f);
    }
  }
  void TearDown() override { game.player = nullptr; }

  Floor* floor(int n) { return game.mapnow.floors[n]; }
  Block* cell(int f, int i, int j) { return floor(f)->block[i][j]; }
  // Puts the tile of a tile code on floor f and returns it.
  Block* place(int f, int i, int j, int code) {
    EXPECT_TRUE(floor(f)->setBlock(&game, i, j, code)) << code;
    return cell(f, i, j);
  }
  void stats(int a, int d, int m) {
    hero->atk = a;
    hero->def = d;
    hero->mag = m;
  }
};
