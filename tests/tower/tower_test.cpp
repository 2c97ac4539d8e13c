// The shipped tower: static checks, loading as the game does, and a full simulated climb.
#include <gtest/gtest.h>
#include <iconv.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "check.h"
#include "sim.h"
#include "tower.h"

namespace fs = std::filesystem;
using namespace tower;

namespace {

// The tower is loaded from TOWER_RUN_DIR once, on the first call, into a function-local static
// that every test shares. Tests that change it must work on a copy, as IsCaught does.
const tower::Tower& shipped() {
  static const tower::Tower t = tower::loadTower(TOWER_RUN_DIR);
  return t;
}

std::string readFile(const std::string& path) {
  // Binary mode keeps CR bytes, so the plan text reaches the simulator byte for byte.
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Converts GBK to UTF-8; returns false when the bytes are not valid GBK.
bool gbkToUtf8(const std::string& gbk, std::string& out) {
  iconv_t cd = iconv_open("UTF-8", "GBK");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // A GBK character is one or two bytes and becomes at most three UTF-8 bytes, so twice the input
  // always suffices. For example, two Chinese characters (4 GBK bytes) become 6 UTF-8 bytes in a
  // 12-byte buffer.
  out.assign(gbk.size() * 2 + 4, '\0');
  // The const_cast is only there because iconv's input parameter is a non-const char**; the input
  // bytes are only read.
  char* in = const_cast<char*>(gbk.data());
  size_t inLeft = gbk.size(), outLeft = out.size();
  char* o = out.data();
  size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  // outLeft is the unused tail of the buffer, so this trims out to exactly the bytes converted.
  out.resize(out.size() - outLeft);
  // iconv returns (size_t)-1 on an invalid or truncated sequence, which is what makes the function
  // report non-GBK input.
  return r != static_cast<size_t>(-1);
}

// A cell matches only when floor, x and y are all equal and the issue text contains words as a
// substring. Tower-wide issues carry -1 for all three, as the missing-file and second-merchant
// cases expect.
bool hasIssueAt(const std::vector<Issue>& issues, int f, int x, int y, const std::string& words) {
  for (const Issue& i : issues)
    if (i.floor == f && i.x == x && i.y == y && i.text.find(words) != std::string::npos) return true;
  return false;
}

std::string listIssues(const std::vector<Issue>& issues) {
  std::string s;
  for (const Issue& i : issues) s += i.str() + "\n";
  return s;
}

}  // namespace

TEST(ShippedTower, CheckerFindsNothing) {
  // The whole issue list is streamed on failure, so one run shows every fault at once.
  auto issues = checkTower(shipped());
  EXPECT_TRUE(issues.empty()) << listIssues(issues);
}

TEST(ShippedTower, EveryFloorLoadsWithBothNames) {
  for (int f = 0; f < int(shipped().floors.size()); ++f) {
    const FloorData& fl = shipped().floors[f];
    // An ASSERT here ends the test at the first floor that failed to load, before its names are
    // read.
    ASSERT_TRUE(fl.loaded) << "floor " << f << ": " << fl.error;
    std::string cn;
    EXPECT_TRUE(gbkToUtf8(fl.cn, cn)) << "floor " << f << " Chinese name is not GBK";
    EXPECT_GT(fl.cn.size(), 0u);
    // The name must contain at least one byte from the listed set; an all-ASCII name fails this
    // check.
    EXPECT_NE(fl.cn.find_first_of("\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c\x8d\x8e\x8f\x90\x91\x92\x93\x94\x95"
                                  "\x96\x97\x98\x99\x9a\x9b\x9c\x9d\x9e\x9f\xa0\xa1\xa2\xa3\xa4\xa5\xa6\xa7\xa8\xa9\xaa"
                                  "\xab\xac\xad\xae\xaf\xb0\xb1\xb2\xb3\xb4\xb5\xb6\xb7\xb8\xb9\xba\xbb\xbc\xbd\xbe\xbf"
                                  "\xc0\xc1\xc2\xc3\xc4\xc5\xc6\xc7\xc8\xc9\xca\xcb\xcc\xcd\xce\xcf\xd0\xd1\xd2\xd3\xd4"
                                  "\xd5\xd6\xd7\xd8\xd9\xda\xdb\xdc\xdd\xde\xdf\xe0\xe1\xe2\xe3\xe4\xe5\xe6\xe7\xe8\xe9"
                                  "\xea\xeb\xec\xed\xee\xef\xf0\xf1\xf2\xf3\xf4\xf5\xf6\xf7"),
              std::string::npos)
        << "floor " << f << " Chinese name holds no Chinese";
    EXPECT_FALSE(fl.en.empty()) << "floor " << f;
    // Both limits are board widths: gbkLength of the Chinese name, and the English name measured
    // in bytes.
    EXPECT_LE(gbkLength(fl.cn), 12) << "floor " << f << " Chinese name too long for the board";
    EXPECT_LE(fl.en.size(), 24u) << "floor " << f << " English name too long for the board";
  }
}

TEST(MapFile, CodesMayBeLaidOutFreely) {
  fs::path dir = fs::path(testing::TempDir()) / "tower_layout";
  fs::create_directories(dir);
  std::string oneLine = "名\nName\n", perLine = "名\r\nName\r\n";
  // Two files carry the same SIZE*SIZE codes. Every seventh cell (0, 7, 14, ...) gets 101, so a
  // parse shifted by even one code would yield a different grid and fail the equality check.
  for (int i = 0; i < SIZE * SIZE; ++i) {
    oneLine += std::to_string(i % 7 == 0 ? 101 : 0) + " ";
    perLine += std::to_string(i % 7 == 0 ? 101 : 0) + "\r\n";
  }
  // The temporary ofstream is flushed and closed at the end of this statement, before loadFloor
  // opens the file. The trailing text after the last code must be ignored.
  std::ofstream(dir / "a.map", std::ios::binary) << oneLine << "999 trailing words";
  std::ofstream(dir / "b.map", std::ios::binary) << perLine;
  // One file uses spaces and LF line ends, the other puts each code on its own CRLF line; both
  // must load to identical code grids.
  FloorData a = loadFloor((dir / "a.map").string()), b = loadFloor((dir / "b.map").string());
  ASSERT_TRUE(a.loaded) << a.error;
  ASSERT_TRUE(b.loaded) << b.error;
  EXPECT_EQ(a.code, b.code);
  EXPECT_EQ(b.en, "Name");  // the CR is not part of the name
}

TEST(MapFile, ShortOrGarbledFilesAreReported) {
  fs::path dir = fs::path(testing::TempDir()) / "tower_short";
  fs::create_directories(dir);
  // Three codes where 169 are needed, then a non-numeric token. Each must give its own error text,
  // and a file that does not exist must come back not loaded.
  std::ofstream(dir / "short.map") << "名\nName\n0 0 0\n";
  std::ofstream(dir / "garbled.map") << "名\nName\n0 0 x1 0\n";
  EXPECT_NE(loadFloor((dir / "short.map").string()).error.find("only 3 of 169"), std::string::npos);
  EXPECT_NE(loadFloor((dir / "garbled.map").string()).error.find("not a number"), std::string::npos);
  EXPECT_FALSE(loadFloor((dir / "missing.map").string()).loaded);
}

// Each broken tower is the shipped one with one fault put in.
struct Breakage {
  // Used as the test's name, so each must be unique and a valid identifier.
  const char* name;
  int f, x, y, code;  // the cell that is broken and the code put there
  int rf, rx, ry;     // where the checker must report it
  // A substring that the matching issue's text must contain.
  const char* words;
};

// Lets gtest print a failing parameter by its name rather than as raw bytes.
void PrintTo(const Breakage& b, std::ostream* os) { *os << b.name; }

class BrokenTower : public testing::TestWithParam<Breakage> {};

TEST_P(BrokenTower, IsCaught) {
  const Breakage& b = GetParam();
  // A copy, so the shared shipped tower stays intact for the other cases. Cells are indexed
  // code[x][y].
  tower::Tower t = shipped();
  t.floors[b.f].code[b.x][b.y] = b.code;
  auto issues = checkTower(t);
  EXPECT_TRUE(hasIssueAt(issues, b.rf, b.rx, b.ry, b.words)) << "got:\n" << listIssues(issues);
}

// Most cases report at the broken cell. ChiefSeatWalledIn breaks (7,6) but expects the report at
// (3,6), and SecondMerchant expects a tower-wide report at -1.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenTower,
    testing::Values(Breakage{"StairOffItsLinkCell", 2, 0, 6, 101, 2, 0, 6, "link cell holds wall"},
                    Breakage{"ArrivalCellWalledUp", 15, 2, 6, 101, 15, 2, 6, "arrival cell of the link from floor 16"},
                    Breakage{"GuardMissingFromGate", 2, 3, 5, 0, 2, 3, 5, "guard cell holds floor"},
                    Breakage{"GateWithAKeyDoor", 5, 2, 10, 500, 5, 2, 10, "expected a door no key opens"},
                    Breakage{"UnknownCode", 9, 5, 5, 1400, 9, 5, 5, "unknown tile code 1400"},
                    Breakage{"MonsterIndexTooHigh", 9, 5, 5, 9938, 9, 5, 5, "monster index 38"},
                    Breakage{"ItemNumberTooHigh", 9, 5, 5, 9818, 9, 5, 5, "item number 18"},
                    Breakage{"ButtonGone", 12, 11, 2, 0, 12, 11, 2, "button cell holds floor"},
                    Breakage{"SealDoorCellShut", 20, 9, 6, 101, 20, 9, 6, "seal door cell must be open"},
                    Breakage{"TeleportCellBlocked", 8, 10, 4, 9905, 8, 10, 4, "teleport arrival cell"},
                    Breakage{"KeyLeftInThePrologue", 0, 8, 6, 400, 0, 8, 6,
                             "prologue's floor must hold nothing to pick up"},
                    Breakage{"PrologueStoryCellWalled", 0, 8, 6, 101, 0, 8, 6, "story cell (event0) holds"},
                    Breakage{"DoorTheMerchantOpensGone", 6, 2, 4, 0, 6, 2, 4, "an action opens a door here"},
                    Breakage{"StairTheMerchantBuildsOpen", 1, 12, 6, 1100, 1, 12, 6, "must be closed until then"},
                    Breakage{"MerchantsNewPlaceTaken", 22, 10, 7, 9902, 22, 10, 7, "so it must be empty floor"},
                    Breakage{"StoryMonsterOnAMap", 5, 5, 5, 9901, 5, 5, 5, "belongs to a scene"},
                    Breakage{"BishopCentreOpen", 20, 6, 6, 0, 20, 6, 6, "must hold an unbreakable wall"},
                    Breakage{"ChiefSeatWalledIn", 0, 7, 6, 101, 0, 3, 6, "cannot reach"},
                    Breakage{"SecondMerchant", 3, 6, 5, 9704, -1, -1, -1, "exactly one merchant"},
                    Breakage{"BishopPillarBreakable", 20, 5, 5, 100, 20, 5, 5, "must stay filled"}),
    [](const testing::TestParamInfo<Breakage>& i) { return std::string(i.param.name); });

