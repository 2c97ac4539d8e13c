// The monster manual, the damage-tag switch and the score card.
#include "playerfiles/climbs.h"
#include "recording/recording.h"
#include "tests/menus/play_fixture.h"
#include "tests/support/tower.h"

namespace menus_test {
namespace {

class BookTest : public PlayTest {
 protected:
  // Seven kinds of monsters on floor 0, one each along row 2.
  void sevenKinds() {
    for (int k = 0; k < 7; ++k) put(0, 2, 2 + k, 9902 + k);
  }
};

TEST_F(BookTest, PagesOfTheManual) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    bool open;
    int page;
  };
  const Case cases[] = {
      {"opens on the first page", {'X'}, true, 0},
      {"D turns to the second page", {'X', 'D'}, true, 1},
      {"no page past the last", {'X', 'D', 'D', VK_RIGHT}, true, 1},
      {"A turns back", {'X', 'D', VK_LEFT}, true, 0},
      {"Escape closes", {'X', VK_ESCAPE}, false, 0},
      {"Space closes", {'X', 'D', VK_SPACE}, false, 1},
      {"X closes", {'X', 'X'}, false, 0},
  };
  start();
  sevenKinds();
  place(0, 9, 6);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int k : c.keys) tap({k});
    play();
    EXPECT_EQ(mode(), c.open ? Mode::Manual : Mode::Walk);
    EXPECT_EQ(ui().panel, c.open ? Ui::Panel::Manual : Ui::Panel::None);
    EXPECT_EQ(ui().page, c.page);
    EXPECT_EQ(said(), c.open ? "Monster manual: X, Esc or Space closes it." : "");
    EXPECT_EQ(hero().nowx, 9);  // no step while it is open
    if (c.open) {
      tap({'W'});
      tap({VK_ESCAPE});
      play();
      EXPECT_EQ(hero().nowx, 9);
    }
  }
}

TEST_F(BookTest, AFloorWithoutMonstersHasOneEmptyPage) {
  start(1);
  tap({'X'});
  tap({'D'});
  play();
  EXPECT_EQ(mode(), Mode::Manual);
  EXPECT_EQ(ui().page, 0);
  EXPECT_EQ(said(), "你打开了怪物手册。按 X/ESC/空格 返回");
  // No card on the page: the backdrop shows where the first card would be.
  EXPECT_EQ(inked(52, 266, 80, 560), 0);
}

TEST_F(BookTest, CtrlXSwitchesTheTagsOnly) {
  start();
  ASSERT_TRUE(ui().showTag);
  tap({VK_CONTROL, 'X'});
  play();
  EXPECT_FALSE(ui().showTag);
  EXPECT_EQ(mode(), Mode::Walk);
  tap({VK_CONTROL, 'X'});
  play();
  EXPECT_TRUE(ui().showTag);
}

TEST_F(BookTest, ManualFromTheFloorList) {
  start();
  put(1, 3, 3, 9905);
  place(0, 9, 6);
  tap({VK_CONTROL, 'G'});
  tap({'W'});
  tap({'X'});
  play();  // the manual of floor 1 is open inside the list
  EXPECT_EQ(mode(), Mode::Manual);
  EXPECT_EQ(ui().viewFloor, 1);
  EXPECT_GT(inked(52, 266, 80, 560), 0);  // the card of floor 1's monster

  tap({'X'});
  play();
  EXPECT_EQ(mode(), Mode::Teleport);
  tap({'W'});
  tap({VK_ESCAPE});
  play();
  EXPECT_EQ(mode(), Mode::Walk);
  EXPECT_EQ(ui().tele, 0);
  EXPECT_EQ(ui().viewFloor, -1);
  EXPECT_EQ(world().floor, 0);
  EXPECT_EQ(hero().nowx, 9);
}

class ScoreTest : public PlayTest {
 protected:
  std::vector<COLORREF> diffLine() {
    std::vector<COLORREF> v;
    for (int r = 130; r < 150; ++r)
      for (int c = 210; c < 440; ++c) v.push_back(t.pixel(r, c));
    return v;
  }
  // The "Diff" line as it looks with the given text.
  std::vector<COLORREF> drawnDiff(const std::string& text) {
    const Assets& a = app().assets();
    cleardevice();
    a.cgList.draw(1, 0, 0, -1, false);
    a.uiList.draw(10, 115, 195, -1, false);
    settextstyle(int(16 * a.rate), 0, a.font);
    settextcolor(0);
    setbkmode(TRANSPARENT);
    a.drawText(130, 215, text);
    return diffLine();
  }
};

