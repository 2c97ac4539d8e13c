#pragma once
// A small world for the rules tests: every floor a walled room, the prologue behind the hero.
#include <gtest/gtest.h>

#include "rules/monsters.h"
#include "rules/step.h"
#include "rules/world.h"
#include "tests/support/tower.h"
#include "text/message.h"

inline World roomWorld() {
  std::vector<Floor> floors(static_cast<size_t>(FLOOR_COUNT));
  for (Floor& f : floors)
    for (int i = 0; i < 13; ++i)
      for (int j = 0; j < 13; ++j)
        if (i == 0 || j == 0 || i == 12 || j == 12) f.cell[i][j] = Tile{T_WALL, 2};
  World w = newGame(towerWithFloors(shippedTower(), floors), 0);
  w.flags[F_OPENING] = w.flags[F_OPENING_SEEN] = 1;
  w.flags[F_FIRST_FIGHT] = 2;
  Player& p = w.hero;
  p.clearBags();
  p.hp = 1000, p.atk = 10, p.def = 10, p.mag = 0;
  // Floor 3 has no rules but its link on its east wall: a quiet place for most tests.
  w.floor = p.nowf = 3, p.nowx = 6, p.nowy = 6, p.dir = 1;
  return w;
}

inline Tile code(int c) {
  Tile t;
  EXPECT_TRUE(tileOf(c, t)) << c;
  return t;
}

inline bool has(const Events& ev, Ev kind) {
  for (const Event& e : ev)
    if (e.kind == kind) return true;
  return false;
}

// The words of a message event in a language (0 English, 1 Chinese), as the game says them: the
// tower's own text, or the game's text of its id.
inline std::string wordsOf(const Event& e, int language = 0) {
  if (e.say.empty()) return language == 1 ? e.msg.cn : e.msg.en;
  return text::Voice(language == 1 ? "zh_CN" : "en", language)(text::msgBoth(e.say, e.args));
}

inline std::string messageOf(const Events& ev, int language = 0) {
  std::string m;
  for (const Event& e : ev)
    if (e.kind == Ev::Message) m = wordsOf(e, language);
  return m;
}

// Plays the scene the world waits on to its end, as the game does after its last line.
inline Events finishScene(World& w, int lines = 7) {
  Events all;
  for (int i = 1; i <= lines && !w.scene.empty(); ++i) {
    Events e = step(w, Command{Cmd::SceneLine, i});
    all.insert(all.end(), e.begin(), e.end());
  }
  Events e = step(w, Command{Cmd::SceneEnd});
  all.insert(all.end(), e.begin(), e.end());
  return all;
}
