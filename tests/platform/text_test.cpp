/*
 * Checks text drawing on a headless 400 by 100 page. It covers glyph coverage for Chinese text,
 * face substitution, weight, text measures and opaque backgrounds. Ink measures each result by
 * scanning the page for non-black pixels.
 */
#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "platform/window.h"

namespace {

class Text : public ::testing::Test {
 protected:
  // White text on black with a transparent background means every lit pixel is text ink. Weight is
  // set to 0 before each test.
  void SetUp() override {
    platform::window::setHeadless(true);
    initgraph(400, 100);
    setbkcolor(BLACK);
    cleardevice();
    setbkmode(TRANSPARENT);
    settextcolor(WHITE);
    LOGFONT f;
    gettextstyle(&f);
    f.lfWeight = 0;
    settextstyle(&f);
  }
  // Counts lit pixels and their bounding box.
  struct Ink {
    // Minimums start high and maximums at -1, so the first lit pixel sets the box. With count 0
    // the box stays inverted.
    int count = 0, minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    long sum = 0;
  };
  Ink ink() {
    Ink k;
    IMAGE* p = GetWorkingImage();
    for (int y = 0; y < p->getheight(); ++y)
      for (int x = 0; x < p->getwidth(); ++x) {
        COLORREF c = p->getpixel(x, y);
        if (c != BLACK) {
          ++k.count;
          // With white text, the red channel alone tracks brightness, so the sum grows with both
          // more lit pixels and brighter ones.
          k.sum += GetRValue(c);
          k.minX = std::min(k.minX, x);
          k.maxX = std::max(k.maxX, x);
          k.minY = std::min(k.minY, y);
          k.maxY = std::max(k.maxY, y);
        }
      }
    return k;
  }
};

TEST_F(Text, ChineseInHeiTiIsDrawnWithEveryGlyph) {
  const std::string s = "生命：攻击↓";  // GBK bytes
  settextstyle(24, 0, "黑体");
  EXPECT_TRUE(platform::textFullyCovered(s));
  outtextxy(10, 10, s);
  Ink k = ink();
  EXPECT_GT(k.count, 150);
  EXPECT_GE(k.minX, 10);
  // Ink must stay inside the cell given by textwidth and textheight from (10, 10).
  EXPECT_LE(k.maxX, 10 + textwidth(s));
  EXPECT_GE(k.minY, 10);
  EXPECT_LT(k.maxY, 10 + textheight(s));
  EXPECT_EQ(textheight(s), 24);
}

TEST_F(Text, FaceNamesResolve) {
  EXPECT_NE(platform::resolvedFontFile("Arial", 0).find("Liberation"), std::string::npos)
      << platform::resolvedFontFile("Arial", 0);
  // Chinese asked of a Latin face is drawn by the system's Chinese face.
  settextstyle(24, 0, "Arial");
  EXPECT_TRUE(platform::textFullyCovered("生命："));
  EXPECT_GT(textwidth("生命："), 48);
  // An unknown face still draws Chinese.
  settextstyle(20, 0, "NoSuchFaceAnywhere");
  EXPECT_TRUE(platform::textFullyCovered("攻击"));
  outtextxy(0, 0, "攻击");
  EXPECT_GT(ink().count, 50);
}

TEST_F(Text, ArialDrawsDigitsWithALatinFaceAndHeavyWeightAddsInk) {
  settextstyle(20, 0, "Arial");
  EXPECT_TRUE(platform::textFullyCovered("12345"));
  outtextxy(0, 0, "12345");
  long light = ink().sum;
  cleardevice();
  LOGFONT f;
  gettextstyle(&f);
  f.lfWeight = 900;
  settextstyle(&f);
  outtextxy(0, 0, "12345");
  long heavy = ink().sum;
  // The test compares sums rather than counts, so brighter strokes count too. For example, a light
  // sum of 1000 needs a heavy sum above 1100.
  EXPECT_GT(heavy, light * 11 / 10);
}

TEST_F(Text, WidthGrowsWithTextAndHeightIsTheCell) {
  settextstyle(16, 0, "Arial");
  EXPECT_EQ(textwidth(""), 0);
  EXPECT_LT(textwidth("1"), textwidth("11"));
  EXPECT_EQ(textheight("x"), 16);
  settextstyle(30, 0, "黑体");
  EXPECT_EQ(textheight("x"), 30);
  // Two Chinese characters are two squares of the font's em, a little less than two cells.
  int w = textwidth("攻击");
  EXPECT_GE(w, 40);
  EXPECT_LE(w, 62);
}

TEST_F(Text, OpaqueModeFillsTheBackground) {
  setbkmode(OPAQUE);
  setbkcolor(RGB(0, 0, 200));
  settextcolor(WHITE);
  settextstyle(16, 0, "Arial");
  outtextxy(0, 0, "W");
  // (0, 15) is the bottom-left pixel of the 16-pixel cell. It must show the background colour, not
  // the page's black.
  EXPECT_EQ(GetWorkingImage()->getpixel(0, 15), RGB(0, 0, 200));
}

}  // namespace
