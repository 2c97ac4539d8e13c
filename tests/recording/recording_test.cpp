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
  const Recording& rec = game->session().history().recording();
  EXPECT_TRUE(rec.startSave.empty());
  Recording back;
  ASSERT_EQ(readRecording(writeRecording(rec), back), "");
  const Verdict v = verify(back, loadTower("."), loadTower(".")->identity);
  ASSERT_TRUE(v.ok) << "step " << v.failedStep << ": " << v.why;
  EXPECT_TRUE(v.scoreCard);
  EXPECT_TRUE(v.world == game->world());
  std::printf("the winning recording: %zu steps, %zu bytes; undo holds %zu bytes\n", rec.steps.size(),
              writeRecording(rec).size(), game->session().history().bytes());
}

TEST_F(WinningRoute, TheGameVerifiesItWithoutAWindowAndPrintsTheScoreCard) {
  const std::string file = run->path() + "/winning.rec";
  std::ofstream(file) << writeRecording(game->session().history().recording());
  std::string out;
  // No display is needed: verification opens no window.
  ASSERT_EQ(runGame("--verify " + file, out), 0) << out;
  EXPECT_NE(out.find("floor 0, cell (4,6)"), std::string::npos) << out;
  EXPECT_NE(out.find("hit points 46289, attack 883, defence 873, magic defence 745"), std::string::npos) << out;
  EXPECT_NE(out.find("score card: reached (difficulty Normal"), std::string::npos) << out;
}

TEST_F(WinningRoute, ATamperedRecordingFailsAtTheStepThatWasChanged) {
  Recording rec = game->session().history().recording();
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
  std::string text = writeRecording(game->session().history().recording());
  text.replace(text.find("tower ") + 6, 4, "beef");
  std::ofstream(file) << text;
  std::string out;
  EXPECT_EQ(runGame("--verify " + file, out), 3) << out;
  EXPECT_NE(out.find("recorded on a different tower"), std::string::npos) << out;
  EXPECT_EQ(out.find("hit points"), std::string::npos) << "nothing is replayed: " << out;
}

// The output's last line: the digest of the file, which must be the SHA-256 of its bytes.
std::string sha256Of(const std::string& file) {
  std::string out;
  FILE* p = popen(("sha256sum '" + file + "'").c_str(), "r");
  char buf[128];
  while (p && fgets(buf, sizeof buf, p)) out += buf;
  if (p) pclose(p);
  return out.substr(0, 64);
}

TEST_F(WinningRoute, VerifyStatesWhatWasProvedAndEndsWithTheDigest) {
  const std::string file = run->path() + "/proof.rec";
  std::ofstream(file) << writeRecording(game->session().history().recording());
  std::string out;
  ASSERT_EQ(runGame("--verify " + file, out), 0) << out;
  EXPECT_NE(out.find("proved: a climb from New Game on the tower in "), std::string::npos) << out;
  EXPECT_NE(out.find("(data identity " + loadTower(".")->identity + ")"), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.rfind("digest: ")), "digest: sha256 " + sha256Of(file) + "\n") << out;
  // A ranking takes it: it starts from New Game.
  EXPECT_EQ(runGame("--verify " + file + " --from-new-game", out), 0) << out;
}

TEST_F(WinningRoute, AClimbFromAnEditedSaveIsReportedAsProvingNothingOfTheSave) {
  // The golden-like save of the route's last stair with the hit points raised and every floor
  // emptied: the game would load it, and a recording from it replays; the verdict says what it is.
  World edited = game->world();
  edited.hero.hp = 9999999;
  for (int f = 1; f < FLOOR_COUNT; ++f)
    for (auto& row : edited.floors[size_t(f)].cell)
      for (Tile& t : row)
        if (t.kind != T_WALL && t.kind != T_STAIR) t = Tile{};
  Recording rec;
  rec.tower = loadTower(".")->identity;
  rec.language = 0;
  rec.startSave = writeSave(edited, "2026/12/13-0:00:00");
  const std::string file = run->path() + "/edited.rec";
  std::ofstream(file) << writeRecording(rec);
  std::string out;
  ASSERT_EQ(runGame("--verify " + file, out), 0) << out;
  EXPECT_NE(out.find("from a save"), std::string::npos) << out;
  EXPECT_NE(out.find("proved: a climb from a save of floor " + std::to_string(edited.hero.nowf)), std::string::npos)
      << out;
  EXPECT_NE(out.find("the save's own contents (the hero, the floors, the flags) are not proved"), std::string::npos)
      << out;
  EXPECT_EQ(out.find("proved: a climb from New Game"), std::string::npos) << out;
  // Ranking refuses it, with its own status, before replaying anything.
  EXPECT_EQ(runGame("--verify " + file + " --from-new-game", out), 4) << out;
  EXPECT_NE(out.find("not from New Game"), std::string::npos) << out;
  EXPECT_EQ(out.find("hit points"), std::string::npos) << out;
}