TEST_F(ScoreTest, TheEndingLeavesTheCardUpAndItsDifficultyFollowsTheGreenKeys) {
  struct Case {
    int gkey, language;
    const char* text;
  };
  const Case cases[] = {{0, 0, "Difficulty: Very Easy"}, {1, 0, "Difficulty: Easy"},   {2, 0, "Difficulty: Normal"},
                        {3, 0, "Difficulty: Very Easy"}, {1, 1, "难度：简单"}, {2, 1, "难度：普通"},
                        {0, 1, "难度：咸鱼"}};
  start();
  world().flags[F_LAST_FIGHT] = 1;  // the District Chief is beaten: the ending plays
  tap({'Z'});
  play();
  ASSERT_EQ(mode(), Mode::Score);
  // Keys other than the card's own leave it up.
  tap({VK_SPACE});
  tap({'W'});
  play();
  EXPECT_EQ(mode(), Mode::Score);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    speak(c.language);
    hero().gkey = c.gkey;
    t.redraw();
    const auto shown = diffLine();
    EXPECT_EQ(shown, drawnDiff(c.text));
    EXPECT_NE(shown, drawnDiff(c.language ? "难度：简单简单" : "Difficulty: Hard"));
  }
}

// The card says what comes next and does it: N a new game, L the load menu (a loaded game
// leaves the card), Esc quits. Every finished climb is kept with its recording.
TEST_F(ScoreTest, TheCardsKeysLeadOnAndEveryClimbIsKept) {
  start();
  hero().hp = 999;
  ASSERT_TRUE(app().save("./save/save1.sav"));
  writeFile("./save/savelist.ini", "2\n./save/quicksave.sav\n./save/save1.sav\n");
  for (int climb = 1; climb <= 2; ++climb) {
    SCOPED_TRACE(climb);
    world().flags[F_LAST_FIGHT] = 1;
    hero().hp = 500 * climb;
    tap({'Z'});
    play();
    ASSERT_EQ(mode(), Mode::Score);
    EXPECT_EQ(ui().climbs.finished, climb);
    EXPECT_EQ(ui().climbs.bestHp, 500 * climb);
    const std::vector<playerfiles::Climb> kept = playerfiles::readClimbs();
    ASSERT_EQ(kept.size(), size_t(climb));
    EXPECT_EQ(kept.back().hp, 500 * climb);
    EXPECT_EQ(kept.back().steps, long(app().history().recording().steps.size()));
    Recording rec;
    EXPECT_EQ(readRecording(fileText(kept.back().recording), rec), "");
    EXPECT_EQ(rec.steps.size(), size_t(kept.back().steps));
    if (climb == 1) {
      // The load menu over the card; Esc goes back to the card, a load leaves it.
      tap({'L'});
      play();
      ASSERT_EQ(mode(), Mode::Slots);
      tap({VK_ESCAPE});
      play();
      EXPECT_EQ(mode(), Mode::Score);
      tap({'L'});
      tap({VK_DOWN});
      tap({VK_SPACE});
      play();
      EXPECT_EQ(mode(), Mode::Walk);
      EXPECT_FALSE(ui().score);
      EXPECT_EQ(hero().hp, 999);
    } else {
      tap({'N'});
      play();
      EXPECT_EQ(mode(), Mode::Walk);
      EXPECT_FALSE(ui().score);
      EXPECT_EQ(world().flags[F_LAST_FIGHT], 0);
    }
  }
  world().flags[F_LAST_FIGHT] = 1;
  tap({'Z'});
  play();
  ASSERT_EQ(mode(), Mode::Score);
  EXPECT_FALSE(t.app->quitting());
  tap({VK_ESCAPE});
  play();
  EXPECT_TRUE(t.app->quitting());
}

}  // namespace
}  // namespace menus_test
