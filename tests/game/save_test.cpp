// Saving and loading in the running game: round trips, older versions, and broken files that
// must change nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/play.h"
#include "tests/support/tower.h"
#include "tests/support/files.h"
#include "tests/support/play.h"

using namespace play;

namespace {

using testfiles::slurp;

// The file without its first line (the time of saving).
std::string body(const std::string& text) { return text.substr(text.find('\n') + 1); }

// Floor 1 gets a monster, a gem and a yellow door at known cells, so a load can be seen to put
// back or keep their changes.
class Saves : public ::testing::Test {
 protected:
  RunFolder run;
  TestGame t;
  void SetUp() override {
    auto room = walledRoom();
    room[3][3] = 9905;  // a monster
    room[4][4] = 201;   // a gem
    room[5][5] = 500;   // a yellow door
    run.writeMap(1, room);
    run.fillMissingMaps();
    run.fillMissingScenes();
    t.begin();
    t.play();
  }
  // A game state that differs from the start in every field the file carries.
  void varyEverything() {
    Player& p = t.hero();
    p.atk = 11, p.def = 12, p.hp = 1313, p.mag = 14, p.lvl = 15, p.star = 2;
    p.nowf = 1, p.nowx = 6, p.nowy = 7, p.dir = 3;
    p.ykey = 1, p.bkey = 2, p.rkey = 3, p.gkey = 4, p.metal = 5, p.crystal = 6, p.upgrade = 7;
    p.soul = 8, p.gold = 1, p.pickaxe = 9, p.saint = 10, p.poison = 1, p.weakness = 1, p.fragile = 1;
    p.potion = 2, p.immune = 1;
    t.world().shopCost = 17;
    // The second weapon has an empty name to exercise the file's one-word form for no name. The
    // worn weapon is the first of the two added, not the last, so the load must restore the index
    // rather than fall back to the newest entry.
    p.wBag.push_back(Equip{2, "Gold Scythe", 20, 5, 0, 0});
    p.wBag.push_back(Equip{1, "", 10, 0, 0, 0});
    p.aBag.push_back(Equip{3, "Frost_Flower Ring", 10, 40, 0, 2});
    p.weapon = int(p.wBag.size()) - 2;
    p.accessory = int(p.aBag.size()) - 1;
    t.world().floor = 1;
    t.world().floors[1].explored = true;
    // Clearing the gem's cell makes the file carry a changed cell, checked after the load.
    t.world().floors[1].cell[4][4] = Tile{};
    t.world().flags[F_SHOP_OPEN] = 1;
    t.world().flags[F_LAST_FIGHT] = 2;
  }
};

TEST_F(Saves, VersionNineRoundTripRestoresEveryField) {
  varyEverything();
  ASSERT_TRUE(t.session().save("./save/a.sav"));
  EXPECT_EQ(t.said(), "Game saved.");
  EXPECT_TRUE(std::filesystem::exists("./save/a.sav.png"));
  const std::string first = slurp("./save/a.sav");
  // Names are one word in the file: an underscore comes back as a blank.
  World saved = t.world();
  saved.hero.aBag.back().name = "Frost Flower Ring";
  // Disturb the game, then load it back.
  t.hero().hp = 1;
  t.hero().wBag.push_back(Equip{4, "x", 1, 1, 1, 0});
  t.world().flags[F_SHOP_OPEN] = 0;
  t.world().floors[1].cell[3][3] = Tile{};
  ASSERT_TRUE(t.session().load("./save/a.sav"));
  EXPECT_EQ(t.said(), "Game loaded.");
  EXPECT_TRUE(t.world() == saved);
  const Player& p = t.hero();
  EXPECT_EQ(p.wBag.back().name, "");
  EXPECT_EQ(p.worn().name, "Gold Scythe");
  EXPECT_EQ(p.wornAccessory().name, "Frost Flower Ring");
  EXPECT_EQ(t.world().floors[1].cell[4][4].code(), 0);
  EXPECT_EQ(t.world().floors[1].cell[3][3].code(), 9905);
  ASSERT_TRUE(t.session().save("./save/b.sav"));
  // The re-save must match the first byte for byte once the time line is dropped, which proves the
  // load lost nothing the file carries.
  EXPECT_EQ(body(slurp("./save/b.sav")), body(first));
}

TEST(SaveNames, BlanksAndEmptyNamesBecomeOneWord) {
  const std::pair<std::string, std::string> cases[] = {
      {"Gold Scythe", "Gold_Scythe"}, {"", "_"}, {"a b c", "a_b_c"}, {"x", "x"}};
  for (auto& [name, word] : cases) {
    // An empty name becomes "_" and back, so a name is always exactly one token in the file.
    EXPECT_EQ(getrar(name), word);
    EXPECT_EQ(derar(word), name);
  }
  EXPECT_EQ(derar("Ice_Queen_Ring"), "Ice Queen Ring");
}

TEST_F(Saves, VersionFourFileGetsDefaultsForTheLaterFieldsAndClearsTheFlagsItLacks) {
  std::ostringstream f;
  // The line after the time is the version, 4. Each of the 32 floors that follow is a "0" line and
  // then 169 cell values.
  f << "2023/5/7-14:3:9\n4\n10 10 1000 0\n0 3\n1 10 6 1\n1 0 0 0\n0 0 0\n";
  f << "1\n0 _ 0 0 0 0\n0\n1\n0 _ 0 0 0 0\n0\n32\n1\n";
  for (int fl = 0; fl < 32; ++fl) {
    f << "0\n";
    for (int k = 0; k < 169; ++k) f << 0 << " ";
    f << "\n";
  }
  // Three rules set flags 0 to 2 to 1, 0 and 2. Flags past the third are absent and must read as 0
  // after the load.
  f << "3\n1 0 2\n";  // an older tower had fewer rules
  run.writeText("../save/old.sav", f.str());
  // Varying first means every zero or default asserted below was written by the load, not left
  // over from a fresh game.
  varyEverything();
  ASSERT_TRUE(t.session().load("./save/old.sav"));
  const Player& p = t.hero();
  EXPECT_EQ(p.soul, 0);
  EXPECT_EQ(t.world().shopCost, 1);
  EXPECT_EQ(p.gold + p.pickaxe + p.saint + p.poison + p.weakness + p.fragile + p.potion + p.immune, 0);
  EXPECT_EQ(p.hp, 1000);
  EXPECT_EQ(p.ykey, 1);
  EXPECT_EQ(t.world().floor, 1);
  EXPECT_EQ(t.world().flags[0], 1);
  EXPECT_EQ(t.world().flags[2], 2);
  EXPECT_EQ(t.world().flags[F_SHOP_OPEN], 0);
  EXPECT_EQ(t.world().flags[F_LAST_FIGHT], 0);
}

TEST_F(Saves, BrokenFilesLeaveTheGameExactlyAsItWas) {
  varyEverything();
  ASSERT_TRUE(t.session().save("./save/good.sav"));
  const std::string good = slurp("./save/good.sav");
  const World before = t.world();

  auto replaceToken = [&](int index, const std::string& with) {
    std::istringstream in(good);
    std::ostringstream out;
    std::string tok;
    int k = 0;
    while (in >> tok) out << (k++ == index ? with : tok) << " ";
    return out.str();
  };
  // The message line gives the reason in the player's words.
  struct Case {
    const char* what;
    std::string text;
    std::string shown;
  };
  const std::string cut = "Couldn't load: cut short at line ";
  // Version 4 loads, as the test above shows, so 3 is rejected as damaged. Version 12 is reported
  // as newer. The truncated cases check only the cut prefix, since their line number varies.
  const Case cases[] = {
      {"empty", "", cut + "1."},
      {"truncated in the floors", good.substr(0, good.size() / 2), cut},
      {"truncated in the flags", good.substr(0, good.size() - 40), cut},
      {"unknown version", replaceToken(1, "12"), "Couldn't load: made by a newer version."},
      {"version too old", replaceToken(1, "3"), "Couldn't load: damaged at line 1."},
      {"hero off the grid", replaceToken(9, "13"), "Couldn't load: damaged at line 1."},
      {"hero on floor 40", replaceToken(8, "40"), "Couldn't load: damaged at line 1."},
      {"letters for a number", replaceToken(2, "ten"), "Couldn't load: damaged at line 1."},
      {"zero weapons", replaceToken(29, "0"), "Couldn't load: damaged at line 1."},
      {"no hit points", replaceToken(4, "0"), "Couldn't load: HP of 0 is out of range."},
      {"attack past the sidebar", replaceToken(2, "2147483647"), "Couldn't load: attack of 2147483647 is out of range."},
  };
  for (const Case& c : cases) {
    run.writeText("../save/bad.sav", c.text);
    // Clearing the line first makes said() show only this load's reason.
    t.ui().info = "";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(t.session().load("./save/bad.sav")) << c.what;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("gloamreach: could not load "), std::string::npos) << c.what;
    EXPECT_EQ(t.said().substr(0, c.shown.size()), c.shown) << c.what;
    // Whether a load fails early at the version or late at a range check, the world must be
    // untouched.
    EXPECT_TRUE(t.world() == before) << c.what;
  }
  testing::internal::CaptureStderr();
  EXPECT_FALSE(t.session().load("./save/missing.sav"));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(t.said(), "Couldn't load: the save file is missing.");
  EXPECT_TRUE(t.world() == before);
  // bad.sav still holds the last case, the huge attack, so switching language must give that same
  // reason in Chinese.
  t.ui().language = 1;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(t.session().load("./save/bad.sav"));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(t.said(), "读档失败：存档中的攻击数值 2147483647 超出范围。");
}

}  // namespace
