#include "recording/recording.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "rules/files.h"

namespace {

const char* const MAGIC = "gloamreach-recording 1";

struct Name {
  Cmd cmd;
  const char* text;
  int args;
};
const Name NAMES[] = {
    {Cmd::Move, "Move", 1},          {Cmd::Turn, "Turn", 0},         {Cmd::Pickaxe, "Pickaxe", 0},
    {Cmd::Metal, "Metal", 0},        {Cmd::Crystal, "Crystal", 0},   {Cmd::Potion, "Potion", 0},
    {Cmd::HolyWater, "HolyWater", 0}, {Cmd::CallMerchant, "CallMerchant", 0}, {Cmd::Buy, "Buy", 1},
    {Cmd::Wear, "Wear", 2},          {Cmd::Teleport, "Teleport", 1}, {Cmd::SceneLine, "SceneLine", 1},
    {Cmd::SceneEnd, "SceneEnd", 0},
};

bool isCue(const Command& c) { return c.kind == Cmd::SceneLine || c.kind == Cmd::SceneEnd; }

}  // namespace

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
    if (w.size() > 1 && w[0] == '+' && w[1] != '-') w.remove_prefix(1);
    const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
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
  out.append(MAGIC).append("\ntower ").append(r.tower).append("\nlanguage ").append(std::to_string(r.language));
  if (r.startSave.empty()) {
    out += "\nstart new\n";
  } else {
    // The save's own lines, counted, so that nothing in them is ever read as a command.
    size_t lines = lineEnds(r.startSave);
    if (r.startSave.back() != '\n') ++lines;
    out.append("\nstart save ").append(std::to_string(lines)).append("\n").append(r.startSave);
    if (r.startSave.back() != '\n') out += "\n";
  }
  out.append("steps ").append(std::to_string(r.steps.size())).append("\n");
  for (const Recording::Step& s : r.steps) {
    char check[9];
    std::snprintf(check, sizeof check, "%08x", s.check);
    out.append(commandText(s.command)).append(" #").append(check).append("\n");
  }
  out += "end\n";
  return out;
}

std::string readRecording(const std::string& text, Recording& out) {
  std::string_view line;
  size_t at = 0;
  int n = 0;
  auto next = [&]() -> bool {
    if (at >= text.size()) return false;
    const size_t end = std::min(text.find('\n', at), text.size());
    line = std::string_view(text).substr(at, end - at);
    at = end + 1;
    ++n;
    // Lines may end in CR LF; every CR at a line's end goes, so that a recording read and written
    // once is written the same way ever after.
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
  };
  auto bad = [&](const std::string& what) { return "line " + std::to_string(n) + ": " + what; };
  Recording r;
  if (!next() || line != MAGIC) return "not a Gloamreach recording";
  if (!next() || line.rfind("tower ", 0) != 0 || line.size() != 6 + 16) return bad("no tower identity");
  r.tower = std::string(line.substr(6));
  if (!next() || (line != "language 0" && line != "language 1")) return bad("no language");
  r.language = line.back() - '0';
  if (!next()) return bad("no start");
  if (line.rfind("start save ", 0) == 0) {
    long lines = -1;
    try {
      lines = std::stol(std::string(line.substr(11)));
    } catch (...) {
    }
    if (lines < 1 || lines > 100000) return bad("bad save length");
    for (long i = 0; i < lines; ++i) {
      if (!next()) return bad("the starting save is cut short");
      r.startSave.append(line).push_back('\n');
    }
  } else if (line != "start new") {
    return bad("no start");
  }
  if (!next() || line.rfind("steps ", 0) != 0) return bad("no step count");
  long count = -1;
  try {
    count = std::stol(std::string(line.substr(6)));
  } catch (...) {
  }
  if (count < 0 || count > 10000000) return bad("bad step count");
  // Room for what the text can hold (a step takes at least eleven bytes), not for what it claims.
  r.steps.reserve(std::min(size_t(count), text.size() / 11));
  for (long i = 0; i < count; ++i) {
    if (!next()) return bad("cut short after " + std::to_string(i) + " of " + std::to_string(count) + " steps");
    const size_t hash = line.rfind(" #");
    Recording::Step s;
    if (hash == std::string::npos || line.size() != hash + 10 || !commandFromText(line.substr(0, hash), s.command))
      return bad("not a step: " + std::string(line.substr(0, 60)));
    char check[9] = {};
    line.copy(check, 8, hash + 2);
    char* end = nullptr;
    s.check = uint32_t(std::strtoul(check, &end, 16));
    if (end != check + 8) return bad("bad check: " + std::string(line.substr(0, 60)));
    r.steps.push_back(s);
  }
  if (!next() || line != "end") return bad("no end mark");
  out = std::move(r);
  return "";
}

bool startOf(const Recording& r, const TowerPtr& tower, World& w, std::string& why) {
  w = newGame(tower, r.language);
  if (r.startSave.empty()) return true;
  why = readSave(r.startSave, tower, w);
  if (!why.empty()) why = "the starting save cannot be read: " + why;
  return why.empty();
}

Verdict verify(const Recording& r, const TowerPtr& tower, const std::string& towerId) {
  Verdict v;
  if (r.tower != towerId) {
    v.why = "recorded on a different tower (" + r.tower + ", this data is " + towerId + ")";
    return v;
  }
  if (!startOf(r, tower, v.world, v.why)) return v;
  for (size_t i = 0; i < r.steps.size(); ++i) {
    const Recording::Step& s = r.steps[i];
    v.failedStep = i + 1;
    if (!allowed(v.world, s.command)) {
      v.why = "the rules refused " + commandText(s.command);
      return v;
    }
    for (const Event& e : step(v.world, s.command))
      if (e.kind == Ev::ScoreCard) v.scoreCard = true;
    if (hashWorld(v.world) != s.check) {
      v.why = "the world after " + commandText(s.command) + " is not the recorded one";
      return v;
    }
  }
  v.failedStep = 0;
  v.ok = true;
  return v;
}

void History::begin(const World& start, const std::string& tower, int language, const std::string& startSave) {
  rec_ = Recording{};
  rec_.tower = tower;
  rec_.language = language;
  rec_.startSave = startSave;
  start_ = start;
  checkpoints_.clear();
  every_ = 64;
}

void History::add(const Command& c, const World& after) {
  rec_.steps.push_back({c, hashWorld(after)});
  if (rec_.steps.size() % every_ != 0) return;
  checkpoints_.push_back({rec_.steps.size(), after});
  // Memory stays bounded over any length of play: past 128 checkpoints, every other one goes.
  if (checkpoints_.size() > 128) {
    std::vector<Checkpoint> kept;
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
  rec_.steps.resize(n - 1);
  while (!checkpoints_.empty() && checkpoints_.back().at > rec_.steps.size()) checkpoints_.pop_back();
  // The world before it: the last checkpoint, then the commands since, replayed.
  size_t from = 0;
  w = start_;
  if (!checkpoints_.empty()) {
    from = checkpoints_.back().at;
    w = checkpoints_.back().world;
  }
  for (size_t i = from; i < rec_.steps.size(); ++i) step(w, rec_.steps[i].command);
  return true;
}

size_t History::bytes() const {
  size_t b = sizeof(World) + rec_.steps.capacity() * sizeof(Recording::Step) + rec_.startSave.size();
  for (const Checkpoint& c : checkpoints_) {
    b += sizeof(Checkpoint);
    for (const Equip& e : c.world.hero.wBag) b += sizeof e + e.name.size();
    for (const Equip& e : c.world.hero.aBag) b += sizeof e + e.name.size();
  }
  return b;
}
