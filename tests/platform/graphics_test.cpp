/*
 * Checks the headless drawing layer by exact pixel colours. It covers raster operations, masked
 * drawing in two passes and in one, source rectangles, clipping, PNG save and load, stretching on
 * load, placeholders for missing files, and getimage. Each test draws on the fixture's blank page
 * and reads pixels back from the working image.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/graphics.h"
#include "platform/window.h"

namespace {

class Page : public ::testing::Test {
 protected:
  // Each test gets a fresh headless 64 by 48 page cleared to black, so any pixel a test never
  // draws reads back as BLACK.
  void SetUp() override {
    platform::window::setHeadless(true);
    initgraph(64, 48);
    setbkcolor(BLACK);
    cleardevice();
  }
  IMAGE* page() { return GetWorkingImage(); }
};

// A w by h picture of a single colour, so every source pixel is known in advance.
IMAGE solid(int w, int h, COLORREF c) {
  IMAGE img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.putpixel(x, y, c);
  return img;
}

// Masked drawing: mask with SRCERASE, then the picture with SRCINVERT.
struct MaskCase {
  COLORREF pageColor, picture, mask, expected;
};

// Per channel, SRCERASE leaves mask AND NOT page, and then SRCINVERT XORs the picture in. A black
// mask leaves 0, so the picture shows. A white mask leaves NOT page, and XOR with white gives the
// page back: page (10, 20, 30) becomes (245, 235, 225) and then (10, 20, 30) again.
TEST_F(Page, MaskedDrawingShowsPictureWhereMaskIsBlackAndKeepsPageWhereBothAreWhite) {
  const MaskCase cases[] = {
      {RGB(10, 20, 30), RGB(200, 100, 50), BLACK, RGB(200, 100, 50)},  // opaque: the picture
      {RGB(10, 20, 30), WHITE, WHITE, RGB(10, 20, 30)},                // transparent: the page
      {WHITE, RGB(0, 0, 0), BLACK, BLACK},                             // opaque black over white
      {BLACK, WHITE, WHITE, BLACK},                                    // transparent over black
      {RGB(255, 0, 0), RGB(1, 2, 3), BLACK, RGB(1, 2, 3)},
  };
  for (const auto& c : cases) {
    setbkcolor(c.pageColor);
    cleardevice();
    IMAGE pic = solid(4, 4, c.picture), mask = solid(4, 4, c.mask);
    putimage(5, 5, &mask, SRCERASE);
    putimage(5, 5, &pic, SRCINVERT);
    EXPECT_EQ(page()->getpixel(6, 6), c.expected) << std::hex << c.pageColor << " " << c.picture << " " << c.mask;
    // The 4 by 4 square at (5, 5) covers 5 to 8, so (4, 4) lies just outside it and must keep the
    // page colour.
    EXPECT_EQ(page()->getpixel(4, 4), c.pageColor);
  }
}

TEST_F(Page, OnePassMaskedBlitEqualsEraseThenInvert) {
  IMAGE pic(9, 7), mask(9, 7), back(64, 48);
  uint32_t seed = 12345;
  // A fixed seed makes every run draw the same pixels, so a failure repeats.
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) {
      pic.putpixel(x, y, next() & 0xFFFFFF);
      mask.putpixel(x, y, (next() & 1) ? WHITE : BLACK);
    }
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) back.putpixel(x, y, next() & 0xFFFFFF);
  // Each row gives destination x, y and source x, y of a 6 by 5 cut. The three cuts sit inside the
  // page, start above and left of it with source offset (1, 2), and sit at (60, 45) running past
  // the right and bottom edges, so both paths must clip alike.
  const int places[][4] = {{3, 4, 0, 0}, {-2, -3, 1, 2}, {60, 45, 0, 0}};
  for (auto& at : places) {
    putimage(0, 0, &back);
    putimage(at[0], at[1], 6, 5, &mask, at[2], at[3], SRCERASE);
    putimage(at[0], at[1], 6, 5, &pic, at[2], at[3], SRCINVERT);
    // Copied before the background is put back for the one-pass run.
    IMAGE twoStep = *page();
    putimage(0, 0, &back);
    putimageMasked(at[0], at[1], 6, 5, &mask, &pic, at[2], at[3]);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) ASSERT_EQ(page()->getpixel(x, y), twoStep.getpixel(x, y)) << x << "," << y;
  }
}

// Page (F0, 0F, AA) and source (FF, FF, 0F) give, for SRCERASE, FF&0F, FF&F0, 0F&55 = (0F, F0,
// 05), and for SRCINVERT, FF^F0, FF^0F, 0F^AA = (0F, F0, A5).
TEST_F(Page, RasterOperationsAlone) {
  setbkcolor(RGB(0xF0, 0x0F, 0xAA));
  cleardevice();
  IMAGE s = solid(2, 2, RGB(0xFF, 0xFF, 0x0F));
  putimage(0, 0, &s, SRCERASE);  // S AND NOT D
  EXPECT_EQ(page()->getpixel(0, 0), RGB(0x0F, 0xF0, 0x05));
  cleardevice();
  putimage(0, 0, &s, SRCINVERT);  // S XOR D
  EXPECT_EQ(page()->getpixel(1, 1), RGB(0x0F, 0xF0, 0xA5));
  cleardevice();
  putimage(0, 0, &s, SRCCOPY);
  EXPECT_EQ(page()->getpixel(1, 1), RGB(0xFF, 0xFF, 0x0F));
}

TEST_F(Page, SourceRectangleCutsOneFrameOfAStrip) {
  IMAGE strip(12, 3);  // three frames of 4 pixels: red, green, blue
  const COLORREF frames[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
  for (int f = 0; f < 3; ++f)
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) strip.putpixel(f * 4 + x, y, frames[f]);
  // Source x 8 picks the third frame, columns 8 to 11. The copy covers 10 to 13 by 10 to 12, so
  // (14, 10) and (10, 13) stay black.
  putimage(10, 10, 4, 3, &strip, 8, 0, SRCCOPY);
  EXPECT_EQ(page()->getpixel(10, 10), frames[2]);
  EXPECT_EQ(page()->getpixel(13, 12), frames[2]);
  EXPECT_EQ(page()->getpixel(14, 10), BLACK);
  EXPECT_EQ(page()->getpixel(10, 13), BLACK);
}

TEST_F(Page, DrawingIsClippedAtThePageEdges) {
  IMAGE s = solid(10, 10, WHITE);
  putimage(-5, -5, &s);
  putimage(60, 44, &s);
  EXPECT_EQ(page()->getpixel(0, 0), WHITE);
  EXPECT_EQ(page()->getpixel(4, 4), WHITE);
  EXPECT_EQ(page()->getpixel(5, 5), BLACK);
  EXPECT_EQ(page()->getpixel(63, 47), WHITE);
  EXPECT_EQ(page()->getpixel(59, 47), BLACK);
  putimage(100, 100, &s);  // wholly outside: nothing happens
  cleardevice();
  // Only source 8 to 9 exists in the 10 by 10 picture, so page 0 to 1 is drawn and (2, 2) stays
  // black.
  putimage(0, 0, 5, 5, &s, 8, 8, SRCCOPY);  // source rectangle past the picture's edge
  EXPECT_EQ(page()->getpixel(1, 1), WHITE);
  EXPECT_EQ(page()->getpixel(2, 2), BLACK);
}

std::string tempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("gloam_platform_" + name)).string();
}

TEST_F(Page, SaveImageRoundTripsThroughPng) {
  IMAGE pic(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) pic.putpixel(x, y, RGB(x * 30, y * 50, (x + y) * 10));
  std::string file = tempPath("roundtrip.png");
  ASSERT_TRUE(saveimage(file, &pic));
  IMAGE back;
  ASSERT_TRUE(loadimage(&back, file));
  ASSERT_EQ(back.getwidth(), 7);
  ASSERT_EQ(back.getheight(), 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(back.getpixel(x, y), pic.getpixel(x, y));
  EXPECT_FALSE(saveimage("/nonexistent-folder/x.png", &pic));
}

TEST_F(Page, LoadImageStretchesAndKeepsMasksPureBlackAndWhite) {
  IMAGE mask(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) mask.putpixel(x, y, ((x + y) % 2) ? WHITE : BLACK);
  std::string file = tempPath("mask.png");
  ASSERT_TRUE(saveimage(file, &mask));
  IMAGE big;
  ASSERT_TRUE(loadimage(&big, file, 9, 6));
  EXPECT_EQ(big.getwidth(), 9);
  EXPECT_EQ(big.getheight(), 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 9; ++x) {
      COLORREF c = big.getpixel(x, y);
      EXPECT_TRUE(c == WHITE || c == BLACK) << x << "," << y;
    }
  EXPECT_EQ(big.getpixel(0, 0), BLACK);
  // Stretching must not blend. (8, 0) comes from source column 3, where (3 + 0) % 2 is 1, which
  // gives white.
  EXPECT_EQ(big.getpixel(8, 0), WHITE);  // source column 3
}

TEST_F(Page, MissingPictureGivesPlaceholderOfTheAskedSizeAndNamesTheFile) {
  IMAGE img;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(loadimage(&img, "./no/such/picture.bmp", 20, 10));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(img.getwidth(), 20);
  EXPECT_EQ(img.getheight(), 10);
  EXPECT_NE(err.find("./no/such/picture.bmp"), std::string::npos);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

TEST_F(Page, GetImageCopiesARectangleAndBlackOutside) {
  IMAGE s = solid(4, 4, RGB(9, 8, 7));
  putimage(0, 0, &s);
  IMAGE cap;
  // Cap (0, 0) is page (-2, -2), which is off the page and so black. Cap (3, 3) is page (1, 1),
  // inside the drawn block.
  getimage(&cap, -2, -2, 4, 4);
  EXPECT_EQ(cap.getpixel(0, 0), BLACK);
  EXPECT_EQ(cap.getpixel(3, 3), RGB(9, 8, 7));
}

}  // namespace
