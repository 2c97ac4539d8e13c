// The game's own save and map readers: negative item counts, arrows that point nowhere, and a
// save on a full disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "full_disk.h"
#include "app/saves.h"
#include "platform/files.h"
#include "rules/files.h"
#include "tests/support/play.h"
#include "tests/support/files.h"

using namespace play;

namespace {

using testfiles::slurp;

class GameFiles : public ::testing::Test {
 protected:
  RunFolder run;
  TestGame t;
  void SetUp() override {
    auto room = walledRoom();
    room[4][7] = 1304;  // an arrow that points nowhere
    room[2][3] = 1302;
    run.writeMap(1, room);
    run.fillMissingMaps();
    run.fillMissingScenes();
    ::testing::internal::CaptureStderr();
    t.begin();
    warnings = ::testing::internal::GetCapturedStderr();
  }
  std::string warnings;
};

TEST_F(GameFiles, BadArrowIsReportedWithFileAndCellAndBecomesFloor) {
  EXPECT_NE(warnings.find("map/1.map: 1 unknown tile code (first '1304' at row 4, column 7)"), std::string::npos)
      << warnings;
  const Floor& f = t.world().floors[1];
  EXPECT_EQ(f.cell[4][7].code(), 0);
  EXPECT_EQ(f.cell[2][3].code(), 1302);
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
    ASSERT_TRUE(t.app->save("./save/bad.sav"));
    p.*c.count = 3;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(t.app->load("./save/bad.sav"));
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(std::string("negative count of ") + c.name), std::string::npos) << err;
    EXPECT_NE(t.ui().info.find("-2147483648 is out of range"), std::string::npos) << t.ui().info;
    EXPECT_EQ(p.*c.count, 3);
  }
}

// A save that cannot be written whole changes neither the save nor its thumbnail, leaves no
// temporary file, and says so.
TEST_F(GameFiles, SaveOnAFullDiskChangesNothingAndSaysSaveFailed) {
  ASSERT_TRUE(t.app->save("./save/a.sav"));
  const std::string sav = slurp("./save/a.sav"), png = slurp("./save/a.sav.png");
  ASSERT_FALSE(png.empty());
  t.hero().hp += 1000;
  // Nothing fits; the save fits but its thumbnail does not.
  for (rlim_t room : {rlim_t(0), rlim_t(sav.size() + 64)}) {
    SCOPED_TRACE(room);
    ASSERT_LT(room, png.size());
    bool ok = withFileSizeLimit(room, [&] { return t.app->save("./save/a.sav"); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(t.ui().info.rfind("Save failed", 0), 0u) << t.ui().info;
    EXPECT_EQ(slurp("./save/a.sav"), sav);
    EXPECT_EQ(slurp("./save/a.sav.png"), png);
    for (const auto& e : std::filesystem::directory_iterator("./save"))
      EXPECT_FALSE(platform::isTemporaryName(e.path().filename().string())) << e.path();
  }
  ASSERT_TRUE(t.app->save("./save/a.sav"));
  EXPECT_EQ(t.ui().info, "Game saved.");
  EXPECT_NE(slurp("./save/a.sav"), sav);
}

// A file of the player's that cannot be written says so on the message line, not only on the
// error stream.
TEST_F(GameFiles, AFailedWriteOfTheSoundSettingsSaysSo) {
  std::filesystem::create_directory("sound.ini");  // a folder stands where the file goes
  testing::internal::CaptureStderr();
  t.key("M");
  t.play();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(t.ui().info.rfind("Couldn't write sound.ini", 0), 0u) << t.ui().info;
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
  ASSERT_TRUE(t.app->save(QUICK_PATH));
  const std::string sav = slurp(QUICK_PATH), rec = slurp(QUICK_PATH + ".rec");
  ASSERT_EQ(t.app->history().recording().steps.size(), 2u);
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
  ASSERT_TRUE(next.app->load(stem));
  EXPECT_EQ(next.app->history().recording().steps.size(), 2u);
}

}  // namespace
