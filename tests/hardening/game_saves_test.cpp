// The game's own save and map readers: negative item counts, arrows that point nowhere, and a
// save on a full disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/saves.h"
#include "full_disk.h"
#include "platform/files.h"
#include "app/towers.h"
#include "rules/files.h"
#include "tests/support/play.h"
#include "tests/support/tower.h"
#include "tests/support/files.h"
#include "tests/support/play.h"

using namespace play;

namespace {

using testfiles::slurp;

class GameFiles : public ::testing::Test {
 protected:
  RunFolder run;
  TestGame t;
  void SetUp() override {
    run.fillMissingMaps();
    run.fillMissingScenes();
    ::testing::internal::CaptureStderr();
    t.begin();
    warnings = ::testing::internal::GetCapturedStderr();
  }
  std::string warnings;
};

// A map with an arrow that points nowhere stops the start, naming the file and the cell.
TEST_F(GameFiles, BadArrowIsReportedWithFileAndCell) {
  auto room = walledRoom();
  room[4][7] = 1304;
  room[2][3] = 1302;
  run.writeMap(1, room);
  std::ostringstream err;
  EXPECT_EQ(openTower(".", ".", 0, err), nullptr);
  EXPECT_NE(err.str().find("gloamreach: ./map/1.map: 1 unknown tile code (first '1304' at row 4, column 7)"),
            std::string::npos)
      << err.str();
  Tile tile;
  EXPECT_FALSE(tileOf(1399, tile));
}

TEST_F(GameFiles, NegativeCountsAreRefusedAtLoad) {
  struct Case {
    int Player::*count;
    const char* name;
  };
  const Case cases[] = {{&Player::ykey, "yellow keys"},  {&Player::bkey, "blue keys"},
                        {&Player::rkey, "red keys"},     {&Player::gkey, "green keys"},
                        {&Player::metal, "magic metal"}, {&Player::crystal, "magic crystal"},
                        {&Player::pickaxe, "pickaxes"},  {&Player::saint, "holy water"},
                        {&Player::potion, "great potions"}};
  Player& p = t.hero();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.*c.count = INT_MIN;
    ASSERT_TRUE(t.session().save("./save/bad.sav"));
    p.*c.count = 3;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(t.session().load("./save/bad.sav"));
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(std::string("negative count of ") + c.name), std::string::npos) << err;
    EXPECT_NE(t.said().find("-2147483648 is out of range"), std::string::npos) << t.ui().info;
    EXPECT_EQ(p.*c.count, 3);
  }
}

