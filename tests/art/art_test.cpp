// The pictures in the run folder: every catalogue entry loads as the game loads it (SDL_image),
// has its layout size and frame layout, and obeys the mask rule of masked drawing: the mask is pure
// black or white, and the picture is pure white wherever the mask is white. artgen must give the
// same bytes on every run.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Entry {
  std::string file;
  std::string mask;  // "" for none, "_x" for the default name, otherwise the shared mask's path
  int w, h, frame;   // layout size; frame width (equal to w for a picture drawn whole)
};

void PrintTo(const Entry& e, std::ostream* os) { *os << e.file; }

std::string maskPath(const Entry& e) {
  if (e.mask != "_x") return e.mask;
  auto dot = e.file.rfind('.');
  return e.file.substr(0, dot) + "_x" + e.file.substr(dot);
}

std::vector<Entry> catalogue() {
  std::vector<Entry> c = {
      {"asset/dialogL.png", "_x", 32, 64, 32},   {"asset/dialogM.png", "_x", 16, 64, 16},
      {"asset/dialogR.png", "_x", 16, 64, 16},   {"asset/frame.png", "_x", 86, 79, 86},
      {"asset/dialogN.png", "_x", 32, 64, 32},   {"asset/book.png", "", 416, 416, 416},
      {"asset/black.png", "", 416, 416, 416},    {"asset/choose.bmp", "", 64, 64, 64},
      {"asset/unchoose.bmp", "", 64, 64, 64},    {"asset/sidebar.bmp", "", 150, 416, 150},
      {"asset/score.bmp", "", 250, 250, 250},
      {"character/left.bmp", "_x", 32, 34, 32},  {"character/back.bmp", "_x", 32, 34, 32},
      {"character/right.bmp", "_x", 32, 34, 32}, {"character/front.bmp", "_x", 32, 33, 32},
      {"character/yuna_left.bmp", "_x", 32, 38, 32}, {"character/yuna_right.bmp", "_x", 32, 38, 32},
      {"tier/floor.bmp", "", 32, 32, 32},        {"tier/wall.bmp", "", 128, 32, 32},
      {"tier/gem.bmp", "_x", 416, 32, 32},       {"tier/hp.bmp", "_x", 128, 32, 32},
      {"tier/key.bmp", "_x", 128, 32, 32},       {"tier/ydoor.bmp", "tier/door_x.bmp", 128, 32, 32},
      {"tier/bdoor.bmp", "tier/door_x.bmp", 128, 32, 32}, {"tier/rdoor.bmp", "tier/door_x.bmp", 128, 32, 32},
      {"tier/gdoor.bmp", "tier/door_x.bmp", 128, 32, 32}, {"tier/fdoor.bmp", "_x", 128, 32, 32},
      {"tier/idoor.bmp", "_x", 128, 32, 32},     {"tier/stair.bmp", "_x", 224, 32, 32},
      {"tier/button.bmp", "_x", 64, 32, 32},     {"tier/arrow.bmp", "_x", 128, 32, 32},
      {"enemy/chief.bmp", "_x", 64, 39, 32},     {"enemy/chief2.bmp", "_x", 192, 86, 96},
      {"cg/cover.png", "", 640, 480, 640},       {"cg/final.png", "", 640, 480, 640},
      {"cg/defeat.png", "", 640, 480, 640},
  };
  for (const char* name : {"hana_normal", "hana_angry", "hana_climax", "hana_confused", "hana_curious",
                           "hana_embarrassed", "hana_evasive", "hana_excited", "hana_glad", "hana_happy", "hana_hot",
                           "hana_insidious", "hana_love", "hana_sad", "hana_scared", "hana_shocked", "chief",
                           "yuna_normal", "yuna_smile"})
    c.push_back({std::string("emotion/") + name + ".png", "", 64, 64, 64});
  for (const char* name : {"slime0", "slime1", "skeleton0", "guard0", "skeleton1", "bat0", "bat1", "mage0", "slime2",
                           "zombie0", "skeleton2", "stone", "zombie1", "mage1", "guard1", "slime4", "bat3",
                           "skeleton3", "swordman", "warrior0", "warrior1", "warrior2", "slime3", "bat2", "witch0",
                           "witch1", "demon0", "demon1", "warrior3", "guard2", "great"})
    c.push_back({std::string("enemy/") + name + ".bmp", "_x", 64, 32, 32});
  for (const char* name : {"tower_red", "tower_blue", "tower_green", "tower_purple"})
    c.push_back({std::string("enemy/") + name + ".bmp", "enemy/tower_x.bmp", 64, 58, 32});
  c.push_back({"enemy/slime5.bmp", "enemy/slime0_x.bmp", 64, 32, 32});
  for (const char* name : {"empty", "weapon4", "weapon5", "accessory1", "accessory2", "accessory3", "accessory4",
                           "accessory5", "pickaxe", "coin", "saint", "potion", "immune"})
    c.push_back({std::string("item/") + name + ".bmp", "_x", 64, 64, 64});
  for (const char* name : {"weapon1", "weapon2", "weapon3"})
    c.push_back({std::string("item/") + name + ".bmp", "item/weapon_x.bmp", 64, 64, 64});
  for (const char* name : {"metal_red", "metal_blue"})
    c.push_back({std::string("item/") + name + ".bmp", "item/metal_x.bmp", 64, 64, 64});
  return c;
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Loads a picture as the game does and converts it to one 32-bit format for reading pixels.
Surface load(const std::string& rel) {
  std::string path = std::string(GLOAMREACH_RUN_DIR) + "/" + rel;
  Surface raw(IMG_Load(path.c_str()));
  if (!raw) return nullptr;
  return Surface(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

struct Px {
  Uint8 r, g, b;
};
Px pixel(SDL_Surface* s, int x, int y) {
  auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
  return {p[0], p[1], p[2]};
}
bool isWhite(Px p) { return p.r == 255 && p.g == 255 && p.b == 255; }
bool isBlack(Px p) { return p.r == 0 && p.g == 0 && p.b == 0; }
int luma(Px p) { return (p.r * 299 + p.g * 587 + p.b * 114) / 1000; }

class ArtRun : public ::testing::Test {
protected:
  static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG); }
};

class CatalogueEntry : public ::testing::TestWithParam<Entry> {
protected:
  static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG); }
};

