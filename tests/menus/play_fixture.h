#pragma once
// A test tower of walled rooms, a headless game on it and small helpers to script keys and
// read the page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/input.h"
#include "tests/support/play.h"
#include "tests/support/tower.h"
#include "tests/support/files.h"
#include "tests/support/play.h"

namespace menus_test {

using platform::VK_CONTROL;
using platform::VK_DOWN;
using platform::VK_ESCAPE;
using platform::VK_LEFT;
using platform::VK_RIGHT;
using platform::VK_SPACE;
using platform::VK_UP;
using Mode = ModeKind;

// The page backdrop of menus and the manual, made one flat colour so drawn entries stand out.
constexpr COLORREF BOOK = RGB(10, 20, 30);

class PlayTest : public ::testing::Test {
 protected:
  play::RunFolder run;
  play::TestGame t;

  // Writes the missing floors and scenes and starts play on floor 0 at (9, 6), facing up.
  void start(int language = 0) {
    run.solidPicture("asset/book.png", 416, 416, BOOK);
    run.fillMissingMaps();
    run.fillMissingScenes();
    t.begin();
    t.play();
    speak(language);
  }
  // Switches the language of the messages and of items picked up from now on.
  void speak(int language) { t.ui().language = t.world().language = language; }
  Session& app() { return t.session(); }
  World& world() { return t.world(); }
  Player& hero() { return t.hero(); }
  Ui& ui() { return t.ui(); }
  // The message line in words, as the page says it now.
  std::string said() { return t.said(); }
  // Any message of the page in words, as the page says it now.
  std::string said(const text::Message& m) { return View::voice(ui())(m); }
  Mode mode() { return t.session().mode(); }
  // Taps keys held together (40 ms, then 30 ms released).
  void tap(std::vector<int> keys, int times = 1) { t.press(std::move(keys), times); }
  // Holds keys together for ms of virtual time.
  void hold(std::vector<int> keys, uint32_t ms) { t.press(std::move(keys), 1, ms); }
  // Plays until the script is used up and nothing is under way.
  void play() { t.play(); }
  // Puts the hero on floor f at (x, y).
  void place(int f, int x, int y) {
    world().floor = f;
    hero().nowf = f;
    hero().nowx = x;
    hero().nowy = y;
  }
  // Puts the tile of a code on floor f.
  void put(int f, int x, int y, int code) { ASSERT_TRUE(tileOf(code, world().at(f, x, y))) << code; }
  // Pixels of the page inside a layout rectangle that differ from colour bg.
  int inked(int row0, int col0, int row1, int col1, COLORREF bg = BOOK) {
    int n = 0;
    for (int r = row0; r < row1; ++r)
      for (int c = col0; c < col1; ++c)
        if (t.pixel(r, c) != bg) ++n;
    return n;
  }
  // The number of menu entries drawn with text on the page now showing (of the five rows).
  int entriesShown() {
    int n = 0;
    for (int k = 0; k < 5; ++k)
      if (inked(48 + 76 * k, 312, 48 + 76 * k + 40, 560) > 0) ++n;
    return n;
  }
};

inline std::string fileText(const std::string& path) { return testfiles::slurp(path); }

inline void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

}  // namespace menus_test
