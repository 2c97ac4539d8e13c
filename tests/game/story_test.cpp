// Story playback: waiting for Space, skipping with Esc, debug mode, and the fixed actions of
// the prologue close and the ending.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/harness.h"

using namespace testing_support;
using platform::VK_ESCAPE;
using platform::VK_SPACE;

namespace {

class Story : public ::testing::Test {
 protected:
  RunFolder run;
  TestGame t;
  void SetUp() override {
    run.fillMissingMaps();
    run.writeScene("three.txt", 3);
    run.fillMissingScenes();
    t.begin();
    t.game->debug = false;
  }
  // Plays a scene with the scripted keys; returns the English line on screen when the script ended.
  std::string playScene(const std::string& file) {
    try {
      t.game->article(file);
      return "(finished)";
    } catch (const platform::ScriptEnd&) {
      return t.game->dialog.text.en;
    }
  }
};

TEST_F(Story, EachLineWaitsForItsOwnPressOfSpace) {
  t.input.add({}, 100);
  t.input.add({VK_SPACE}, 400);  // held long: still only one line
  t.input.add({}, 100);
  EXPECT_EQ(playScene("./text/three.txt"), "Line 2");
  t.press({VK_SPACE}, 3);
  t.input.add({}, 1000);
  EXPECT_EQ(playScene("./text/three.txt"), "(finished)");
  EXPECT_FALSE(t.game->dialog.visible);
  EXPECT_EQ(t.game->visible, 1);
}

TEST_F(Story, EscapeShowsTheRestWithoutWaitingButOnlyForThisScene) {
  t.press({VK_ESCAPE});
  t.input.add({}, 1000);
  EXPECT_EQ(playScene("./text/three.txt"), "(finished)");
  platform::Sleep(100);  // Esc is let go
  t.input.add({}, 100);
  EXPECT_EQ(playScene("./text/three.txt"), "Line 1");
}

TEST_F(Story, DebugModeShowsEveryLineWithoutWaiting) {
  t.game->debug = true;
  t.input.add({}, 1000);
  EXPECT_EQ(playScene("./text/three.txt"), "(finished)");
}

TEST_F(Story, MissingOrShortScenesEndCleanly) {
  t.game->debug = true;
  run.writeText("short.txt", "4\n-1\n一\nOne\n0 0\n二\n");
  t.input.add({}, 1000);
  testing::internal::CaptureStderr();
  EXPECT_EQ(playScene("./text/short.txt"), "(finished)");
  EXPECT_EQ(playScene("./text/nothing-here.txt"), "(finished)");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("short.txt"), std::string::npos);
  EXPECT_NE(err.find("nothing-here.txt"), std::string::npos);
  EXPECT_EQ(t.game->visible, 1);
}

TEST_F(Story, ThePrologueCloseRaisesTheChiefStripsTheHeroAndWakesHerOnFloorOne) {
  t.game->debug = true;
  t.input.add({}, 1000);
  std::filesystem::remove("./save/quicksave.sav");
  EXPECT_EQ(playScene("./text/event1.txt"), "(finished)");
  Floor* f0 = t.game->mapnow.floors[0];
  EXPECT_EQ(f0->block[3][6]->getid(), 0);
  EXPECT_EQ(f0->block[3][7]->getid(), 9901);
  Player* p = t.hero();
  EXPECT_EQ(t.game->mapnow.floor, 1);
  EXPECT_EQ(p->nowf, 1);
  EXPECT_EQ(p->nowx, 10);
  EXPECT_EQ(p->nowy, 6);
  EXPECT_EQ(p->atk, 10);
  EXPECT_EQ(p->def, 10);
  EXPECT_EQ(p->lvl, 0);
  EXPECT_EQ(p->mag, 0);
  EXPECT_EQ(p->hp, 1000);
  ASSERT_EQ(p->wBag.size(), 1u);
  ASSERT_EQ(p->aBag.size(), 1u);
  EXPECT_EQ(p->weapon->id, 0);
  EXPECT_EQ(p->calcAtk(), 10);
  EXPECT_TRUE(std::filesystem::exists("./save/quicksave.sav"));
  EXPECT_TRUE(std::filesystem::exists("./save/quicksave.sav.png"));
  // The quick save holds this very state.
  p->hp = 5;
  ASSERT_EQ(t.game->load("./save/quicksave.sav"), 1);
  EXPECT_EQ(t.hero()->hp, 1000);
  EXPECT_EQ(t.hero()->nowf, 1);
}

TEST_F(Story, ThePrologueBlacksOutFromItsFifthLine) {
  t.input.add({}, 100);
  t.press({VK_SPACE}, 4);
  t.input.add({}, 100);
  EXPECT_EQ(playScene("./text/event1.txt"), "Line 5");
  EXPECT_EQ(t.game->visible, 0);
  EXPECT_EQ(t.hero()->wBag.size(), 1u);
}

TEST_F(Story, TheEndingTurnsToTheDawnFromItsSeventhLine) {
  t.input.add({}, 100);
  t.press({VK_SPACE}, 5);
  t.input.add({}, 100);
  EXPECT_EQ(playScene("./text/end.txt"), "Line 6");
  EXPECT_FALSE(t.game->gameEnd);
  t.input.add({}, 100);
  t.press({VK_SPACE}, 6);
  t.input.add({}, 100);
  EXPECT_EQ(playScene("./text/end.txt"), "Line 7");
  EXPECT_TRUE(t.game->gameEnd);
  EXPECT_EQ(t.game->visible, 0);
}

}  // namespace

namespace {

TEST(StartOfPlay, LoadGameLeftWithEscapeStartsOnFloorZeroWithoutTheOpening) {
  RunFolder run;
  run.fillMissingMaps();
  run.fillMissingScenes();
  TestGame t;
  t.input.add({}, 50);
  t.press({platform::VK_ESCAPE});
  t.begin(true, false);
  EXPECT_EQ(t.game->visible, 1);
  EXPECT_EQ(t.game->mapnow.floor, 0);
  EXPECT_EQ(t.hero()->nowx, 9);
  EXPECT_EQ(t.hero()->nowy, 6);
  EXPECT_EQ(t.hero()->hp, 65536);
  EXPECT_EQ(t.hero()->weapon->name, "Unchained");
  EXPECT_FALSE(t.game->dialog.visible);
  EXPECT_EQ(t.game->dialog.text.en, "");  // the opening scene never played
}

}  // namespace
