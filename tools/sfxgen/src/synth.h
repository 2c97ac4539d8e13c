#pragma once
// Turns sources into samples. Everything is computed in double precision from the sources alone
// (noise comes from a seeded generator), so the same sources always give the same samples.
#include <cstdint>
#include <string>
#include <vector>

#include "source.h"

namespace sfx {

// A small deterministic noise source (xorshift64*).
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  double next();  // uniform in [-1, 1)
 private:
  uint64_t s_;
};

uint64_t seedOf(const std::string& name);

// One voice held for `gate` seconds at `pitch` Hz (ignored when the voice has its own freq),
// followed by its release; starts and ends at zero.
std::vector<double> renderVoice(const Voice& v, double pitch, double gate, Rng& rng);

struct Rendered {
  std::string name;
  bool music = false;
  std::vector<int16_t> samples;
  double peakDb = 0, rmsDb = 0, loudDb = 0;  // loudness: the loudest 50 ms for effects, the RMS for music
};

Rendered renderEffect(const Effect& e);
// The loop is exactly the track's length, and notes and echoes that ring past its end continue at
// its start, so the last sample flows into the first.
Rendered renderTrack(const Track& t);

// Loudness targets in dBFS; every file peaks at or below kCeilingDb.
constexpr double kEffectLoudDb = -12;
constexpr double kMusicRmsDb = -24;  // well under the effects: a footstep is heard over it
constexpr double kCeilingDb = -1;

// Measures a 16-bit file: peak and RMS over the whole file, and the loudest 50 ms window's RMS.
void measure(const std::vector<int16_t>& s, double& peakDb, double& rmsDb, double& loudDb);

}  // namespace sfx
