// The player's own files: the slot list mended from the save folder, earlier games' autosaves,
// times and screenshot names.
#include "playerfiles/playerfiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include "tests/support/files.h"

namespace fs = std::filesystem;
using namespace playerfiles;

namespace {

using testfiles::slurp;
using testfiles::spit;

// Each test works in a fresh run folder with an empty ./save/.
class PlayerFiles : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories("save"); }
  // A file written the given number of hours from now.
  void writeAt(const std::string& p, const std::string& text, int hours) {
    spit(p, text);
    fs::last_write_time(p, now_ + std::chrono::hours(hours));
  }
  const fs::file_time_type now_ = fs::file_time_type::clock::now();

 private:
  testfiles::InTempDir dir_{"gloam_files_"};
};

// Saves left on disk come back when the list is lost, damaged or out of step with the folder; the
// list is mended in memory only (reading never writes: the next save writes it).
TEST_F(PlayerFiles, SlotListIsMendedFromTheSaveFolder) {
  struct Case {
    const char* name;
    const char* list;  // nullptr: no list file
    std::vector<std::string> want;
  };
  const std::string q = QUICK_SAVE, s1 = "./save/save1.sav", s2 = "./save/save2.sav", s7 = "./save/save7.sav";
  const std::vector<std::string> newestFirst{q, s2, s7, s1};
  const Case cases[] = {
      {"missing", nullptr, newestFirst},
      {"garbled", "\xff\xfe\x01 saves\n\x02\n", newestFirst},
      {"only a count", "3\n", newestFirst},
      {"names a save that is gone", "3\n./save/quicksave.sav\n./save/save9.sav\n./save/save1.sav\n", {q, s1, s2, s7}},
      {"leaves a save out", "3\n./save/quicksave.sav\n./save/save7.sav\n./save/save1.sav\n", {q, s7, s1, s2}},
      {"a wrong count",
       "9\n./save/quicksave.sav\n./save/save1.sav\n./save/save7.sav\n./save/save2.sav\n",
       {q, s1, s7, s2}},
      {"names the game never gives",
       "4\n./save/quicksave.sav\n./save/save1.sav\n../save2.sav\n/tmp/save7.sav\n",
       {q, s1, s2, s7}},
      {"intact, kept in its order",
       "4\n./save/quicksave.sav\n./save/save1.sav\n./save/save2.sav\n./save/save7.sav\n",
       {q, s1, s2, s7}},
  };
  // Written 3, 1 and 2 hours ago: newest first is save2, save7, save1.
  writeAt(s1, "one", -3);
  writeAt(s2, "two", -1);
  writeAt(s7, "seven", -2);
  spit("./save/save3.sav.tmp", "a half-written save");
  spit("./save/notes.sav", "not the game's");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(SLOT_LIST);
    if (c.list) spit(SLOT_LIST, c.list);
    const std::string before = slurp(SLOT_LIST);
    EXPECT_EQ(readSaveList(), c.want);
    EXPECT_EQ(slurp(SLOT_LIST), before);
    EXPECT_EQ(fs::exists(SLOT_LIST), c.list != nullptr);
  }
}

// The autosave a new game would overwrite is kept beside it with its thumbnail and its recording,
// a few deep, newest first.
TEST_F(PlayerFiles, NewGamesKeepTheLastAutosaves) {
  EXPECT_TRUE(setAsideAutosave());  // no autosave yet: nothing to keep
  EXPECT_TRUE(earlierAutosaves().empty());

  writeAt(QUICK_SAVE, "game 0", 0);
  spit(QUICK_SAVE + ".png", "its thumbnail");
  spit(QUICK_SAVE + ".rec", "its recording");
  ASSERT_TRUE(setAsideAutosave());
  // Until the new game writes its own, the copy is the quick save itself and is not offered.
  EXPECT_TRUE(earlierAutosaves().empty());
  // A new game started again before then keeps nothing more.
  ASSERT_TRUE(setAsideAutosave());

  // Four more games, an hour apart, each starting a new one after it.
  for (int g = 1; g <= 4; ++g) {
    writeAt(QUICK_SAVE, "game " + std::to_string(g), g);
    ASSERT_TRUE(setAsideAutosave());
  }
  writeAt(QUICK_SAVE, "game 5", 5);
  const std::vector<std::string> kept = earlierAutosaves();
  ASSERT_EQ(kept.size(), AUTOSAVES_KEPT);
  EXPECT_EQ(slurp(kept[0]), "game 4");
  EXPECT_EQ(slurp(kept[1]), "game 3");
  EXPECT_EQ(slurp(kept[2]), "game 2");
  for (const std::string& p : kept) {
    EXPECT_TRUE(isAutosavePath(p)) << p;
    EXPECT_TRUE(std::regex_match(p, std::regex(R"(\./save/autosave-\d{4}(-\d{2}){5}(-\d+)?\.sav)"))) << p;
    EXPECT_EQ(slurp(p + ".png"), "its thumbnail");
    EXPECT_EQ(slurp(p + ".rec"), "its recording");
  }
  EXPECT_EQ(slurp(QUICK_SAVE), "game 5");  // the current autosave is never moved
  // Only the three kept, their thumbnails and recordings are left beside the quick save and its own.
  int files = 0;
  for (const auto& e : fs::directory_iterator("./save")) files += e.path().filename().string().rfind("autosave-", 0) == 0;
  EXPECT_EQ(files, 9);
  // Never in the slot list, so the save menu never offers to overwrite one.
  EXPECT_EQ(readSaveList(), std::vector<std::string>{QUICK_SAVE});
}

TEST_F(PlayerFiles, TimesArePaddedAndNewNamesNeverReplaceAFile) {
  EXPECT_TRUE(std::regex_match(timeText(false), std::regex(R"(\d{4}/\d{2}/\d{2}-\d{2}:\d{2}:\d{2})"))) << timeText(false);
  EXPECT_TRUE(std::regex_match(timeText(true), std::regex(R"(\d{4}(-\d{2}){5})"))) << timeText(true);
  // Screenshots in one second.
  fs::create_directories("shots");
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    names.push_back(freshName("shots/2026-12-13-01-17-05", ".png"));
    spit(names.back(), "shot " + std::to_string(i));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"shots/2026-12-13-01-17-05.png", "shots/2026-12-13-01-17-05-2.png",
                                             "shots/2026-12-13-01-17-05-3.png"}));
  EXPECT_EQ(slurp(names[0]), "shot 0");
}

}  // namespace
