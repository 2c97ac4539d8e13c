// Routes through the shipped tower, replayed key by key through the real game loop.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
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

TEST(RouteFormat, NotesAreWrittenAsCommentsAndPlayNoKeys) {
  route::Route r;
  r.actions = {{{'W'}, 2, 0, "1,4"}, {{'W'}, 1, 0, ""}, {{}, 1, 0, "floor 2"}, {{'W'}, 1, 0, "0,6"},
               {{}, 1, 135, "8,2"}, {{'A'}, 1, 0, ""}};
  std::ostringstream out;
  route::write(out, r);
  EXPECT_EQ(out.str(), "W*3   # 1,4\n# floor 2\nW   # 0,6\nwait 135   # 8,2\nA\n");
  std::istringstream back(out.str());
  route::Route r2;
  std::string err;
  ASSERT_TRUE(route::parse(back, r2, err)) << err;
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

// Every file of the shipped run folder's maps, scenes and saves, by path.
std::map<std::string, std::string> shippedFiles() {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> files;
  for (const char* d : {"map", "text", "save"}) {
    fs::path dir = fs::path(GLOAMREACH_RUN_DIR) / d;
    if (!fs::exists(dir)) continue;
    for (auto& e : fs::recursive_directory_iterator(dir)) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      files[e.path().string()] = bytes.str();
    }
  }
  return files;
}

// The score card's panel as the page shows it.
std::vector<COLORREF> scorePanel(TestGame& t) {
  std::vector<COLORREF> v;
  for (int r = 115; r < 365; ++r)
    for (int c = 195; c < 445; ++c) v.push_back(t.pixel(r, c));
  return v;
}

// The whole tower, from New Game through the prologue, floors 1 to 31 and the last fight to the
// score card, in key presses.
TEST_F(Replay, TheWinningRouteEndsOnTheScoreCard) {
  const auto before = shippedFiles();
  ASSERT_FALSE(before.empty());
  replay("winning.route");
  ASSERT_EQ(r.expect.count("gameEnd"), 1u);
  EXPECT_EQ(r.expect["gameEnd"], 1);
  EXPECT_EQ(r.expect["flag55"], 2);
  checkExpectations();
  EXPECT_TRUE(t.game->gameEnd);
  EXPECT_EQ(t.game->trig.p[55], 2);

  // The card over the ending picture, with the hero's final state: the route ran out while the
  // card waited for the window to close.
  const auto shown = scorePanel(t);
  Game* g = t.game;
  Player* p = t.hero();
  const std::string diff = p->gkey == 1 ? "Easy" : p->gkey == 2 ? "Normal" : "Very Easy";
  cleardevice();
  g->cgList.draw(1, 0, 0, -1, false);
  g->uiList.draw(10, 115, 195, -1, false);
  const auto blank = scorePanel(t);
  settextstyle(int(16 * g->rate), 0, g->font);
  settextcolor(0);
  setbkmode(TRANSPARENT);
  g->drawText(135, 215, "Diff: " + diff);
  g->drawText(165, 215, "Hp: " + std::to_string(r.expect["hp"]));
  g->drawText(195, 215, "A/D/M: " + std::to_string(r.expect["atk"]) + "/" + std::to_string(r.expect["def"]) + "/" +
                            std::to_string(r.expect["mag"]));
  g->drawText(225, 215, "Key Y/B/R: " + std::to_string(r.expect["ykey"]) + "/" + std::to_string(r.expect["bkey"]) +
                            "/" + std::to_string(r.expect["rkey"]));
  g->drawText(255, 215, "Ending: NE");
  g->drawText(285, 215, "Version: Beta v1.0");
  const auto card = scorePanel(t);
  EXPECT_NE(card, blank);
  EXPECT_TRUE(shown == card) << "the page does not show the score card with the route's final state";

  // The replay played on a copy: the shipped tower is as it was.
  EXPECT_TRUE(shippedFiles() == before);
}

// A hero who skipped the gems of floor 1 walks into the sealed room of floor 2: the first guard
// falls, the second would cost more than she has, and the game refuses the fight however often
// she walks into it.
TEST_F(Replay, AWeakHeroIsRefusedTheFightSheCannotSurvive) {
  replay("weak.route");
  checkExpectations();
  Player* p = t.hero();
  EXPECT_EQ(t.game->info, "You can not defeat it.");
  static const int DX[4] = {0, -1, 0, 1}, DY[4] = {-1, 0, 1, 0};
  ASSERT_TRUE(p->dir >= 0 && p->dir < 4);
  const int fx = p->nowx + DX[p->dir], fy = p->nowy + DY[p->dir];
  auto* guard = dynamic_cast<Monster*>(t.cell(fx, fy));
  ASSERT_NE(guard, nullptr) << "the refused step faces the monster";
  EXPECT_GE(t.game->calcDamage(p, guard, -1), p->hp);

  const char* const LETTER[4] = {"A", "W", "D", "S"};
  const int x = p->nowx, y = p->nowy, hp = p->hp;
  t.key(LETTER[p->dir], 3);
  t.play();
  EXPECT_EQ(p->nowx, x);
  EXPECT_EQ(p->nowy, y);
  EXPECT_EQ(p->hp, hp);
  EXPECT_EQ(t.cell(fx, fy), guard);
  EXPECT_EQ(t.game->info, "You can not defeat it.");
}

}  // namespace
