#pragma once
// The sound sources under content/sound/: effects (layers of simple voices) and music tracks
// (instruments and parts written as note lists). The parser names file and line on every error.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace sfx {

constexpr int kRate = 44100;  // every file is 16-bit mono at this rate

struct SourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// How one sound is made: an oscillator (or noise), its pitch movement, filters and envelope.
struct Voice {
  Wave wave = Wave::Sine;
  double duty = 0.5;                  // square: fraction of the period that is high
  double freq = 0, freqEnd = 0;       // own pitch in Hz (0: the note's pitch); glide target (0: none)
  double sweep = 0;                   // glide time in seconds (0: the whole gate)
  double bend = 0;                    // semitones of glide over the sweep time (without a glide target)
  double detune = 0;                  // cents: a second oscillator this far above the first
  double vibRate = 0, vibDepth = 0;   // Hz, semitones
  double fmRatio = 0, fmIndex = 0;    // a sine modulating the phase, at pitch * ratio
  double lowpass = 0, lowpassEnd = 0; // two-pole low-pass cutoff in Hz (0: none), swept over the gate
  double highpass = 0;                // one-pole high-pass cutoff in Hz (0: none)
  double attack = 0.002, decay = 0, sustain = 1, release = 0.01;  // seconds; decay is a time constant
  double vol = 1;
  double gate = 0.9;                  // music: fraction of a note's length that it is held
};

// One layer of an effect: a voice held from `at` for `len` seconds, then released.
struct Layer {
  Voice voice;
  double at = 0, len = 0.1;
};

struct Effect {
  std::string name, where;
  std::vector<Layer> layers;
  double level = 0;                          // dB against the common loudness target
  double echoDelay = 0, echoFeedback = 0;    // seconds, 0..0.9
};

struct Note {
  double beat = 0, beats = 1;   // start and length in beats
  std::vector<double> pitches;  // Hz; empty for a hit at the instrument's own pitch
};

struct Part {
  std::string instrument, where;
  std::vector<Note> notes;
  double beats = 0;
};

struct Track {
  std::string name, where;
  double tempo = 120;
  int meter = 4;
  double level = 0;                                      // dB against the common loudness target
  double echoBeats = 0, echoFeedback = 0, echoMix = 0;   // delay in beats
  std::map<std::string, Voice> instruments;
  std::vector<Part> parts;
  double beats() const;  // length of the loop: the longest part
};

struct Sources {
  std::vector<Effect> effects;  // in file order
  std::vector<Track> tracks;    // sorted by name
};

// Reads effects from every *.sfx file in `folder` and one track from every *.mus file in
// `folder`/music. Throws SourceError ("file:line: what") on the first fault.
Sources loadFolder(const std::string& folder);
// Parses the text of one source; `file` is the name used in error messages.
std::vector<Effect> parseEffects(const std::string& text, const std::string& file);
Track parseTrack(const std::string& text, const std::string& file, const std::string& name);

// A note name (C4, F#3, Bb5; A4 = 440 Hz) or a frequency in Hz; -1 when it is neither.
double pitchOf(const std::string& token);

}  // namespace sfx
