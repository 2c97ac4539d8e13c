/*
 * Writes a Recording in its one text form and reads it back, either whole through readRecording or
 * a line at a time through RecordingReader. The reader pulls chunks from a Source, takes only
 * lines exactly as writeRecording makes them, and stops at the first fault with its line number.
 * verify checks the tower's identity, builds the start world, then replays each step through
 * allowed, step and hashWorld. History keeps the steps of the game in play plus thinned-out world
 * checkpoints: undo rebuilds a world from the nearest checkpoint, and redo replays what undo took
 * back.
 */
#include "recording/recording.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "recording/digest.h"
#include "rules/files.h"

namespace {

// The first line of every file; header() reports anything else there as not a recording at all.
const char* const MAGIC = "gloamreach-recording 1";

struct Name {
  Cmd cmd;
  const char* text;
  int args;
};
// One table serves both directions: args is how many numbers follow the name, so commandText
// writes that many and both readers demand exactly that many.
const Name NAMES[] = {
    {Cmd::Move, "Move", 1},          {Cmd::Turn, "Turn", 0},         {Cmd::Pickaxe, "Pickaxe", 0},
    {Cmd::Metal, "Metal", 0},        {Cmd::Crystal, "Crystal", 0},   {Cmd::Potion, "Potion", 0},
    {Cmd::HolyWater, "HolyWater", 0}, {Cmd::CallMerchant, "CallMerchant", 0}, {Cmd::Buy, "Buy", 1},
    {Cmd::Wear, "Wear", 2},          {Cmd::Teleport, "Teleport", 1}, {Cmd::SceneLine, "SceneLine", 1},
    {Cmd::SceneEnd, "SceneEnd", 0},
};

// Scene cues are steps that undo carries along with the player command before them, rather than
// taking them back alone.
bool isCue(const Command& c) { return c.kind == Cmd::SceneLine || c.kind == Cmd::SceneEnd; }

}  // namespace

// For example, Wear with a 3 and b -1 gives "Wear 3 -1"; a kind missing from NAMES gives "?",
// which no reader takes.
std::string commandText(const Command& c) {
  for (const Name& n : NAMES)
    if (n.cmd == c.kind) {
      std::string s = n.text;
      if (n.args >= 1) s += " " + std::to_string(c.a);
      if (n.args >= 2) s += " " + std::to_string(c.b);
      return s;
    }
  return "?";
}

// Looser than canonicalStep: words may be split by any whitespace and a number may carry one '+',
// so " Move  +2" gives Move with a 2.
bool commandFromText(std::string_view text, Command& out) {
  // The words of the line: a name, then as many whole numbers as the command takes, nothing more.
  // No command has more than three words; a fourth is enough to refuse the line.
  std::string_view word[4];
  size_t words = 0;
  for (size_t i = 0; i < text.size() && words < 4;) {
    const size_t start = text.find_first_not_of(" \t\n\v\f\r", i);
    if (start == std::string_view::npos) break;
    const size_t end = std::min(text.find_first_of(" \t\n\v\f\r", start), text.size());
    word[words++] = text.substr(start, end - start);
    i = end;
  }
  auto number = [](std::string_view w, int& v) {
    // std::from_chars takes no '+', so one is dropped first; "+-3" keeps its '+' and is refused.
    if (w.size() > 1 && w[0] == '+' && w[1] != '-') w.remove_prefix(1);
    const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    // The end-pointer check refuses trailing bytes such as "7x"; a value outside int gives an
    // error code and is refused too.
    return !w.empty() && r.ec == std::errc() && r.ptr == w.data() + w.size();
  };
  if (words == 0) return false;
  for (const Name& n : NAMES) {
    if (word[0] != n.text) continue;
    Command c{n.cmd, 0, 0};
    if (words != size_t(1 + n.args)) return false;
    if (n.args >= 1 && !number(word[1], c.a)) return false;
    if (n.args >= 2 && !number(word[2], c.b)) return false;
    out = c;
    return true;
  }
  return false;
}

