// The sound tool: the same sources give the same bytes; every sound the game names is in the run
// folder, starts and ends without a click and is levelled; every music loop wraps without a seam;
// a faulty source is refused with its file and line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/sound_names.h"
#include "source.h"
#include "ogg.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// A shipped sound file's samples, as the game decodes them.
std::vector<int16_t> readSound(const fs::path& p) {
  std::vector<int16_t> s;
  int rate = 0;
  EXPECT_TRUE(sfx::decodeOgg(readFile(p), s, rate)) << p;
  EXPECT_EQ(rate, sfx::kRate) << p;
  return s;
}

double db(double x) { return 20 * std::log10(std::max(x, 1e-9)); }

fs::path tempDir(const std::string& name) {
  fs::path d = fs::temp_directory_path() / ("gloam-sound-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

int runSfxgen(const fs::path& src, const fs::path& out, const fs::path& log) {
  std::string cmd = std::string(SFXGEN_PATH) + " --src '" + src.string() + "' --out '" + out.string() + "' >'" +
                    log.string() + "' 2>&1";
  int st = std::system(cmd.c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// A loop is seamless when the step from its last sample to its first is no bigger than the steps
// around it: a note cut short or a missing echo at the seam makes a step many times larger.
bool seamless(const std::vector<int16_t>& s) {
  const size_t n = s.size(), around = 64;
  if (n < 4 * around) return false;
  int worst = 0;
  for (size_t i = 1; i < around; ++i) {
    worst = std::max(worst, std::abs(s[i] - s[i - 1]));
    worst = std::max(worst, std::abs(s[n - i] - s[n - i - 1]));
  }
  return std::abs(s[0] - s[n - 1]) <= 2 * worst + 8;
}

TEST(Sfxgen, RendersTheSameBytesEveryTime) {
  // The build rendered the run folder; a second render from the same sources must match it byte
  // for byte.
  fs::path again = tempDir("again");
  ASSERT_EQ(runSfxgen(SOUND_SOURCE_DIR, again, again / "log"), 0) << readFile(again / "log");
  size_t files = 0;
  for (auto& e : fs::recursive_directory_iterator(again / "sound")) {
    if (!e.is_regular_file()) continue;
    fs::path rel = fs::relative(e.path(), again);
    EXPECT_TRUE(readFile(e.path()) == readFile(fs::path(GLOAMREACH_RUN_DIR) / rel)) << rel << " differs";
    ++files;
  }
  EXPECT_EQ(files, std::size(sounds::EFFECTS) + std::size(sounds::MUSIC));
  fs::remove_all(again);
}

TEST(SoundFiles, EveryNamedEffectIsThereStartsAndEndsQuietAndIsLevelled) {
  fs::path dir = fs::path(GLOAMREACH_RUN_DIR) / "sound/effects";
  for (const char* name : sounds::EFFECTS) {
    SCOPED_TRACE(name);
    auto s = readSound(dir / (std::string(name) + ".ogg"));
    ASSERT_GT(s.size(), 1000u);  // longer than 20 ms
    EXPECT_LT(std::abs(s.front()), 300);
    EXPECT_LT(std::abs(s.back()), 300);
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
    EXPECT_LE(db(peak / 32768.0), -0.9);   // never clips
    EXPECT_GE(db(peak / 32768.0), -20.0);  // nor is lost under the music
  }
  size_t files = 0;
  for (auto& e : fs::directory_iterator(dir)) {
    ++files;
    std::string stem = e.path().stem().string();
    EXPECT_TRUE(std::any_of(std::begin(sounds::EFFECTS), std::end(sounds::EFFECTS), [&](auto n) { return stem == n; }))
        << stem << " is rendered but the game has no name for it";
  }
  EXPECT_EQ(files, std::size(sounds::EFFECTS));
}

TEST(SoundFiles, EveryNamedTrackIsThereLoopsWithoutASeamAtEvenLoudness) {
  fs::path dir = fs::path(GLOAMREACH_RUN_DIR) / "sound/music";
  std::vector<double> rms;
  for (const char* name : sounds::MUSIC) {
    SCOPED_TRACE(name);
    auto s = readSound(dir / (std::string(name) + ".ogg"));
    ASSERT_GT(s.size(), size_t(sfx::kRate) * 8);  // a loop of at least eight seconds
    EXPECT_TRUE(seamless(s)) << "last " << s.back() << ", first " << s.front();
    double sum = 0;
    for (int16_t v : s) sum += double(v) * v;
    rms.push_back(db(std::sqrt(sum / s.size()) / 32768.0));
  }
  auto [lo, hi] = std::minmax_element(rms.begin(), rms.end());
  EXPECT_LE(*hi - *lo, 2.0) << "music loudness spreads from " << *lo << " to " << *hi << " dBFS";
}

// Effects are heard over the music: the loudest 50 ms of every effect stands at least 6 dB above
// the loudest track's average, as the files are shipped.
TEST(SoundFiles, EveryEffectStandsAboveTheMusic) {
  const fs::path run(GLOAMREACH_RUN_DIR);
  double music = -120;
  for (const char* name : sounds::MUSIC) {
    auto s = readSound(run / "sound/music" / (std::string(name) + ".ogg"));
    double sum = 0;
    for (int16_t v : s) sum += double(v) * v;
    music = std::max(music, db(std::sqrt(sum / double(s.size())) / 32768.0));
  }
  const size_t window = sfx::kRate / 20;
  for (const char* name : sounds::EFFECTS) {
    auto s = readSound(run / "sound/effects" / (std::string(name) + ".ogg"));
    double loudest = 0, sum = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      sum += double(s[i]) * s[i];
      if (i >= window) sum -= double(s[i - window]) * s[i - window];
      loudest = std::max(loudest, sum / double(std::min(i + 1, window)));
    }
    EXPECT_GE(db(std::sqrt(loudest) / 32768.0) - music, 6.0) << name;
  }
}

TEST(SoundFiles, SeamCheckTellsACutFromAFlow) {
  // A sine of a whole number of periods flows round its loop; the same sine cut at its crest clicks.
  auto sine = [](size_t n, double periods) {
    std::vector<int16_t> s(n);
    for (size_t i = 0; i < n; ++i) s[i] = int16_t(10000 * std::sin(6.283185307179586 * periods * i / n));
    return s;
  };
  EXPECT_TRUE(seamless(sine(44100, 440)));
  EXPECT_FALSE(seamless(sine(44100, 440.25)));
}

struct BadSource {
  const char* what;
  bool music;
  const char* text;
  const char* expect;  // part of the message, after "bad:LINE: "
};

void PrintTo(const BadSource& b, std::ostream* os) { *os << b.what; }

class BadSources : public testing::TestWithParam<BadSource> {};

TEST_P(BadSources, AreRefusedWithFileAndLine) {
  const BadSource& b = GetParam();
  try {
    if (b.music) sfx::parseTrack(b.text, "bad", "bad");
    else sfx::parseEffects(b.text, "bad");
    FAIL() << "accepted";
  } catch (const sfx::SourceError& e) {
    EXPECT_NE(std::string(e.what()).find(b.expect), std::string::npos) << e.what();
  }
}

constexpr const char* kTrackHead = "tempo 120\ninstrument a sine\ninstrument d noise decay 0.1\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSources,
    testing::Values(
        BadSource{"unknown wave", false, "effect e\n  buzz freq 440\n", "bad:2: expected a wave"},
        BadSource{"deafening volume", false, "effect e\n  sine freq 440 vol 5\n", "bad:2: vol must be between"},
        BadSource{"not a number", false, "effect e\n  sine freq 440 len 0,3\n", "bad:2: not a number: 0,3"},
        BadSource{"not a pitch", false, "effect e\n  sine freq H4\n", "bad:2: not a pitch"},
        BadSource{"layer before effect", false, "# x\nsine freq 440\n", "bad:2: a layer before"},
        BadSource{"pitched layer without pitch", false, "effect e\n  sine len 1\n", "bad:2: a pitched layer needs"},
        BadSource{"effect without layers", false, "\neffect e\n", "bad:2: effect e has no layers"},
        BadSource{"bar line off the bar", true, "tempo 120\ninstrument a sine\npart a\n  C4:3 |\n",
                  "bad:4: bar line after 3 beats"},
        BadSource{"parts of different length", true,
                  "tempo 120\ninstrument a sine\npart a\n  C4:4\npart a\n  C4:8\n", "bad:3: part a lasts 4 beats"},
        BadSource{"unknown instrument", true, "tempo 120\npart lead\n  C4:4\n", "bad:2: part for an unknown"},
        BadSource{"unclosed group", true, "tempo 120\ninstrument a sine\npart a\n  [ C4:4\n  D4\n",
                  "bad:4: `[` without a closing"},
        BadSource{"hit on a pitched instrument", true, "tempo 120\ninstrument a sine\npart a\n  x:4\n",
                  "bad:4: `x` (a hit) needs"},
        BadSource{"note on a drum", true, "tempo 120\ninstrument d noise freq 100\npart d\n  C4:4\n",
                  "bad:4: d has its own freq"},
        BadSource{"notes before a part", true, "tempo 120\nC4:4\n", "bad:2: unknown word"},
        BadSource{"tempo out of range", true, "tempo 1000\n", "bad:1: tempo must be between"}));

TEST(Sfxgen, ABadSourceFolderFailsNamingFileAndLineAndWritesNothing) {
  fs::path src = tempDir("src"), out = tempDir("out");
  std::ofstream(src / "ok.sfx") << "effect fine\n  sine freq 440\n";
  std::ofstream(src / "z.sfx") << "effect broken\n  sine freq 440\n  sine freq 440 attack -1\n";
  EXPECT_EQ(runSfxgen(src, out, out / "log"), 1);
  std::string log = readFile(out / "log");
  EXPECT_NE(log.find("z.sfx:3: attack must be between"), std::string::npos) << log;
  EXPECT_FALSE(fs::exists(out / "sound"));
  fs::remove_all(src);
  fs::remove_all(out);
}

}  // namespace
