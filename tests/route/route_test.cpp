// Routes through the shipped tower, replayed key by key through the real game loop.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/harness.h"
#include "tools/route/route.h"

using namespace testing_support;

namespace {

TEST(RouteFormat, ReadsActionsAndRejectsBadLines) {
  struct Case {
    const char* text;
    bool ok;
    size_t actions;
  };
  const Case cases[] = {
      {"W\nD*3\n# note\n\nCtrl+S\nwait 200\n", true, 4},
      {"Space*12   # a comment after the action\n", true, 1},
      {"expect hp=10 atk=3\n", true, 0},
      {"Jump\n", false, 0},
      {"W*0\n", false, 0},
      {"W*x\n", false, 0},
      {"wait\n", false, 0},
      {"W D\n", false, 0},
      {"expect hp\n", false, 0},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    route::Route r;
    std::string err;
    EXPECT_EQ(route::parse(in, r, err), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(r.actions.size(), c.actions) << c.text;
    else EXPECT_NE(err.find("line "), std::string::npos) << c.text;
  }
}

TEST(RouteFormat, WritingJoinsRepeatsAndReadsBackTheSameSteps) {
  std::istringstream in("W\nW\nW\nCtrl+Z\nwait 50\nSpace*2\nSpace\nexpect hp=5\n");
  route::Route r;
  std::string err;
  ASSERT_TRUE(route::parse(in, r, err)) << err;
  std::ostringstream out;
  route::write(out, r);
  EXPECT_EQ(out.str(), "W*3\nCtrl+Z\nwait 50\nSpace*3\nexpect hp=5\n");
  std::istringstream back(out.str());
  route::Route r2;
  ASSERT_TRUE(route::parse(back, r2, err));
  auto a = route::steps(r), b = route::steps(r2);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].keys, b[i].keys);
    EXPECT_EQ(a[i].ms, b[i].ms);
  }
}

// Plays a route file from a new game (no debug mode: every scene line is dismissed by the
// route) on a copy of the shipped tower.
class Replay : public ::testing::Test {
 protected:
  RunFolder run;
  TestGame t;
  route::Route r;
  void replay(const std::string& name) {
    std::ifstream in(std::string(ROUTE_DIR) + "/" + name);
    ASSERT_TRUE(in) << name;
    std::string err;
    ASSERT_TRUE(route::parse(in, r, err)) << name << ": " << err;
    run.useShippedTower();
    for (auto& s : route::steps(r)) t.input.add(s.keys, s.ms);
    t.begin(false, false);
    t.play();
  }
  // The hero's state by the names routes use in their expect lines.
  long long value(const std::string& name) {
    Player* p = t.hero();
    if (name == "floor") return p->nowf;
    if (name == "x") return p->nowx;
    if (name == "y") return p->nowy;
    if (name == "hp") return p->hp;
    if (name == "atk") return p->calcAtk();
    if (name == "def") return p->calcDef();
    if (name == "mag") return p->calcMag();
    if (name == "lvl") return p->lvl;
    if (name == "ykey") return p->ykey;
    if (name == "bkey") return p->bkey;
    if (name == "rkey") return p->rkey;
    if (name == "gkey") return p->gkey;
    if (name == "soul") return p->soul;
    if (name == "gameEnd") return t.game->gameEnd;
    if (name == "flag55") return t.game->trig.p[55];
    ADD_FAILURE() << "unknown expectation " << name;
    return 0;
  }
  void checkExpectations() {
    ASSERT_FALSE(r.expect.empty());
    for (auto& [name, v] : r.expect) EXPECT_EQ(value(name), v) << name;
  }
};

TEST_F(Replay, ThePrologueEndsWithHanaAwakeOnTheFirstFloor) {
  replay("prologue.route");
  checkExpectations();
}

}  // namespace
