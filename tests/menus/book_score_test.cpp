// The monster manual, the damage-tag switch and the score card.
#include "tests/menus/play_fixture.h"

namespace menus_test {
namespace {

class BookTest : public PlayTest {
 protected:
  // Seven kinds of monsters on floor 0, one each along row 2.
  void sevenKinds() {
    for (int k = 0; k < 7; ++k) t.floor()->setBlock(game(), 2, 2 + k, 9902 + k);
  }
};

TEST_F(BookTest, PagesOfTheManual) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    int mbook, mpage;
  };
  const Case cases[] = {
      {"opens on the first page", {'X'}, 1, 0},
      {"D turns to the second page", {'X', 'D'}, 1, 1},
      {"no page past the last", {'X', 'D', 'D', VK_RIGHT}, 1, 1},
      {"A turns back", {'X', 'D', VK_LEFT}, 1, 0},
      {"Escape closes", {'X', VK_ESCAPE}, 0, 0},
      {"Space closes", {'X', 'D', VK_SPACE}, 0, 1},
      {"X closes", {'X', 'X'}, 0, 0},
  };
  start();
  sevenKinds();
  place(0, 9, 6);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game()->mbook = 0;
    for (int k : c.keys) tap({k});
    if (c.mbook == 0) tap({});
    play();
    EXPECT_EQ(game()->mbook, c.mbook);
    EXPECT_EQ(game()->mpage, c.mpage);
    EXPECT_EQ(game()->info, c.mbook ? "You opened the manual. Press X/ESC/SPACE to exit." : "");
    EXPECT_EQ(hero()->nowx, 9);  // no step while it is open
  }
}

TEST_F(BookTest, AFloorWithoutMonstersHasOneEmptyPage) {
  start(1);
  tap({'X'});
  tap({'D'});
  play();
  EXPECT_EQ(game()->mbook, 1);
  EXPECT_EQ(game()->mpage, 0);
  EXPECT_EQ(game()->info, "你打开了怪物手册。按 X/ESC/空格 返回");
  // No card on the page: the backdrop shows where the first card would be.
  EXPECT_EQ(inked(52, 266, 80, 560), 0);
}

TEST_F(BookTest, CtrlXSwitchesTheTagsOnly) {
  start();
  ASSERT_TRUE(game()->showTag);
  tap({VK_CONTROL, 'X'});
  tap({});
  play();
  EXPECT_FALSE(game()->showTag);
  EXPECT_EQ(game()->mbook, 0);
  tap({VK_CONTROL, 'X'});
  tap({});
  play();
  EXPECT_TRUE(game()->showTag);
}

TEST_F(BookTest, ManualFromTheFloorList) {
  start();
  game()->mapnow.floors[1]->setBlock(game(), 3, 3, 9905);
  place(0, 9, 6);
  tap({VK_CONTROL, 'G'});
  tap({'W'});
  tap({'X'});
  play();  // the manual of floor 1 is open inside the list
  EXPECT_EQ(game()->mbook, 1);
  EXPECT_EQ(game()->mapnow.floor, 1);
  EXPECT_GT(inked(52, 266, 80, 560), 0);  // the card of floor 1's monster

  game()->mbook = 0;
  game()->tele = 0;
  place(0, 9, 6);
  tap({VK_CONTROL, 'G'});
  tap({'W'});
  tap({'X'});
  tap({'X'});
  tap({'W'});
  tap({VK_ESCAPE});
  tap({});
  play();
  EXPECT_EQ(game()->mbook, 0);
  EXPECT_EQ(game()->tele, 0);
  EXPECT_EQ(game()->mapnow.floor, 0);
  EXPECT_EQ(hero()->nowx, 9);
}

class ScoreTest : public PlayTest {
 protected:
  std::vector<COLORREF> diffLine() {
    std::vector<COLORREF> v;
    for (int r = 130; r < 160; ++r)
      for (int c = 210; c < 440; ++c) v.push_back(t.pixel(r, c));
    return v;
  }
  // The "Diff" line as it looks with the given text.
  std::vector<COLORREF> drawnDiff(const std::string& text) {
    Game* g = game();
    cleardevice();
    g->cgList.draw(1, 0, 0, -1, false);
    g->uiList.draw(10, 115, 195, -1, false);
    settextstyle(int(16 * g->rate), 0, g->font);
    settextcolor(0);
    setbkmode(TRANSPARENT);
    g->drawText(135, 215, text);
    return diffLine();
  }
};

TEST_F(ScoreTest, DifficultyFollowsTheGreenKeys) {
  struct Case {
    int gkey, language;
    const char* text;
  };
  const Case cases[] = {{0, 0, "Diff: Very Easy"}, {1, 0, "Diff: Easy"},   {2, 0, "Diff: Normal"},
                        {3, 0, "Diff: Very Easy"}, {1, 1, "难度：简单"}, {2, 1, "难度：普通"},
                        {0, 1, "难度：咸鱼"}};
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    game()->language = c.language;
    hero()->gkey = c.gkey;
    hold({}, 50);
    // The card never returns: only the end of the script leaves it.
    EXPECT_THROW(game()->calcScore(), platform::ScriptEnd);
    const auto shown = diffLine();
    EXPECT_EQ(shown, drawnDiff(c.text));
    EXPECT_NE(shown, drawnDiff(c.language ? "难度：简单简单" : "Diff: Hard"));
  }
}

}  // namespace
}  // namespace menus_test
