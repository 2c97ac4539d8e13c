// The hint looks for the way to the end beside play: keys are answered while it looks, a command
// cancels it, and its answer shows when it is found, whatever is on screen then.
#include <gtest/gtest.h>

#include "tests/support/play.h"

using namespace play;

namespace {

class HintLoop : public ::testing::Test {
 protected:
  RunFolder run;
  TestGame t;
  void start() {
    t.begin();
    t.play();
    ASSERT_EQ(t.session().mode(), ModeKind::Walk);
  }
  static bool answered(const std::string& info) {
    return info.rfind("Next: ", 0) == 0 || info == "This game can no longer be won." ||
           info.rfind("No way to the end was found", 0) == 0;
  }
};

TEST_F(HintLoop, AStepWhileItLooksIsTakenAndCancelsTheSearch) {
  run.useShippedTower();
  start();
  const Player before = t.hero();
  // The step comes a moment after H, long before a search from New Game could end.
  t.key("H");
  t.key("Z");
  t.play();
  EXPECT_FALSE(t.session().hintSearching());
  EXPECT_NE(t.hero().dir, before.dir) << "the turn was taken while the hint looked";
  EXPECT_EQ(t.ui().hintF, -1) << "no answer for the game the turn left behind";
  EXPECT_FALSE(answered(t.said())) << t.ui().info;
}

TEST_F(HintLoop, TheAnswerShowsOverTheManualOpenedMeanwhile) {
  run.useShippedTower();
  start();
  t.key("H");
  t.key("X");  // the manual opens while the hint looks: no command, so it goes on looking
  t.play();
  EXPECT_EQ(t.session().mode(), ModeKind::Manual);
  EXPECT_FALSE(t.session().hintSearching());
  EXPECT_TRUE(answered(t.said())) << t.ui().info;
  EXPECT_TRUE(t.session().history().recording().steps.empty()) << "looking changes nothing";
}

}  // namespace
