// Walking, fighting, doors, hazards and defeat, played with scripted keys on a small fixture floor.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/play.h"
#include "tests/support/tower.h"

using namespace play;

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
    t.play();
    t.world().flags[F_FIRST_FIGHT] = 2;  // the prologue's first battle is over
    t.world().floor = ROOM;
    Player& p = t.hero();
    p.nowf = ROOM, p.nowx = x, p.nowy = y;
    p.atk = 10, p.def = 10, p.mag = 0, p.hp = 1000;
    p.clearBags();
  }
  void at(int x, int y) { t.hero().nowx = x, t.hero().nowy = y; }
};

TEST_F(Loop, StepsTurnsAndRefusals) {
  room[0][5] = 0;  // an opening in the top wall
  start(5, 5);
  t.key("D");
  t.play();
  EXPECT_EQ(t.hero().nowy, 6);
  EXPECT_EQ(t.hero().dir, 2);

  // A wall refuses the step but the hero turns to face it.
  at(1, 1);
  t.key("Left");
  t.play();
  EXPECT_EQ(t.hero().nowy, 1);
  EXPECT_EQ(t.hero().dir, 0);

  // Beyond the edge: no tile is touched, the hero turns and the message line is cleared.
  at(0, 5);
  t.hero().dir = 3;
  t.ui().info = "old news";
  t.key("W");
  t.play();
  EXPECT_EQ(t.hero().nowx, 0);
  EXPECT_EQ(t.hero().dir, 1);
  EXPECT_EQ(t.said(), "");

  // With Ctrl held no direction key moves the hero.
  at(5, 5);
  t.chord({"Ctrl", "D"});
  t.play();
  EXPECT_EQ(t.hero().nowy, 5);
}

TEST_F(Loop, AHeldDirectionStepsAtOnceThenAfterAFirstDelayThenEveryFifteenHundredthsOfASecond) {
  start(11, 2);
  t.press({'D'}, 1, 500);  // steps at 0, 300 and 450 ms
  t.play();
  EXPECT_EQ(t.hero().nowy, 2 + 3);
  // Two directions pressed at once both step.
  at(5, 5);
  t.press({'A', 'W'}, 1, 100);
  t.play();
  EXPECT_EQ(t.hero().nowx, 4);
  EXPECT_EQ(t.hero().nowy, 4);
}

TEST_F(Loop, ArrowTilesAcceptOnlyTheirOwnDirection) {
  room[5][5] = 1302;  // pointing right
  start(5, 5);
  t.key("W");
  t.key("A");
  t.play();
  EXPECT_EQ(t.hero().nowx, 5);
  EXPECT_EQ(t.hero().nowy, 5);
  EXPECT_EQ(t.hero().dir, 1);  // not even turned
  t.key("D");
  t.play();
  EXPECT_EQ(t.hero().nowy, 6);
}

TEST_F(Loop, FightsAreWonOrRefused) {
  room[5][6] = 9902;  // Blue Ghost Slime: costs 38 at 10/10/0
  room[4][5] = 9905;  // Ghost Guard: cannot be hurt with attack 10
  start(5, 5);
  t.key("D");
  t.play();
  EXPECT_EQ(t.hero().hp, 962);
  EXPECT_EQ(t.hero().nowy, 6);
  EXPECT_EQ(t.cell(5, 6).code(), 0);
  EXPECT_EQ(t.said(), "You defeated the Blue Ghost Slime and lost 38 HP.");
  at(5, 5);
  t.key("W");
  t.play();
  EXPECT_EQ(t.hero().nowx, 5);
  EXPECT_EQ(t.hero().dir, 1);
  EXPECT_EQ(t.said(), "You can't defeat this one yet.");
  EXPECT_EQ(t.cell(4, 5).code(), 9905);
}

TEST_F(Loop, AKeyOpensItsDoorOverThreeFramesWithoutMovingTheHero) {
  room[5][6] = 400;
  room[5][7] = 500;
  start(5, 5);
  t.key("D");
  t.play();
  EXPECT_EQ(t.hero().ykey, 1);
  const uint64_t before = t.input.end();
  t.key("D");
  t.play();
  EXPECT_EQ(t.hero().ykey, 0);
  EXPECT_EQ(t.hero().nowy, 6);
  EXPECT_EQ(t.cell(5, 7).code(), 0);
  EXPECT_EQ(t.said(), "You opened a yellow door.");
  EXPECT_EQ(t.session().mode(), ModeKind::Walk);
  EXPECT_TRUE(t.ui().doors.empty());
  EXPECT_GE(t.input.now() - before, 150u);  // three frames, 50 ms apart
}

