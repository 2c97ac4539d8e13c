#pragma once
// A headless 640 x 480 page, the game's pictures from a run folder, and a small world to draw.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/window.h"
#include "tests/rules/fixture.h"
#include "tests/support/play.h"
#include "view/view.h"

using Pixels = std::vector<COLORREF>;

class Page : public ::testing::Test {
 protected:
  play::RunFolder run;  // the working directory while the test runs
  World w = roomWorld();
  Ui ui;

  void SetUp() override {
    platform::window::setHeadless(true);
    initgraph(640, 480);
    ui.showTag = false;
  }
  // The pictures are read on first use, so a test may change them in the run folder before.
  Assets& assets() {
    if (!assets_) {
      assets_ = std::make_unique<Assets>(1.0, "黑体");
      assets_->load();
      view_ = std::make_unique<View>(*assets_);
    }
    return *assets_;
  }
  void compose(const World& world, const Ui& u) {
    assets();
    view_->compose(world, u);
  }
  // The pixels of the page inside a box at layout position (row, column), rows x cols.
  static Pixels box(int row, int col, int rows, int cols) {
    Pixels out;
    IMAGE* p = GetWorkingImage();
    for (int r = row; r < row + rows; r++)
      for (int c = col; c < col + cols; c++) out.push_back(p->getpixel(c, r));
    return out;
  }
  // The box of board cell (x, y).
  static Pixels cell(int x, int y) { return box(x * 32 + 20, y * 32 + 170, 32, 32); }
  // Draws text over the page as the view is expected to: in a style, a colour, at a layout position.
  void text(int row, int col, const std::string& s, int height, const std::string& face, int weight, COLORREF c) {
    setStyle(height, face, weight);
    settextcolor(c);
    setbkmode(TRANSPARENT);
    assets().drawText(row, col, s);
  }

 private:
  std::unique_ptr<Assets> assets_;
  std::unique_ptr<View> view_;
};
