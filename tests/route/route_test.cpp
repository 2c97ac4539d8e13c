// Routes through the shipped tower, replayed key by key through the real game loop.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "rules/monsters.h"
#include "tests/support/play.h"
#include "tools/route/route.h"
#include "tests/support/tower.h"

namespace {

// The events a route scripts, as (time, key down or up, key), in the order they come.
std::vector<std::string> scripted(const route::Route& r) {
  platform::ScriptedEvents in;
  route::script(r, in);
  std::vector<std::string> out;
  for (platform::InputEvent e; in.wait(e, platform::NO_DEADLINE);)
    out.push_back(std::to_string(in.now()) + (e.type == platform::InputEvent::KeyDown ? " down " : " up ") +
                  route::keyName(e.key));
  out.push_back("end " + std::to_string(in.end()));
  return out;
}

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

TEST(RouteFormat, TapsAndWaitsBecomeTimedKeyEvents) {
  std::istringstream in("W\nCtrl+S\nwait 100\nD*2\n");
  route::Route r;
  std::string err;
  ASSERT_TRUE(route::parse(in, r, err)) << err;
  const std::vector<std::string> want = {"0 down W",      "40 up W",      "70 down Ctrl", "70 down S",
                                         "110 up Ctrl",   "110 up S",     "240 down D",   "280 up D",
                                         "310 down D",    "350 up D",     "end 380"};
  EXPECT_EQ(scripted(r), want);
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
  EXPECT_EQ(scripted(r), scripted(r2));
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
  EXPECT_EQ(scripted(r), scripted(r2));
}

// Plays a route file from a new game (no debug mode: every scene line is dismissed by the
// route) on a copy of the shipped tower. The whole route is scripted before play starts: keys
// pressed while a door swings are played after it, so no route needs a wait.
class Replay : public ::testing::Test {
 protected:
  play::RunFolder run;
  play::TestGame t;
  route::Route r;
  void replay(const std::string& name) {
    std::ifstream in(std::string(ROUTE_DIR) + "/" + name);
    ASSERT_TRUE(in) << name;
    std::string err;
    ASSERT_TRUE(route::parse(in, r, err)) << name << ": " << err;
    for (const route::Action& a : r.actions) ASSERT_FALSE(a.keys.empty() && a.ms > 0) << name << " waits";
    run.useShippedTower();
    t.begin(false, false);
    route::script(r, t.input);
    t.play();
  }
  // The hero's state by the names routes use in their expect lines.
  long long value(const std::string& name) {
    const Player& p = t.hero();
    if (name == "floor") return p.nowf;
    if (name == "x") return p.nowx;
    if (name == "y") return p.nowy;
    if (name == "hp") return p.hp;
    if (name == "atk") return p.calcAtk();
    if (name == "def") return p.calcDef();
    if (name == "mag") return p.calcMag();
    if (name == "lvl") return p.lvl;
    if (name == "ykey") return p.ykey;
    if (name == "bkey") return p.bkey;
    if (name == "rkey") return p.rkey;
    if (name == "gkey") return p.gkey;
    if (name == "soul") return p.soul;
    if (name == "gameEnd") return t.world().gameEnd;
    if (name == "flag55") return t.world().flags[F_LAST_FIGHT];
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
std::vector<COLORREF> scorePanel(play::TestGame& t) {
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
  EXPECT_TRUE(t.world().gameEnd);
  EXPECT_EQ(t.world().flags[F_LAST_FIGHT], 2);
  EXPECT_EQ(t.session().mode(), ModeKind::Score);

  // The card on the page, against the card the view draws for a hero with the route's expected
  // state: the route ran out while the card waited for the window to close.
  const auto shown = scorePanel(t);
  auto cardFor = [&](long long hp) {
    World expected = t.world();
    Player q;
    q.hp = int(hp);
    q.atk = int(r.expect["atk"]), q.def = int(r.expect["def"]), q.mag = int(r.expect["mag"]);
    q.ykey = int(r.expect["ykey"]), q.bkey = int(r.expect["bkey"]), q.rkey = int(r.expect["rkey"]);
    q.gkey = int(r.expect["gkey"]);
    expected.hero = q;
    Ui card = t.ui();  // the card's record of climbs and moves as the game has it
    card.score = true;
    t.session().view().compose(expected, card);
    return scorePanel(t);
  };
  const auto card = cardFor(r.expect["hp"]);
  EXPECT_NE(card, cardFor(r.expect["hp"] + 1)) << "the card's region shows the hit points";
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
  const Player& p = t.hero();
  EXPECT_EQ(t.said(), "You can't defeat this one yet.");
  static const int DX[4] = {0, -1, 0, 1}, DY[4] = {-1, 0, 1, 0};
  ASSERT_TRUE(p.dir >= 0 && p.dir < 4);
  const int fx = p.nowx + DX[p.dir], fy = p.nowy + DY[p.dir];
  const Tile guard = t.cell(fx, fy);
  ASSERT_EQ(guard.kind, T_MONSTER) << "the refused step faces the monster";
  const std::optional<int> cost = calcDamage(p, foeOf(guard));
  EXPECT_TRUE(!cost || *cost >= p.hp);

  const char* const LETTER[4] = {"A", "W", "D", "S"};
  const int x = p.nowx, y = p.nowy, hp = p.hp;
  t.key(LETTER[p.dir], 3);
  t.play();
  EXPECT_EQ(p.nowx, x);
  EXPECT_EQ(p.nowy, y);
  EXPECT_EQ(p.hp, hp);
  EXPECT_EQ(t.cell(fx, fy), guard);
  EXPECT_EQ(t.said(), "You can't defeat this one yet.");
}

}  // namespace
