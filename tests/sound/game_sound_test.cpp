// The game heard through SDL's disk driver: a step and a fight reach the output, and after M
// nothing does. The music is set to 0 in the player's sound.ini so that only the effects count.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/audio.h"
#include "tests/support/play.h"
#include "tests/support/tower.h"

using namespace play;
namespace fs = std::filesystem;

namespace {

fs::path diskFile() { return fs::temp_directory_path() / ("gloam-game-audio-" + std::to_string(::getpid()) + ".raw"); }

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

// The peak of what the game played while the hero stepped and fought; muted first when asked.
int peakOfAStepAndAFight(bool muted) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", diskFile().c_str(), 1);
  int peak = -1;
  {
    RunFolder run;
    fs::create_directory_symlink(fs::path(GLOAMREACH_RUN_DIR) / "sound", run.path() + "/sound");
    std::ofstream(run.path() + "/sound.ini") << "music 0\neffects 100\nmuted 0\n";
    auto room = walledRoom();
    room[7][6] = 9902;  // a slime two cells above the hero's start on floor 0 (9,6)
    run.writeMap(0, room);
    run.fillMissingMaps();
    run.fillMissingScenes();
    TestGame t;
    t.sound = true;
    t.begin();
    t.world().flags[F_FIRST_FIGHT] = 2;
    t.world().flags[F_OPENING] = t.world().flags[F_OPENING_SEEN] = 1;
    if (muted) t.key("M");
    t.key("W", 2);  // a step, then the fight
    t.play();
    EXPECT_EQ(t.hero().nowx, 7) << "the hero stepped and won the fight";
    // The disk driver writes in real time: give it half a second of output.
    const uint64_t until = platform::audio::mixedFrames() + 22050;
    for (int i = 0; i < 400 && platform::audio::mixedFrames() < until; ++i)
      usleep(5000);
    t.app.reset();
    peak = loudestOutput();
  }
  fs::remove(diskFile());
  return peak;
}

TEST(GameSound, AStepAndAFightAreHeard) { EXPECT_GT(peakOfAStepAndAFight(false), 1000); }

TEST(GameSound, MuteSilencesThem) { EXPECT_EQ(peakOfAStepAndAFight(true), 0); }

}  // namespace