std::string writeRecording(const Recording& r) {
  std::string out;
  out.reserve(r.startSave.size() + 24 * r.steps.size() + 128);
  out.append(MAGIC).append("\ntower ").append(r.tower);
  if (!r.towerTag.empty()) out.append("\nsave-tag ").append(r.towerTag);
  out.append("\nlanguage ").append(std::to_string(r.language));
  if (r.startSave.empty()) {
    out += "\nstart new\n";
  } else {
    // The save's own lines, counted, so that nothing in them is ever read as a command.
    size_t lines = lineEnds(r.startSave);
    // header() reads exactly this many lines and ends each with a feed, so a save without a final
    // feed reads back with one.
    if (r.startSave.back() != '\n') ++lines;
    out.append("\nstart save ").append(std::to_string(lines)).append("\n").append(r.startSave);
    if (r.startSave.back() != '\n') out += "\n";
  }
  out.append("steps ").append(std::to_string(r.steps.size())).append("\n");
  for (const Recording::Step& s : r.steps) {
    char check[9];
    // Eight lower-case, zero-padded hex digits plus the terminating zero; canonicalStep accepts no
    // other form.
    std::snprintf(check, sizeof check, "%08x", s.check);
    out.append(commandText(s.command)).append(" #").append(check).append("\n");
  }
  out += "end\n";
  return out;
}

namespace {

// A whole number exactly as std::to_string writes it: no sign but a minus, no leading zero, no "-0".
bool canonicalInt(std::string_view w, int& v) {
  if (w.empty() || w.size() > 11) return false;
  const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
  if (r.ec != std::errc() || r.ptr != w.data() + w.size()) return false;
  char back[16];
  const auto b = std::to_chars(back, back + sizeof back, v);
  // Printing the value back and comparing refuses every other spelling: "007" and "-0" parse, but
  // print as "7" and "0".
  return std::string_view(back, size_t(b.ptr - back)) == w;
}

bool canonicalCount(std::string_view w, size_t max, size_t& v) {
  int n = 0;
  if (!canonicalInt(w, n) || n < 0 || size_t(n) > max) return false;
  v = size_t(n);
  return true;
}

// A step line: the command's name and numbers as commandText() writes them, " #", and the check in
// eight lower-case hexadecimal digits.
bool canonicalStep(std::string_view line, Recording::Step& s) {
  const size_t hash = line.rfind(" #");
  // The check is the last ten bytes, " #" and eight digits: in "Move 1 #0123abcd" the " #" is at 6
  // and the line has 16 bytes.
  if (hash == std::string_view::npos || line.size() != hash + 10) return false;
  uint32_t check = 0;
  for (char ch : line.substr(hash + 2)) {
    const int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : -1;
    if (d < 0) return false;
    check = check << 4 | uint32_t(d);
  }
  const std::string_view text = line.substr(0, hash);
  // Words are split by single spaces only; a doubled space leaves a leading space in rest, which
  // canonicalInt refuses.
  const size_t sp = text.find(' ');
  const std::string_view name = text.substr(0, sp);
  for (const Name& n : NAMES) {
    if (name != n.text) continue;
    Command c{n.cmd, 0, 0};
    std::string_view rest = sp == std::string_view::npos ? std::string_view() : text.substr(sp + 1);
    if (n.args == 0) {
      if (sp != std::string_view::npos) return false;
    } else if (n.args == 1) {
      if (sp == std::string_view::npos || !canonicalInt(rest, c.a)) return false;
    } else {
      // rest is, for example, "3 -1", split at its first space; a third number leaves a space in
      // b's text, which is refused.
      const size_t sp2 = rest.find(' ');
      if (sp == std::string_view::npos || sp2 == std::string_view::npos || !canonicalInt(rest.substr(0, sp2), c.a) ||
          !canonicalInt(rest.substr(sp2 + 1), c.b))
        return false;
    }
    s.command = c;
    s.check = check;
    return true;
  }
  return false;
}

// What a line held, for a message: its first bytes, anything unprintable as '?'.
std::string shown(std::string_view line) {
  std::string out;
  for (unsigned char ch : line.substr(0, 40)) out += ch >= 32 && ch < 127 ? char(ch) : '?';
  if (line.size() > 40) out += "...";
  return "\"" + out + "\"";
}

// The buffer holds at most a line's limit plus one chunk.
constexpr size_t CHUNK = 1 << 15;          // bytes asked of the file at a time
// Any well-formed step fits; a longer line is refused.
constexpr size_t STEP_LINE_MAX = 48;      // "Wear -2147483648 -2147483648 #ffffffff" is 38
constexpr size_t SAVE_LINE_MAX = 1 << 16;

}  // namespace

