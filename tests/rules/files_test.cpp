// Map, scene and save files.
#include <sstream>

#include "fixture.h"
#include "rules/files.h"

namespace {

std::string mapText(const std::string& codes) { return "测试层\r\nTest Floor\r\n" + codes; }

TEST(MapFile, AFullFloorReadsAndBadCodesAreReportedAndBecomeFloor) {
  std::string codes;
  for (int i = 0; i < 169; ++i) codes += i == 14 ? "9999 " : i == 15 ? "x " : "100 ";
  std::string warning;
  Floor f = readFloor(mapText(codes), warning);
  EXPECT_EQ(f.en, "Test Floor");
  EXPECT_EQ(f.cell[0][0].kind, T_WALL);
  EXPECT_EQ(f.cell[1][1], Tile{});
  EXPECT_EQ(f.cell[1][2], Tile{});
  EXPECT_NE(warning.find("2 unknown tile codes (first '9999' at row 1, column 1)"), std::string::npos) << warning;
  f = readFloor(mapText("100 100"), warning);
  EXPECT_NE(warning.find("only 2 of 169"), std::string::npos) << warning;
}

TEST(SceneFile, LinesAreReadUntilTheFileEnds) {
  Scene s = readScene("3\n0 8\n你好\nHello\n-1\n夜\nNight\n2 17\n");
  ASSERT_EQ(s.lines.size(), 2u);
  EXPECT_EQ(s.lines[0].character, 0);
  EXPECT_EQ(s.lines[0].emotion, 8);
  EXPECT_EQ(s.lines[1].text.en, "Night");
  EXPECT_EQ(s.lines[1].emotion, -1);
  EXPECT_NE(s.error.find("line 3"), std::string::npos);
  EXPECT_FALSE(readScene("").error.empty());
}

World played() {
  World w = roomWorld();
  w.hero.hp = 1234, w.hero.soul = 7, w.hero.poison = 1, w.hero.immune = 1;
  w.hero.wBag.push_back(Equip{2, "Gold Scythe", 20, 5, 0, 0});
  w.hero.weapon = 1;
  w.floors[7].cell[3][4] = code(9905);
  w.floors[7].explored = true;
  w.flags[77] = 1;
  w.shopCost = 9;
  return w;
}

TEST(Save, WritingAndReadingGiveTheSameWorld) {
  const World w = played();
  const std::string text = writeSave(w, "2026/12/13-01:02:03");
  World back = roomWorld();
  back.flags.fill(1);
  ASSERT_EQ(readSave(text, roomWorld().floors, back), "");
  EXPECT_EQ(back, w);
  EXPECT_EQ(writeSave(back, "2026/12/13-01:02:03"), text);
  EXPECT_EQ(saveTime(text), "2026/12/13-01:02:03");
}

// An older save holds fewer flags: the missing ones are flags of rules that never fired, not the
// running game's.
TEST(Save, FlagsAnOldSaveDoesNotHoldAreClear) {
  std::string text = writeSave(played(), "t");
  const size_t at = text.rfind("128\n");
  ASSERT_NE(at, std::string::npos);
  text = text.substr(0, at) + "3\n1 1 2\n";
  World w = roomWorld();
  w.flags.fill(1);
  ASSERT_EQ(readSave(text, roomWorld().floors, w), "");
  EXPECT_EQ(w.flags[2], 2);
  EXPECT_EQ(w.flags[3], 0);
  EXPECT_EQ(w.flags[77], 0);
}

TEST(Save, BrokenSavesAreRefusedAndChangeNothing) {
  const std::string good = writeSave(played(), "t");
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", "", "no header"},
      {"newer version", "t 10\n", "unknown version 10"},
      {"cut in the hero", good.substr(0, 12), "hero cut short"},
      {"cut in a floor", good.substr(0, good.size() / 2), "cut short"},
      {"hero off the board", "t 4\n1 1 1 1 1 1 0 13 0 1 0 0 0 0 0 0 0\n", "hero outside the tower"},
  };
  for (const Case& c : cases) {
    World w = roomWorld();
    const World before = w;
    const std::string err = readSave(c.text, roomWorld().floors, w);
    EXPECT_NE(err.find(c.reason), std::string::npos) << c.what << ": " << err;
    EXPECT_EQ(w, before) << c.what;
  }
}

TEST(Save, AVersionFourSaveLoadsWithTheLaterFieldsAtTheirStart) {
  std::string v9 = writeSave(played(), "t");
  // Version 4 has the hero's first lines only; the bags, floors and flags follow as in 9.
  std::istringstream in(v9);
  std::string line, v4;
  for (int i = 0; std::getline(in, line); ++i) {
    if (i == 1) line = "4";
    if (i >= 7 && i <= 11) continue;  // souls, tools, status: not in version 4
    v4 += line + "\n";
  }
  World w = roomWorld();
  ASSERT_EQ(readSave(v4, roomWorld().floors, w), "");
  EXPECT_EQ(w.hero.hp, 1234);
  EXPECT_EQ(w.hero.soul, 0);
  EXPECT_EQ(w.shopCost, 1);
  EXPECT_EQ(w.hero.poison, 0);
  EXPECT_EQ(w.hero.worn().name, "Gold Scythe");
}

}  // namespace
