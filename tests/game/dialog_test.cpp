// The dialog box as the view draws it: bar pieces, the English two-line split, and the speaker's
// name and portrait.
#include <gtest/gtest.h>

#include "platform/window.h"
#include "view/view.h"
#include "tests/support/tower.h"

namespace {

const COLORREF LEFT = RGB(200, 0, 0), MIDDLE = RGB(0, 200, 0), RIGHT = RGB(0, 0, 200), FRAME = RGB(200, 200, 0),
               PLAIN_LEFT = RGB(0, 200, 200), FACE = RGB(200, 0, 200);
constexpr int CHIEF = 1;

class Dialog : public ::testing::Test {
 protected:
  Assets a{1.0, "Arial"};
  View view{a};
  World world = newGame(shippedTower(), 0);
  Ui ui;
  COLORREF page = WHITE;
  void SetUp() override {
    platform::window::setHeadless(true);
    initgraph(640, 480);
    solid(a.uiList, 32, 64, LEFT);
    solid(a.uiList, 16, 64, MIDDLE);
    solid(a.uiList, 16, 64, RIGHT);
    solid(a.uiList, 86, 79, FRAME);
    solid(a.uiList, 32, 64, PLAIN_LEFT);
    for (int i = 0; i < 19; ++i) solid(a.emotionList, 64, 64, FACE);
    ui.visible = 2;  // the backdrop only, as during the opening
  }
  void solid(ImageList& list, int w, int h, COLORREF c) {
    IMAGE img(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) img.putpixel(x, y, c);
    list.list.push_back(Picture{img, IMAGE(1, 1), false, -1});
  }
  void show(const std::string& en, const std::string& cn, int character) {
    a.cgList.list.clear();
    solid(a.cgList, 640, 480, page);
    ui.dialog.visible = true;
    ui.dialog.text = dstring(en, cn);
    ui.dialog.character = character;
    ui.dialog.emotion = character == -1 ? -1 : 0;
    view.compose(world, ui);
  }
  COLORREF at(int row, int col) { return GetWorkingImage()->getpixel(col, row); }
  // True when some pixel of the rows [r0, r1) from column 176 is text ink (dark).
  bool inkIn(int r0, int r1) {
    for (int r = r0; r < r1; ++r)
      for (int c = 176; c < 400; ++c) {
        COLORREF p = at(r, c);
        if (GetRValue(p) + GetGValue(p) + GetBValue(p) < 150) return true;
      }
    return false;
  }
  // The column where the right end piece starts.
  int rightEnd() {
    for (int c = 160; c < 640; ++c)
      if (at(460, c) == RIGHT) return c;
    return -1;
  }
};

TEST_F(Dialog, EnglishLineSplitsAtTheBarAndTheBarFitsTheFirstPart) {
  show("Hello there, reaper |The tower waits", "", -1);
  EXPECT_TRUE(inkIn(406, 420));
  EXPECT_TRUE(inkIn(424, 436));
  settextstyle(16, 0, "Arial");
  int w = textwidth("Hello there, reaper");
  EXPECT_EQ(rightEnd(), 192 + 16 * ((w + 15) / 16 - 1));
  EXPECT_EQ(at(460, 170), PLAIN_LEFT);
  EXPECT_EQ(at(460, 200), MIDDLE);
}

TEST_F(Dialog, LinesWithoutASplitAreOneLineAtRow416) {
  struct Case {
    const char* en;
    const char* cn;
    int language;
  };
  const Case cases[] = {
      {"Just one line", "", 0},
      {"Ends with a bar |", "", 0},
      {"", "中文|不分行", 1},
  };
  for (const Case& c : cases) {
    ui.language = c.language;
    show(c.en, c.cn, -1);
    EXPECT_FALSE(inkIn(400, 414)) << c.en;
    EXPECT_TRUE(inkIn(416, 432)) << c.en;
  }
}

TEST_F(Dialog, EmptyTextHasNoMiddleAndTheEndsDoNotOverlap) {
  show("", "", -1);
  EXPECT_EQ(rightEnd(), 192);
  EXPECT_EQ(at(460, 160), PLAIN_LEFT);
  EXPECT_EQ(at(460, 191), PLAIN_LEFT);
}

TEST_F(Dialog, SpeakerShowsNameAndFramedPortraitNoSpeakerShowsNeither) {
  show("Who goes there?", "", CHIEF);
  EXPECT_EQ(at(400, 161), LEFT);
  EXPECT_EQ(at(390, 65), FRAME);
  // The name is white: drawn over a white page it leaves no mark, so draw on a dark page instead.
  page = BLACK;
  show("Who goes there?", "", CHIEF);
  bool name = false;
  for (int r = 372; r < 390 && !name; ++r)
    for (int c = 88; c < 140; ++c)
      if (GetRValue(at(r, c)) > 128) name = true;
  EXPECT_TRUE(name);
  show("Nobody", "", -1);
  EXPECT_EQ(at(400, 161), PLAIN_LEFT);
  EXPECT_EQ(at(390, 65), BLACK);
  EXPECT_EQ(at(380, 100), BLACK);
}

}  // namespace