struct RecordingReader::Digest {
  Sha256 sha;
};

RecordingReader::RecordingReader(Source source, bool withDigest)
    : source_(std::move(source)), digest_(withDigest ? new Digest : nullptr) {}

RecordingReader::~RecordingReader() { delete digest_; }

std::string RecordingReader::digest() const { return digest_ ? digest_->sha.hex() : ""; }

bool RecordingReader::fail(const std::string& expected, std::string_view found) {
  // Only the first fault is kept; once why_ is set, line() and next() return false from then on.
  if (why_.empty()) why_ = "line " + std::to_string(lineNo_) + ": expected " + expected + ", found " + shown(found);
  return false;
}

// The next line, without its line feed, of at most max bytes; false (with why) when there is none.
bool RecordingReader::line(std::string_view& out, size_t max, const char* expected) {
  if (!why_.empty()) return false;
  // Counted before reading, so a message names the line that was expected, 1-based.
  ++lineNo_;
  size_t scanned = at_;
  for (;;) {
    const size_t nl = buf_.find('\n', scanned);
    if (nl != std::string::npos && nl - at_ <= max) {
      out = std::string_view(buf_).substr(at_, nl - at_);
      // Each line goes into the digest with its feed as it is consumed, so after a clean end the
      // digest covers every byte.
      if (digest_) digest_->sha.update(buf_.data() + at_, nl + 1 - at_);
      at_ = nl + 1;
      return true;
    }
    // An unfinished line already past max is refused without reading more, which keeps memory
    // bounded.
    if (buf_.size() - at_ > max) return fail(std::string(expected) + " (a line of at most " + std::to_string(max) + " bytes)",
                                             std::string_view(buf_).substr(at_, 40));
    if (eof_) {
      // The file ended exactly between lines: nothing is left where a line was expected.
      if (at_ == buf_.size()) {
        why_ = "line " + std::to_string(lineNo_) + ": expected " + expected + ", found the end of the file";
        return false;
      }
      return fail(std::string(expected) + " ending in a line feed", std::string_view(buf_).substr(at_));
    }
    // Keep what is left of the line and read on.
    buf_.erase(0, at_);
    at_ = 0;
    scanned = buf_.size();
    const size_t have = buf_.size();
    buf_.resize(have + CHUNK);
    const size_t n = source_(buf_.data() + have, CHUNK);
    buf_.resize(have + n);
    if (n == 0) eof_ = true;
  }
}