TEST(Recordings, OnlyTheOneFormIsReadAndAnythingElseIsRefusedWithItsLine) {
  Recording good;
  good.tower = "0123456789abcdef";
  good.steps = {{Command{Cmd::Move, 1}, 0x1234abcd}, {Command{Cmd::Turn}, 7}, {Command{Cmd::Wear, 0, -1}, 0}};
  const std::string text = writeRecording(good);
  auto swap = [&](const std::string& from, const std::string& to) {
    std::string t = text;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const struct {
    const char* what;
    std::string text;
    const char* reason;  // with the line it is on
  } cases[] = {
      {"empty", "", "not a Gloamreach recording"},
      {"random bytes", "\x01\x02garbage\n", "not a Gloamreach recording"},
      {"cut short", text.substr(0, text.size() - 24), "line 8: cut short after 2 of 3 steps"},
      {"no line feed at the end", text.substr(0, text.size() - 1), "line 9: expected the end mark"},
      {"no end mark", text.substr(0, text.rfind("end")), "line 9: expected the end mark \"end\", found the end"},
      {"junk after the end mark", text + "junk\n", "line 10: expected the end of the file after the end mark"},
      {"a line feed after the end mark", text + "\n", "line 10: expected the end of the file"},
      {"CR LF line ends", crlf, "not a Gloamreach recording"},
      {"CR LF after the first line", "gloamreach-recording 1\n" + crlf.substr(crlf.find('\n') + 1), "line 2"},
      {"an upper-case tower", swap("0123456789abcdef", "0123456789ABCDEF"), "line 2: expected \"tower\""},
      {"a language not 0 or 1", swap("language 0", "language 7"), "line 3"},
      {"a save tag with a capital", swap("language 0", "save-tag Keep\nlanguage 0"), "line 3: expected \"save-tag\""},
      {"an empty save tag", swap("language 0", "save-tag \nlanguage 0"), "line 3: expected \"save-tag\""},
      {"a save tag of 41 letters", swap("language 0", "save-tag " + std::string(41, 'k') + "\nlanguage 0"), "line 3"},
      {"a save tag without its language", swap("language 0", "save-tag keep"), "line 4: expected \"language 0\""},
      {"junk after the step count", swap("steps 3", "steps 3garbage"), "line 5: expected \"steps\""},
      {"a step count with a sign", swap("steps 3", "steps +3"), "line 5"},
      {"a step count with a leading zero", swap("steps 3", "steps 03"), "line 5"},
      {"more steps than allowed", swap("steps 3", "steps 2000001"),
       "line 5: expected \"steps\" and a number from 0 to 2000000"},
      {"unknown command", swap("Turn", "Jump"), "line 7: expected a step"},
      {"a command with a stray word", swap("Move 1", "Move 1 2"), "line 6: expected a step"},
      {"a number with a plus", swap("Move 1", "Move +1"), "line 6"},
      {"a plus zero", swap("Move 1", "Move +0"), "line 6"},
      {"a leading zero", swap("Move 1", "Move 01"), "line 6"},
      {"minus zero", swap("Wear 0 -1", "Wear -0 -1"), "line 8"},
      {"two spaces", swap("Move 1", "Move  1"), "line 6"},
      {"an upper-case check", swap("#1234abcd", "#1234ABCD"), "line 6: expected a step"},
      {"a check with a sign", swap("#1234abcd", "#+234abcd"), "line 6"},
      {"a check with a blank", swap("#1234abcd", "# 234abcd"), "line 6"},
      {"a bad check", swap("#1234abcd", "#12zzabcd"), "line 6"},
      {"a line far too long", swap("Turn", std::string(100000, 'x')), "line 7: expected a step"},
      {"a start save cut short", "gloamreach-recording 1\ntower 0123456789abcdef\nlanguage 0\nstart save 900\nx\n",
       "line 6: expected a line of the starting save, found the end of the file"},
      {"a start save of too many lines", swap("start new", "start save 100001"), "line 4"},
  };
  for (const auto& c : cases) {
    Recording r;
    const std::string why = readRecording(c.text, r);
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
  }
  Recording back;
  EXPECT_EQ(readRecording(text, back), "");
  EXPECT_EQ(back.steps.size(), 3u);
  EXPECT_EQ(writeRecording(back), text);
  // A starting save is taken byte for byte, whatever its own lines hold (an old save with CR LF
  // line ends, as the game wrote it beside such a save), and written back the same.
  Recording fromSave = good;
  fromSave.startSave = "2026/12/13-2:26:43\r\n9\r\n1 2 3\n";
  const std::string saved = writeRecording(fromSave);
  ASSERT_EQ(readRecording(saved, back), "");
  EXPECT_EQ(back.startSave, fromSave.startSave);
  EXPECT_EQ(writeRecording(back), saved);
}

TEST(Recordings, AReadingGoesAsFarAsItMustAndNoFurther) {
  // An endless file: zeros, or a header then steps past the end its count gives. The reader stops
  // at the first line that cannot be, having asked for a bounded number of bytes.
  auto endless = [](std::string head, std::string line, size_t& given) {
    return [head, line, &given](char* buf, size_t n) {
      for (size_t i = 0; i < n; ++i, ++given)
        buf[i] = given < head.size() ? head[given] : line[(given - head.size()) % line.size()];
      return n;
    };
  };
  size_t given = 0;
  RecordingReader zeros(endless("", std::string(1, '\0'), given));
  Recording r;
  EXPECT_FALSE(zeros.header(r));
  EXPECT_LE(given, size_t(1) << 17);
  given = 0;
  RecordingReader steps(endless("gloamreach-recording 1\ntower 0123456789abcdef\nlanguage 0\nstart new\nsteps 1000\n",
                                "Turn #00000000\n", given));
  ASSERT_TRUE(steps.header(r));
  Recording::Step s;
  size_t n = 0;
  while (steps.next(s)) ++n;
  EXPECT_EQ(n, 1000u);
  EXPECT_NE(steps.why().find("line 1006: expected the end mark"), std::string::npos) << steps.why();
  EXPECT_LE(given, 1000 * 15 + (size_t(1) << 17));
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
    ASSERT_TRUE(t.session().save("./save/fixture.sav"));
    ASSERT_TRUE(t.session().load("./save/fixture.sav"));
  }
};