TEST(BrokenTower, MissingMapFileIsReported) {
  fs::path dir = fs::path(testing::TempDir()) / "tower_missing";
  // Clearing leftovers from an earlier run first matters because copy_file with default options
  // fails if the destination already exists.
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const char* f : {"tower.txt", "monsters.txt", "pickups.txt", "equipment.txt", "merchant.txt", "rules.txt"})
    fs::copy_file(fs::path(TOWER_RUN_DIR) / f, dir / f);
  for (const char* sub : {"map", "text", "enemy"})
    fs::copy(fs::path(TOWER_RUN_DIR) / sub, dir / sub, fs::copy_options::recursive);
  // Only map/17.map is removed from an otherwise complete copy, so that file is the one fault the
  // checker can name.
  fs::remove(dir / "map" / "17.map");
  // The game's own reader refuses the tower; the checker says why, naming the file.
  auto issues = checkTower(tower::loadTower(dir.string()));
  EXPECT_TRUE(hasIssueAt(issues, -1, -1, -1, "map/17.map: missing or cannot be read")) << listIssues(issues);
}

TEST(Scenes, EveryOneLoadsAndFitsTheDialogBar) {
  ASSERT_TRUE(shipped().data);
  for (const std::string& name : shipped().data->scenes) {
    SCOPED_TRACE(name);
    Story s = loadStory(std::string(TOWER_RUN_DIR) + "/text/" + name + ".txt");
    ASSERT_TRUE(s.loaded) << s.error;
    // The scene's declared count must equal the entries actually read.
    EXPECT_EQ(static_cast<int>(s.entries.size()), s.count);
    EXPECT_GT(s.count, 0);
    for (size_t i = 0; i < s.entries.size(); ++i) {
      const StoryEntry& e = s.entries[i];
      SCOPED_TRACE("entry " + std::to_string(i + 1));
      // A speaker of the tower, beside one of its own portraits.
      const ::Tower& t = *shipped().data;
      // A speaker of -1 is allowed and skips the portrait check. Any other speaker needs an
      // in-range portrait that belongs to that same character.
      ASSERT_GE(e.speaker, -1);
      ASSERT_LT(e.speaker, int(t.characters.size()));
      if (e.speaker >= 0) {
        ASSERT_TRUE(e.portrait >= 0 && e.portrait < int(t.portraits.size())) << e.portrait;
        EXPECT_EQ(t.portraits[size_t(e.portrait)].character, e.speaker) << e.portrait;
      }
      std::string utf8;
      EXPECT_TRUE(gbkToUtf8(e.cn, utf8)) << "Chinese line is not GBK";
      EXPECT_LE(gbkLength(e.cn), 26) << utf8;
      EXPECT_FALSE(e.en.empty());
      // The bar shows the part before "|" less its last character, then the rest on a second line.
      size_t bar = e.en.find('|');
      // Worked example: for "Hello |world", bar is 6, so first is "Hello" (the space before | is
      // dropped) and second is "world". The bar == 0 test keeps bar - 1 from wrapping around.
      std::string first = bar == std::string::npos ? e.en : e.en.substr(0, bar == 0 ? 0 : bar - 1);
      std::string second = bar == std::string::npos ? "" : e.en.substr(bar + 1);
      EXPECT_LE(first.size(), 52u) << e.en;
      EXPECT_LE(second.size(), 52u) << e.en;
      // The bar is sized to the first line; a longer second line would run past its end.
      EXPECT_LE(second.size(), first.size()) << e.en;
      if (bar != std::string::npos) {
        EXPECT_EQ(e.en[bar - 1], ' ') << "the character before | is dropped: " << e.en;
        EXPECT_NE(second.front(), ' ') << e.en;
        EXPECT_EQ(e.en.find('|', bar + 1), std::string::npos) << "only the first | splits: " << e.en;
      }
    }
  }
}

