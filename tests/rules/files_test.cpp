// Map, scene and save files.
#include "rules/files.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fixture.h"
#include "tests/support/tower.h"
#include "text/message.h"

namespace fs = std::filesystem;

namespace {

// 169 codes that exercise many kinds, row by row.
std::vector<int> sampleCodes() {
  // Indexes run row by row over the 13 by 13 board, so index k is row k / 13, column k % 13; every
  // cell not set below stays code 0, plain floor.
  std::vector<int> c(169, 0);
  // Index 156 starts row 12, so codes 100, 101 and 102 cycle along both the top and the bottom
  // edge.
  for (int k = 0; k < 13; k++) c[k] = c[156 + k] = 100 + k % 3;  // top and bottom walls
  // Single cells from many different hundreds, one or two per row, so a dropped or misplaced token
  // shows as a wrong cell, not a shifted block.
  c[14] = 207, c[20] = 303, c[30] = 599, c[40] = 1201, c[50] = 1303;
  c[60] = 9704, c[70] = 9905, c[80] = 9817, c[90] = 1100, c[100] = 403;
  return c;
}

// Builds map-file text: a Chinese name line, an English name line, then the code tokens. A line
// ends after every perLine tokens and sep goes between the rest. With perLine 13, token k = 168
// also gets eol because 169 % 13 is 0; with perLine 1 every token ends its own line.
std::string mapText(const std::vector<std::string>& codes, int perLine = 13, const std::string& sep = " ",
                    const std::string& eol = "\r\n") {
  std::string s = "\xD6\xD0\xCE\xC4\xC3\xFB" + eol + "English Name" + eol;  // 中文名 in GBK, as map files hold it
  for (size_t k = 0; k < codes.size(); k++) s += codes[k] + ((k + 1) % perLine == 0 ? eol : sep);
  return s;
}

// Decimal tokens, so a test can swap single entries for text that is no valid code.
std::vector<std::string> tokens(const std::vector<int>& codes) {
  std::vector<std::string> t;
  for (int c : codes) t.push_back(std::to_string(c));
  return t;
}

// The codes as a floor holds them: doors keep no variant.
std::vector<int> grid(const Floor& f) {
  // Flattens the floor in the same row-major order sampleCodes uses, through each tile's code(),
  // so the two compare element by element.
  std::vector<int> g;
  for (const auto& row : f.cell)
    for (const Tile& t : row) g.push_back(t.code());
  return g;
}

// What a floor gives back for each written code: codes in the hundreds 5 to 10 drop their last two
// digits, so 599 reads back as 500, while 403, 1100 or 9704 stay as they are.
std::vector<int> canonical(std::vector<int> c) {
  for (int& v : c)
    if (v / 100 >= 5 && v / 100 <= 10) v = v / 100 * 100;
  return c;
}

// Each layout holds the same 169 codes, with trailing text after the last code; only the
// whitespace between and after tokens differs.
TEST(MapFile, EveryWhitespaceLayoutReadsTheSameFloor) {
  const std::vector<int> codes = sampleCodes();
  const struct {
    const char* what;
    int perLine;
    const char* sep;
    const char* eol;
  } layouts[] = {
      {"13 per line, CR LF", 13, " ", "\r\n"},
      {"all on one line", 169, " ", "\n"},
      {"one per line", 1, " ", "\n"},
      {"tabs and extra blanks", 13, "\t  ", "\n"},
  };
  for (const auto& l : layouts) {
    // Starts non-empty, so the check below proves readFloor clears a warning it is handed.
    std::string warning = "stale";
    // Text after the 169th code must be ignored without any warning, in every layout.
    const Floor f = readFloor(mapText(tokens(codes), l.perLine, l.sep, l.eol) + "9999 garbage after the end\n", warning, MonNum);
    EXPECT_EQ(warning, "") << l.what;
    EXPECT_EQ(grid(f), canonical(codes)) << l.what;
    EXPECT_EQ(f.en, "English Name") << l.what;
    // The GBK first line comes back as the Chinese name in the string literal's encoding.
    EXPECT_EQ(f.cn, "中文名") << l.what;
  }
}

TEST(MapFile, BadCodesAreReportedAndBecomeFloorAndTheRestStillReads) {
  const std::vector<int> codes = sampleCodes();
  std::vector<std::string> text = tokens(codes);
  // Four kinds of bad token: an unknown hundred, letters, an unknown code in a known hundred, and
  // a number too large for int. Index 20 is row 1, column 7 (20 = 13 + 7), which the warning must
  // name as the first.
  text[20] = "1400", text[30] = "abc", text[70] = "9938", text[80] = "99999999999999";
  std::string warning;
  const Floor f = readFloor(mapText(text), warning, MonNum);
  std::vector<int> want = canonical(codes);
  // Each bad token becomes floor in its own cell while its neighbours still read, so one bad token
  // shifts nothing after it.
  want[20] = want[30] = want[70] = want[80] = 0;
  EXPECT_EQ(grid(f), want);
  EXPECT_NE(warning.find("4 unknown tile codes (first '1400' at row 1, column 7)"), std::string::npos) << warning;
}

TEST(MapFile, AShortFileFillsTheRestWithFloor) {
  const std::vector<int> codes = sampleCodes();
  std::string warning;
  // Only the first 50 codes are written; indexes 50 to 168 must come back as floor.
  Floor f = readFloor(mapText(tokens(std::vector<int>(codes.begin(), codes.begin() + 50))), warning, MonNum);
  std::vector<int> want = canonical(codes);
  std::fill(want.begin() + 50, want.end(), 0);
  EXPECT_EQ(grid(f), want);
  EXPECT_EQ(f.en, "English Name");
  EXPECT_NE(warning.find("only 50 of 169"), std::string::npos) << warning;

  // A single line is taken as the Chinese name; with no English line and no codes, every cell is
  // floor and the warning counts 0. The same warning string is reused, so only the phrase is
  // looked for.
  f = readFloor("only a name\n", warning, MonNum);
  EXPECT_EQ(grid(f), std::vector<int>(169, 0));
  EXPECT_EQ(f.en, "");
  EXPECT_NE(warning.find("only 0 of 169"), std::string::npos) << warning;
}

TEST(SceneFile, LinesAreReadUntilTheFileEnds) {
  // 你好 and 夜 in GBK, as scene files hold them.
  Scene s = readScene("3\n0 8\n\xC4\xE3\xBA\xC3\nHello\n-1\n\xD2\xB9\nNight\n2 17\n");
  ASSERT_EQ(s.lines.size(), 2u);
  EXPECT_EQ(s.lines[0].text.cn, "你好");
  EXPECT_EQ(s.lines[1].text.cn, "夜");
  EXPECT_EQ(s.lines[0].character, 0);
  EXPECT_EQ(s.lines[0].emotion, 8);
  EXPECT_EQ(s.lines[1].text.en, "Night");
  // A line given as the single number -1 reads as the emotion of that line.
  EXPECT_EQ(s.lines[1].emotion, -1);
  EXPECT_NE(s.error.find("line 3"), std::string::npos);
  // An empty file has no header at all and must report an error rather than give an empty scene.
  EXPECT_FALSE(readScene("").error.empty());
}

// Differs from roomWorld() in the hero, the bags, a floor's cells and its explored mark, a flag
// and the merchant's price, so a round trip that drops any of them fails an equality check.
World played() {
  World w = roomWorld();
  w.hero.hp = 1234, w.hero.soul = 7, w.hero.poison = 1, w.hero.immune = 1;
  // The bag already holds one entry, so the pushed weapon sits at index 1 and is the one worn.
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
  // Every flag set to 1 first: any flag readSave fails to overwrite shows up as a difference from
  // w.
  back.flags.fill(1);
  // readSave reports success as an empty string and otherwise a reason.
  ASSERT_EQ(readSave(text, roomWorld().tower, back), "");
  EXPECT_EQ(back, w);
  // Writing the loaded world gives the same bytes, so a world has exactly one text form.
  EXPECT_EQ(writeSave(back, "2026/12/13-01:02:03"), text);
  EXPECT_EQ(saveTime(text), "2026/12/13-01:02:03");
}

// A tower with a save tag ends its saves with it; a save of another tower is refused as such
// before its floors are looked at, and the world is left as it was.
TEST(Save, AnotherTowersSaveIsRefusedByItsTag) {
  // Each call copies the room tower into a new shared object, so setting its tag leaves
  // roomWorld()'s tower untouched.
  auto tagged = [](const std::string& tag) {
    auto t = std::make_shared<Tower>(*roomWorld().tower);
    t->saveTag = tag;
    return TowerPtr(t);
  };
  World w = played();
  const std::string plain = writeSave(w, "t");
  w.tower = tagged("hollow-spire");
  const std::string mine = writeSave(w, "t");
  // A tag only appends one line and changes nothing before it.
  EXPECT_EQ(mine, plain + "tower hollow-spire\n") << "the game's own saves stay as they were";
  EXPECT_EQ(saveTag(mine), "hollow-spire");
  EXPECT_EQ(saveTag(plain), "");
  struct Case {
    const char* what;
    std::string bytes;
    std::string towerTag, says;
  };
  // A mismatch in either direction is refused, including a tag against no tag; p.tag is the save's
  // own tag, empty for an untagged save, and a tag line ending in CR LF must not keep the CR.
  const Case cases[] = {
      {"a tagged save in the game's own tower", mine, "", "hollow-spire"},
      {"the game's own save in a tagged tower", plain, "hollow-spire", ""},
      {"a save of another tagged tower", plain + "tower keep\r\n", "hollow-spire", "keep"},
  };
  for (const Case& c : cases) {
    World into = roomWorld();
    const World before = into;
    const SaveProblem p = loadSave(c.bytes, tagged(c.towerTag), into);
    EXPECT_EQ(p.kind, SaveProblem::OtherTower) << c.what;
    EXPECT_EQ(p.tag, c.says) << c.what;
    EXPECT_NE(p.detail.find("another tower"), std::string::npos) << c.what;
    // The refusal comes before anything is written into the world.
    EXPECT_EQ(into, before) << c.what;
  }
  World back = roomWorld();
  // With matching tags the save loads and writes back byte for byte.
  ASSERT_TRUE(loadSave(mine, tagged("hollow-spire"), back).ok());
  EXPECT_EQ(writeSave(back, "t"), mine);
}

// An older save holds fewer flags: the missing ones are flags of rules that never fired, not the
// running game's.
TEST(Save, FlagsAnOldSaveDoesNotHoldAreClear) {
  std::string text = writeSave(played(), "t");
  // The last "128" line and everything after it are cut and replaced by a flag block of three
  // values, so this relies on that line opening the flags.
  const size_t at = text.rfind("128\n");
  ASSERT_NE(at, std::string::npos);
  // Flags 0 to 2 become 1, 1, 2; flag 3 and flag 77 are not in the file and must read 0 although w
  // held them at 1.
  text = text.substr(0, at) + "3\n1 1 2\n";
  World w = roomWorld();
  w.flags.fill(1);
  ASSERT_EQ(readSave(text, roomWorld().tower, w), "");
  EXPECT_EQ(w.flags[2], 2);
  EXPECT_EQ(w.flags[3], 0);
  EXPECT_EQ(w.flags[77], 0);
}

TEST(Save, BrokenSavesAreRefusedAndChangeNothing) {
  const std::string good = writeSave(played(), "t");
  // The floor on screen is always the hero's own floor in play.
  World elsewhere = played();
  // The floor on screen is moved one away from the hero's own floor, which play never produces.
  elsewhere.floor = elsewhere.hero.nowf + 1;
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  // Each reason is matched as a substring of readSave's text. Twelve bytes stop inside the hero's
  // lines, half the text stops in the floors, a hand-made version 4 hero line puts the hero off
  // the 13 by 13 board, and the "_"-joined item name is replaced by two bytes that form no GBK
  // character.
  const Case cases[] = {
      {"empty", "", "no header"},
      {"newer version", "t 10\n", "unknown version 10"},
      {"cut in the hero", good.substr(0, 12), "hero cut short"},
      {"cut in a floor", good.substr(0, good.size() / 2), "cut short"},
      {"hero off the board", "t 4\n1 1 1 1 1 1 0 13 0 1 0 0 0 0 0 0 0\n", "hero outside the tower"},
      {"item name that is no GBK", std::string(good).replace(good.find("Gold_Scythe"), 11, "\xFF\xFE"), "not GBK"},
      {"floor on screen not the hero's", writeSave(elsewhere, "t"), "differs from the hero's floor"},
  };
  for (const Case& c : cases) {
    World w = roomWorld();
    const World before = w;
    const std::string err = readSave(c.text, roomWorld().tower, w);
    EXPECT_NE(err.find(c.reason), std::string::npos) << c.what << ": " << err;
    // A refused save must leave every field as it was, never a half-loaded world.
    EXPECT_EQ(w, before) << c.what;
  }
}

// Item names picked up in Chinese are GBK in the file, blanks written as "_"; a GBK character whose
// second byte is "_" stays itself.
TEST(Save, ChineseItemNamesAreGbkInTheFileAndReadBackAsTheyWere) {
  const struct {
    const char* name;
    const char* inFile;
  } cases[] = {{"金镰", "\xBD\xF0\xC1\xAD"}, {"金 镰", "\xBD\xF0_\xC1\xAD"}, {"乢", "\x81_"}};
  for (const auto& c : cases) {
    World w = played();
    w.hero.wBag[1].name = c.name;
    const std::string text = writeSave(w, "t");
    // Each name is one token between blanks, which is why its own blank must become "_".
    EXPECT_NE(text.find(std::string(" ") + c.inFile + " "), std::string::npos) << c.name;
    World back = roomWorld();
    ASSERT_EQ(readSave(text, roomWorld().tower, back), "") << c.name;
    // The reader must tell a "_" that stands for a blank from the same byte inside a two-byte
    // character.
    EXPECT_EQ(back.hero.wBag[1].name, c.name);
    EXPECT_EQ(writeSave(back, "t"), text) << c.name;
  }
}

TEST(Save, AVersionFourSaveLoadsWithTheLaterFieldsAtTheirStart) {
  std::string v9 = writeSave(played(), "t");
  // Version 4 has the hero's first lines only; the bags, floors and flags follow as in 9.
  std::istringstream in(v9);
  std::string line, v4;
  // Line index 1 holds the version; a version 4 file lacks the five lines at indexes 7 to 11.
  for (int i = 0; std::getline(in, line); ++i) {
    if (i == 1) line = "4";
    if (i >= 7 && i <= 11) continue;  // souls, tools, status: not in version 4
    v4 += line + "\n";
  }
  World w = roomWorld();
  ASSERT_EQ(readSave(v4, roomWorld().tower, w), "");
  // The lines still present load as before, and the fields version 4 lacks take their starting
  // values: no souls, price 1, no poison.
  EXPECT_EQ(w.hero.hp, 1234);
  EXPECT_EQ(w.hero.soul, 0);
  EXPECT_EQ(w.shopCost, 1);
  EXPECT_EQ(w.hero.poison, 0);
  // The bags follow the dropped lines unchanged, so the worn weapon still comes through.
  EXPECT_EQ(w.hero.worn().name, "Gold Scythe");
}

// Values play never produces are refused, naming what is wrong for the player in the words of the
// catalogue of each language.
TEST(Save, ValuesPlayCannotProduceAreRefusedWithTheirName) {
  // Each case edits one field of a played world to a value play never gives, then writes and loads
  // it.
  struct Case {
    const char* what;
    void (*edit)(World&);
    const char* field;  // in English and in Chinese
    const char* fieldCn;
    long long value;
  };
  // Values sit just past the allowed range, such as 0 hit points or STAT_MAX + 1, or near the top
  // of int.
  const Case cases[] = {
      {"no hit points", [](World& w) { w.hero.hp = 0; }, "HP", "生命", 0},
      {"negative hit points", [](World& w) { w.hero.hp = -5; }, "HP", "生命", -5},
      {"negative attack", [](World& w) { w.hero.atk = -1; }, "attack", "攻击", -1},
      {"defence past the sidebar", [](World& w) { w.hero.def = STAT_MAX + 1; }, "defence", "防御", STAT_MAX + 1LL},
      {"magic defence near 2^31", [](World& w) { w.hero.mag = 2147483600; }, "magic defence", "魔防", 2147483600},
      {"negative souls", [](World& w) { w.hero.soul = -3; }, "souls", "灵魂", -3},
      {"a price of nothing", [](World& w) { w.shopCost = 0; }, "the merchant's price", "商人的价格", 0},
      {"negative keys", [](World& w) { w.hero.rkey = -1; }, "red keys", "红钥匙", -1},
      {"a weapon past the sidebar",
       [](World& w) {
         // A bag entry that is not worn still has its stats checked.
         w.hero.wBag.push_back(Equip{2, "x", STAT_MAX + 1, 0, 0, 0});
       },
       "a weapon's stats", "武器属性", STAT_MAX + 1LL},
  };
  // One voice per language, the Chinese one with language index 1, as wordsOf picks them.
  const text::Voice english("en"), chinese("zh_CN", 1);
  for (const Case& c : cases) {
    World saved = played();
    c.edit(saved);
    World w = roomWorld();
    const World before = w;
    const SaveProblem p = loadSave(writeSave(saved, "t"), roomWorld().tower, w);
    EXPECT_EQ(p.kind, SaveProblem::OutOfRange) << c.what;
    // p.field is a message id, so the same problem names its field in each catalogue.
    EXPECT_EQ(english(text::msg(p.field)), c.field) << c.what;
    EXPECT_EQ(chinese(text::msg(p.field)), c.fieldCn) << c.what;
    // As the slot menu says it.
    EXPECT_EQ(chinese(text::msg("slot.problem.out_of_range", text::msg(p.field), p.value)),
              "存档中的" + std::string(c.fieldCn) + "数值 " + std::to_string(c.value) + " 超出范围")
        << c.what;
    // p.value holds STAT_MAX + 1 exactly, without wrapping.
    EXPECT_EQ(p.value, c.value) << c.what;
    EXPECT_EQ(w, before) << c.what;
  }
  // The edges themselves load.
  World edge = played();
  // The smallest allowed hit points and the largest allowed statistics must still load.
  edge.hero.hp = 1;
  edge.hero.atk = edge.hero.def = edge.hero.mag = edge.hero.soul = STAT_MAX;
  World w = roomWorld();
  EXPECT_TRUE(loadSave(writeSave(edge, "t"), roomWorld().tower, w).ok());
  EXPECT_EQ(w.hero.atk, STAT_MAX);
}

// A file that is not a whole save says where it stops being one.
TEST(Save, ACutOrDamagedSaveNamesItsLine) {
  const std::string good = writeSave(played(), "t");
  // The first n lines of the good save, newlines included: each pass moves one past the next
  // newline.
  auto lines = [&](int n) {
    size_t at = 0;
    for (int k = 0; k < n; ++k) at = good.find('\n', at) + 1;
    return good.substr(0, at);
  };
  struct Case {
    const char* what;
    std::string text;
    SaveProblem::Kind kind;
    int line;
  };
  const Case cases[] = {
      {"empty", "", SaveProblem::CutShort, 1},
      {"the header only", lines(2), SaveProblem::CutShort, 2},
      {"five lines", lines(5), SaveProblem::CutShort, 5},
      {"cut inside a number's line", lines(4) + "1 2", SaveProblem::CutShort, 5},
      {"letters in line 3", lines(2) + "ten 10 1000 0\n" + good.substr(lines(3).size()), SaveProblem::Damaged, 3},
      {"a newer game's save", "t 10\n", SaveProblem::Newer, 0},
  };
  for (const Case& c : cases) {
    World w = roomWorld();
    const SaveProblem p = loadSave(c.text, roomWorld().tower, w);
    EXPECT_EQ(p.kind, c.kind) << c.what << ": " << p.detail;
    EXPECT_EQ(p.line, c.line) << c.what << ": " << p.detail;
  }
}

}  // namespace