bool RecordingReader::header(Recording& out) {
  std::string_view l;
  // Any failure on the first line, an empty file included, gets this one message in place of
  // line()'s.
  if (!line(l, 64, "the first line \"gloamreach-recording 1\"") || l != MAGIC) {
    why_ = "not a Gloamreach recording";
    return false;
  }
  if (!line(l, 64, "\"tower\" and the data's identity")) return false;
  bool hex = l.size() == 6 + 16 && l.substr(0, 6) == "tower ";
  for (size_t i = 6; hex && i < l.size(); ++i) hex = (l[i] >= '0' && l[i] <= '9') || (l[i] >= 'a' && l[i] <= 'f');
  if (!hex) return fail("\"tower\" and sixteen lower-case hexadecimal digits", l);
  out.tower = std::string(l.substr(6));
  // The tower's save tag, when it has one: up to 40 of a-z, 0-9, _ and -, as the tower gives it.
  out.towerTag.clear();
  if (!line(l, 64, "\"save-tag\" and the tower's tag, or \"language 0\" or \"language 1\"")) return false;
  if (l.substr(0, 9) == "save-tag ") {
    const std::string_view tag = l.substr(9);
    bool plain = !tag.empty() && tag.size() <= 40;
    for (char c : tag) plain = plain && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-');
    if (!plain) return fail("\"save-tag\" and up to 40 of a-z, 0-9, _ and -", l);
    out.towerTag = std::string(tag);
    if (!line(l, 64, "\"language 0\" or \"language 1\"")) return false;
  }
  if (l != "language 0" && l != "language 1") return fail("\"language 0\" or \"language 1\"", l);
  out.language = l.back() - '0';
  if (!line(l, 64, "\"start new\" or \"start save\" and its number of lines")) return false;
  out.startSave.clear();
  if (l.substr(0, 11) == "start save ") {
    size_t lines = 0;
    if (!canonicalCount(l.substr(11), RECORDING_MAX_SAVE_LINES, lines) || lines == 0)
      return fail("\"start save\" and a number of lines from 1 to " + std::to_string(RECORDING_MAX_SAVE_LINES), l);
    for (size_t i = 0; i < lines; ++i) {
      if (!line(l, SAVE_LINE_MAX, "a line of the starting save")) return false;
      if (out.startSave.size() + l.size() + 1 > RECORDING_MAX_SAVE_BYTES)
        return fail("a starting save of at most " + std::to_string(RECORDING_MAX_SAVE_BYTES) + " bytes", l);
      out.startSave.append(l).push_back('\n');
    }
  } else if (l != "start new") {
    return fail("\"start new\" or \"start save\" and its number of lines", l);
  }
  if (!line(l, 64, "\"steps\" and their number")) return false;
  // The claimed count goes into count_; next() reads exactly that many steps, then wants the end
  // mark.
  if (l.substr(0, 6) != "steps " || !canonicalCount(l.substr(6), RECORDING_MAX_STEPS, count_))
    return fail("\"steps\" and a number from 0 to " + std::to_string(RECORDING_MAX_STEPS), l);
  return true;
}

bool RecordingReader::next(Recording::Step& s) {
  if (closed_ || !why_.empty()) return false;
  std::string_view l;
  if (done_ < count_) {
    if (!line(l, STEP_LINE_MAX, "a step (a command, \" #\" and its check)")) {
      // A file that stops cleanly between lines was cut short; this message, with the number of
      // steps read, replaces line()'s end-of-file one.
      if (eof_ && at_ == buf_.size())
        why_ = "line " + std::to_string(lineNo_) + ": cut short after " + std::to_string(done_) + " of " +
               std::to_string(count_) + " steps";
      return false;
    }
    if (!canonicalStep(l, s)) return fail("a step such as \"Move 1 #0123abcd\"", l);
    ++done_;
    return true;
  }
  if (!line(l, 16, "the end mark \"end\"")) return false;
  if (l != "end") return fail("the end mark \"end\" after " + std::to_string(count_) + " steps", l);
  // Nothing may follow the end mark.
  if (at_ == buf_.size() && !eof_) {
    buf_.resize(1);
    at_ = 0;
    const size_t n = source_(buf_.data(), 1);
    buf_.resize(n);
    eof_ = n == 0;
  }
  if (at_ != buf_.size()) {
    // The trailing bytes are reported as the next line; they never reach the digest.
    ++lineNo_;
    return fail("the end of the file after the end mark", std::string_view(buf_).substr(at_));
  }
  // A clean finish: false with an empty why(), and digest() now covers the whole file.
  closed_ = true;
  return false;
}

