// Scenes as they play: waiting for Space, skipping with Esc, debug mode, and what the prologue
// and the ending do to the world.
#include <gtest/gtest.h>

#include <sstream>

#include <filesystem>
#include <fstream>

#include "platform/input.h"
#include "tests/support/play.h"
#include "app/towers.h"
#include "tests/support/tower.h"

using namespace play;

namespace {

class Story : public ::testing::Test {
 protected:
  RunFolder run;
  TestGame t;
  // The opening has three lines; scenes wait for keys unless debug.
  void begin(bool debug) {
    run.fillMissingMaps();
    run.writeScene("start.txt", 3);
    run.fillMissingScenes();
    t.begin(false, debug);
  }
  std::string line() { return t.ui().dialog.text.en; }
  bool inScene() { return t.session().mode() == ModeKind::Scene; }
};

TEST_F(Story, EachLineWaitsForItsOwnPressOfSpace) {
  begin(false);
  t.wait(100);
  t.press({platform::keyFromName("Space")}, 1, 400);  // held long: still only one line
  t.idle(100);
  t.play();
  EXPECT_TRUE(inScene());
  EXPECT_EQ(line(), "Line 2");
  t.key("W");  // nothing else moves a scene on
  t.play();
  EXPECT_EQ(line(), "Line 2");
  t.key("Space", 2);
  t.play();
  EXPECT_FALSE(inScene());
  EXPECT_FALSE(t.ui().dialog.visible);
  EXPECT_EQ(t.ui().visible, 1);
}

TEST_F(Story, EscapeShowsTheRestWithoutWaitingButOnlyForThisScene) {
  run.writeScene("event0.txt", 3);  // plays when the hero first steps to (8, 6)
  begin(false);
  t.key("Esc");
  t.play();
  EXPECT_FALSE(inScene());
  t.key("W");
  t.idle(100);
  t.play();
  EXPECT_TRUE(inScene());
  EXPECT_EQ(line(), "Line 1");
}

TEST_F(Story, DebugModeShowsEveryLineWithoutWaiting) {
  begin(true);
  t.play();
  EXPECT_FALSE(inScene());
  EXPECT_EQ(line(), "Line 3");
  EXPECT_FALSE(t.ui().dialog.visible);
}

// A scene file cut short and one missing stop the start before the window, each named.
TEST_F(Story, MissingOrShortScenesStopTheStart) {
  run.writeText("start.txt", "4\n-1\n一\nOne\n0 0\n二\n");
  run.fillMissingMaps();
  run.fillMissingScenes();
  std::filesystem::remove("./text/event0.txt");
  std::ostringstream err;
  EXPECT_EQ(openTower(".", ".", 0, err), nullptr);
  EXPECT_NE(err.str().find("./text/start.txt: "), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("./text/event0.txt: missing or cannot be read"), std::string::npos) << err.str();
}

TEST_F(Story, ThePrologueRaisesTheChiefStripsTheHeroAndWakesHerOnFloorOne) {
  begin(true);
  t.play();
  std::filesystem::remove("./save/quicksave.sav");
  t.world().flags[F_FIRST_FIGHT] = 1;  // the first fight is won
  t.key("Z");
  t.play();
  const Floor& f0 = t.world().floors[0];
  EXPECT_EQ(f0.cell[3][6].code(), 0);
  EXPECT_EQ(f0.cell[3][7].code(), 9901);
  const Player& p = t.hero();
  EXPECT_EQ(t.world().floor, 1);
  EXPECT_EQ(p.nowf, 1);
  EXPECT_EQ(p.nowx, 10);
  EXPECT_EQ(p.nowy, 6);
  EXPECT_EQ(p.atk, 10);
  EXPECT_EQ(p.def, 10);
  EXPECT_EQ(p.lvl, 0);
  EXPECT_EQ(p.mag, 0);
  EXPECT_EQ(p.hp, 1000);
  ASSERT_EQ(p.wBag.size(), 1u);
  ASSERT_EQ(p.aBag.size(), 1u);
  EXPECT_EQ(p.worn().id, 0);
  EXPECT_EQ(p.calcAtk(), 10);
  EXPECT_EQ(t.world().flags[F_FIRST_FIGHT], 2);
  EXPECT_TRUE(std::filesystem::exists("./save/quicksave.sav"));
  EXPECT_TRUE(std::filesystem::exists("./save/quicksave.sav.png"));
  // The quick save holds this very state.
  t.hero().hp = 5;
  ASSERT_TRUE(t.session().load("./save/quicksave.sav"));
  EXPECT_EQ(t.hero().hp, 1000);
  EXPECT_EQ(t.hero().nowf, 1);
}

TEST_F(Story, ThePrologueBlacksOutFromItsFifthLine) {
  begin(false);
  t.world().flags[F_FIRST_FIGHT] = 1;
  t.key("Esc");  // the opening
  t.key("Z");
  t.key("Space", 4);
  t.play();
  EXPECT_TRUE(inScene());
  EXPECT_EQ(line(), "Line 5");
  EXPECT_EQ(t.ui().visible, 0);
  EXPECT_EQ(t.hero().wBag.size(), 1u);
  EXPECT_EQ(t.world().floor, 0);  // she wakes only when it is over
}

TEST_F(Story, TheEndingTurnsToTheDawnFromItsSeventhLineAndEndsOnTheScoreCard) {
  begin(false);
  t.world().flags[F_LAST_FIGHT] = 1;  // the District Chief is beaten
  t.key("Esc");
  t.key("Z");
  t.key("Space", 5);
  t.play();
  EXPECT_EQ(line(), "Line 6");
  EXPECT_FALSE(t.world().gameEnd);
  t.key("Space");
  t.play();
  EXPECT_EQ(line(), "Line 7");
  EXPECT_TRUE(t.world().gameEnd);
  EXPECT_EQ(t.ui().visible, 0);
  t.key("Space");
  t.play();
  EXPECT_EQ(t.session().mode(), ModeKind::Score);
  EXPECT_TRUE(t.ui().score);
  t.key("Space");  // the card stays
  t.key("Esc");
  t.play();
  EXPECT_EQ(t.session().mode(), ModeKind::Score);
}

TEST(StartOfPlay, LoadGameLeftWithEscapeStartsOnFloorZeroWithoutTheOpening) {
  RunFolder run;
  run.fillMissingMaps();
  run.fillMissingScenes();
  TestGame t;
  t.begin(true, false);
  EXPECT_EQ(t.session().mode(), ModeKind::Slots);
  t.key("Esc");
  t.play();
  EXPECT_EQ(t.session().mode(), ModeKind::Walk);
  EXPECT_EQ(t.ui().visible, 1);
  EXPECT_EQ(t.world().floor, 0);
  EXPECT_EQ(t.hero().nowx, 9);
  EXPECT_EQ(t.hero().nowy, 6);
  EXPECT_EQ(t.hero().hp, 65536);
  EXPECT_EQ(t.hero().worn().name, "Unchained");
  EXPECT_FALSE(t.ui().dialog.visible);
  EXPECT_EQ(t.ui().dialog.text.en, "");  // the opening scene never played
}

// From the launcher's Load Game there is no game to fall back to: a save that cannot be loaded
// keeps the menu up with the reason, and N starts a new game with its opening.
TEST(StartOfPlay, AFailedLoadFromTheStartMenuSaysWhyAndOffersANewGame) {
  RunFolder run;
  run.fillMissingMaps();
  run.fillMissingScenes();
  std::filesystem::create_directories("./save");
  std::ofstream("./save/quicksave.sav") << "2026/01/02-03:04:05\n9\n1 2 3";
  // Chosen in the launcher's load menu, or named on the command line (--load quick).
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "--load" : "Load Game");
    TestGame t;
    if (named) t.config.savePath = "./save/quicksave.sav";
    t.begin(!named, false);
    ASSERT_EQ(t.session().mode(), ModeKind::Slots);
    ASSERT_FALSE(t.ui().slots.empty());
    EXPECT_TRUE(t.ui().slots[0].damaged);
    if (!named) {
      t.key("Space");
      t.play();
    }
    EXPECT_EQ(t.session().mode(), ModeKind::Slots);
    EXPECT_EQ(t.said(), "Couldn't load: cut short at line 3. N starts a new game.");
    t.key("N");
    t.play();
    EXPECT_EQ(t.session().mode(), ModeKind::Scene);
    EXPECT_EQ(t.ui().visible, 2);
    EXPECT_EQ(t.ui().dialog.text.en, "Line 1");  // the opening plays
  }
}

}  // namespace
