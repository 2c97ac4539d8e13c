/*
 * Parses the sound sources: .sfx files become effects made of voice layers, and .mus files become
 * looping tracks of instruments and parts. Each line is split into words, with # starting a
 * comment, and every value is range-checked. Bad input stops the run with a SourceError that
 * carries file:line. Track parts are kept as words and placed on the beat grid only after the
 * whole file is read. loadFolder reads files in sorted order, effects before tracks, and rejects a
 * name used twice across both.
 */
#include "source.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace sfx {
namespace {

// Position for error messages; str() gives "file:line".
struct Where {
  std::string file;
  int line = 0;
  std::string str() const { return file + ":" + std::to_string(line); }
};

[[noreturn]] void fail(const Where& w, const std::string& msg) { throw SourceError(w.str() + ": " + msg); }

std::vector<std::string> tokens(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string t;
  while (in >> t) {
    // A word beginning with # ends the line, so "vol 0.5 #loud" keeps two words.
    if (t[0] == '#') break;
    out.push_back(t);
  }
  return out;
}

double number(const std::string& s, const Where& w) {
  // Plain decimals and fractions (3/4), nothing else: "1e3" or "0x10" are typos here.
  size_t slash = s.find('/');
  if (slash != std::string::npos) {
    // Splits at the first slash and recurses on each side, so "3/4" is 0.75 and "1/2/4" is 1 /
    // (2/4) = 2.
    double a = number(s.substr(0, slash), w), b = number(s.substr(slash + 1), w);
    if (b == 0) fail(w, "division by zero: " + s);
    return a / b;
  }
  // Only digits, dots and one leading sign pass; a lone sign or "." fails because no digit was
  // seen.
  bool digit = false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (std::isdigit((unsigned char)c)) digit = true;
    else if (!(c == '.' || ((c == '-' || c == '+') && i == 0))) fail(w, "not a number: " + s);
  }
  if (!digit) fail(w, "not a number: " + s);
  return std::stod(s);
}

double inRange(double v, double lo, double hi, const std::string& what, const Where& w) {
  // Written negated so that NaN fails too.
  if (!(v >= lo && v <= hi)) {
    std::ostringstream m;
    m << what << " must be between " << lo << " and " << hi;
    fail(w, m.str());
  }
  return v;
}

// Takes a note name or a plain Hz number and keeps it within 10..20000 Hz.
double hzOrNote(const std::string& s, const Where& w) {
  double f = pitchOf(s);
  if (f < 0) fail(w, "not a pitch (a note like C#4 or a frequency in Hz): " + s);
  return inRange(f, 10, 20000, "a pitch", w);
}

bool parseWave(const std::string& s, Wave& out) {
  static const std::map<std::string, Wave> names = {{"sine", Wave::Sine},   {"tri", Wave::Triangle},
                                                     {"square", Wave::Square}, {"saw", Wave::Saw},
                                                     {"noise", Wave::Noise}};
  auto it = names.find(s);
  if (it == names.end()) return false;
  out = it->second;
  return true;
}