std::string readRecording(const std::string& text, Recording& out) {
  size_t given = 0;
  RecordingReader in([&](char* buf, size_t n) {
    n = std::min(n, text.size() - given);
    std::memcpy(buf, text.data() + given, n);
    given += n;
    return n;
  });
  Recording r;
  if (!in.header(r)) return in.why();
  // Room for what the text can hold (a step takes at least eleven bytes), not for what it claims.
  r.steps.reserve(std::min(in.steps(), text.size() / 11));
  Recording::Step s;
  while (in.next(s)) r.steps.push_back(s);
  if (!in.why().empty()) return in.why();
  out = std::move(r);
  return "";
}

bool startOf(const Recording& r, const TowerPtr& tower, World& w, std::string& why) {
  // The world is built from New Game first, in the recorded language; a starting save is then read
  // into it.
  w = newGame(tower, r.language);
  if (r.startSave.empty()) return true;
  why = readSave(r.startSave, tower, w);
  if (!why.empty()) why = "the starting save cannot be read: " + why;
  return why.empty();
}

namespace {

// Where a replay starts: the recording's tower must be this data's, then New Game or its save.
template <class V>
bool startReplay(const Recording& head, const TowerPtr& tower, const std::string& towerId, V& v) {
  if (head.tower != towerId) {
    // Another tower's tag names it; the same tag is other data of this very tower.
    std::string which;
    // The tag is named only when it differs, e.g. an empty recorded tag against a set one names
    // the game's own tower.
    if (head.towerTag != tower->saveTag)
      which = (head.towerTag.empty() ? std::string("the game's own tower") : "save tag " + head.towerTag) + ", ";
    v.why = "recorded on a different tower (" + which + "its data " + head.tower + ", this data is " + towerId + ")";
    return false;
  }
  return startOf(head, tower, v.world, v.why);
}

// One recorded step played again: the rules must allow it and the world must come out as recorded.
// With a history, the step goes into it too (a loaded game's undo reaches back through its climb).
template <class V>
bool replayStep(const Recording::Step& s, V& v, History* history = nullptr) {
  if (!allowed(v.world, s.command)) {
    v.why = "the rules refused " + commandText(s.command);
    return false;
  }
  for (const Event& e : step(v.world, s.command))
    if (e.kind == Ev::ScoreCard) v.scoreCard = true;
  // The step enters the history before its check, so on a mismatch the history already holds it.
  if (history) history->add(s.command, v.world);
  if (hashWorld(v.world) != s.check) {
    v.why = "the world after " + commandText(s.command) + " is not the recorded one";
    return false;
  }
  return true;
}

}  // namespace

Verdict verify(const Recording& r, const TowerPtr& tower, const std::string& towerId, History* history) {
  Verdict v;
  if (!startReplay(r, tower, towerId, v)) return v;
  if (history) history->begin(v.world, r.tower, r.language, r.startSave);
  for (size_t i = 0; i < r.steps.size(); ++i) {
    // Set before the step, so a failure reports it 1-based; a failed start leaves 0.
    v.failedStep = i + 1;
    if (!replayStep(r.steps[i], v, history)) return v;
  }
  v.failedStep = 0;
  v.ok = true;
  return v;
}

ReadVerdict verify(RecordingReader& reader, const Recording& head, const TowerPtr& tower,
                   const std::string& towerId) {
  ReadVerdict v;
  if (!startReplay(head, tower, towerId, v)) return v;
  Recording::Step s;
  size_t i = 0;
  while (reader.next(s)) {
    v.failedStep = ++i;
    if (!replayStep(s, v)) return v;
  }
  // Reset to 0 also when the reader failed: a read fault is told by readFault, not by a step
  // number.
  v.failedStep = 0;
  if (!reader.why().empty()) {
    v.readFault = true;
    v.why = reader.why();
    return v;
  }
  v.ok = true;
  return v;
}

