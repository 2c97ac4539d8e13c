// A save or a recording made on another tower is refused by the name of the tower it was made on:
// the game's own tower (which tags no save) by the name its tower.txt gives, another tower by the
// name of the tower found with its save tag, else by the tag.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/saves.h"
#include "app/towers.h"
#include "app/verify.h"
#include "recording/recording.h"
#include "rules/files.h"
#include "tests/support/play.h"

using namespace play;
using text::Arg;
using text::msg;

namespace {

namespace fs = std::filesystem;

// The game's data with the towers it ships beside it (the Hollow Spire, tagged hollow-spire), and a
// tower of the player's own, the Keep (tagged keep).
class OtherTower : public ::testing::Test {
 protected:
  RunFolder run;
  void SetUp() override {
    run.fillMissingMaps();
    run.fillMissingScenes();
    fs::create_directories("towers");
    fs::create_symlink(fs::path(GLOAMREACH_RUN_DIR) / "towers" / "hollow", "towers/hollow");
    fs::create_directories("towers/keep");
    std::ofstream("towers/keep/tower.txt") << "name \"The Keep\" \"要塞\"\nfloors 1\nsave-tag keep\n";
    std::ostringstream err;
    own = openTower(".", ".", 0, err);
    ASSERT_TRUE(own) << err.str();
  }
  TowerPtr own;
  // The game's own tower as another tower would be: the same floors, the tag given.
  TowerPtr tagged(const std::string& tag) const {
    auto t = std::make_shared<Tower>(*own);
    t->saveTag = tag;
    t->dir = "towers/" + tag;
    return t;
  }
  // A save of a new game on the tower with this tag ("" the game's own).
  std::string saveOf(const std::string& tag) const { return writeSave(newGame(tagged(tag), 0), "t"); }
};

const Arg GLOAMREACH = Arg(text::Message::both("Gloamreach", "暮色之境"));
const Arg HOLLOW = Arg(text::Message::both("The Hollow Spire", "空心尖塔"));
const Arg KEEP = Arg(text::Message::both("The Keep", "要塞"));

TEST_F(OtherTower, ASaveNamesTheTowerItWasMadeOn) {
  struct Case {
    const char* what;
    std::string saveTag, towerTag;
    Arg tower;  // the argument of slot.problem.other_tower_named
  };
  const Case cases[] = {
      {"the game's own save in another tower", "", "keep", GLOAMREACH},
      {"another tower's save in the game's own tower", "hollow-spire", "", HOLLOW},
      {"a save of one other tower in another", "keep", "hollow-spire", KEEP},
      {"a save of a tower that is not found", "gone", "keep", msg("tower.tagged", "gone")},
  };
  for (const Case& c : cases) {
    SlotInfo slot;
    slot.path = "save/other.sav";
    slot.exists = true;
    std::ofstream(slot.path, std::ios::binary) << saveOf(c.saveTag);
    checkSlot(slot, tagged(c.towerTag));
    EXPECT_EQ(slot.problem.kind, SaveProblem::OtherTower) << c.what;
    EXPECT_EQ(saveProblemText(slot.problem), msg("slot.problem.other_tower_named", c.tower)) << c.what;
  }
  // Without a readable tower.txt of its own, the game's own tower is still named as such.
  fs::remove("tower.txt");
  SlotInfo slot;
  slot.path = "save/own.sav";
  slot.exists = true;
  std::ofstream(slot.path, std::ios::binary) << saveOf("");
  checkSlot(slot, tagged("keep"));
  EXPECT_EQ(saveProblemText(slot.problem), msg("slot.problem.other_tower_named", msg("tower.game_own")));
}

// Loading one says so on the message line, by name.
TEST_F(OtherTower, LoadingAnotherTowersSaveSaysWhichTower) {
  std::ofstream("save/keep.sav", std::ios::binary) << saveOf("keep");
  TestGame t;
  t.config.savePath = "save/keep.sav";
  t.begin();
  EXPECT_EQ(t.ui().info,
            msg("line.new_game_offer", msg("line.load_failed", msg("slot.problem.other_tower_named", KEEP))));
  EXPECT_EQ(t.said(), "Couldn't load: made on The Keep. N starts a new game.");
}

// A recording carries its tower's tag in its header (the game's own recordings have none and stay
// as they were), and the tower it is refused by names the tower it was made on.
TEST_F(OtherTower, ARecordingNamesTheTowerItWasMadeOn) {
  World start = newGame(tagged("hollow-spire"), 0);
  History h;
  h.begin(start, "0123456789abcdef", 0, "");
  const std::string text = writeRecording(h.recording());
  ASSERT_NE(text.find("\ntower 0123456789abcdef\nsave-tag hollow-spire\nlanguage 0\n"), std::string::npos) << text;
  Recording back;
  ASSERT_EQ(readRecording(text, back), "");
  EXPECT_EQ(back.towerTag, "hollow-spire");
  EXPECT_EQ(writeRecording(back), text);

  struct Case {
    const char* what;
    std::string recordingTag, towerTag;
    text::Message why;  // empty: the tags agree, and only the data identities tell the towers apart
  };
  const Case cases[] = {
      {"the game's own recording in another tower", "", "keep", msg("recording.other_tower", GLOAMREACH)},
      {"another tower's recording in the game's own tower", "hollow-spire", "", msg("recording.other_tower", HOLLOW)},
      {"a recording of one other tower in another", "keep", "hollow-spire", msg("recording.other_tower", KEEP)},
      {"a recording of a tower that is not found", "gone", "",
       msg("recording.other_tower", msg("tower.tagged", "gone"))},
      {"a recording of other data of the same tower", "keep", "keep", text::Message()},
  };
  for (const Case& c : cases) EXPECT_EQ(recordedOnOtherTower(c.recordingTag, *tagged(c.towerTag)), c.why) << c.what;

  // The game's own recording, checked against another tower before play (as --replay and --verify
  // do), is refused naming the game's own tower by its name.
  Recording rec;
  rec.tower = own->identity;
  std::ofstream("own.rec", std::ios::binary) << writeRecording(rec);
  std::ostringstream err;
  EXPECT_EQ(checkRecordingFile("own.rec", err, (fs::path(GLOAMREACH_RUN_DIR) / "towers" / "hollow").string()),
            VERIFY_OTHER_TOWER);
  EXPECT_NE(err.str().find("recorded on a different tower, Gloamreach (its data " + own->identity), std::string::npos)
      << err.str();

  // A tower's name goes to the terminal as printable text: its control characters are shown, not
  // sent.
  fs::create_directories("towers/odd");
  std::ofstream("towers/odd/tower.txt") << "name \"\x1b]0;Odd\x07Odd\" \"Odd\"\nsave-tag odd\n";
  rec.tower = "0123456789abcdef";
  rec.towerTag = "odd";
  std::ofstream("odd.rec", std::ios::binary) << writeRecording(rec);
  err.str("");
  EXPECT_EQ(checkRecordingFile("odd.rec", err, "."), VERIFY_OTHER_TOWER);
  EXPECT_NE(err.str().find("recorded on a different tower, \\x1b]0;Odd\\x07Odd (its data"), std::string::npos)
      << err.str();
  EXPECT_EQ(err.str().find('\x1b'), std::string::npos);
}

}  // namespace
