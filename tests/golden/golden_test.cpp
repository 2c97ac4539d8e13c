// Golden screenshots. Each moment starts a game on a copy of the shipped tower, loads one of the
// fixture saves as the quick save (Ctrl+Z), presses a few keys and compares the page with the
// recorded picture, pixel for pixel. Every moment is reached within 0.3 s of play, before the
// monsters' first animation tick, so the pictures do not depend on the animation's rhythm.
//
// GLOAMREACH_GOLDEN_RECORD=1 writes the pictures anew (only when drawing is meant to change).
// GLOAMREACH_GOLDEN_LOOK=<folder> writes every moment at all six window sizes there instead of
// comparing, for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/input.h"
#include "tests/support/play.h"

using namespace play;
namespace fs = std::filesystem;

namespace {

struct Moment {
  const char* name;
  const char* save;  // fixture save loaded with Ctrl+Z; nullptr: none
  bool scene;        // scenes wait for keys (no debug mode)
  std::vector<std::vector<const char*>> keys;  // taps, each a set of keys held together
};

const Moment kMoments[] = {
    {"opening", nullptr, true, {}},
    {"scene", nullptr, true, {{"Space"}, {"Space"}, {"Space"}, {"Space"}, {"Space"}, {"W"}}},
    {"walk_early", "early", false, {}},
    {"walk_late", "late", false, {}},
    {"weapons", "late", false, {{"Q"}}},
    {"accessories", "late", false, {{"E"}}},
    {"tools", "late", false, {{"T"}}},
    {"manual", "late", false, {{"X"}}},
    {"manual_page2", "late", false, {{"X"}, {"D"}}},
    {"teleport", "late", false, {{"G"}, {"S"}}},
    {"browse", "late", false, {{"Ctrl", "G"}, {"W"}}},
    {"shop", "late", false, {{"V"}}},
    {"save_menu", "late", false, {{"Ctrl", "S"}}},
    {"load_menu", "late", false, {{"Ctrl", "L"}}},
    {"pause", "late", false, {{"Ctrl", "P"}}},
    {"defeat", "defeat", false, {{"A"}}},
    {"score", "final", false, {{"W"}, {"W"}, {"W"}, {"W"}, {"W"}, {"W"}}},
};

struct Size {
  const char* name;
  double rate;
};
const Size kSizes[] = {{"640", 1.0}, {"1460", 2.25}};
const Size kAllSizes[] = {{"640", 1.0},   {"800", 1.25},  {"960", 1.5},
                          {"1120", 1.75}, {"1280", 2.0}, {"1460", 2.25}};

struct Param {
  const Moment* moment;
  Size size;
  int language;
  std::string name() const {
    return std::string(moment->name) + "_" + size.name + (language == 0 ? "_en" : "_zh");
  }
};

std::vector<Param> allParams() {
  std::vector<Param> v;
  const bool look = std::getenv("GLOAMREACH_GOLDEN_LOOK") != nullptr;
  for (const Moment& m : kMoments) {
    for (const Size& s : kAllSizes) {
      bool golden = false;
      for (const Size& g : kSizes) golden = golden || g.rate == s.rate;
      if (!look && !golden) continue;
      for (int lang : {0, 1}) v.push_back({&m, s, lang});
    }
  }
  return v;
}

void PrintTo(const Param& p, std::ostream* os) { *os << p.name(); }

// The number of pixels that differ, or -1 when the sizes differ.
long diffPixels(const IMAGE& a, const IMAGE& b) {
  if (a.getwidth() != b.getwidth() || a.getheight() != b.getheight()) return -1;
  long n = 0;
  const size_t count = size_t(a.getwidth()) * a.getheight();
  for (size_t i = 0; i < count; ++i)
    if ((a.pixels()[i] & 0xFFFFFF) != (b.pixels()[i] & 0xFFFFFF)) ++n;
  return n;
}

class Golden : public ::testing::TestWithParam<Param> {};

TEST_P(Golden, PageMatchesTheRecordedPicture) {
  const Param& p = GetParam();
  const Moment& m = *p.moment;
  RunFolder run;
  run.useShippedTower();
  if (m.save)
    fs::copy_file(std::string(GOLDEN_DIR) + "/saves/" + m.save + ".sav", run.path() + "/save/quicksave.sav",
                  fs::copy_options::overwrite_existing);
  TestGame t(p.size.rate, p.language);
  if (m.scene) {
    for (const auto& k : m.keys) {
      std::vector<int> held;
      for (const char* name : k) held.push_back(platform::keyFromName(name));
      t.press(held);
    }
    t.begin(false, false);
    t.play();
  } else {
    t.begin(false, true);
    if (m.save) t.press({platform::keyFromName("Ctrl"), platform::keyFromName("Z")});
    for (const auto& k : m.keys) {
      std::vector<int> held;
      for (const char* name : k) held.push_back(platform::keyFromName(name));
      t.press(held);
    }
    t.play();
  }

  const IMAGE& page = *GetWorkingImage();
  if (const char* look = std::getenv("GLOAMREACH_GOLDEN_LOOK")) {
    fs::create_directories(look);
    ASSERT_TRUE(saveimage(std::string(look) + "/" + p.name() + ".png", &page));
    return;
  }
  const std::string file = std::string(GOLDEN_DIR) + "/png/" + p.name() + ".png";
  if (std::getenv("GLOAMREACH_GOLDEN_RECORD")) {
    ASSERT_TRUE(saveimage(file, &page)) << file;
    return;
  }
  ASSERT_TRUE(fs::exists(file)) << "no recorded picture " << file;
  IMAGE want;
  ASSERT_TRUE(loadimage(&want, file, 0, 0));
  const long diff = diffPixels(page, want);
  if (diff != 0) {
    fs::create_directories(GOLDEN_OUT);
    saveimage(std::string(GOLDEN_OUT) + "/" + p.name() + ".png", &page);
  }
  EXPECT_EQ(diff, 0) << p.name() << ": pixels differ from " << file << " (the page is in " << GOLDEN_OUT << ")";
}

INSTANTIATE_TEST_SUITE_P(Moments, Golden, ::testing::ValuesIn(allParams()),
                         [](const auto& info) { return info.param.name(); });

}  // namespace