TEST_F(Loop, HazardsPoisonAndTheEarthNecklace) {
  room[5][9] = 9926;  // a Ghost Witch: 100 on each neighbour
  start(5, 7);
  t.key("D");
  t.play();
  EXPECT_EQ(t.hero().hp, 900);
  EXPECT_EQ(t.said(), "You lost 100 HP to a pincer, a field or poison.");

  at(5, 7);
  t.hero().poison = 1;
  t.hero().immune = 1;
  t.key("D");
  t.play();
  EXPECT_EQ(t.hero().hp, 900 - 11);  // (100 + 10) x 0.1

  at(9, 2);
  t.hero().immune = 0;
  t.key("D");
  t.play();
  EXPECT_EQ(t.hero().hp, 889 - 10);
  EXPECT_EQ(t.said(), "You lost 10 HP to a pincer, a field or poison.");
}

TEST_F(Loop, DefeatWaitsForSpaceAndReloadsTheQuickSave) {
  room[5][9] = 9926;
  start(5, 7);
  t.hero().hp = 777;
  ASSERT_TRUE(t.session().save("./save/quicksave.sav"));
  t.hero().hp = 100;  // exactly the hazard: survives with 0
  t.key("D");
  t.play();
  EXPECT_EQ(t.hero().hp, 0);
  EXPECT_EQ(t.ui().visible, 1);
  EXPECT_EQ(t.session().mode(), ModeKind::Walk);
  at(5, 7);
  t.hero().hp = 99;
  t.key("D");
  t.wait(200);  // the defeat message waits for Space...
  t.key("Space");
  t.play();
  EXPECT_FALSE(t.ui().dialog.visible);
  EXPECT_EQ(t.ui().visible, 1);
  EXPECT_EQ(t.hero().hp, 777);
  EXPECT_EQ(t.hero().nowy, 7);  // where the quick save was written
  // ...and without Space the defeat screen stays.
  t.hero().hp = 99;
  t.key("D");
  t.idle(500);
  t.play();
  EXPECT_EQ(t.session().mode(), ModeKind::Defeat);
  EXPECT_EQ(t.ui().visible, 3);
  EXPECT_TRUE(t.ui().dialog.visible);
  EXPECT_EQ(View::voice(t.ui())(t.ui().dialog.message), "Press Space to load your autosave and try again.");
  t.key("W");  // no other key leaves it, nor moves the fallen hero
  t.play();
  EXPECT_EQ(t.session().mode(), ModeKind::Defeat);
  EXPECT_EQ(t.hero().nowy, 8);
}

TEST_F(Loop, ADefeatWithoutAReadableQuickSaveStartsANewGame) {
  start(5, 5);
  std::filesystem::remove("./save/quicksave.sav");
  t.hero().hp = 5;
  t.hero().poison = 1;
  t.key("D");
  t.play();
  ASSERT_EQ(t.session().mode(), ModeKind::Defeat);
  testing::internal::CaptureStderr();
  t.key("Space");
  t.play();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(t.session().mode(), ModeKind::Walk);
  EXPECT_GT(t.hero().hp, 0);
  EXPECT_EQ(t.hero().poison, 0);
  EXPECT_EQ(t.world().floor, 0);
  EXPECT_EQ(t.ui().visible, 1);
  EXPECT_FALSE(t.ui().dialog.visible);
  EXPECT_EQ(t.said(), "The autosave couldn't be read, so a new game begins.");
  // The new game has a new recording: Backspace never rewinds into the fallen game.
  EXPECT_TRUE(t.session().history().recording().steps.empty());
  t.key("Backspace");
  t.play();
  EXPECT_EQ(t.world().floor, 0);
  EXPECT_GT(t.hero().hp, 0);
  EXPECT_EQ(t.said(), "Nothing to undo: this is where the game began.");
}

TEST_F(Loop, MonstersFlickerEveryThreeTenthsOfASecondWhileIdle) {
  room[2][2] = 9902;
  start(5, 5);
  t.idle(250);
  t.play();
  EXPECT_EQ(t.ui().frame, 0);
  t.idle(100);
  t.play();
  EXPECT_EQ(t.ui().frame, 1);
  t.idle(320);
  t.play();
  EXPECT_EQ(t.ui().frame, 0);
}

}  // namespace
