// The composed screen, probed at known layout positions with fixture pictures of known colours.
#include <gtest/gtest.h>

#include "tests/support/play.h"
#include "tests/support/tower.h"

using namespace play;

namespace {

const COLORREF COVER = RGB(90, 90, 90), BLACKOUT = RGB(10, 10, 10), BOOK = RGB(60, 40, 20),
               SIDEBAR = RGB(0, 0, 80), FLOOR = RGB(50, 120, 50), SLIME = RGB(220, 30, 30);
const COLORREF WALLS[4] = {RGB(100, 0, 0), RGB(0, 100, 0), RGB(0, 0, 100), RGB(100, 100, 0)};

// Writes a strip picture (any extension; the loader reads the content) from a colour per pixel.
template <class F>
void strip(const std::string& file, int w, int h, F colour) {
  IMAGE img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.putpixel(x, y, colour(x, y));
  saveimage(file, &img);
}

class Screen : public ::testing::TestWithParam<double> {
 protected:
  RunFolder run;
  TestGame t{GetParam()};
  void SetUp() override {
    run.solidPicture("cg/cover.png", 640, 480, COVER);
    run.solidPicture("asset/black.png", 416, 416, BLACKOUT);
    run.solidPicture("asset/book.png", 416, 416, BOOK);
    run.solidPicture("asset/sidebar.bmp", 150, 416, SIDEBAR);
    run.solidPicture("tier/floor.bmp", 32, 32, FLOOR);
    strip("tier/wall.bmp", 128, 32, [](int x, int) { return WALLS[x / 32]; });
    // A slime: red on the left half, transparent on the right.
    strip("enemy/slime0.bmp", 64, 32, [](int x, int) { return x % 32 < 16 ? SLIME : WHITE; });
    strip("enemy/slime0_x.bmp", 64, 32, [](int x, int) { return x % 32 < 16 ? BLACK : WHITE; });
    auto room = walledRoom();
    room[2][3] = 102;
    room[4][4] = 9902;
    run.writeMap(3, room);
    run.fillMissingMaps();
    run.fillMissingScenes();
    t.begin();
    t.play();
    t.world().flags[F_FIRST_FIGHT] = 2;
    t.world().floor = 3;
    t.hero().nowf = 3, t.hero().nowx = 10, t.hero().nowy = 10;
    t.ui().showTag = false;
    t.redraw();
  }
  // The colour at the centre of board cell (x, y).
  COLORREF cellAt(int x, int y, int dx = 16, int dy = 16) { return t.pixel(20 + 32 * x + dy, 170 + 32 * y + dx); }
  // True when a pixel close to colour c lies in the layout rectangle.
  bool colourIn(COLORREF c, double r0, double r1, double c0, double c1) {
    for (double r = r0; r < r1; r += 1 / GetParam())
      for (double col = c0; col < c1; col += 1 / GetParam()) {
        COLORREF p = t.pixel(r, col);
        if (std::abs(GetRValue(p) - GetRValue(c)) + std::abs(GetGValue(p) - GetGValue(c)) +
                std::abs(GetBValue(p) - GetBValue(c)) < 40)
          return true;
      }
    return false;
  }
};

TEST_P(Screen, PlayViewShowsTilesSpritesAndSidebar) {
  EXPECT_EQ(cellAt(5, 5), FLOOR);
  EXPECT_EQ(cellAt(2, 3), WALLS[2]);  // wall frame 2
  EXPECT_EQ(cellAt(4, 4, 8), SLIME);   // opaque half of the slime
  EXPECT_EQ(cellAt(4, 4, 24), FLOOR);  // its transparent half shows the floor
  EXPECT_EQ(t.pixel(430, 25), SIDEBAR);
  EXPECT_EQ(t.pixel(5, 5), COVER);
  // Hit points in pink, green while poisoned.
  EXPECT_TRUE(colourIn(RGB(255, 85, 255), 32, 52, 60, 160));
  t.hero().poison = 1;
  t.redraw();
  EXPECT_FALSE(colourIn(RGB(255, 85, 255), 32, 52, 60, 160));
  EXPECT_TRUE(colourIn(RGB(85, 255, 85), 32, 52, 60, 160));
}

TEST_P(Screen, BlackoutHidesBoardAndSidebar) {
  t.ui().visible = 0;
  t.redraw();
  EXPECT_EQ(cellAt(5, 5), BLACKOUT);
  EXPECT_EQ(t.pixel(430, 25), COVER);
  t.world().gameEnd = true;  // the ending shows its own backdrop without the blackout
  t.redraw();
  EXPECT_NE(cellAt(5, 5), BLACKOUT);
}

TEST_P(Screen, MessageLineAndManualPageCounter) {
  t.ui().info = "Hello, tower";
  t.redraw();
  EXPECT_TRUE(colourIn(BLACK, 460, 478, 170, 260));
  EXPECT_FALSE(colourIn(BLACK, 440, 458, 170, 260));
  t.cell(4, 4) = Tile{};  // no monsters: page 1/1
  t.key("X");
  t.play();
  ASSERT_EQ(t.session().mode(), ModeKind::Manual);
  EXPECT_EQ(cellAt(5, 5), BOOK);
  // "1/1" sits inside the frame, left of its corner ornament.
  EXPECT_TRUE(colourIn(WHITE, 410, 428, 525, 552));
  EXPECT_FALSE(colourIn(WHITE, 410, 436, 555, 586));
}

// The largest values a save may hold stay inside the sidebar: the board beside it is untouched.
TEST_P(Screen, TheSidebarFitsTheLargestValues) {
  auto board = [&] {
    std::vector<COLORREF> out;
    for (double r = 20; r < 436; r += 2)
      for (double c = 170; c < 300; c += 2) out.push_back(t.pixel(r, c));
    return out;
  };
  t.world().flags[F_SHOP_OPEN] = 1;
  Player& p = t.hero();
  p.hp = p.atk = p.def = p.mag = p.soul = 1;
  t.redraw();
  const auto small = board();
  p.hp = p.atk = p.def = p.mag = p.soul = STAT_MAX;
  p.ykey = p.bkey = p.rkey = p.gkey = STAT_MAX;
  p.weakness = p.fragile = 1;
  t.hero().wBag.push_back(Equip{5, "W", STAT_MAX, STAT_MAX, STAT_MAX, 0});
  t.hero().weapon = 1;
  t.redraw();
  EXPECT_TRUE(colourIn(RGB(255, 85, 255), 32, 52, 60, 166)) << "the hit points are drawn";
  EXPECT_EQ(board(), small);
}

// Each slot's lines sit beside its own thumbnail at every size: the first slot's label above the
// second slot's top, the floor's name of each slot on its third line.
TEST_P(Screen, SlotLabelsSitInTheirOwnSlot) {
  ASSERT_TRUE(t.session().save("./save/quicksave.sav"));
  ASSERT_TRUE(t.session().save("./save/save1.sav"));
  t.chord({"Ctrl", "L"});
  t.play();
  ASSERT_EQ(t.session().mode(), ModeKind::Slots);
  ASSERT_EQ(t.ui().slots.size(), 2u);
  const COLORREF LABEL = RGB(85, 255, 85), PLACE = RGB(200, 200, 210), STATS = RGB(255, 220, 140);
  for (int k = 0; k < 2; ++k) {
    const int top = 48 + 76 * k;
    EXPECT_TRUE(colourIn(WHITE, top + 3, top + 23, 280, 480)) << k;
    EXPECT_TRUE(colourIn(PLACE, top + 39, top + 55, 280, 400)) << k;
    EXPECT_TRUE(colourIn(STATS, top + 55, top + 72, 280, 400)) << k;
    EXPECT_FALSE(colourIn(STATS, top + 76, top + 76 + 3, 280, 400)) << k;  // nothing spills into the next slot
  }
  EXPECT_TRUE(colourIn(LABEL, 48 + 23, 48 + 39, 280, 400));
  EXPECT_FALSE(colourIn(LABEL, 48 + 40, 48 + 76 + 76, 280, 400));
}

INSTANTIATE_TEST_SUITE_P(Rates, Screen, ::testing::Values(1.0, 1.5));

}  // namespace
