// The text of the equipment and monster cards, compared with the same text drawn by hand.
#include "platform/window.h"
#include "world_fixture.h"

namespace {

class Cards : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    platform::window::setHeadless(true);
    initgraph(640, 480);
    setbkcolor(BLACK);
    cleardevice();
  }
  static void style(int height, const std::string& face, int weight) {
    LOGFONT f;
    gettextstyle(&f);
    f.lfHeight = height;
    f.lfFaceName = face;
    f.lfWeight = weight;
    settextstyle(&f);
  }
  // The pixels of the layout rectangle at (row x, column y), rows x rows, cols columns wide.
  static std::vector<uint32_t> box(int x, int y, int rows, int cols) {
    std::vector<uint32_t> out;
    IMAGE* p = GetWorkingImage();
    for (int r = x; r < x + rows; r++)
      for (int c = y; c < y + cols; c++) out.push_back(p->getpixel(c, r));
    return out;
  }
  static bool inked(const std::vector<uint32_t>& v) {
    for (uint32_t p : v)
      if (p != 0) return true;
    return false;
  }
  // Draws text by hand on a clear page and returns the box it should fill.
  std::vector<uint32_t> byHand(int x, int y, int rows, int cols, const std::string& text, COLORREF colour) {
    cleardevice();
    setbkmode(TRANSPARENT);
    settextcolor(colour);
    game.drawText(x, y, text);
    return box(x, y, rows, cols);
  }
  template <class F>
  void quiet(F f) {
    testing::internal::CaptureStderr();  // the test game has no pictures
    f();
    testing::internal::GetCapturedStderr();
  }
};

TEST_F(Cards, WeaponNameCarriesItsUpgradeLevel) {
  style(16, game.font, 0);
  const int h = textheight("攻击");
  for (int lvl : {0, 3}) {
    SCOPED_TRACE(lvl);
    Weapon w(5, 220, 55, 370, "Unchained", lvl);
    cleardevice();
    quiet([&] { w.drawWeapon(&game, 100, 200, 1); });
    std::vector<uint32_t> got = box(100 + 2 * h, 310, h, 150);
    style(16, game.font, 0);
    std::vector<uint32_t> want = byHand(100 + 2 * h, 310, h, 150, lvl ? "Unchained +3" : "Unchained", WHITE);
    EXPECT_TRUE(inked(want));
    EXPECT_EQ(got, want);
  }
}

TEST_F(Cards, IconOnlyDrawsNoText) {
  Weapon w(5, 220, 55, 370, "Unchained", 3);
  quiet([&] { w.drawWeapon(&game, 100, 200, 0); });
  EXPECT_FALSE(inked(box(0, 0, 480, 640)));
}

TEST_F(Cards, MonsterCardShowsAbilitiesAndUnwinnableCost) {
  stats(100, 10, 0);  // cannot hurt the Ghost Advanced Knight (defence 120)
  auto* knight = static_cast<Monster*>(place(1, 5, 5, 9923));
  ASSERT_EQ(game.calcDamage(hero.get(), knight, -1), NO_WIN);
  quiet([&] { knight->special(&game, 2); });
  const int X = 64 * 2 - 12, Y = 266;
  style(12, game.font, 0);
  const int h = textheight("攻击");
  std::vector<uint32_t> abilities = box(X, Y + 220, h, 100);
  std::vector<uint32_t> cost = box(X + h, Y + 265, 16, 30);

  style(12, game.font, 0);
  EXPECT_EQ(abilities, byHand(X, Y + 220, h, 100, "MagicDouble", WHITE));
  style(14, "Arial", 900);
  std::vector<uint32_t> want = byHand(X + h, Y + 265, 16, 30, "?", RGB(200, 0, 0));
  EXPECT_TRUE(inked(want));
  EXPECT_EQ(cost, want);
}

}  // namespace