TEST_P(CatalogueEntry, LoadsWithItsSizeFramesAndMaskRule) {
  const Entry& e = GetParam();
  Surface pic = load(e.file);
  ASSERT_TRUE(pic) << e.file << ": " << IMG_GetError();
  EXPECT_EQ(pic->w, e.w) << e.file;
  EXPECT_EQ(pic->h, e.h) << e.file;
  EXPECT_EQ(pic->w % e.frame, 0) << e.file << " is not a whole number of frames";
  if (e.mask.empty()) return;
  std::string mp = maskPath(e);
  Surface mask = load(mp);
  ASSERT_TRUE(mask) << mp << ": " << IMG_GetError();
  ASSERT_EQ(mask->w, pic->w) << mp;
  ASSERT_EQ(mask->h, pic->h) << mp;
  int opaque = 0, bad = 0;
  for (int y = 0; y < pic->h; ++y)
    for (int x = 0; x < pic->w; ++x) {
      Px m = pixel(mask.get(), x, y);
      ASSERT_TRUE(isBlack(m) || isWhite(m)) << mp << " has a grey pixel at " << x << "," << y;
      if (isBlack(m)) ++opaque;
      else if (!isWhite(pixel(pic.get(), x, y))) ++bad;
    }
  EXPECT_EQ(bad, 0) << e.file << " is not white where its mask is white";
  // every frame of a masked strip shows something
  for (int f = 0; f < pic->w / e.frame; ++f) {
    int n = 0;
    for (int y = 0; y < pic->h; ++y)
      for (int x = f * e.frame; x < (f + 1) * e.frame; ++x) n += isBlack(pixel(mask.get(), x, y));
    EXPECT_GT(n, 0) << e.file << " frame " << f << " is empty";
  }
  EXPECT_GT(opaque, 0);
}

INSTANTIATE_TEST_SUITE_P(Pictures, CatalogueEntry, ::testing::ValuesIn(catalogue()),
                         [](const ::testing::TestParamInfo<Entry>& i) {
                           std::string n = i.param.file;
                           for (char& ch : n)
                             if (!isalnum((unsigned char)ch)) ch = '_';
                           return n;
                         });

TEST_F(ArtRun, PlaceholderExists) {
  Surface s = load("asset/empty.bmp");
  ASSERT_TRUE(s) << IMG_GetError();
  EXPECT_GT(s->w, 0);
}

// Monsters are animated by toggling two frames; the frames must differ visibly.
TEST_F(ArtRun, MonsterFramesDiffer) {
  for (const Entry& e : catalogue()) {
    if (e.file.rfind("enemy/", 0) != 0) continue;
    Surface s = load(e.file);
    ASSERT_TRUE(s) << e.file;
    int diff = 0;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < e.frame; ++x) {
        Px a = pixel(s.get(), x, y), b = pixel(s.get(), x + e.frame, y);
        diff += (a.r != b.r || a.g != b.g || a.b != b.b);
      }
    EXPECT_GE(diff, 12) << e.file << ": the two animation frames barely differ";
  }
}

// Doors open from frame 0 (closed) to frame 3 (nearly gone): each frame covers less of the cell.
TEST_F(ArtRun, DoorsOpenFrameByFrame) {
  for (const char* mask : {"tier/door_x.bmp", "tier/fdoor_x.bmp", "tier/idoor_x.bmp"}) {
    Surface m = load(mask);
    ASSERT_TRUE(m) << mask;
    int prev = 32 * 32 + 1;
    for (int f = 0; f < 4; ++f) {
      int n = 0;
      for (int y = 0; y < 32; ++y)
        for (int x = f * 32; x < f * 32 + 32; ++x) n += isBlack(pixel(m.get(), x, y));
      EXPECT_LT(n, prev) << mask << " frame " << f;
      prev = n;
    }
    EXPECT_LT(prev, 32 * 32 / 8) << mask << ": the open door is still plainly visible";
  }
}