// What a scene does before one of its lines needs the scene to have that line.
TEST(Scenes, EffectsFallOnLinesTheScenesHave) {
  ASSERT_TRUE(shipped().data);
  for (const SceneEffect& e : shipped().data->sceneEffects) {
    SCOPED_TRACE(e.scene);
    // The scene file's entry count must be at least the line the effect is tied to.
    EXPECT_GE(loadStory(std::string(TOWER_RUN_DIR) + "/text/" + e.scene + ".txt").count, e.line);
  }
}

TEST(Climb, PlanReachesTheEnding) {
  Sim sim(shipped(), std::string(TOWER_RUN_DIR) + "/text");
  std::stringstream log;
  bool ok = sim.run(readFile(TOWER_PLAN), log);
  // Only the last 4000 characters of the log are shown, keeping the failure message short.
  EXPECT_TRUE(ok) << sim.error << "\n" << log.str().substr(log.str().size() > 4000 ? log.str().size() - 4000 : 0);
  EXPECT_TRUE(sim.world.gameEnd);
  // The end-state numbers pin the exact route: any change to the plan, rules or data that alters
  // the hero shows up here.
  EXPECT_EQ(sim.world.flags[55], 2);
  EXPECT_EQ(sim.world.hero.nowf, 0);
  EXPECT_EQ(sim.world.hero.gkey, 2) << "the careful climb keeps both green keys: the score card reads Normal";
  // The same climb played key by key through the game ends with the same hero (the route test).
  EXPECT_EQ(sim.world.hero.hp, 46289);
  EXPECT_EQ(sim.world.hero.calcAtk(), 883);
  EXPECT_EQ(sim.world.hero.calcDef(), 873);
  EXPECT_EQ(sim.world.hero.calcMag(), 745);
}

