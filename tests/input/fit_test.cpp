// The page in a window of any size: the largest fit with the aspect kept, and pointer positions
// mapped back through it.
#include <gtest/gtest.h>

#include "platform/fit.h"

namespace {

using platform::Fit;

TEST(Fit, ThePageFillsAsMuchAsItsAspectAllows) {
  struct Case {
    int pw, ph, ww, wh;
    Fit want;
  };
  const Case cases[] = {
      {640, 480, 640, 480, {0, 0, 640, 480, true}},
      {640, 480, 1280, 960, {0, 0, 1280, 960, true}},       // twice: sharp
      {640, 480, 1920, 1080, {240, 0, 1440, 1080, false}},  // wide screen: borders left and right
      {640, 480, 1000, 600, {100, 0, 800, 600, false}},
      {640, 480, 640, 1000, {0, 260, 640, 480, true}},      // tall: borders above and below
      {1460, 1080, 1920, 1080, {230, 0, 1460, 1080, true}},
      {800, 600, 400, 300, {0, 0, 400, 300, false}},        // smaller than the page
      {640, 480, 0, 0, {0, 0, 0, 0, true}},
  };
  for (const Case& c : cases) {
    const Fit f = platform::fitPage(c.pw, c.ph, c.ww, c.wh);
    EXPECT_EQ(f.x, c.want.x) << c.ww << "x" << c.wh;
    EXPECT_EQ(f.y, c.want.y) << c.ww << "x" << c.wh;
    EXPECT_EQ(f.w, c.want.w) << c.ww << "x" << c.wh;
    EXPECT_EQ(f.h, c.want.h) << c.ww << "x" << c.wh;
    EXPECT_EQ(f.whole, c.want.whole) << c.ww << "x" << c.wh;
  }
}

TEST(Fit, ClicksMapBackToThePagePixelUnderThem) {
  struct Case {
    int ww, wh, wx, wy;
    bool onPage;
    int px, py;
  };
  // A 640 x 480 page.
  const Case cases[] = {
      {640, 480, 378, 260, true, 378, 260},
      {1280, 960, 757, 521, true, 378, 260},     // twice the page
      {1920, 1080, 240 + 851, 585, true, 378, 260},  // 2.25 times, border on the left
      {1920, 1080, 100, 500, false, -1, -1},     // on the left border
      {1920, 1080, 1919, 1079, false, -1, -1},   // on the right border
      {1000, 600, 100, 0, true, 0, 0},           // the page's first pixel
      {1000, 600, 899, 599, true, 639, 479},     // and its last
  };
  for (const Case& c : cases) {
    const Fit f = platform::fitPage(640, 480, c.ww, c.wh);
    int px = -1, py = -1;
    EXPECT_EQ(platform::toPage(f, 640, 480, c.wx, c.wy, px, py), c.onPage) << c.ww << " " << c.wx;
    if (!c.onPage) continue;
    EXPECT_EQ(px, c.px) << c.ww << " " << c.wx;
    EXPECT_EQ(py, c.py) << c.ww << " " << c.wy;
  }
}

}  // namespace
