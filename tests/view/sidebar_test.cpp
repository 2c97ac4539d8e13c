// The sidebar's hero numbers stand clear of their labels at the smallest and the largest window, in
// both languages, with the labels as wide as the game's own font draws them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/window.h"
#include "tests/rules/fixture.h"
#include "tests/support/play.h"
#include "view/view.h"

namespace {

struct Window {
  int width, height;
  double rate;
  int language;
};

void PrintTo(const Window& w, std::ostream* os) { *os << w.width << "x" << w.height << (w.language ? "_zh" : "_en"); }

class SidebarGap : public ::testing::TestWithParam<Window> {};

// The leftmost page column in rows [top, bottom) and columns [left, right) where the pages differ,
// or right when they are the same there.
int firstDifference(const IMAGE& a, const IMAGE& b, int top, int bottom, int left, int right) {
  int first = right;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < first; ++x)
      if ((a.getpixel(x, y) & 0xFFFFFF) != (b.getpixel(x, y) & 0xFFFFFF)) first = x;
  return first;
}

TEST_P(SidebarGap, NumbersStartAfterTheWidestLabel) {
  const Window& win = GetParam();
  platform::window::setHeadless(true);
  initgraph(win.width, win.height);
  play::RunFolder run;
  Assets assets(win.rate, "黑体");
  assets.load();
  View view(assets);
  World w = roomWorld();
  w.hero.hp = 17589;
  w.hero.atk = 348;
  Ui ui;
  ui.language = win.language;
  ui.showTag = false;

  // The hit points turn green on a poisoned hero and nothing else on the page changes: the pixels
  // that differ are the number's own.
  view.compose(w, ui);
  const IMAGE healthy = *GetWorkingImage();
  w.hero.poison = true;
  view.compose(w, ui);
  const int top = int(30 * win.rate), bottom = int(54 * win.rate);
  const int numberLeft =
      firstDifference(healthy, *GetWorkingImage(), top, bottom, int(20 * win.rate), int(170 * win.rate));
  ASSERT_LT(numberLeft, int(170 * win.rate)) << "no hit points drawn";

  // Every label of either language, in the style the sidebar draws them in, ends a few pixels
  // before the numbers (the numbers share one column).
  settextstyle(int(24 * win.rate), 0, assets.font);
  for (const char* lang : {"en", "zh_CN"})
    for (const char* id : {"sidebar.hp", "sidebar.atk", "sidebar.def", "sidebar.mdef", "sidebar.souls"}) {
      const std::string label = text::Voice(lang)(id);
      const int labelRight = int(30 * win.rate) + textwidth(label);
      EXPECT_GE(numberLeft - labelRight, int(3 * win.rate))
          << label << " ends at column " << labelRight << ", the numbers start at " << numberLeft;
    }
}

INSTANTIATE_TEST_SUITE_P(SmallestAndLargest, SidebarGap,
                         ::testing::Values(Window{640, 480, 1.0, 0}, Window{640, 480, 1.0, 1},
                                           Window{1460, 1080, 2.25, 0}, Window{1460, 1080, 2.25, 1}));

}  // namespace
