// The game loop played with scripted keys on a small fixture floor.
#include <gtest/gtest.h>

#include "tests/support/harness.h"

using namespace testing_support;
using platform::VK_SPACE;

namespace {

// Floor 3 carries only one floor rule (a link at (6,12)), so it serves as a quiet test room.
constexpr int ROOM = 3;

class Loop : public ::testing::Test {
 protected:
  RunFolder run;
  TestGame t;
  std::vector<std::vector<int>> room = walledRoom();
  void start(int x, int y) {
    run.writeMap(ROOM, room);
    run.fillMissingMaps();
    run.fillMissingScenes();
    t.begin();
    t.game->trig.p[1] = 2;  // the prologue's first battle is over
    t.game->mapnow.floor = ROOM;
    Player* p = t.hero();
    p->nowf = ROOM, p->nowx = x, p->nowy = y;
    p->atk = 10, p->def = 10, p->mag = 0, p->hp = 1000;
    p->clearBags();
  }
};

TEST_F(Loop, StepsTurnsAndRefusals) {
  room[0][5] = 0;  // an opening in the top wall
  start(5, 5);
  t.key("D");
  t.play();
  EXPECT_EQ(t.hero()->nowy, 6);
  EXPECT_EQ(t.hero()->dir, 2);

  // A wall refuses the step but the hero turns to face it.
  t.hero()->nowx = 1, t.hero()->nowy = 1;
  t.key("Left");
  t.play();
  EXPECT_EQ(t.hero()->nowy, 1);
  EXPECT_EQ(t.hero()->dir, 0);

  // Beyond the edge: no tile is touched, the hero turns and the message line is cleared.
  t.hero()->nowx = 0, t.hero()->nowy = 5;
  t.hero()->dir = 3;
  t.game->info = "old news";
  t.key("W");
  t.play();
  EXPECT_EQ(t.hero()->nowx, 0);
  EXPECT_EQ(t.hero()->dir, 1);
  EXPECT_EQ(t.game->info, "");

  // With Ctrl held no direction key moves the hero.
  t.hero()->nowx = 5, t.hero()->nowy = 5;
  t.press({platform::VK_CONTROL, 'D'});
  t.play();
  EXPECT_EQ(t.hero()->nowy, 5);
}

TEST_F(Loop, HoldingADirectionRepeatsAboutEveryFifteenHundredthsOfASecond) {
  start(11, 2);
  t.input.add({'D'}, 500);
  t.input.add({}, 30);
  t.play();
  EXPECT_GE(t.hero()->nowy, 2 + 3);
  EXPECT_LE(t.hero()->nowy, 2 + 4);
  // Two directions at once: left, then up, in one pass.
  t.hero()->nowx = 5, t.hero()->nowy = 5;
  t.press({'A', 'W'}, 1, 200);
  t.play();
  EXPECT_EQ(t.hero()->nowx, 4);
  EXPECT_EQ(t.hero()->nowy, 4);
}

TEST_F(Loop, ArrowTilesAcceptOnlyTheirOwnDirection) {
  room[5][5] = 1302;  // pointing right
  start(5, 5);
  t.key("W");
  t.key("A");
  t.play();
  EXPECT_EQ(t.hero()->nowx, 5);
  EXPECT_EQ(t.hero()->nowy, 5);
  EXPECT_EQ(t.hero()->dir, 1);  // not even turned
  t.key("D");
  t.play();
  EXPECT_EQ(t.hero()->nowy, 6);
}

TEST_F(Loop, FightsAreWonOrRefused) {
  room[5][6] = 9902;  // Blue Ghost Slime: costs 38 at 10/10/0
  room[4][5] = 9905;  // Ghost Guard: cannot be hurt with attack 10
  start(5, 5);
  t.key("D");
  t.play();
  EXPECT_EQ(t.hero()->hp, 962);
  EXPECT_EQ(t.hero()->nowy, 6);
  EXPECT_EQ(t.cell(5, 6)->id, 0);
  EXPECT_EQ(t.game->info, "You defeated Blue Ghost Slime, losing 38 Hp.");
  t.hero()->nowy = 5;
  t.key("W");
  t.play();
  EXPECT_EQ(t.hero()->nowx, 5);
  EXPECT_EQ(t.hero()->dir, 1);
  EXPECT_EQ(t.game->info, "You can not defeat it.");
  EXPECT_EQ(t.cell(4, 5)->getid(), 9905);
}

TEST_F(Loop, AKeyOpensItsDoorOverThreeFramesWithoutMovingTheHero) {
  room[5][6] = 400;
  room[5][7] = 500;
  start(5, 5);
  t.key("D");
  t.play();
  EXPECT_EQ(t.hero()->ykey, 1);
  uint64_t before = t.input.nowMs();
  t.key("D");
  t.play();
  EXPECT_EQ(t.hero()->ykey, 0);
  EXPECT_EQ(t.hero()->nowy, 6);
  EXPECT_EQ(t.cell(5, 7)->id, 0);
  EXPECT_EQ(t.game->info, "You opened a Yellow Door.");
  EXPECT_GE(t.input.nowMs() - before, 150u);  // three frames, 50 ms apart
}

TEST_F(Loop, HazardsPoisonAndTheEarthNecklace) {
  room[5][9] = 9926;  // a Ghost Witch: 100 on each neighbour
  start(5, 7);
  t.key("D");
  t.play();
  EXPECT_EQ(t.hero()->hp, 900);
  EXPECT_EQ(t.game->info, "You lose 100HP due to Pinch/Field/Poison");

  t.hero()->nowy = 7;
  t.hero()->poison = 1;
  t.hero()->immune = 1;
  t.key("D");
  t.play();
  EXPECT_EQ(t.hero()->hp, 900 - 11);  // (100 + 10) x 0.1

  t.hero()->nowx = 9, t.hero()->nowy = 2;
  t.hero()->immune = 0;
  t.key("D");
  t.play();
  EXPECT_EQ(t.hero()->hp, 889 - 10);
  EXPECT_EQ(t.game->info, "You lose 10HP due to Pinch/Field/Poison");
}

TEST_F(Loop, DefeatWaitsForSpaceAndReloadsTheQuickSave) {
  room[5][9] = 9926;
  start(5, 7);
  t.hero()->hp = 777;
  ASSERT_TRUE(t.game->save("./save/quicksave.sav"));
  t.hero()->hp = 100;  // exactly the hazard: survives with 0
  t.key("D");
  t.play();
  EXPECT_EQ(t.hero()->hp, 0);
  EXPECT_EQ(t.game->visible, 1);
  t.hero()->nowy = 7;
  t.hero()->hp = 99;
  t.key("D");
  t.input.add({}, 200);  // the defeat message waits for Space...
  t.press({VK_SPACE});
  t.play();
  EXPECT_FALSE(t.game->dialog.visible);
  EXPECT_EQ(t.game->visible, 1);
  EXPECT_EQ(t.hero()->hp, 777);
  EXPECT_EQ(t.hero()->nowy, 7);  // where the quick save was written
  // ...and without Space it stays on screen over the blacked-out board.
  t.hero()->hp = 99;
  t.key("D");
  t.input.add({}, 500);
  t.play();
  EXPECT_EQ(t.game->visible, 0);
  EXPECT_TRUE(t.game->dialog.visible);
  EXPECT_EQ(t.game->dialog.text.en, "You Lose. Press SPACE to read the QuickSave.");
}

TEST_F(Loop, MonstersFlickerEveryThreeTenthsOfASecondWhileIdle) {
  room[2][2] = 9902;
  start(5, 5);
  auto* m = static_cast<Monster*>(t.cell(2, 2));
  t.input.add({}, 250);
  t.play();
  EXPECT_EQ(m->frame, 0);
  t.input.add({}, 100);
  t.play();
  EXPECT_EQ(m->frame, 1);
  t.input.add({}, 320);
  t.play();
  EXPECT_EQ(m->frame, 0);
}

}  // namespace