void History::begin(const World& start, const std::string& tower, int language, const std::string& startSave) {
  rec_ = Recording{};
  rec_.tower = tower;
  rec_.towerTag = start.tower ? start.tower->saveTag : "";
  rec_.language = language;
  rec_.startSave = startSave;
  start_ = start;
  checkpoints_.clear();
  every_ = 64;
  redo_.clear();
}

void History::add(const Command& c, const World& after) {
  // A new command: what was undone before it can no longer be given again.
  redo_.clear();
  record(c, after);
}

void History::record(const Command& c, const World& after) {
  rec_.steps.push_back({c, hashWorld(after)});
  if (rec_.steps.size() % every_ != 0) return;
  checkpoints_.push_back({rec_.steps.size(), after});
  // Memory stays bounded over any length of play: past 128 checkpoints, every other one goes.
  if (checkpoints_.size() > 128) {
    std::vector<Checkpoint> kept;
    // Odd indexes are kept: with every_ 64, the 129 checkpoints at 64 to 8256 become 64 at 128 to
    // 8192, which matches the doubled spacing.
    for (size_t i = 1; i < checkpoints_.size(); i += 2) kept.push_back(std::move(checkpoints_[i]));
    checkpoints_ = std::move(kept);
    every_ *= 2;
  }
}

bool History::undo(World& w, Command* undone) {
  // The last command the player gave, and the scene cues that came after it.
  size_t n = rec_.steps.size();
  while (n > 0 && isCue(rec_.steps[n - 1].command)) --n;
  if (n == 0) return false;
  if (undone) *undone = rec_.steps[n - 1].command;
  redo_.emplace_back(rec_.steps.begin() + std::ptrdiff_t(n - 1), rec_.steps.end());
  rec_.steps.resize(n - 1);
  while (!checkpoints_.empty() && checkpoints_.back().at > rec_.steps.size()) checkpoints_.pop_back();
  // The world before it: the last checkpoint, then the commands since, replayed.
  size_t from = 0;
  w = start_;
  if (!checkpoints_.empty()) {
    from = checkpoints_.back().at;
    w = checkpoints_.back().world;
  }
  // Replayed with step() alone, without rules or hash checks. For example, after undoing step 200
  // with a checkpoint at 192, steps 193 to 199 are replayed.
  for (size_t i = from; i < rec_.steps.size(); ++i) step(w, rec_.steps[i].command);
  return true;
}

bool History::redo(World& w, Command* redone, Events* events) {
  // w must be the world the last undo produced, since the steps are replayed onto it.
  if (redo_.empty()) return false;
  const std::vector<Recording::Step> again = std::move(redo_.back());
  redo_.pop_back();
  for (size_t i = 0; i < again.size(); ++i) {
    Events ev = step(w, again[i].command);
    // Only the first step's events are handed back: the command's, not its cues'.
    if (i == 0 && events) *events = std::move(ev);
    record(again[i].command, w);
  }
  if (redone) *redone = again.front().command;
  return true;
}

size_t History::bytes() const {
  // An estimate: each checkpoint at its fixed size plus its two bags' names, with the start world,
  // steps, save and redo storage.
  size_t b = sizeof(World) + rec_.steps.capacity() * sizeof(Recording::Step) + rec_.startSave.size();
  for (const auto& again : redo_) b += again.capacity() * sizeof(Recording::Step);
  for (const Checkpoint& c : checkpoints_) {
    b += sizeof(Checkpoint);
    for (const Equip& e : c.world.hero.wBag) b += sizeof e + e.name.size();
    for (const Equip& e : c.world.hero.aBag) b += sizeof e + e.name.size();
  }
  return b;
}