TEST(Climb, WithoutSavingAHolyWaterTheChiefRefusesTheFight) {
  std::string plan = readFile(TOWER_PLAN);
  // The 12-character match is replaced whole by "2,6 0,6", dropping only the holy step and keeping
  // both moves.
  size_t at = plan.find("2,6 holy 0,6");
  ASSERT_NE(at, std::string::npos) << "the plan's last floor changed; update this test";
  plan.replace(at, 12, "2,6 0,6");
  Sim sim(shipped(), std::string(TOWER_RUN_DIR) + "/text");
  std::stringstream log;
  EXPECT_FALSE(sim.run(plan, log));
  EXPECT_EQ(sim.error, "refused fight with District Chief");
  EXPECT_FALSE(sim.world.gameEnd);
}

TEST(Climb, SkippingTheFirstScytheStallsAtTheWestWing) {
  // Without the Scythe of floor 3 the hero cannot afford the vault guards of floor 8.
  std::string plan = readFile(TOWER_PLAN);
  size_t at = plan.find(" Q1 ");
  ASSERT_NE(at, std::string::npos);
  // The 4-character " Q1 " becomes a single space, so the tokens on either side stay apart. Only
  // the first occurrence is removed.
  plan.replace(at, 4, " ");
  Sim sim(shipped(), std::string(TOWER_RUN_DIR) + "/text");
  std::stringstream log;
  EXPECT_FALSE(sim.run(plan, log));
  EXPECT_NE(sim.error.find("refused fight"), std::string::npos) << sim.error;
}