// Reads the voice settings from t[i..]; `extra` handles the words only some callers know (at,
// len, notes, step). Every value is range-checked so a typo cannot make a deafening file.
template <class Extra>
Voice parseVoice(const std::vector<std::string>& t, size_t first, const Where& w, Extra extra) {
  Voice v;
  // The first word must be a wave name. Every later word is a key handled by the chain below, and
  // each key consumes its own values by advancing i.
  if (first >= t.size() || !parseWave(t[first], v.wave))
    fail(w, "expected a wave (sine, tri, square, saw, noise), got: " + (first < t.size() ? t[first] : "nothing"));
  for (size_t i = first + 1; i < t.size(); ++i) {
    const std::string& key = t[i];
    // Reads the next word as a number in [lo, hi] and moves i past it.
    auto val = [&](double lo, double hi) {
      if (i + 1 >= t.size()) fail(w, "missing value after " + key);
      return inRange(number(t[++i], w), lo, hi, key, w);
    };
    auto optional = [&](double lo, double hi, double& dst) {
      // A second value is there when the next word is a number or a pitch rather than a key.
      if (i + 1 < t.size() && pitchOf(t[i + 1]) >= 0) dst = inRange(pitchOf(t[++i]), lo, hi, key, w);
    };
    if (key == "freq") {
      if (i + 1 >= t.size()) fail(w, "missing value after freq");
      // freq takes a note or Hz, then an optional second pitch for freqEnd, e.g. "freq C4 C5".
      v.freq = hzOrNote(t[++i], w);
      optional(10, 20000, v.freqEnd);
    } else if (key == "duty") v.duty = val(0.05, 0.95);
    else if (key == "sweep") v.sweep = val(0.001, 10);
    else if (key == "bend") v.bend = val(-48, 48);
    else if (key == "detune") v.detune = val(-100, 100);
    else if (key == "vibrato") {
      // vibrato and fm each read two values in a row: rate then depth, and ratio then index.
      v.vibRate = val(0, 40);
      v.vibDepth = val(0, 12);
    } else if (key == "fm") {
      v.fmRatio = val(0, 16);
      v.fmIndex = val(0, 20);
    } else if (key == "lowpass") {
      if (i + 1 >= t.size()) fail(w, "missing value after lowpass");
      v.lowpass = inRange(number(t[++i], w), 20, 20000, key, w);
      // The optional end value is tested with pitchOf, so it may be a note name but not a
      // fraction; a fraction there is left as the next key and fails as an unknown setting.
      optional(20, 20000, v.lowpassEnd);
    } else if (key == "highpass") v.highpass = val(10, 20000);
    else if (key == "attack") v.attack = val(0.001, 10);
    else if (key == "decay") v.decay = val(0.001, 30);
    else if (key == "sustain") v.sustain = val(0, 1);
    else if (key == "release") v.release = val(0.004, 10);
    else if (key == "vol") v.vol = val(0, 1);
    else if (key == "gate") v.gate = val(0.05, 1);
    else if (!extra(t, i)) fail(w, "unknown setting: " + key);
  }
  return v;
}

}  // namespace

