// The map-file reader: whitespace layouts, names, and files that are missing, short or bad.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "world_fixture.h"

namespace fs = std::filesystem;

namespace {

// 169 codes that exercise many kinds, row by row.
std::vector<int> sampleCodes() {
  std::vector<int> c(169, 0);
  // Rows run 13 cells each, so indexes 0 to 12 form the top row and 156 to 168 the bottom, cycling
  // through 100, 101 and 102.
  for (int k = 0; k < 13; k++) c[k] = c[156 + k] = 100 + k % 3;  // top and bottom walls
  c[14] = 207;
  c[20] = 303;
  c[30] = 599;
  c[40] = 1201;
  c[50] = 1303;
  c[60] = 9704;
  c[70] = 9905;
  c[80] = 9817;
  c[90] = 1100;
  c[100] = 403;
  return c;
}

// Each test runs in a fresh temporary folder holding map/, made the working folder so that
// relative "map/N.map" paths land there.
class MapFiles : public WorldTest {
 protected:
  fs::path dir, old;
  void SetUp() override {
    WorldTest::SetUp();
    old = fs::current_path();
    // mkdtemp fills in the XXXXXX in place, so the template must be a writable array.
    char tmpl[] = "/tmp/gloam_maps_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    fs::create_directories(dir / "map");
    fs::current_path(dir);
  }
  void TearDown() override {
    // The old working folder is restored before the temporary one is removed.
    fs::current_path(old);
    fs::remove_all(dir);
    WorldTest::TearDown();
  }
  static void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // Two name lines come first, Chinese then English. Each code is followed by eol when its
  // position is a multiple of perLine, else by sep.
  static std::string layout(const std::vector<int>& codes, int perLine, const std::string& sep, const std::string& eol) {
    std::string s = "中文名" + eol + "English Name" + eol;
    for (size_t k = 0; k < codes.size(); k++) {
      s += std::to_string(codes[k]);
      s += (k + 1) % perLine == 0 ? eol : sep;
    }
    return s;
  }
  // Row-major like the file. -12345 marks a cell with no tile, so an empty cell differs from every
  // code.
  std::vector<int> grid(int f) {
    std::vector<int> g;
    for (int i = 0; i < 13; i++)
      for (int j = 0; j < 13; j++) g.push_back(cell(f, i, j) ? cell(f, i, j)->getid() : -12345);
    return g;
  }
  // Loads path into floor 3 and returns what went to the error stream.
  std::string load(const std::string& path) {
    testing::internal::CaptureStderr();
    floor(3)->loadFloor(&game, path);
    return testing::internal::GetCapturedStderr();
  }
};

// Codes whose hundreds lie from 5 to 10 come back as their round hundred, for example 599 as 500.
std::vector<int> canonical(std::vector<int> c) {
  for (int& v : c)
    if (v / 100 >= 5 && v / 100 <= 10) v = v / 100 * 100;
  return c;
}

TEST_F(MapFiles, ThreeWhitespaceLayoutsLoadTheSameFloor) {
  const std::vector<int> codes = sampleCodes();
  const struct { const char* what; int perLine; const char* sep; const char* eol; } layouts[] = {
      {"13 per line, CR LF", 13, " ", "\r\n"},
      {"all on one line", 169, " ", "\n"},
      {"one per line", 1, " ", "\n"},
      {"tabs and extra blanks", 13, "\t  ", "\n"},
  };
  for (auto& l : layouts) {
    SCOPED_TRACE(l.what);
    // The text after the 169th code is ignored: the load reports nothing.
    write("map/3.map", layout(codes, l.perLine, l.sep, l.eol) + "9999 garbage after the end\n");
    EXPECT_EQ(load("map/3.map"), "");
    EXPECT_EQ(grid(3), canonical(codes));
    EXPECT_EQ(floor(3)->name, "English Name");
    // Loaded tiles learn the floor they were loaded into.
    EXPECT_EQ(cell(3, 5, 5)->fpos, 3);
  }
}

TEST_F(MapFiles, ChineseNameIsTheFirstLine) {
  // Language 1 takes the name from the first line.
  game.language = 1;
  write("map/3.map", layout(sampleCodes(), 13, " ", "\r\n"));
  load("map/3.map");
  EXPECT_EQ(floor(3)->name, "中文名");
}

TEST_F(MapFiles, MissingFileGivesPlainFloorAndOneLine) {
  // The stale name shows that a failed load still resets the name.
  floor(3)->name = "stale";
  std::string err = load("map/nothere.map");
  EXPECT_EQ(floor(3)->name, "");
  EXPECT_EQ(grid(3), std::vector<int>(169, 0));
  EXPECT_NE(err.find("map/nothere.map"), std::string::npos) << err;
  // A missing file costs exactly one error line, which names the path.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(MapFiles, ShortFileFillsTheRestWithFloor) {
  std::vector<int> codes = sampleCodes();
  std::vector<int> first(codes.begin(), codes.begin() + 50);
  write("map/3.map", layout(first, 13, " ", "\n"));
  std::string err = load("map/3.map");
  std::vector<int> want = canonical(codes);
  // Only the first 50 cells come from the file; the rest must be plain floor.
  std::fill(want.begin() + 50, want.end(), 0);
  EXPECT_EQ(grid(3), want);
  EXPECT_EQ(floor(3)->name, "English Name");
  EXPECT_NE(err.find("map/3.map"), std::string::npos) << err;
  // The single error line names the file and the count of codes it held.
  EXPECT_NE(err.find("50"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;

  // A file of one line has no English name line and no codes, so the floor is all floor and
  // unnamed.
  write("map/4.map", "only a name\n");
  err = load("map/4.map");
  EXPECT_EQ(grid(3), std::vector<int>(169, 0));
  EXPECT_EQ(floor(3)->name, "");
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(MapFiles, BadCodesBecomeFloorAndTheRestStillLoads) {
  std::vector<int> codes = sampleCodes();
  std::string text = layout(codes, 13, " ", "\n");
  // Cells 20 (303), 30 (599) and 70 (9905) get codes outside the table or no number at all.
  auto replaceToken = [&](int index, const std::string& with) {
    // The 13 characters skipped are "English Name\n", so token indexes count codes only. Every
    // call rebuilds text, so replacements add up.
    std::istringstream in(text.substr(text.find("English Name\n") + 13));
    std::vector<std::string> toks;
    for (std::string t; in >> t;) toks.push_back(t);
    toks[index] = with;
    text = "中文名\nEnglish Name\n";
    for (auto& t : toks) text += t + " ";
  };
  replaceToken(20, "1400");
  replaceToken(30, "abc");
  replaceToken(70, "9938");
  replaceToken(80, "99999999999999");
  write("map/3.map", text);
  std::string err = load("map/3.map");
  std::vector<int> want = canonical(codes);
  // Each bad token, whether out of the table, not a number or too large for an int, becomes floor,
  // and the cells after it still load.
  want[20] = want[30] = want[70] = want[80] = 0;
  EXPECT_EQ(grid(3), want);
  EXPECT_NE(err.find("map/3.map"), std::string::npos) << err;
  EXPECT_NE(err.find("1400"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(MapFiles, LoadMapRebuildsEveryFloor) {
  // Cell n of floor n is at row n / 13, column n % 13.
  for (int n = 0; n < FLOOR_COUNT; n++) {
    std::vector<int> codes(169, 0);
    codes[n] = 101;  // floor n has a wall in cell n
    write("map/" + std::to_string(n) + ".map", layout(codes, 13, " ", "\n"));
  }
  place(7, 6, 6, 9902);  // play changed floor 7; the reload forgets it
  testing::internal::CaptureStderr();
  game.mapnow.loadMap(&game, 7);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(game.mapnow.floor, 7);
  // The reload replaces the floors rather than appending to them.
  ASSERT_EQ(game.mapnow.floors.size(), size_t(FLOOR_COUNT));
  for (int n = 0; n < FLOOR_COUNT; n++) {
    Floor* f = floor(n);
    EXPECT_EQ(f->floor, n);
    EXPECT_EQ(f->spx, FLOOR_INFO[n].spx);
    EXPECT_EQ(f->spy, FLOOR_INFO[n].spy);
    // Only floors 0 and 31 forbid teleporting.
    EXPECT_EQ(f->canTele, n != 0 && n != 31);
    EXPECT_FALSE(f->explored);
    EXPECT_EQ(cell(n, n / 13, n % 13)->getid(), 101) << n;
  }
  EXPECT_EQ(cell(7, 6, 6)->getid(), 0);
  EXPECT_EQ(FLOOR_INFO[3].spx, 6);
  EXPECT_EQ(FLOOR_INFO[3].spy, 11);
}

TEST_F(MapFiles, LoadMapWithoutFilesStillGivesAWalkableTower) {
  fs::remove_all("map");
  testing::internal::CaptureStderr();
  game.mapnow.loadMap(&game, 0);
  std::string err = testing::internal::GetCapturedStderr();
  // Every floor's missing file costs one error line, and every cell still gets a tile.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), FLOOR_COUNT);
  for (int n = 0; n < FLOOR_COUNT; n++)
    for (int i = 0; i < 13; i++)
      for (int j = 0; j < 13; j++) ASSERT_NE(cell(n, i, j), nullptr);
}

}  // namespace