TEST(Climb, SkippingTheShopOfFloor16StallsAtItsKnights) {
  // The merchant's floors leave only a few hundred hit points to spare: a hero who keeps his souls
  // instead of buying attack and defence cannot afford the knights of floor 16.
  std::string plan = readFile(TOWER_PLAN);
  const std::string buys = "@16 buy1 buy2 buy1 buy2 buy1 buy2 ";
  size_t at = plan.find(buys);
  ASSERT_NE(at, std::string::npos) << "the plan's shop visit changed; update this test";
  // Keeps the "@16 " marker and drops the six purchases, so the hero arrives at the knights with
  // his souls unspent.
  plan.replace(at, buys.size(), "@16 ");
  Sim sim(shipped(), std::string(TOWER_RUN_DIR) + "/text");
  std::stringstream log;
  EXPECT_FALSE(sim.run(plan, log));
  EXPECT_EQ(sim.error, "refused fight with Ghost Knight");
  EXPECT_EQ(sim.world.hero.nowf, 16);
}

TEST(Combat, CostMatchesTheFormula) {
  // Hero 10/10/0 against a Blue Ghost Slime: 19 rounds of 2 damage.
  Sim sim(shipped());
  Player& h = sim.world.hero;
  h.atk = 10, h.def = 10, h.mag = 0;
  // With weapon and accessory cleared, only the base stats set here enter the formula.
  h.weapon = 0, h.accessory = 0;
  EXPECT_EQ(sim.cost(2), 38);
  h.atk = 100, h.def = 20;
  EXPECT_EQ(sim.cost(13), 418);  // firm: one point per strike
  h.atk = 6;
  // Attack 6 does no damage to the slime, so cost reports nullopt rather than a number.
  EXPECT_EQ(sim.cost(2), std::nullopt);  // cannot hurt it
  h.hp = 1000;
  EXPECT_EQ(sim.cost(37), 999);  // explodes
  h.immune = 1;
  // Setting immune cuts the exploding monster's cost from 999 to 99 at the same hit points.
  EXPECT_EQ(sim.cost(37), 99);
}
