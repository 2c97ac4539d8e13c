// Drawing in part: a frame of the monsters' animation, or a new message line, drawn over the last
// page equals the page composed whole, and so does the board drawn around a step or a turn of the
// hero, on the busiest floor of the tower at the smallest and the
// largest window; anything over the board makes the view decline.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "tests/support/play.h"

namespace {

bool samePage(const IMAGE& a, const IMAGE& b) {
  return a.getwidth() == b.getwidth() && a.getheight() == b.getheight() &&
         std::memcmp(a.pixels(), b.pixels(), size_t(a.getwidth()) * a.getheight() * 4) == 0;
}

IMAGE copyOfPage() {
  IMAGE copy;
  const IMAGE& page = *GetWorkingImage();
  getimage(&copy, 0, 0, page.getwidth(), page.getheight());
  return copy;
}

class Parts : public ::testing::TestWithParam<double> {};

TEST_P(Parts, DrawnInPartTheyEqualTheWholePage) {
  play::RunFolder run;
  run.useShippedTower();
  std::filesystem::copy_file(std::string(GOLDEN_DIR) + "/saves/late.sav", run.path() + "/save/quicksave.sav");
  play::TestGame t(GetParam(), 0);
  t.begin(false, true);
  t.chord({"Ctrl", "Z"});
  t.play();
  Session& app = t.session();
  app.view().compose(app.world(), app.ui());

  struct Change {
    const char* what;
    bool monsters, info;
    void (*apply)(Ui&);
  };
  const Change changes[] = {
      {"the monsters' next frame", true, false, [](Ui& u) { u.frame ^= 1; }},
      {"a new message", false, true, [](Ui& u) { u.info = "Ghost Slime: costs 38 HP"; }},
      {"both, with the gamepad's legend", true, true, [](Ui& u) { u.frame ^= 1, u.info = "", u.pad = true; }},
  };
  for (const Change& c : changes) {
    c.apply(app.ui());
    std::vector<PageRect> rects;
    ASSERT_TRUE(app.view().composeParts(app.world(), app.ui(), c.monsters, c.info, rects)) << c.what;
    EXPECT_FALSE(rects.empty()) << c.what;
    const IMAGE parts = copyOfPage();
    app.view().compose(app.world(), app.ui());
    EXPECT_TRUE(samePage(parts, *GetWorkingImage())) << c.what;
  }
  // The hero turns, then steps to each free cell beside him: the page drawn around where he stood
  // and stands equals the page drawn whole.
  Player& hero = app.world().hero;
  const int dx[] = {0, -1, 0, 1}, dy[] = {-1, 0, 1, 0};
  for (int d = 0; d < 5; ++d) {
    const int x = hero.nowx, y = hero.nowy;
    if (d == 4) {
      hero.dir = (hero.dir + 1) % 4;
    } else {
      const int tx = x + dx[d], ty = y + dy[d];
      if (!onBoard(tx, ty) || app.world().here().cell[tx][ty].kind != T_FLOOR) continue;
      hero.nowx = tx, hero.nowy = ty;
    }
    std::vector<PageRect> rects;
    ASSERT_TRUE(app.view().composeCells(app.world(), app.ui(), {{x, y}, {hero.nowx, hero.nowy}}, rects));
    const IMAGE parts = copyOfPage();
    app.view().compose(app.world(), app.ui());
    EXPECT_TRUE(samePage(parts, *GetWorkingImage())) << "a move " << d;
    hero.nowx = x, hero.nowy = y;
    app.view().compose(app.world(), app.ui());
  }
  // With a menu or a dialog over the board the page is drawn whole.
  app.ui().panel = Ui::Panel::Tools;
  std::vector<PageRect> rects;
  EXPECT_FALSE(app.view().composeParts(app.world(), app.ui(), true, true, rects));
  app.ui().panel = Ui::Panel::None;
  app.ui().dialog.visible = true;
  EXPECT_FALSE(app.view().composeParts(app.world(), app.ui(), true, true, rects));
}

INSTANTIATE_TEST_SUITE_P(Sizes, Parts, ::testing::Values(1.0, 2.25));

}  // namespace
