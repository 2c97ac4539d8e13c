// The rules' readers refuse what would break play: negative item counts in a save, and arrows
// that point nowhere in a map.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "rules/files.h"
#include "tests/support/tower.h"

namespace {

const TowerPtr& kTower = shippedTower();

// A negative count would never run out: using the item only asks for a count other than 0.
TEST(RulesSaves, NegativeCountsAreRefusedWithTheirName) {
  struct Case {
    int Player::*count;
    const char* name;
  };
  const Case cases[] = {{&Player::ykey, "yellow keys"},  {&Player::bkey, "blue keys"},
                        {&Player::rkey, "red keys"},     {&Player::gkey, "green keys"},
                        {&Player::metal, "magic metal"}, {&Player::crystal, "magic crystal"},
                        {&Player::pickaxe, "pickaxes"},  {&Player::saint, "holy water"},
                        {&Player::potion, "great potions"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int bad : {-1, INT_MIN}) {
      World saved = newGame(kTower, 0);
      saved.hero.*c.count = bad;
      World w = newGame(kTower, 0);
      w.hero.hp = 77;
      std::string err = readSave(writeSave(saved, "t"), kTower, w);
      EXPECT_NE(err.find(c.name), std::string::npos) << err;
      EXPECT_EQ(w.hero.hp, 77);  // nothing taken from the refused file
    }
    // The largest count play keeps loads; one more, or the top of the int range, does not.
    World saved = newGame(kTower, 0);
    saved.hero.*c.count = STAT_MAX;
    World w;
    EXPECT_EQ(readSave(writeSave(saved, "t"), kTower, w), "");
    EXPECT_EQ(w.hero.*c.count, STAT_MAX);
    for (int bad : {STAT_MAX + 1, INT_MAX}) {
      saved.hero.*c.count = bad;
      EXPECT_NE(readSave(writeSave(saved, "t"), kTower, w).find(std::string(c.name) + " out of range"), std::string::npos);
      EXPECT_EQ(w.hero.*c.count, STAT_MAX);
    }
  }
}

// Arrows name the one direction the hero may leave by: 1300-1303. Other 13xx codes name no tile.
TEST(RulesTiles, OnlyTheFourArrowsAreTiles) {
  for (int code = 1300; code <= 1399; ++code) {
    Tile t;
    EXPECT_EQ(tileOf(code, t), code <= 1303) << code;
    if (code <= 1303) {
      EXPECT_EQ(t.code(), code);
    }
  }
}

TEST(RulesTiles, BadArrowIsReportedWithFileAndCell) {
  std::string map = "Chinese\nEnglish\n";
  for (int i = 0; i < 13; ++i) {
    for (int j = 0; j < 13; ++j) map += (i == 4 && j == 7) ? "1304 " : (i == 2 && j == 3) ? "1302 " : "0 ";
    map += "\n";
  }
  const std::string dir = ::testing::TempDir() + "bad_arrow_tower_" + std::to_string(::getpid());
  copyShippedTower(dir);
  std::ofstream(dir + "/map/5.map", std::ios::binary) << map;
  std::vector<TowerProblem> problems;
  const TowerPtr tower = readTower(dir, problems, GLOAMREACH_RUN_DIR);
  std::filesystem::remove_all(dir);
  // The tower is refused as a whole, saying which file and cell.
  EXPECT_EQ(tower, nullptr);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].file, dir + "/map/5.map");
  EXPECT_NE(problemText(problems[0]).find("'1304' at row 4, column 7"), std::string::npos) << problemText(problems[0]);
  Floor f;
  std::string warning;
  f = readFloor(map, warning, MonNum);
  EXPECT_EQ(f.cell[4][7].code(), 0);
  EXPECT_EQ(f.cell[2][3].code(), 1302);
}

}  // namespace