// Returns -1 for anything that is not a pitch. A word that starts with a digit is Hz, made of
// digits and dots only, so no sign or fraction. Otherwise it is a letter A..G, an optional # or b
// and one octave digit. C#4: semi 0+1 = 1, midi 12·5+1 = 61, 440·2^(-8/12) ≈ 277.2 Hz; A4 gives
// midi 69, 440 Hz.
double pitchOf(const std::string& s) {
  if (s.empty()) return -1;
  if (std::isdigit((unsigned char)s[0])) {
    for (char c : s)
      if (!std::isdigit((unsigned char)c) && c != '.') return -1;
    return std::stod(s);
  }
  static const int semis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  char l = s[0];
  if (l < 'A' || l > 'G') return -1;
  int semi = semis[l - 'A'];
  size_t i = 1;
  if (i < s.size() && (s[i] == '#' || s[i] == 'b')) semi += s[i++] == '#' ? 1 : -1;
  // Exactly one octave digit must end the word, so C10 or a lower-case c4 is rejected.
  if (i + 1 != s.size() || !std::isdigit((unsigned char)s[i])) return -1;
  int octave = s[i] - '0';
  int midi = 12 * (octave + 1) + semi;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// The loop length is that of the longest part, or 0 with no parts.
double Track::beats() const {
  double b = 0;
  for (auto& p : parts) b = std::max(b, p.beats);
  return b;
}

// An `effect NAME` line starts an effect with optional level and echo; every other non-empty line
// is a layer added to the latest effect.
std::vector<Effect> parseEffects(const std::string& text, const std::string& file) {
  std::vector<Effect> out;
  std::istringstream in(text);
  std::string line;
  Where w{file, 0};
  while (std::getline(in, line)) {
    ++w.line;
    auto t = tokens(line);
    if (t.empty()) continue;
    if (t[0] == "effect") {
      if (t.size() < 2) fail(w, "effect needs a name");
      Effect e;
      e.name = t[1];
      e.where = w.str();
      // Names are lower case letters, digits and _ only.
      for (char c : e.name)
        if (!(std::islower((unsigned char)c) || std::isdigit((unsigned char)c) || c == '_'))
          fail(w, "an effect name is lower case letters, digits and _: " + e.name);
      for (size_t i = 2; i < t.size(); ++i) {
        auto val = [&](double lo, double hi) {
          if (i + 1 >= t.size()) fail(w, "missing value after " + t[i]);
          std::string key = t[i];
          return inRange(number(t[++i], w), lo, hi, key, w);
        };
        if (t[i] == "level") e.level = val(-24, 6);
        else if (t[i] == "echo") {
          e.echoDelay = val(0.01, 1);
          e.echoFeedback = val(0, 0.9);
        } else fail(w, "unknown effect setting: " + t[i]);
      }
      out.push_back(std::move(e));
      continue;
    }
    if (out.empty()) fail(w, "a layer before the first `effect` line");
    // Layer defaults: starts at 0 s, lasts 0.1 s, no step.
    double at = 0, len = 0.1, step = 0;
    std::vector<double> notes;
    // The extra handler adds at, len, step and notes to the voice keys; it returns false for any
    // other word so parseVoice reports it.
    Voice v = parseVoice(t, 0, w, [&](const std::vector<std::string>& tt, size_t& i) {
      auto val = [&](double lo, double hi) {
        if (i + 1 >= tt.size()) fail(w, "missing value after " + tt[i]);
        std::string key = tt[i];
        return inRange(number(tt[++i], w), lo, hi, key, w);
      };
      if (tt[i] == "at") at = val(0, 10);
      else if (tt[i] == "len") len = val(0.001, 10);
      else if (tt[i] == "step") step = val(0.001, 2);
      else if (tt[i] == "notes") {
        while (i + 1 < tt.size() && pitchOf(tt[i + 1]) >= 0) notes.push_back(hzOrNote(tt[++i], w));
        // notes took every following word that reads as a pitch; none means the word after it was
        // not one.
        if (notes.empty()) fail(w, "notes needs at least one pitch");
      } else return false;
      return true;
    });
    // hzOrNote keeps an explicit freq at 10 Hz or more, so a freq of 0 here means none was given;
    // only noise may have neither freq nor notes.
    if (!notes.empty() && v.freq > 0) fail(w, "a layer has either freq or notes, not both");
    if (notes.empty() && v.freq == 0 && v.wave != Wave::Noise) fail(w, "a pitched layer needs freq or notes");
    if (!notes.empty() && notes.size() > 1 && step == 0) fail(w, "several notes need a step");
    // A single 0 stands for "keep the voice's own freq", so the loop below makes exactly one
    // layer.
    if (notes.empty()) notes.push_back(0);
    // `notes A B C step S` is shorthand for one layer per note, each `step` later than the last.
    for (size_t k = 0; k < notes.size(); ++k) {
      // e.g. "sine notes C4 E4 G4 step 0.1 at 0.2" gives three layers at 0.2, 0.3 and 0.4 s, each
      // with its note's freq.
      Layer l{v, at + k * step, len};
      if (notes[k] > 0) l.voice.freq = notes[k];
      out.back().layers.push_back(l);
    }
  }
  // This is checked after the whole file, since layers follow their effect line.
  for (auto& e : out)
    if (e.layers.empty()) throw SourceError(e.where + ": effect " + e.name + " has no layers");
  return out;
}

namespace {

// A note word with the line it came from, for errors raised after reading.
struct Tok {
  std::string text;
  int line;
};

// Expands `[ ... ]*N` groups, places notes on the beat grid and checks bar lines.
void expand(const std::vector<Tok>& toks, size_t& i, Part& part, const Track& track, const std::string& file,
            double& sticky, bool pitched, bool inGroup) {
  // Consumes toks from i until the end, or until the closing ] of the current group. sticky is the
  // current note length in beats; it is shared by reference, so a length set inside a group
  // carries on after it.
  while (i < toks.size()) {
    const Tok& k = toks[i];
    Where w{file, k.line};
    if (k.text == "[") {
      size_t start = ++i;
      size_t end = start;
      // Find the end of this group, then play it N times.
      int depth = 1;
      // Counts nested [ so the matching close is found; any word starting with ] closes one level.
      for (; end < toks.size(); ++end) {
        if (toks[end].text == "[") ++depth;
        else if (toks[end].text.rfind("]", 0) == 0 && --depth == 0) break;
      }
      if (end == toks.size()) fail(w, "`[` without a closing `]*N`");
      const std::string& close = toks[end].text;
      Where we{file, toks[end].line};
      if (close.size() < 3 || close[1] != '*') fail(we, "a group closes with ]*N (N repeats), got: " + close);
      double n = number(close.substr(2), we);
      if (n < 1 || n > 256 || n != std::floor(n)) fail(we, "repeat count must be a whole number 1..256");
      // Each repeat replays the group from its start, and the inner call returns at the close
      // word; i then skips past it. With length 1, "[ C4 - ]*3" adds six beats.
      for (int r = 0; r < int(n); ++r) {
        size_t j = start;
        expand(toks, j, part, track, file, sticky, pitched, true);
      }
      i = end + 1;
      continue;
    }
    if (k.text.rfind("]", 0) == 0) {
      if (!inGroup) fail(w, "`]` without an opening `[`");
      return;
    }
    ++i;
    if (k.text == "|") {
      // A bar line must fall on a whole number of bars so far: with meter 4, a | after 6 beats is
      // 1.5 bars and fails.
      double bars = part.beats / track.meter;
      if (std::fabs(bars - std::round(bars)) > 1e-9) {
        std::ostringstream m;
        m << "bar line after " << part.beats << " beats, not a whole number of " << track.meter << "-beat bars";
        fail(w, m.str());
      }
      continue;
    }
    std::string head = k.text;
    size_t colon = head.find(':');
    if (colon != std::string::npos) {
      // A ":N" suffix sets the length for this word and every later one until changed, e.g. "C4:2
      // D4 E4:1/2" gives 2, 2 and 0.5 beats.
      sticky = inRange(number(head.substr(colon + 1), w), 1.0 / 64, 64, "a note length", w);
      head = head.substr(0, colon);
    }
    Note n{part.beats, sticky, {}};
    // A rest only moves the beat position.
    if (head == "-") {
      part.beats += sticky;
      continue;
    }
    if (head == "x") {
      // pitched means the instrument has no freq of its own and is not noise, so its notes carry
      // the pitches. Otherwise only x hits are allowed, stored with no pitches.
      if (pitched) fail(w, "`x` (a hit) needs an instrument with its own freq; " + part.instrument + " has none");
    } else {
      if (!pitched) fail(w, part.instrument + " has its own freq: write hits as x, not " + head);
      std::string rest = head;
      // Splits chords on +, so "C4+E4+G4" gives three pitches on one note; Hz numbers are refused
      // here.
      for (size_t plus; !rest.empty();) {
        plus = rest.find('+');
        std::string one = rest.substr(0, plus);
        double f = pitchOf(one);
        if (f < 0 || std::isdigit((unsigned char)one[0])) fail(w, "not a note (like C4, F#3, Bb5, - or x): " + one);
        n.pitches.push_back(f);
        rest = plus == std::string::npos ? "" : rest.substr(plus + 1);
      }
    }
    part.notes.push_back(n);
    part.beats += sticky;
  }
  // Reached only when the words run out inside a group.
  if (inGroup) fail(Where{file, toks.empty() ? 0 : toks.back().line}, "`[` without a closing `]*N`");
}

}  // namespace

// tempo, meter, level and echo set track values, and instrument defines a named voice. part starts
// a part for an instrument already defined, and any other line is note words for the latest part.
Track parseTrack(const std::string& text, const std::string& file, const std::string& name) {
  Track tr;
  tr.name = name;
  tr.where = file + ":1";
  std::istringstream in(text);
  std::string line;
  Where w{file, 0};
  std::vector<std::pair<Part, std::vector<Tok>>> parts;
  while (std::getline(in, line)) {
    ++w.line;
    auto t = tokens(line);
    if (t.empty()) continue;
    // Reads word i as a number, naming t[0] in range errors.
    auto val = [&](size_t i, double lo, double hi) {
      if (i >= t.size()) fail(w, "missing value after " + t[i - 1]);
      return inRange(number(t[i], w), lo, hi, t[0], w);
    };
    auto count = [&](size_t n) {
      if (t.size() != n) fail(w, t[0] + " takes " + std::to_string(n - 1) + " value(s)");
    };
    if (t[0] == "tempo") {
      count(2);
      tr.tempo = val(1, 40, 300);
    } else if (t[0] == "meter") {
      count(2);
      tr.meter = int(val(1, 1, 16));
    } else if (t[0] == "level") {
      count(2);
      tr.level = val(1, -24, 6);
    } else if (t[0] == "echo") {
      count(4);
      tr.echoBeats = val(1, 0.0625, 8);
      tr.echoFeedback = val(2, 0, 0.9);
      tr.echoMix = val(3, 0, 1);
    } else if (t[0] == "instrument") {
      if (t.size() < 3) fail(w, "instrument needs a name and a wave");
      if (tr.instruments.count(t[1])) fail(w, "instrument " + t[1] + " is defined twice");
      // Instruments take no keys beyond the voice settings.
      tr.instruments[t[1]] = parseVoice(t, 2, w, [](const std::vector<std::string>&, size_t&) { return false; });
    } else if (t[0] == "part") {
      count(2);
      if (!tr.instruments.count(t[1])) fail(w, "part for an unknown instrument: " + t[1]);
      Part p;
      p.instrument = t[1];
      p.where = w.str();
      parts.push_back({p, {}});
    } else {
      if (parts.empty()) fail(w, "unknown word (notes belong after a `part` line): " + t[0]);
      // Note words are only stored here with their line numbers, to be expanded after the whole
      // file is read.
      for (auto& s : t) parts.back().second.push_back({s, w.line});
    }
  }
  if (parts.empty()) fail(Where{file, 1}, "a track needs at least one part");
  for (auto& [p, toks] : parts) {
    size_t i = 0;
    double sticky = 1;
    const Voice& v = tr.instruments.at(p.instrument);
    expand(toks, i, p, tr, file, sticky, v.freq == 0 && v.wave != Wave::Noise, false);
    tr.parts.push_back(p);
  }
  // The loop is the longest part. It must be a whole, non-zero number of bars, every part must
  // match it, and it may last at most 120 s: 256 beats at 120 bpm is 128 s and fails.
  double beats = tr.beats();
  double bars = beats / tr.meter;
  if (beats <= 0 || std::fabs(bars - std::round(bars)) > 1e-9)
    throw SourceError(tr.where + ": the loop must be a whole number of bars");
  for (auto& p : tr.parts)
    if (std::fabs(p.beats - beats) > 1e-9) {
      std::ostringstream m;
      m << p.where << ": part " << p.instrument << " lasts " << p.beats << " beats, the loop " << beats
        << ": every part spans the whole loop";
      throw SourceError(m.str());
    }
  if (beats * 60 / tr.tempo > 120) throw SourceError(tr.where + ": a loop longer than two minutes");
  return tr;
}

Sources loadFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  auto read = [](const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    if (!f) throw SourceError(p.string() + ": cannot read");
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  };
  // Lists files with the extension directly in dir, sorted by path so the order does not depend on
  // the directory listing; a missing dir gives none.
  auto sorted = [](const fs::path& dir, const std::string& ext) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (fs::is_directory(dir, ec))
      for (auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ext) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
  };
  Sources s;
  std::set<std::string> names;
  // Effects and tracks share one set of names; the first use wins and a second throws.
  auto claim = [&](const std::string& name, const std::string& where) {
    if (!names.insert(name).second) throw SourceError(where + ": the name " + name + " is already taken");
  };
  for (auto& p : sorted(folder, ".sfx"))
    for (auto& e : parseEffects(read(p), p.string())) {
      claim(e.name, e.where);
      s.effects.push_back(std::move(e));
    }
  for (auto& p : sorted(fs::path(folder) / "music", ".mus")) {
    // A track is named after its file's stem, e.g. music/cave.mus gives cave.
    s.tracks.push_back(parseTrack(read(p), p.string(), p.stem().string()));
    claim(s.tracks.back().name, s.tracks.back().where);
  }
  if (s.effects.empty() && s.tracks.empty()) throw SourceError(folder + ": no sound sources (*.sfx, music/*.mus)");
  return s;
}

}  // namespace sfx
