// The hint looks for the way to the end beside play: keys are answered while it looks, a command
// cancels it, and its answer shows when it is found, whatever is on screen then, naming the next
// thing in the player's language of the moment.
#include <gtest/gtest.h>

#include <regex>

#include "app/hint.h"
#include "app/keys.h"
#include "rules/files.h"
#include "tests/support/files.h"
#include "tests/support/play.h"
#include "tests/support/tower.h"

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

TEST_F(HintLoop, TheAnswerNamesItsThingAndFollowsAChangeOfLanguage) {
  // The golden save of floor 27, which the hint answers with a climb.
  run.useShippedTower();
  start();
  World w = t.world();
  ASSERT_EQ(readSave(testfiles::slurp(SAVE_DIR "/late.sav"), w.tower, w), "");
  t.world() = w;
  t.key("H");
  t.play();
  ASSERT_GE(t.ui().hintF, 0) << t.said();
  // The framed thing is the one the line names.
  const solver::Words thing = solver::tileWords(w, w.at(t.ui().hintF, t.ui().hintX, t.ui().hintY));
  const text::Message named = hintThing(thing);
  const std::string english = t.said();
  EXPECT_EQ(english.rfind("Next: ", 0), 0u) << english;
  EXPECT_NE(english.find(text::Voice("en")(named)), std::string::npos) << english;
  // F1, and the language row to the next language: the same answer in Chinese at once, its thing
  // and floor in Chinese words with not a Latin letter left.
  t.press({VK_F1});
  t.key("Right");
  t.play();
  ASSERT_EQ(t.ui().language, 1);
  const std::string chinese = t.said();
  EXPECT_EQ(chinese.rfind("下一步：", 0), 0u) << chinese;
  EXPECT_NE(chinese.find(text::Voice("zh_CN", 1)(named)), std::string::npos) << chinese;
  EXPECT_FALSE(std::regex_search(chinese, std::regex("[A-Za-z]"))) << chinese;
  EXPECT_NE(chinese.find(w.floors[size_t(t.ui().hintF)].cn), std::string::npos) << chinese;
}

TEST(HintWords, TheLineNamesTheThingInEachLanguage) {
  const World w = newGame(shippedTower(), 0);
  const Tower& tower = *w.tower;
  const MonsterKind& foe = tower.monster(MonNum - 1);
  const Ware& ware = tower.merchant.wares.at(0);
  const struct {
    solver::Words what;
    std::string en, zh;
  } cases[] = {
      {solver::tileWords(w, Tile{T_MONSTER, int16_t(MonNum - 1)}), "the " + foe.name.en, "击败" + foe.name.cn},
      {solver::Words{"hint.thing.key", {Word::id("colour.1")}}, "a blue key", "拾取蓝钥匙"},
      {solver::Words{"hint.thing.door", {Word::id("colour.0")}}, "the yellow door", "打开黄门"},
      {solver::Words{"hint.thing.gem_attack", {dstring("1,200", "1200")}}, "an attack gem (+1,200)",
       "拾取攻击宝石（+1200）"},
      {solver::wareWords(tower, 1), ware.name.en + " from the merchant", "向商人购买" + ware.name.cn},
      {solver::Words{"hint.use.holy_water", {}}, "a Holy Water", "使用圣水"},
  };
  for (const auto& c : cases) {
    solver::Hint h;
    h.known = true;
    h.what = c.what;
    h.finalHp = 321;
    for (const int f : {-1, 0}) {
      h.f = f;
      const text::Message line = hintLine(h, w);
      const std::string en = text::Voice("en")(line), zh = text::Voice("zh_CN", 1)(line);
      EXPECT_EQ(en.rfind("Next: " + c.en + (f < 0 ? ". " : ", "), 0), 0u) << en;
      EXPECT_EQ(zh.rfind("下一步：" + c.zh + (f < 0 ? "。" : "，"), 0), 0u) << zh;
    }
  }
}

}  // namespace