// Text is drawn on some pictures in a fixed colour: black on the dialog bar, the score panel and
// the message line of the backdrops; white on the sidebar and the book page.
TEST_F(ArtRun, BackgroundsSuitTheirTextColour) {
  struct Area {
    const char* file;
    int x, y, w, h;
    bool light;
  };
  const Area areas[] = {
      {"asset/dialogM.png", 0, 6, 16, 32, true},  {"asset/dialogL.png", 16, 6, 16, 32, true},
      {"asset/score.bmp", 20, 20, 200, 170, true}, {"asset/sidebar.bmp", 10, 10, 130, 400, false},
      {"asset/book.png", 20, 20, 376, 376, false}, {"cg/cover.png", 170, 460, 416, 18, true},
      {"cg/final.png", 170, 460, 416, 18, true},   {"cg/cover.png", 88, 372, 50, 16, false},
      {"cg/final.png", 88, 372, 50, 16, false},
      // the defeat screen: its pale title over the night sky, the message line on the parapet
      {"cg/defeat.png", 120, 60, 400, 48, false},  {"cg/defeat.png", 170, 460, 416, 18, true},
  };
  for (const Area& a : areas) {
    Surface s = load(a.file);
    ASSERT_TRUE(s) << a.file;
    long sum = 0;
    for (int y = a.y; y < a.y + a.h; ++y)
      for (int x = a.x; x < a.x + a.w; ++x) sum += luma(pixel(s.get(), x, y));
    long mean = sum / (a.w * a.h);
    if (a.light) EXPECT_GE(mean, 170) << a.file << " is too dark for black text at " << a.x << "," << a.y;
    else EXPECT_LE(mean, 80) << a.file << " is too light for white text at " << a.x << "," << a.y;
  }
}

std::vector<char> readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs artgen without a shell; returns its exit status, or -1 when it did not exit normally.
int runArtgen(const std::string& src, const fs::path& out) {
  pid_t pid = fork();
  if (pid == 0) {
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    execl(ARTGEN_PATH, ARTGEN_PATH, "--src", src.c_str(), "--out", out.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid < 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ArtRun, TwoRunsGiveIdenticalBytes) {
  fs::path base = fs::temp_directory_path() / ("gloam_art_" + std::to_string(::getpid()));
  fs::remove_all(base);
  ASSERT_EQ(runArtgen(ART_SOURCE_DIR, base / "a"), 0);
  ASSERT_EQ(runArtgen(ART_SOURCE_DIR, base / "b"), 0);
  int files = 0;
  for (auto& e : fs::recursive_directory_iterator(base / "a")) {
    if (!e.is_regular_file()) continue;
    fs::path rel = fs::relative(e.path(), base / "a");
    ++files;
    EXPECT_EQ(readAll(e.path()), readAll(base / "b" / rel)) << rel << " differs between runs";
    // and the run folder holds the same picture, so the build is up to date
    EXPECT_EQ(readAll(e.path()), readAll(fs::path(GLOAMREACH_RUN_DIR) / rel)) << rel << " is stale in the run folder";
  }
  EXPECT_GE(files, 140);
  fs::remove_all(base);
}

// A broken source is reported with its place and a failure status, and writes nothing.
TEST_F(ArtRun, BrokenSourceFailsWithoutWriting) {
  fs::path base = fs::temp_directory_path() / ("gloam_art_bad_" + std::to_string(::getpid()));
  fs::remove_all(base);
  fs::create_directories(base / "src");
  const char* cases[] = {
      "grid g 4x2\n....\n...\nend\npicture tier/floor.bmp 4x2 mask own\n  frame g/p\nend\n",  // short row
      "palette p\n  a ink\nend\n",                                                         // unknown colour
      "picture ../escape.bmp 4x4 mask none\n  frame gen fill 000000\nend\n",               // path outside
      "picture tier/floor.bmp 4x4 mask none\n  frame gen nosuchroutine\nend\n",            // unknown routine
      "colours\n  c 00ff00\nend\npalette p\n  a c\nend\ngrid g 2x1\na.\nend\n"
      "picture tier/floor.bmp 2x1 mask none\n  frame g/p\nend\n",                          // transparent, no mask
  };
  for (const char* text : cases) {
    { std::ofstream(base / "src" / "a.art") << text; }
    EXPECT_EQ(runArtgen((base / "src").string(), base / "out"), 1) << text;
    EXPECT_FALSE(fs::exists(base / "out")) << text;
  }
  fs::remove_all(base);
}

}  // namespace
