// Sound: how soon an effect reaches the device, what mixing costs while music plays, and how much
// memory the sounds take. SDL's disk driver stands in for a sound card: it takes the mix in real
// time, one buffer at a time, and writes it to a file, so the output can be read back.
//
//   build/bench/audio_bench
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/sound_names.h"
#include "platform/audio.h"

namespace audio = platform::audio;

namespace {

constexpr double kRate = 44100;

// (The benchmarks build with the game's GBK execution character set, which <chrono> does not survive.)
double nowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}
void sleepMs(int ms) { usleep(useconds_t(ms) * 1000); }

std::string outputFile() { return "/tmp/gloam-audio-bench-" + std::to_string(::getpid()) + ".raw"; }

bool start(const std::string& file) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  return audio::init(GLOAMREACH_RUN_DIR, {std::begin(sounds::EFFECTS), std::end(sounds::EFFECTS)});
}

double cpuSeconds() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double residentMb() {
  std::ifstream f("/proc/self/statm");
  long pages = 0, resident = 0;
  f >> pages >> resident;
  return resident * double(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

// From playEffect to the moment the mixer hands the effect's first sample to the device: the wait
// for the next mix, plus where in that mix the effect starts. A real device adds its own buffer.
void Audio_EffectLatency(benchmark::State& st) {
  std::string file = outputFile();
  if (!start(file)) {
    st.SkipWithError("no disk audio driver");
    return;
  }
  struct Mark {
    uint64_t frame;
    double waitMs;
  };
  std::vector<Mark> marks;
  for (auto _ : st) {
    sleepMs(150);  // the last click has ended
    double t0 = nowMs();
    uint64_t f0 = audio::mixedFrames();
    audio::playEffect("button");
    while (audio::mixedFrames() == f0) sched_yield();  // the next mix has begun
    marks.push_back({f0, nowMs() - t0});
  }
  sleepMs(200);
  audio::shutdown();
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  std::remove(file.c_str());
  auto sample = [&](size_t frame) {
    size_t i = frame * 4;
    return int16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
  };
  double worst = 0, sum = 0;
  for (auto& m : marks) {
    size_t f = m.frame;
    while (f * 4 + 1 < bytes.size() && sample(f) == 0) ++f;
    double ms = m.waitMs + (double(f) - double(m.frame)) * 1000 / kRate;
    worst = std::max(worst, ms);
    sum += ms;
  }
  st.counters["latency_ms_mean"] = sum / marks.size();
  st.counters["latency_ms_max"] = worst;
}
BENCHMARK(Audio_EffectLatency)->Iterations(40)->Unit(benchmark::kMillisecond);

// Share of one core taken by the mixing thread over 6 s of the busiest track, crossfading to
// another halfway and with a step sound every 150 ms (state.range(0) = 1) or music alone (0).
void Audio_MusicCpu(benchmark::State& st) {
  if (!start("/dev/null")) {
    st.SkipWithError("no disk audio driver");
    return;
  }
  audio::playMusic("final_battle", 0);
  double share = 0;
  for (auto _ : st) {
    double c0 = cpuSeconds();
    double t0 = nowMs();
    for (int i = 0; i < 40; ++i) {
      if (i == 20) audio::playMusic("floor_upper", 2000);
      if (st.range(0)) audio::playEffect("step");
      sleepMs(150);
    }
    share = (cpuSeconds() - c0) / ((nowMs() - t0) / 1000);
  }
  audio::shutdown();
  st.counters["cpu_percent_of_core"] = share * 100;
}
BENCHMARK(Audio_MusicCpu)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// Resident memory added by sound: the device and every effect loaded, then the most it reaches
// while every track is played in turn (at most the playing track and the one fading out are kept).
void Audio_Memory(benchmark::State& st) {
  double base = residentMb(), effects = 0, peak = 0;
  for (auto _ : st) {
    if (!start("/dev/null")) {
      st.SkipWithError("no disk audio driver");
      return;
    }
    effects = residentMb() - base;
    for (const char* name : sounds::MUSIC) {
      audio::playMusic(name, 200);
      sleepMs(100);
      peak = std::max(peak, residentMb() - base);
    }
    audio::shutdown();
  }
  st.counters["effects_mb"] = effects;
  st.counters["peak_mb"] = peak;
}
BENCHMARK(Audio_Memory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