// A save that cannot be written whole changes neither the save nor its thumbnail, leaves no
// temporary file, and says so.
TEST_F(GameFiles, SaveOnAFullDiskChangesNothingAndSaysSaveFailed) {
  ASSERT_TRUE(t.session().save("./save/a.sav"));
  const std::string sav = slurp("./save/a.sav"), png = slurp("./save/a.sav.png");
  ASSERT_FALSE(png.empty());
  t.hero().hp += 1000;
  // Nothing fits; the save fits but its thumbnail does not.
  for (rlim_t room : {rlim_t(0), rlim_t(sav.size() + 64)}) {
    SCOPED_TRACE(room);
    ASSERT_LT(room, png.size());
    bool ok = withFileSizeLimit(room, [&] { return t.session().save("./save/a.sav"); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(t.said().rfind("Save failed", 0), 0u) << t.ui().info;
    EXPECT_EQ(slurp("./save/a.sav"), sav);
    EXPECT_EQ(slurp("./save/a.sav.png"), png);
    for (const auto& e : std::filesystem::directory_iterator("./save"))
      EXPECT_FALSE(platform::isTemporaryName(e.path().filename().string())) << e.path();
  }
  ASSERT_TRUE(t.session().save("./save/a.sav"));
  EXPECT_EQ(t.said(), "Game saved.");
  EXPECT_NE(slurp("./save/a.sav"), sav);
}

// The save, its thumbnail and its recording are one step: when the recording cannot take its
// place (here a folder stands where it goes), the save and the thumbnail stay as they were, no
// temporary is left and the message line says the save failed.
TEST_F(GameFiles, ASaveIsItsThumbnailAndRecordingTooAllOrNone) {
  ASSERT_TRUE(t.session().save("./save/a.sav"));
  const std::string sav = slurp("./save/a.sav"), png = slurp("./save/a.sav.png"), rec = slurp("./save/a.sav.rec");
  ASSERT_FALSE(rec.empty());
  t.key("S");
  t.play();
  ASSERT_TRUE(t.session().save("./save/b.sav"));
  std::filesystem::remove("./save/b.sav.rec");
  std::filesystem::create_directory("./save/b.sav.rec");
  const std::string bsav = slurp("./save/b.sav"), bpng = slurp("./save/b.sav.png");
  t.key("S");
  t.play();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(t.session().save("./save/b.sav"));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(t.said().rfind("Save failed", 0), 0u) << t.ui().info;
  EXPECT_EQ(slurp("./save/b.sav"), bsav);
  EXPECT_EQ(slurp("./save/b.sav.png"), bpng);
  for (const auto& e : std::filesystem::directory_iterator("./save"))
    EXPECT_FALSE(platform::isTemporaryName(e.path().filename().string())) << e.path();
  // The other save and its files are untouched; a good save writes all three.
  EXPECT_EQ(slurp("./save/a.sav"), sav);
  EXPECT_EQ(slurp("./save/a.sav.rec"), rec);
  ASSERT_TRUE(t.session().save("./save/a.sav"));
  EXPECT_NE(slurp("./save/a.sav"), sav);
  EXPECT_NE(slurp("./save/a.sav.rec"), rec);
  EXPECT_EQ(t.said(), "Game saved.");
}

// A file of the player's that cannot be written says so on the message line, not only on the
// error stream.
TEST_F(GameFiles, AFailedWriteOfTheSoundSettingsSaysSo) {
  std::filesystem::create_directory("sound.ini");  // a folder stands where the file goes
  testing::internal::CaptureStderr();
  t.key("M");
  t.play();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(t.said().rfind("Couldn't write sound.ini", 0), 0u) << t.ui().info;
}

// The earlier game's files, beside the quick save.
std::vector<std::string> autosaveFiles() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator("./save"))
    if (e.path().filename().string().rfind("autosave-", 0) == 0) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// New Game sets the last game's quick save aside with its thumbnail and its recording, so that
// loading that autosave later goes on with the earlier game's recording.
TEST_F(GameFiles, NewGameKeepsTheLastGamesSaveThumbnailAndRecordingTogether) {
  t.key("S", 2);
  t.play();
  ASSERT_TRUE(t.session().save(QUICK_PATH));
  const std::string sav = slurp(QUICK_PATH), rec = slurp(QUICK_PATH + ".rec");
  ASSERT_EQ(t.session().history().recording().steps.size(), 2u);
  t.app.reset();  // the game is closed; the next start is a new game

  TestGame next;
  next.begin();
  next.play();
  const std::vector<std::string> kept = autosaveFiles();
  ASSERT_EQ(kept.size(), 3u);
  const std::string stem = "./save/" + kept[0];
  EXPECT_EQ(kept[1], kept[0] + ".png");
  EXPECT_EQ(kept[2], kept[0] + ".rec");
  EXPECT_EQ(slurp(stem), sav);
  EXPECT_EQ(slurp(stem + ".rec"), rec);
  // The kept game loads with its own recording: both steps are there to take back.
  ASSERT_TRUE(next.session().load(stem));
  EXPECT_EQ(next.session().history().recording().steps.size(), 2u);
}

// A new game whose first autosave would replace the last game's, when that one cannot be set
// aside (a full disk), does not begin: the load menu says why, and nothing is lost.
TEST_F(GameFiles, NewGameThatCannotKeepTheLastAutosaveDoesNotBegin) {
  t.key("S");
  t.play();
  ASSERT_TRUE(t.session().save(QUICK_PATH));
  const std::string sav = slurp(QUICK_PATH);
  t.app.reset();
  TestGame next;
  testing::internal::CaptureStderr();
  withFileSizeLimit(100, [&] {
    next.begin();
    next.play();
    return true;
  });
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(next.session().mode(), ModeKind::Slots);
  EXPECT_EQ(next.said().rfind("No new game: the last autosave can't be kept", 0), 0u) << next.ui().info;
  EXPECT_TRUE(autosaveFiles().empty());
  EXPECT_EQ(slurp(QUICK_PATH), sav);
  // Leaving that menu with Esc would play a fresh hero: refused the same way while it cannot be kept.
  withFileSizeLimit(100, [&] {
    next.key("Esc");
    next.play();
    return true;
  });
  EXPECT_EQ(next.session().mode(), ModeKind::Slots);
  // With room again, N starts the new game and the last one is kept.
  next.key("N");
  next.play();
  EXPECT_NE(next.session().mode(), ModeKind::Slots);
  EXPECT_EQ(autosaveFiles().size(), 3u);
}

}  // namespace