// Each kind of move is taken back exactly, the message line says what it was, and redo (Shift+
// Backspace or Ctrl+Y) gives it back as it was played, saying so in the same words.
TEST_F(Undo, EachKindOfMoveIsTakenBackExactlyAndGivenBackByRedo) {
  using text::Arg;
  using text::msg;
  const dstring& slime = t.world().tower->monster(2).name;
  const struct {
    const char* what;
    std::vector<std::string> keys;
    text::Message words;
  } moves[] = {
      {"a fight", {"W"}, msg("undone.fight", Arg::both(slime.en, slime.cn))},
      {"a pick-up", {"A"}, msg("undone.gem")},
      {"a key", {"D"}, msg("undone.key", msg("colour.1"))},
      {"a door", {"S"}, msg("undone.door", msg("colour.1"))},
      {"an item used", {"5"}, msg("undone.holy_water")},
      {"a turn", {"Z"}, msg("undone.turn")},
      {"a plain step", {"W", "W"}, msg("undone.step")},
      {"a floor change", {"D", "D", "D", "D", "D", "D"}, msg("undone.floor", Arg::both("Test Floor", "测试层"))},
  };
  bool ctrlY = false;
  for (const auto& m : moves) {
    SCOPED_TRACE(m.what);
    const World before = t.world();
    for (size_t i = 0; i + 1 < m.keys.size(); ++i) t.key(m.keys[i]);
    t.play();
    const World middle = t.world();
    t.key(m.keys.back());
    t.play();
    const World after = t.world();
    ASSERT_FALSE(after == middle) << "the move changed the world";
    t.key("Backspace");
    t.play();
    EXPECT_TRUE(t.world() == middle);
    EXPECT_EQ(t.ui().info, msg("line.undone", m.words, Arg::key(text::Action::Undo))) << t.ui().info;
    // Redo by either of its keys: the world after the move again, to the hash.
    if (ctrlY)
      t.chord({"Ctrl", "Y"});
    else
      t.press({platform::VK_SHIFT, platform::VK_BACK});
    ctrlY = !ctrlY;
    t.play();
    EXPECT_EQ(hashWorld(t.world()), hashWorld(after));
    EXPECT_TRUE(t.world() == after);
    EXPECT_EQ(t.ui().info, msg("line.redone", m.words)) << t.ui().info;
    // Back to where this case began, for the next one.
    while (!(t.world() == before) && t.session().undo()) {
    }
    ASSERT_TRUE(t.world() == before);
  }
}

