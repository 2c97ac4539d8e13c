// Drawing pictures and frames of strips at layout positions and on board cells.
#include <gtest/gtest.h>

#include "game/game.h"
#include "platform/window.h"

namespace {

// A strip whose pixel at column c has red = c, so the source column drawn can be read back.
IMAGE columnStrip(int w, int h) {
  IMAGE img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.putpixel(x, y, RGB(x % 256, x / 256 + 1, 7));
  return img;
}

int sourceColumn(COLORREF c) { return GetRValue(c) + (GetGValue(c) - 1) * 256; }

class Images : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::window::setHeadless(true);
    initgraph(1460, 1080);
    setbkcolor(BLACK);
    cleardevice();
  }
  void add(Game& g, Game::ImageList& list, int w, int h, int len) {
    list.game = &g;
    list.list.push_back(new Game::Image(columnStrip(w, h), IMAGE(1, 1), false, len));
  }
  COLORREF at(int x, int y) { return GetWorkingImage()->getpixel(x, y); }
};

TEST_F(Images, FramesOfAStripAreCutBySourceOffset) {
  Game g(1.0);
  add(g, g.blockList, 128, 32, 32);
  g.blockList.draw(0, 100, 200, 2, false);  // row 100, column 200
  EXPECT_EQ(sourceColumn(at(200, 100)), 64);
  EXPECT_EQ(sourceColumn(at(231, 131)), 95);
  EXPECT_EQ(at(232, 100), BLACK);
  cleardevice();
  g.blockList.draw(0, 100, 200, 3, true);  // trimmed: 31 x 31 from column 93
  EXPECT_EQ(sourceColumn(at(200, 100)), 93);
  EXPECT_EQ(sourceColumn(at(230, 130)), 123);
  EXPECT_EQ(at(231, 100), BLACK);
  EXPECT_EQ(at(200, 131), BLACK);
  cleardevice();
  g.blockList.draw(0, 0, 0, -1, false);  // whole picture from its left edge
  EXPECT_EQ(sourceColumn(at(0, 0)), 0);
  EXPECT_EQ(sourceColumn(at(127, 0)), 127);
}

TEST_F(Images, BadIdsAndUnboundListsDrawNothingAndSaySo) {
  Game g(1.0);
  add(g, g.uiList, 10, 10, -1);
  struct Case {
    Game::ImageList* list;
    int id;
    const char* message;
  };
  Game::ImageList unbound;
  const Case cases[] = {{&g.uiList, 1, "Warn: Image ID too big!\n"},
                        {&g.uiList, -1, "Warn: Image ID too big!\n"},
                        {&unbound, 0, "Error: No Game binding!\n"}};
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    c.list->draw(c.id, 0, 0, -1, false);
    c.list->drawBlock(c.id, 0, 0, -1, false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(c.message) + c.message);
  }
  EXPECT_EQ(at(0, 0), BLACK);
}

TEST_F(Images, DrawBlockAlignsWithTheCellsBottomRightCorner) {
  Game g(1.0);
  add(g, g.charList, 32, 34, -1);   // a figure two units taller than a cell
  add(g, g.enemyList, 192, 86, 96);  // the wide chief strip
  g.charList.drawBlock(0, 0, 0, -1, false);
  EXPECT_NE(at(170, 18), BLACK);  // column 170, row 18
  EXPECT_EQ(at(170, 17), BLACK);
  EXPECT_EQ(at(169, 18), BLACK);
  cleardevice();
  const int i = 5, j = 7;
  g.enemyList.drawBlock(0, i, j, 1, false);
  EXPECT_EQ(sourceColumn(at(32 * j + 106, 32 * i - 34)), 96);
  EXPECT_EQ(sourceColumn(at(32 * j + 106 + 95, 32 * i - 34 + 85)), 191);
  EXPECT_EQ(at(32 * j + 105, 32 * i - 34), BLACK);
}

TEST_F(Images, PositionsScaleWithTheRate) {
  Game g(1.25);
  add(g, g.uiList, 4, 4, -1);
  g.uiList.draw(0, 460, 170, -1, false);
  EXPECT_NE(at(212, 575), BLACK);
  EXPECT_EQ(at(211, 575), BLACK);
  EXPECT_EQ(at(212, 574), BLACK);
  cleardevice();
  setbkmode(TRANSPARENT);
  settextcolor(WHITE);
  settextstyle(40, 0, "Arial");
  g.drawText(460, 170, "M");
  int minX = 2000, minY = 2000;
  IMAGE* p = GetWorkingImage();
  for (int y = 0; y < p->getheight(); ++y)
    for (int x = 0; x < p->getwidth(); ++x)
      if (p->getpixel(x, y) != BLACK) minX = std::min(minX, x), minY = std::min(minY, y);
  EXPECT_GE(minX, 212);
  EXPECT_LE(minX, 218);
  EXPECT_GE(minY, 575);
  EXPECT_LE(minY, 575 + 40);
}

}  // namespace
