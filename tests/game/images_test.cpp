// Drawing pictures and frames of strips at layout positions and on board cells.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/window.h"
#include "view/assets.h"

namespace {

// A strip whose pixel at column c has red = c, so the source column drawn can be read back.
IMAGE columnStrip(int w, int h) {
  // Each pixel's red is its column modulo 256 and its green is the column divided by 256 plus one.
  // The column can then be read back past 255, and no strip pixel is ever black, so black always
  // means nothing was drawn.
  IMAGE img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.putpixel(x, y, RGB(x % 256, x / 256 + 1, 7));
  return img;
}

// This reverses columnStrip. For example, column 300 is stored as RGB(44, 2, 7), and 44 + (2 - 1)
// * 256 gives back 300.
int sourceColumn(COLORREF c) { return GetRValue(c) + (GetGValue(c) - 1) * 256; }

class Images : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::window::setHeadless(true);
    initgraph(1460, 1080);
    setbkcolor(BLACK);
    cleardevice();
  }
  // The last Picture value is the frame width the tests cut by (32 gives frames starting at 0, 32,
  // 64 and so on), or -1 for a single picture.
  void add(ImageList& list, int w, int h, int len) { list.list.push_back(Picture{columnStrip(w, h), IMAGE(1, 1), false, len}); }
  COLORREF at(int x, int y) { return GetWorkingImage()->getpixel(x, y); }
};

TEST_F(Images, FramesOfAStripAreCutBySourceOffset) {
  Assets a(1.0, "Arial");
  add(a.blockList, 128, 32, 32);
  a.blockList.draw(0, 100, 200, 2, false);  // row 100, column 200
  // Frame 2 of 32-wide frames starts at source column 64. Untrimmed, it covers screen columns 200
  // to 231 and rows 100 to 131, so column 232 stays black.
  EXPECT_EQ(sourceColumn(at(200, 100)), 64);
  EXPECT_EQ(sourceColumn(at(231, 131)), 95);
  EXPECT_EQ(at(232, 100), BLACK);
  // Trimmed: 31 x 31, each frame from its own place.
  for (int frame : {1, 3}) {
    cleardevice();
    // Trimmed, a frame is 31 pixels each way. Frame 3 shows source columns 96 to 126, ending at
    // screen column 230.
    a.blockList.draw(0, 100, 200, frame, true);
    EXPECT_EQ(sourceColumn(at(200, 100)), 32 * frame) << frame;
    EXPECT_EQ(sourceColumn(at(230, 130)), 32 * frame + 30) << frame;
    EXPECT_EQ(at(231, 100), BLACK) << frame;
    EXPECT_EQ(at(200, 131), BLACK) << frame;
  }
  cleardevice();
  a.blockList.draw(0, 0, 0, -1, false);  // whole picture from its left edge
  EXPECT_EQ(sourceColumn(at(0, 0)), 0);
  EXPECT_EQ(sourceColumn(at(127, 0)), 127);
}

TEST_F(Images, BadIdsDrawNothingAndSaySo) {
  Assets a(1.0, "Arial");
  add(a.uiList, 10, 10, -1);
  // Id 1 is one past the only picture and -1 is below the first. Each of the two calls writes one
  // line, hence the two lines per id.
  for (int id : {1, -1}) {
    testing::internal::CaptureStderr();
    a.uiList.draw(id, 0, 0, -1, false);
    a.uiList.drawBlock(id, 0, 0, -1, false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "gloamreach: a picture number beyond the pictures loaded\ngloamreach: a picture number beyond the pictures loaded\n") << id;
  }
  EXPECT_EQ(at(0, 0), BLACK);
}

TEST_F(Images, DrawBlockAlignsWithTheCellsBottomRightCorner) {
  Assets a(1.0, "Arial");
  add(a.charList, 32, 34, -1);    // a figure two units taller than a cell
  add(a.enemyList, 192, 86, 96);  // the wide chief strip
  // The figure's bottom-right meets cell (0,0)'s bottom-right. Being 34 tall, it starts at row 18,
  // two rows above the cell at row 20; its left edge is column 170.
  a.charList.drawBlock(0, 0, 0, -1, false);
  EXPECT_NE(at(170, 18), BLACK);  // column 170, row 18
  EXPECT_EQ(at(170, 17), BLACK);
  EXPECT_EQ(at(169, 18), BLACK);
  cleardevice();
  const int i = 5, j = 7;
  a.enemyList.drawBlock(0, i, j, 1, false);
  // For cell (5,7), the right edge is 170 + 32 * 8 = 426 and the bottom is 20 + 32 * 6 = 212. The
  // 96 by 86 frame 1 therefore starts at (330, 126) and shows source columns 96 to 191.
  EXPECT_EQ(sourceColumn(at(32 * j + 106, 32 * i - 34)), 96);
  EXPECT_EQ(sourceColumn(at(32 * j + 106 + 95, 32 * i - 34 + 85)), 191);
  EXPECT_EQ(at(32 * j + 105, 32 * i - 34), BLACK);
}

TEST_F(Images, PositionsScaleWithTheRate) {
  Assets a(1.25, "Arial");
  add(a.uiList, 4, 4, -1);
  // At rate 1.25, row 460 becomes y 575, and column 170 becomes 212.5, which lands on x 212.
  a.uiList.draw(0, 460, 170, -1, false);
  EXPECT_NE(at(212, 575), BLACK);
  EXPECT_EQ(at(211, 575), BLACK);
  EXPECT_EQ(at(212, 574), BLACK);
  cleardevice();
  setbkmode(TRANSPARENT);
  settextcolor(WHITE);
  settextstyle(40, 0, "Arial");
  // Text goes to the same scaled point. Glyph ink starts a little right of and below it, so the
  // test allows 6 pixels across and the 40-pixel font height down.
  a.drawText(460, 170, "M");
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