// Redo gives back what undo took, latest first, until a new command: then there is nothing to
// give back, and the recording holds only what was played.
TEST_F(Undo, RedoGoesOnUntilTheNextNewCommand) {
  t.key("A");  // the gem
  t.key("D");  // back to the middle
  t.play();
  const World both = t.world();
  const size_t steps = t.session().history().recording().steps.size();
  t.key("Backspace", 2);
  t.play();
  ASSERT_TRUE(t.session().redo());
  ASSERT_TRUE(t.session().redo());
  EXPECT_TRUE(t.world() == both);
  EXPECT_EQ(t.session().history().recording().steps.size(), steps);
  EXPECT_FALSE(t.session().redo());
  EXPECT_EQ(t.ui().info, text::msg("line.nothing_to_redo"));
  // Undo, then a new command: what was undone is gone for good.
  t.key("Backspace");
  t.key("Z");
  t.play();
  const World turned = t.world();
  t.chord({"Ctrl", "Y"});
  t.play();
  EXPECT_TRUE(t.world() == turned);
  EXPECT_EQ(t.ui().info, text::msg("line.nothing_to_redo"));
}

// A recording played with --replay says it is a replay, at what speed and with which keys; + and -
// change the speed and say the new one.
TEST_F(Undo, AReplaySaysItIsOneAndAtWhatSpeed) {
  t.key("W");  // a fight
  t.key("A");  // a gem
  t.key("D");  // a plain step back
  t.play();
  ASSERT_TRUE(t.session().save("./save/played.sav"));
  const World played = t.world();
  t.app.reset();
  TestGame r;
  r.config.replayPath = "./save/played.sav.rec";
  r.begin();
  EXPECT_EQ(r.session().mode(), ModeKind::Replay);
  EXPECT_EQ(r.said(), "Replay, ×1 — Space pause, Right step, +/− speed, Enter take over");
  // Paused and stepped: the fight and the gem say what they did, a plain step says the replay again.
  r.press({platform::VK_SPACE});
  r.press({platform::VK_RIGHT}, 3);
  r.play();
  EXPECT_TRUE(r.world() == played);
  EXPECT_EQ(r.ui().info, text::msg("line.replay_keys", "1"));
  r.press({platform::VK_RIGHT});
  r.play();
  EXPECT_EQ(r.ui().info, text::msg("line.replay_over"));
  const struct {
    int key;
    const char* speed;
  } presses[] = {{187, "2"}, {107, "4"}, {189, "2"}, {109, "1"}, {189, "0.5"}};
  for (const auto& p : presses) {
    r.press({p.key});
    r.play();
    EXPECT_EQ(r.ui().info, text::msg("line.replay_keys", p.speed)) << p.key;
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
  EXPECT_NE(t.said().find("Nothing to undo"), std::string::npos) << t.ui().info;
}

}  // namespace
