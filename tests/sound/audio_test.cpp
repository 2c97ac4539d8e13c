// Playback through the platform layer. SDL's disk driver writes the mix to a file, so a test can
// hear what a player would: effects and music reach the output, muting silences them, and with no
// device the game goes on silently after one line on the error stream.
#include "platform/audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/sound_names.h"

namespace fs = std::filesystem;
namespace audio = platform::audio;

namespace {

// The effects the game names.
std::vector<std::string> gameEffects() { return {std::begin(sounds::EFFECTS), std::end(sounds::EFFECTS)}; }

fs::path diskFile() { return fs::temp_directory_path() / ("gloam-audio-" + std::to_string(::getpid()) + ".raw"); }

void useDiskDriver() {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", diskFile().c_str(), 1);
}

// Lets the mixer hand `frames` more frames to the device (the disk driver runs in real time).
void mixFor(uint64_t frames) {
  uint64_t until = audio::mixedFrames() + frames;
  for (int i = 0; i < 1000 && audio::mixedFrames() < until; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_GE(audio::mixedFrames(), until) << "the mixer stopped";
}

// The loudest sample the device was given (16-bit stereo).
int loudestOutput() {
  std::ifstream f(diskFile(), std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});
  int peak = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    int16_t v = int16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
    peak = std::max(peak, std::abs(int(v)));
  }
  return peak;
}

// Lines of the error stream that the sound layer wrote.
int ourLines(const std::string& err) {
  int n = 0;
  for (size_t at = 0; (at = err.find("gloamreach: ", at)) != std::string::npos; ++at)
    if (at == 0 || err[at - 1] == '\n') ++n;
  return n;
}

struct Case {
  const char* what;
  bool music, muted;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class Output : public testing::TestWithParam<Case> {};

TEST_P(Output, IsHeardUnlessMuted) {
  const Case& c = GetParam();
  useDiskDriver();
  ASSERT_TRUE(audio::init(GLOAMREACH_RUN_DIR, gameEffects()));
  audio::setMuted(c.muted);
  mixFor(1024);  // muting ramps the music down over one mix, so that it never clicks
  if (c.music) audio::playMusic("floor_lower", 100);
  else {
    audio::playEffect("step");
    audio::playEffect("fight_heavy");
  }
  mixFor(44100 / 2);
  audio::shutdown();
  int peak = loudestOutput();
  fs::remove(diskFile());
  if (c.muted) EXPECT_EQ(peak, 0);
  else EXPECT_GT(peak, 3000);
}

INSTANTIATE_TEST_SUITE_P(Cases, Output,
                         testing::Values(Case{"effects", false, false}, Case{"effects muted", false, true},
                                         Case{"music", true, false}, Case{"music muted", true, true}));

TEST(Output, MusicStopsWhenAskedAndTheDeviceGoesQuiet) {
  useDiskDriver();
  ASSERT_TRUE(audio::init(GLOAMREACH_RUN_DIR, gameEffects()));
  audio::playMusic("title", 0);
  mixFor(44100 / 4);
  audio::stopMusic(50);
  EXPECT_EQ(audio::currentMusic(), "");
  mixFor(44100 / 10);  // the fade is over
  mixFor(44100 / 4);
  audio::shutdown();
  std::ifstream f(diskFile(), std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});
  fs::remove(diskFile());
  // The music was heard, and the last fifth of a second (mixed after the fade) is silence.
  size_t tail = 44100 / 5 * 4;
  ASSERT_GT(bytes.size(), 2 * tail);
  EXPECT_TRUE(std::any_of(bytes.begin(), bytes.end() - long(tail), [](char b) { return b != 0; }));
  EXPECT_TRUE(std::all_of(bytes.end() - long(tail), bytes.end(), [](char b) { return b == 0; }));
}

class NoDevice : public testing::TestWithParam<const char*> {};

TEST_P(NoDevice, PlaysSilentlyAfterOneLine) {
  setenv("SDL_AUDIODRIVER", GetParam(), 1);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(audio::init(GLOAMREACH_RUN_DIR, gameEffects()));
  // Every call goes on quietly.
  audio::playEffect("step");
  audio::playMusic("title", 500);
  audio::setMusicVolume(150);
  audio::setEffectVolume(-4);
  audio::setMuted(true);
  audio::stopMusic();
  audio::shutdown();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(ourLines(err), 1) << err;
  EXPECT_EQ(audio::musicVolume(), 100);
  EXPECT_EQ(audio::effectVolume(), 0);
  EXPECT_TRUE(audio::muted());
}

INSTANTIATE_TEST_SUITE_P(Drivers, NoDevice, testing::Values("dummy", "no_such_driver"));

TEST(MissingFiles, AreNamedOnceAndTheRestPlays) {
  useDiskDriver();
  fs::path empty = fs::temp_directory_path() / ("gloam-audio-empty-" + std::to_string(::getpid()));
  fs::create_directories(empty);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(audio::init(empty.string(), gameEffects()));
  audio::playEffect("step");
  audio::playMusic("title", 0);
  audio::playEffect("not_an_effect");
  audio::playEffect("not_an_effect");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(audio::currentMusic(), "");
  audio::shutdown();
  fs::remove(diskFile());
  fs::remove_all(empty);
  // One line for the effects, one for the track, one for the unknown name (SDL's disk driver
  // adds lines of its own).
  EXPECT_EQ(ourLines(err), 3) << err;
  EXPECT_NE(err.find("sound/effects/: step, bump"), std::string::npos) << err;
  EXPECT_NE(err.find("sound/music/title.ogg"), std::string::npos) << err;
  EXPECT_NE(err.find("not_an_effect"), std::string::npos) << err;
}

}  // namespace
