// Every game is recorded: the recording replays to exactly the same world, proves a finish through
// `gloamreach --verify`, refuses tampering at the step that was changed, and undo takes moves back.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "recording/recording.h"
#include "platform/input.h"
#include "rules/files.h"
#include "tests/support/play.h"
#include "tools/route/route.h"
#include "tests/support/tower.h"

using namespace play;

namespace {

// Runs the game binary in the run folder; its exit status and what it printed.
int runGame(const std::string& args, std::string& output) {
  FILE* p = popen((std::string(GAME_BINARY) + " " + args + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[512];
  output.clear();
  while (size_t n = fread(buf, 1, sizeof buf, p)) output.append(buf, n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Plays a route file through the game from New Game; its steps as scripted events.
void playRoute(TestGame& t, const std::string& name) {
  std::ifstream in(std::string(ROUTE_DIR) + "/" + name);
  route::Route r;
  std::string err;
  ASSERT_TRUE(route::parse(in, r, err)) << err;
  route::script(r, t.input);
  t.begin(false, false);
  t.play();
}

class WinningRoute : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    run = new RunFolder;
    run->useShippedTower();
    game = new TestGame;
    playRoute(*game, "winning.route");
  }
  static void TearDownTestSuite() {
    delete game;
    delete run;
  }
  static RunFolder* run;
  static TestGame* game;
};
RunFolder* WinningRoute::run = nullptr;
TestGame* WinningRoute::game = nullptr;

TEST_F(WinningRoute, ItsRecordingReplaysToTheSameWorld) {
  ASSERT_TRUE(game->ui().score) << "the route reaches the score card";
  const Recording& rec = game->app->history().recording();
  EXPECT_TRUE(rec.startSave.empty());
  Recording back;
  ASSERT_EQ(readRecording(writeRecording(rec), back), "");
  const Verdict v = verify(back, loadTower("."), loadTower(".")->identity);
  ASSERT_TRUE(v.ok) << "step " << v.failedStep << ": " << v.why;
  EXPECT_TRUE(v.scoreCard);
  EXPECT_TRUE(v.world == game->world());
  std::printf("the winning recording: %zu steps, %zu bytes; undo holds %zu bytes\n", rec.steps.size(),
              writeRecording(rec).size(), game->app->history().bytes());
}

TEST_F(WinningRoute, TheGameVerifiesItWithoutAWindowAndPrintsTheScoreCard) {
  const std::string file = run->path() + "/winning.rec";
  std::ofstream(file) << writeRecording(game->app->history().recording());
  std::string out;
  // No display is needed: verification opens no window.
  ASSERT_EQ(runGame("--verify " + file, out), 0) << out;
  EXPECT_NE(out.find("floor 0, cell (4,6)"), std::string::npos) << out;
  EXPECT_NE(out.find("hit points 46289, attack 883, defence 873, magic defence 745"), std::string::npos) << out;
  EXPECT_NE(out.find("score card: reached (difficulty Normal"), std::string::npos) << out;
}

TEST_F(WinningRoute, ATamperedRecordingFailsAtTheStepThatWasChanged) {
  Recording rec = game->app->history().recording();
  // Turn one step of the climb the other way: the world after it is not the recorded one.
  size_t at = 0;
  for (size_t i = 200; i < rec.steps.size(); ++i)
    if (rec.steps[i].command.kind == Cmd::Move) {
      at = i;
      break;
    }
  ASSERT_GT(at, 0u);
  rec.steps[at].command.a = (rec.steps[at].command.a + 2) % 4;
  const Verdict v = verify(rec, loadTower("."), loadTower(".")->identity);
  EXPECT_FALSE(v.ok);
  EXPECT_EQ(v.failedStep, at + 1) << v.why;

  const std::string file = run->path() + "/tampered.rec";
  std::ofstream(file) << writeRecording(rec);
  std::string out;
  EXPECT_EQ(runGame("--verify " + file, out), 1) << out;
  EXPECT_NE(out.find("invalid at step " + std::to_string(at + 1)), std::string::npos) << out;
}

TEST_F(WinningRoute, ARecordingOfAnotherTowerIsToldApartAndNotReplayed) {
  const std::string file = run->path() + "/other.rec";
  std::string text = writeRecording(game->app->history().recording());
  text.replace(text.find("tower ") + 6, 4, "beef");
  std::ofstream(file) << text;
  std::string out;
  EXPECT_EQ(runGame("--verify " + file, out), 3) << out;
  EXPECT_NE(out.find("recorded on a different tower"), std::string::npos) << out;
  EXPECT_EQ(out.find("hit points"), std::string::npos) << "nothing is replayed: " << out;
}

TEST(Recordings, BrokenFilesAreRefusedWithAReason) {
  Recording good;
  good.tower = "0123456789abcdef";
  good.steps = {{Command{Cmd::Move, 1}, 0x1234abcd}, {Command{Cmd::Turn}, 7}};
  const std::string text = writeRecording(good);
  const struct {
    const char* what;
    std::string text;
    const char* reason;
  } cases[] = {
      {"empty", "", "not a Gloamreach recording"},
      {"random bytes", "\x01\x02garbage\n", "not a Gloamreach recording"},
      {"cut short", text.substr(0, text.size() - 20), "cut short"},
      {"no end mark", text.substr(0, text.rfind("end")), "no end mark"},
      {"unknown command", std::string(text).replace(text.find("Turn"), 4, "Jump"), "not a step"},
      {"a command with a stray word", std::string(text).replace(text.find("Move 1"), 6, "Move 1 2"), "not a step"},
      {"a bad check", std::string(text).replace(text.find("#1234abcd"), 9, "#12zzabcd"), "bad check"},
      {"a start save cut short", "gloamreach-recording 1\ntower 0123456789abcdef\nlanguage 0\nstart save 900\nx\n",
       "cut short"},
  };
  for (const auto& c : cases) {
    Recording r;
    const std::string why = readRecording(c.text, r);
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
  }
  Recording back;
  EXPECT_EQ(readRecording(text, back), "");
  EXPECT_EQ(back.steps.size(), 2u);
}

// ---- undo ----

class Undo : public ::testing::Test {
 protected:
  RunFolder run;
  TestGame t;
  void SetUp() override {
    auto room = walledRoom();
    room[5][6] = 9902;  // a slime above the hero's cell (6,6)
    room[6][5] = 200;   // a gem to the left
    room[6][7] = 401;   // a blue key to the right
    room[7][6] = 600;   // a blue door below
    room[6][11] = 1101; // the stair of the link to floor 1 (floor 3's east wall is at column 12)
    room[6][12] = 1101;
    run.writeMap(3, room);
    run.fillMissingMaps();
    run.fillMissingScenes();
    t.begin();
    World& w = t.world();
    w.flags[F_OPENING] = w.flags[F_OPENING_SEEN] = 1;
    w.flags[F_FIRST_FIGHT] = 2;
    w.hero.clearBags();
    w.hero.hp = 1000, w.hero.atk = 10, w.hero.def = 10, w.hero.mag = 0, w.hero.bkey = 1, w.hero.saint = 1;
    w.floor = w.hero.nowf = 3, w.hero.nowx = 6, w.hero.nowy = 6;
    w.floors[3].explored = true;
    // Play starts from this world as from a save: undo goes back to here and no further.
    ASSERT_TRUE(t.app->save("./save/fixture.sav"));
    ASSERT_TRUE(t.app->load("./save/fixture.sav"));
  }
};

TEST_F(Undo, EachKindOfMoveIsTakenBackExactly) {
  const struct {
    const char* what;
    std::vector<std::string> keys;
  } moves[] = {
      {"a fight", {"W"}},       {"a pick-up", {"A"}}, {"a key", {"D"}},    {"a door", {"S"}},
      {"an item used", {"5"}},  {"a turn", {"Z"}},    {"a plain step", {"W", "W"}},
  };
  for (const auto& m : moves) {
    SCOPED_TRACE(m.what);
    const World before = t.world();
    for (size_t i = 0; i + 1 < m.keys.size(); ++i) t.key(m.keys[i]);
    t.play();
    const World middle = t.world();
    t.key(m.keys.back());
    t.play();
    ASSERT_FALSE(t.world() == middle) << "the move changed the world";
    t.key("Backspace");
    t.play();
    EXPECT_TRUE(t.world() == middle);
    EXPECT_EQ(t.ui().info.rfind("Undone: ", 0), 0u) << t.ui().info;
    // Back to where this case began, for the next one.
    while (!(t.world() == before) && t.app->undo()) {
    }
    ASSERT_TRUE(t.world() == before);
  }
}

TEST_F(Undo, AFloorLinkIsTakenBackToTheFloorBefore) {
  t.key("D", 6);
  t.play();
  ASSERT_EQ(t.world().floor, 1) << "the stair carried the hero to floor 1";
  t.key("Backspace");
  t.play();
  EXPECT_EQ(t.world().floor, 3);
  EXPECT_EQ(t.hero().nowy, 11);
}

TEST_F(Undo, HoldingBackspaceRewindsToTheStartAndNoFurther) {
  const World start = t.world();
  t.key("W");
  t.key("A");
  t.key("W");
  t.play();
  t.press({platform::VK_BACK}, 1, 2000);
  t.play();
  EXPECT_TRUE(t.world() == start);
  EXPECT_NE(t.ui().info.find("Nothing to undo"), std::string::npos) << t.ui().info;
}

}  // namespace
