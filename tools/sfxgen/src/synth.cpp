/*
 * Renders voices, effects and looping music tracks into 16-bit samples at a set loudness.
 * renderVoice builds one held note sample by sample: envelope, pitch glide and vibrato, optional
 * phase modulation, one or two oscillators, then low-pass and high-pass filters. renderEffect
 * mixes its layers at their start times and adds a feedback echo; renderTrack adds every note into
 * a buffer exactly one loop long, wrapping overruns to its start, and runs its echo round the
 * loop. Both hand the mix to finish, which scales it to a target, caps the peak, converts to
 * 16-bit and measures the result. One Rng seeded from the sound's name is drawn in layer or note
 * order, so reordering them changes the noise.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace sfx {
namespace {

constexpr double kTwoPi = 6.283185307179586;

double envelope(const Voice& v, double t) {
  // A linear rise during the attack, then an exponential fall from 1 toward sustain; with attack
  // 0.002, decay 0.1 and sustain 0.5, at t = 0.102 this gives 0.5 + 0.5 * e^-1, about 0.68.
  if (t < v.attack) return t / v.attack;
  if (v.decay <= 0) return 1;
  return v.sustain + (1 - v.sustain) * std::exp(-(t - v.attack) / v.decay);
}

// Band-limited step correction, so square and saw waves do not alias into hiss at high pitches.
double blep(double t, double dt) {
  // Within one sample after the wrap, a quadratic from -1 at the jump to 0; within one sample
  // before it, a quadratic from 0 up to 1 at the jump.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

// The fractional part, also for negative input: wrap(-0.25) is 0.75.
double wrap(double x) { return x - std::floor(x); }

// One oscillator: its phase in [0, 1) and, for noise, the held value.
struct Osc {
  double phase = 0, held = 0;
  double next(const Voice& v, double dt, double pm, Rng& rng) {
    // Phase modulation moves only the read position; the stored phase advances by dt alone.
    double t = wrap(phase + pm);
    double out = 0;
    switch (v.wave) {
      case Wave::Sine: out = std::sin(kTwoPi * t); break;
      case Wave::Triangle: out = 4 * std::fabs(t - 0.5) - 1; break;
      case Wave::Saw: out = 2 * t - 1 - blep(t, dt); break;
      case Wave::Square: {
        double d = v.duty;
        // The second step correction is shifted so that the falling edge at t = d lands on the
        // wrap; subtracting 2d - 1 removes the mean, so duty 0.75, which averages 0.5, is shifted
        // down by 0.5.
        out = (t < d ? 1 : -1) + blep(t, dt) - blep(wrap(t + 1 - d), dt) - (2 * d - 1);
        break;
      }
      case Wave::Noise:
        // With a pitch of its own, noise is held for one period at a time: the crunchy kind.
        if (v.freq <= 0 || phase + dt >= 1) held = rng.next();
        out = held;
        break;
    }
    phase = wrap(phase + dt);
    return out;
  }
};

double toDb(double x) { return x > 0 ? 20 * std::log10(x) : -120; }

// Loudness windows are 2205 samples stepped by 441; a buffer no longer than one window reports its
// whole RMS as loud.
void measureD(const std::vector<double>& s, double& peak, double& rms, double& loud) {
  peak = 0;
  double sum = 0;
  for (double x : s) {
    peak = std::max(peak, std::fabs(x));
    sum += x * x;
  }
  rms = s.empty() ? 0 : std::sqrt(sum / s.size());
  // The loudest 50 ms, in 10 ms steps: how loud a short effect sounds.
  const size_t win = kRate / 20, hop = kRate / 100;
  loud = rms;
  if (s.size() > win) {
    loud = 0;
    for (size_t a = 0; a + win <= s.size(); a += hop) {
      double w = 0;
      for (size_t i = a; i < a + win; ++i) w += s[i] * s[i];
      loud = std::max(loud, std::sqrt(w / win));
    }
  }
}

// Gain brings the chosen level to the target, then is lowered if the peak would pass the ceiling
// (about 0.891). A target of -12 dB is 0.251, so loud 0.5 gives gain 0.502; silence keeps gain 1.
// The result is measured again on the rounded 16-bit samples.
Rendered finish(const std::string& name, bool music, std::vector<double>& buf, double targetDb, bool byRms) {
  double peak, rms, loud;
  measureD(buf, peak, rms, loud);
  double level = byRms ? rms : loud;
  double gain = level > 0 ? std::pow(10, targetDb / 20) / level : 1;
  if (peak * gain > std::pow(10, kCeilingDb / 20)) gain = std::pow(10, kCeilingDb / 20) / peak;
  Rendered r;
  r.name = name;
  r.music = music;
  r.samples.resize(buf.size());
  for (size_t i = 0; i < buf.size(); ++i) {
    double x = std::clamp(buf[i] * gain, -1.0, 1.0);
    r.samples[i] = int16_t(std::lround(x * 32767));
  }
  measure(r.samples, r.peakDb, r.rmsDb, r.loudDb);
  if (music) r.loudDb = r.rmsDb;
  return r;
}

}  // namespace

double Rng::next() {
  s_ ^= s_ >> 12;
  s_ ^= s_ << 25;
  s_ ^= s_ >> 27;
  // The top 53 bits of the product span [0, 2^53); divided by 2^52 and less 1 they land in [-1,
  // 1).
  return double((s_ * 0x2545F4914F6CDD1Dull) >> 11) / double(1ull << 52) - 1.0;
}

uint64_t seedOf(const std::string& name) {
  // Equal names give equal seeds, so each render repeats exactly.
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
  return h;
}

std::vector<double> renderVoice(const Voice& v, double pitch, double gate, Rng& rng) {
  const double sr = kRate;
  double f0 = v.freq > 0 ? v.freq : pitch;
  // Without freqEnd the glide target comes from bend: bend 12 gives f1 = 2 * f0.
  double f1 = v.freqEnd > 0 ? v.freqEnd : f0 * std::pow(2.0, v.bend / 12);
  double sweep = v.sweep > 0 ? v.sweep : gate;
  // Held time plus release: gate 0.1 and release 0.01 give 4851 samples.
  size_t n = size_t(std::ceil((gate + v.release) * sr));
  std::vector<double> out(n);
  double atGate = envelope(v, gate);
  // A one-pole coefficient: 1000 Hz gives 1 - exp(-0.1425), about 0.133.
  double lpA = v.lowpass > 0 ? 1 - std::exp(-kTwoPi * v.lowpass / sr) : 0;
  double hpA = v.highpass > 0 ? 1 - std::exp(-kTwoPi * v.highpass / sr) : 0;
  double detune = std::pow(2.0, v.detune / 1200);
  Osc a, b;
  b.phase = 0.25;  // the detuned twin starts a quarter turn later, so the pair never starts cancelled
  double fmPhase = 0, z1 = 0, z2 = 0, hp = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = i / sr;
    double env;
    if (t < gate) env = envelope(v, t);
    else {
      double r = 1 - (t - gate) / v.release;
      // The release starts from the envelope's value at the gate, so there is no step, and falls
      // as a square to 0.
      env = atGate * r * r;
    }
    // An exponential glide: 100 to 200 Hz over 0.1 s reads about 141 Hz at 0.05 s, then holds f1.
    double f = f1 == f0 ? f0 : (t < sweep ? f0 * std::pow(f1 / f0, t / sweep) : f1);
    if (v.vibDepth > 0) f *= std::pow(2.0, v.vibDepth / 12 * std::sin(kTwoPi * v.vibRate * t));
    // The cap keeps dt under 0.45, under half a cycle per sample.
    f = std::min(f, sr * 0.45);
    double dt = f / sr;
    double pm = 0;
    if (v.fmRatio > 0) {
      // The index follows the envelope, so the modulation fades with the note; dividing by 2π
      // turns radians into turns of phase.
      pm = v.fmIndex * env * std::sin(kTwoPi * fmPhase) / kTwoPi;
      fmPhase = wrap(fmPhase + dt * v.fmRatio);
    }
    double x = a.next(v, dt, pm, rng);
    // 1200 cents doubles the twin's step; the pair is mixed at half each.
    if (v.detune != 0) x = 0.5 * (x + b.next(v, std::min(dt * detune, 0.45), pm, rng));
    if (lpA > 0) {
      double c = lpA;
      if (v.lowpassEnd > 0) {
        // The cutoff moves exponentially from lowpass to lowpassEnd over the gate and then holds.
        double fc = v.lowpass * std::pow(v.lowpassEnd / v.lowpass, std::min(t / gate, 1.0));
        c = 1 - std::exp(-kTwoPi * fc / sr);
      }
      z1 += c * (x - z1);
      z2 += c * (z1 - z2);
      x = z2;
    }
    if (hpA > 0) {
      hp += hpA * (x - hp);
      // hp follows the low content; subtracting it leaves the highs.
      x -= hp;
    }
    out[i] = x * env * v.vol;
  }
  return out;
}

Rendered renderEffect(const Effect& e) {
  const double sr = kRate;
  double end = 0;
  for (auto& l : e.layers) end = std::max(end, l.at + l.len + l.voice.release);
  double tail = 0;
  if (e.echoDelay > 0 && e.echoFeedback > 0)
    tail = std::min(2.0, e.echoDelay * std::log(0.001) / std::log(e.echoFeedback));
  std::vector<double> buf(size_t(std::ceil((end + tail) * sr)) + 1);
  Rng rng(seedOf(e.name));
  for (auto& l : e.layers) {
    auto s = renderVoice(l.voice, l.voice.freq, l.len, rng);
    size_t at = size_t(std::lround(l.at * sr));
    for (size_t i = 0; i < s.size() && at + i < buf.size(); ++i) buf[at + i] += s[i];
  }
  if (tail > 0) {
    size_t d = size_t(std::lround(e.echoDelay * sr));
    // Running forward in place makes it a feedback echo: buf[i - d] already holds its own echoes.
    for (size_t i = d; i < buf.size(); ++i) buf[i] += e.echoFeedback * buf[i - d];
    // The last echo fades out over 20 ms instead of stopping.
    size_t fade = std::min(buf.size(), size_t(sr / 50));
    // The last 882 samples are ramped down; the final sample becomes 0.
    for (size_t i = 0; i < fade; ++i) buf[buf.size() - 1 - i] *= double(i) / fade;
  }
  return finish(e.name, false, buf, kEffectLoudDb + e.level, false);
}

Rendered renderTrack(const Track& t) {
  // At 120 beats a minute one beat is 22050 samples.
  const double spb = 60.0 / t.tempo * kRate;  // samples per beat
  const size_t n = size_t(std::lround(t.beats() * spb));
  std::vector<double> buf(n);
  Rng rng(seedOf(t.name));
  for (auto& p : t.parts) {
    const Voice& v = t.instruments.at(p.instrument);
    for (auto& note : p.notes) {
      size_t start = size_t(std::lround(note.beat * spb));
      double gate = note.beats * 60.0 / t.tempo * v.gate;
      // A note with no pitches renders once at pitch 0, which gives the voice's own freq.
      std::vector<double> pitches = note.pitches.empty() ? std::vector<double>{0} : note.pitches;
      for (double f : pitches) {
        auto s = renderVoice(v, f, gate, rng);
        // The modulo carries a note's tail past the loop's end over to its start.
        for (size_t i = 0; i < s.size(); ++i) buf[(start + i) % n] += s[i];
      }
    }
  }
  if (t.echoMix > 0 && t.echoFeedback >= 0) {
    // The echo of the loop's end sounds at its start: run the delay line round the loop until what
    // is left of the first lap is below a millionth, then mix the last lap.
    size_t d = std::max<size_t>(1, size_t(std::lround(t.echoBeats * spb)));
    double repeatsPerLap = double(n) / d;
    size_t laps = 2;
    if (t.echoFeedback > 0)
      laps += size_t(std::ceil(std::log(1e-6) / std::log(t.echoFeedback) / repeatsPerLap));
    std::vector<double> w(n, 0.0);
    for (size_t k = 0; k < laps * n; ++k) {
      // j is i - d round the loop; d % n lets a delay longer than the loop still wrap.
      size_t i = k % n, j = (i + n - d % n) % n;
      w[i] = buf[j] + t.echoFeedback * w[j];
    }
    for (size_t i = 0; i < n; ++i) buf[i] += t.echoMix * w[i];
  }
  return finish(t.name, true, buf, kMusicRmsDb + t.level, true);
}

void measure(const std::vector<int16_t>& s, double& peakDb, double& rmsDb, double& loudDb) {
  std::vector<double> d(s.size());
  // Dividing by 32768 maps -32768 to exactly -1; silence reports -120 dB.
  for (size_t i = 0; i < s.size(); ++i) d[i] = s[i] / 32768.0;
  double peak, rms, loud;
  measureD(d, peak, rms, loud);
  peakDb = toDb(peak);
  rmsDb = toDb(rms);
  loudDb = toDb(loud);
}

}  // namespace sfx
