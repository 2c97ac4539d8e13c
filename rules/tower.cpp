// Reading a tower: its six text files, its map files and its scene files, checked as a whole.
// Every problem is kept with its file and line, and nothing is handed out unless all is well.
#include "rules/tower.h"

#include <algorithm>
#include <charconv>
#include <concepts>
#include <cstdio>
#include <filesystem>
#include <set>
#include <span>
#include <string_view>

#include "rules/files.h"

// Index i is the word for the ItemKind of value i: readPickups turns the matching index straight
// into an ItemKind and joins all of them into the list shown when an item line names none.
const char* const ITEM_KIND_NAMES[ITEM_KIND_COUNT] = {
    "nothing", "weapon", "accessory", "holy-water", "pickaxe", "soul-coin", "magic-metal", "magic-crystal",
    "great-potion", "earth-necklace"};

// Any floor outside byFloor, including every floor of a tower from readCast (whose byFloor is
// never filled), gets the shared static empty list, so callers can loop over the result without
// checking the floor first.
const std::vector<const Rule*>& Tower::rulesOf(int f) const {
  static const std::vector<const Rule*> none;
  return f >= 0 && f < int(byFloor.size()) ? byFloor[size_t(f)] : none;
}

// Each zone that covers floor f and whose conditions hold overwrites track, so the zone written
// last in tower.txt wins, and the result is empty when none fits. Example: zones "0-9 a" and "3-5
// b after-flag 7" on floor 4 give "b" when flags[7] is 1 and "a" when it is 0.
std::string Tower::musicOf(int f, std::span<const int> flags) const {
  // A negative flag or one past the end of flags counts as unset instead of being read; the
  // prologue test asks the first-fight flag to have reached 2, not just 1.
  auto set = [&](int flag, int at) { return flag >= 0 && size_t(flag) < flags.size() && flags[size_t(flag)] >= at; };
  std::string track;
  for (const MusicZone& z : music)
    if (f >= z.from && f <= z.to && (z.afterFlag < 0 || set(z.afterFlag, 1)) &&
        (!z.afterPrologue || set(firstFightFlag, 2)))
      track = z.track;
  return track;
}

// Indexing entry 0 needs at least one monster; readMonsters reports an empty monster list as a
// problem, and read() hands out no tower while any problem stands.
const MonsterKind& Tower::monster(int kind) const {
  // A tile names a kind the tower has (the readers see to it); the first stands in otherwise.
  return monsters[size_t(hasMonster(kind) ? kind : 0)];
}

// Parses "kind" or "kind:variant" into kind * 100 + variant. A key keeps its colour as the
// variant, while a door's colour moves the kind itself to T_DOOR_YELLOW + colour with variant 0.
// Example: "arrow:up" gives T_ARROW * 100 + 1, "key:red" gives T_KEY * 100 + 2, and "door:blue"
// gives (T_DOOR_YELLOW + 1) * 100. On false, code is left as it was.
bool tileCodeOf(const std::string& name, int& code) {
  const size_t colon = name.find(':');
  // With no colon the whole name is the kind and v is empty, which keys, doors and arrows then
  // refuse.
  const std::string kind = name.substr(0, colon), v = colon == std::string::npos ? "" : name.substr(colon + 1);
  static const std::pair<const char*, int> kinds[] = {{"floor", T_FLOOR},
                                                      {"wall", T_WALL},
                                                      {"gem", T_GEM},
                                                      {"potion", T_POTION},
                                                      {"key", T_KEY},
                                                      {"door", T_DOOR_YELLOW},
                                                      {"sealed-door", T_RUNE_DOOR},
                                                      {"rune-door", T_RUNE_DOOR2},
                                                      {"stair", T_STAIR},
                                                      {"button", T_BUTTON},
                                                      {"arrow", T_ARROW},
                                                      {"person", T_PERSON},
                                                      {"item", T_ITEM},
                                                      {"monster", T_MONSTER}};
  static const char* const colours[4] = {"yellow", "blue", "red", "green"};
  static const char* const dirs[4] = {"left", "up", "right", "down"};
  // k stays -1 for a kind word that matches none exactly, and every branch below is skipped.
  int k = -1;
  for (const auto& [n, kindCode] : kinds)
    if (kind == n) k = kindCode;
  int variant = 0;
  bool ok = k >= 0;
  if (ok && (k == T_KEY || k == T_DOOR_YELLOW)) {
    ok = false;
    for (int i = 0; i < 4; ++i)
      if (v == colours[i]) ok = true, variant = i;
    if (k == T_DOOR_YELLOW) k += variant, variant = 0;
  } else if (ok && k == T_ARROW) {
    ok = false;
    for (int i = 0; i < 4; ++i)
      if (v == dirs[i]) ok = true, variant = i;
  } else if (ok && colon != std::string::npos) {
    ok = !v.empty() && v.size() <= 2 && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (ok) variant = std::stoi(v);
  }
  if (!ok) return false;
  code = k * 100 + variant;
  return true;
}

namespace {

// The arguments of a problem: a number or a word of the file is shown as it is (Word::plain); a
// word of the reader's own is a catalogue id (Word::id), said in the language of the sentence.
Word arg(Word w) { return w; }
Word arg(std::string_view word) { return Word::plain(std::string(word)); }
template <std::integral N>
Word arg(N n) {
  return Word::plain(n);
}

// A word of a statement: it points into the file's text, which outlives every use of it.
struct Tok {
  std::string_view s;
  bool quoted = false;
};

// One statement: a line's words (quoted texts are one word each).
struct Line {
  // The line's number in the file, counted from 1 and including blank and comment lines, so
  // problems point at the line an author sees.
  int n = 0;
  // Never empty: split keeps only lines that produced at least one word, which is why the readers
  // read t[0] without checking.
  std::span<const Tok> t;
};

// A file's statements, and the words they point into.
struct Statements {
  // Reused from file to file: lines() clears words and lines before each split, so spans from an
  // earlier file must not be kept.
  std::vector<Tok> words;
  std::vector<Line> lines;
  std::vector<std::pair<int, size_t>> starts;  // while splitting: each line's number and first word
};

// Splits a file into lines of words; "#" starts a comment outside quotes. False with the line of
// an unclosed quote. The words are views of text, never copies.
bool split(const std::string& text, Statements& out, int& badLine) {
  // Every line's words go into one list; the lines take their share of it once it stops growing.
  std::vector<std::pair<int, size_t>>& starts = out.starts;
  starts.clear();
  const std::string_view all = text;
  // Room for them at once: a word takes a byte and a blank or a quote (seldom fewer), a line at
  // least its line end.
  starts.reserve(lineEnds(all) + 1);
  out.words.reserve(all.size() / 2 + 1);
  int n = 0;
  size_t pos = 0;
  // The loop runs once more past the last '\n', so a final line without a line end is still read;
  // a text ending in '\n' gives a last empty pass that adds nothing.
  while (pos <= all.size()) {
    size_t end = all.find('\n', pos);
    if (end == std::string_view::npos) end = all.size();
    ++n;
    const size_t first = out.words.size();
    size_t i = pos;
    while (i < end) {
      const char c = all[i];
      if (c == ' ' || c == '\t' || c == '\r') {
        ++i;
        continue;
      }
      if (c == '#') break;
      if (c == '"') {
        const size_t close = all.find('"', i + 1);
        // close can never equal end, because all[end] is '\n', so a quote reaching past the line
        // end is the only failing case.
        if (close == std::string_view::npos || close > end) {
          badLine = n;
          return false;
        }
        out.words.push_back(Tok{std::string_view(all.data() + i + 1, close - i - 1), true});
        i = close + 1;
      } else {
        size_t j = i;
        while (j < end && all[j] != ' ' && all[j] != '\t' && all[j] != '\r' && all[j] != '"' && all[j] != '#') ++j;
        out.words.push_back(Tok{std::string_view(all.data() + i, j - i), false});
        i = j;
      }
    }
    // A blank or comment-only line adds no entry, but n has still counted it.
    if (out.words.size() > first) starts.emplace_back(n, first);
    if (end == all.size()) break;
    pos = end + 1;
  }
  // The spans are made only after every word is in, since a push_back could move the words' buffer
  // and leave spans made earlier pointing at freed memory. Line k runs from its first word to the
  // next line's first word, or to the end for the last line.
  out.lines.reserve(starts.size());
  for (size_t k = 0; k < starts.size(); ++k) {
    const size_t from = starts[k].second, to = k + 1 < starts.size() ? starts[k + 1].second : out.words.size();
    out.lines.push_back(Line{starts[k].first, std::span<const Tok>(out.words).subspan(from, to - from)});
  }
  return true;
}

// The reader of one tower: the files it was given and the problems found so far.
class Reader {
 public:
  // Keeps references to the caller's files and problems: both must outlive the reader, and
  // problems are added to the caller's vector as they are found.
  Reader(const std::string& dir, const std::map<std::string, std::string>& files, std::vector<TowerProblem>& problems)
      : dir_(dir), files_(files), problems_(problems) {}

  TowerPtr read();
  // tower.txt alone: the tower as a whole, its speakers and their portraits.
  TowerPtr readCast();

 private:
  const std::string dir_;
  const std::map<std::string, std::string>& files_;
  std::vector<TowerProblem>& problems_;
  // Every problem is stamped with file_ and line_, so each reader sets them before its checks and
  // sets line_ to 0 for problems about a file as a whole.
  std::string file_;  // the file being read
  int line_ = 0;
  // The tower being built; read() and readCast() move it out once, so the reader is used for one
  // read only.
  Tower t_;
  // Every scene stem named by the opening, the merchant's meetings and the rules; a set, so
  // readScenes reads each file once, in sorted order.
  std::set<std::string> scenesUsed_;
  // The merchant's portraits by mood, and their line, until the portraits are all known.
  std::string offerMood_, poorMood_;
  // The merchant.txt lines of "speaker" and "person", kept so that crossCheck can point its
  // problems at them after merchant.txt has been left.
  int speakerLine_ = 0, personLine_ = 0;
  // The line (in rules.txt or elsewhere) that claims each flag; 0: none.
  std::array<int, FLAG_COUNT> flagClaims_{};
  // The statements of the file being read: one list, reused for every file.
  Statements statements_;

  // An empty dir gives the bare name, as readTowerCast and tests may pass.
  std::string path(const std::string& name) const { return dir_.empty() ? name : dir_ + "/" + name; }

  // A problem at the file and line being read: its catalogue id and arguments, put into words
  // only where it is shown.
  template <class... A>
  void problem(const char* say, A&&... args) {
    // Once MAX_TOWER_PROBLEMS are kept, further problems are dropped silently, and the readers'
    // loops stop through full().
    if (full()) return;
    // Room for every problem that is ever reported, made once.
    if (problems_.empty()) problems_.reserve(MAX_TOWER_PROBLEMS);
    TowerProblem& p = problems_.emplace_back();
    p.file = path(file_);
    p.line = line_;
    p.say = say;
    if constexpr (sizeof...(A) > 0) {
      p.args.reserve(sizeof...(A));
      (p.args.push_back(arg(std::forward<A>(args))), ...);
    }
  }
  // Numbered lines (monsters, portraits, gems, ...) come from 0 in order: a line whose number n is
  // not the one expected is told, naming the things by the id of their word ("tower.part.monsters").
  bool inOrder(int n, size_t expected, const char* things) {
    // Example: with expected 2, a line numbered 3 is reported as "not numbered" with 2 as the
    // number wanted; what happens next is the caller's choice.
    if (n == int(expected)) return true;
    problem("tower.problem.not_numbered", Word::id(things), expected);
    return false;
  }
  // As many problems as are ever reported have been found: reading on would only cost time.
  bool full() const { return problems_.size() >= MAX_TOWER_PROBLEMS; }

  // The statements of a file, or none (with a problem) when it is missing. They stay until the
  // next file is read.
  bool lines(const std::string& name, const std::vector<Line>*& out) {
    // out always points at the shared statements_, even on failure, so reading a new file wipes
    // the lines of the one before; callers must finish one file before asking for the next.
    out = &statements_.lines;
    statements_.words.clear();
    statements_.lines.clear();
    file_ = name;
    line_ = 0;
    const auto it = files_.find(name);
    // The lookup is by the name as the tower writes it ("tower.txt", "map/3.map"), which is how
    // readTower keys the files it offers.
    if (it == files_.end()) {
      problem("tower.problem.missing");
      return false;
    }
    int bad = 0;
    if (!split(it->second, statements_, bad)) {
      // The problem names the line of the unclosed quote, not the end of the file.
      line_ = bad;
      problem("tower.problem.open_quote");
      return false;
    }
    return true;
  }

  // ---- words ----

  bool number(const Tok& w, long long lo, long long hi, int& out, const Word& what) {
    // Takes an unquoted optional '-' and then one to ten digits, so "+5", "-", "" and "1e3" are
    // all refused. Ten digits always fit a long long, so from_chars cannot overflow, and the range
    // is checked before narrowing to int. Example: "-5" with lo 0 is reported with the range 0..hi
    // and the word; out is left unchanged on any failure.
    const std::string_view s = w.s;
    size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
    bool ok = !w.quoted && i < s.size() && s.size() - i <= 10;
    for (size_t k = i; ok && k < s.size(); ++k) ok = s[k] >= '0' && s[k] <= '9';
    long long v = 0;
    if (ok) std::from_chars(s.data(), s.data() + s.size(), v);
    if (!ok || v < lo || v > hi) {
      problem("tower.problem.not_a_number", what, lo, hi, s);
      return false;
    }
    out = int(v);
    return true;
  }

  // Example: "3,10" gives x 3, y 10; "03,1", "3," and "+3,1" are refused, and "3, 1" never reaches
  // here as one word. The result must also lie on the board.
  bool cell(const Tok& w, RuleCell& c) {
    // Two numbers as the game writes them (no sign, no leading zero) on either side of one comma.
    const auto part = [](std::string_view d, int& v) {
      if (d.empty() || d.size() > 2 || (d.size() == 2 && d[0] == '0')) return false;
      v = 0;
      for (char c : d) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
      }
      return true;
    };
    const std::string_view text = w.s;
    const size_t comma = text.find(',');
    int x = -1, y = -1;
    const bool ok = !w.quoted && comma != std::string_view::npos && part(text.substr(0, comma), x) &&
                    part(text.substr(comma + 1), y);
    if (!ok || !onBoard(x, y)) {
      problem("tower.problem.bad_cell", w.s);
      return false;
    }
    c = RuleCell{x, y};
    return true;
  }

  // The range depends on t_.floorCount, so floorNo is only meaningful once a "floors" line has
  // been read; that is why "start" and "music" are refused before it.
  bool floorNo(const Tok& w, int& f) { return number(w, 0, t_.floorCount - 1, f, Word::id("tower.what.a_floor")); }

  bool flagNo(const Tok& w, int& f) { return number(w, 0, FLAG_COUNT - 1, f, Word::id("tower.what.a_flag")); }

  bool direction(const Tok& w, int& d) {
    // Index 0 left to 3 down, the same order tileCodeOf uses for arrows.
    static const char* const names[4] = {"left", "up", "right", "down"};
    for (int i = 0; i < 4; ++i)
      if (w.s == names[i]) return d = i, true;
    problem("tower.problem.bad_direction", w.s);
    return false;
  }

  // A tile by name (see tileCodeOf) that the tower can hold.
  bool tile(const Tok& w, int& code) {
    // Checks the name's form, that tileOf accepts it against the tower's monster count, and for a
    // person tile that a "person" line of tower.txt has declared that person; it is used only
    // after tower.txt and monsters.txt are read.
    const std::string s(w.s);
    int named = -1;
    Tile out;
    if (w.quoted || !tileCodeOf(s, named) || !tileOf(named, out, int(t_.monsters.size()))) {
      problem("tower.problem.bad_tile", s);
      return false;
    }
    if (out.kind == T_PERSON && !t_.person(out.variant)) {
      problem("tower.problem.person_unwritten", out.variant);
      return false;
    }
    code = named;
    return true;
  }

  // A name the tower gives a picture or a mood: letters, digits, - and _ only, so that a picture's
  // name stays inside its folder.
  bool plainName(const Tok& w, std::string& out, const Word& what) {
    // Up to 64 characters of ASCII letters, digits, '_' and '-', so no path separator or dot can
    // reach a file name built from it.
    const bool ok = !w.quoted && !w.s.empty() && w.s.size() <= 64 && std::all_of(w.s.begin(), w.s.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
    if (!ok) {
      problem("tower.problem.bad_name", what, w.s);
      return false;
    }
    out = w.s;
    return true;
  }

  bool text(const Line& l, size_t i, dstring& out) {
    // Needs two quoted words at i and i + 1, English first and Chinese second, as dstring takes
    // them.
    if (i + 1 >= l.t.size() || !l.t[i].quoted || !l.t[i + 1].quoted) {
      problem("tower.problem.no_text");
      return false;
    }
    out = dstring(std::string(l.t[i].s), std::string(l.t[i + 1].s));
    return true;
  }

  bool stat(const Tok& w, Stat& s) {
    static const std::pair<const char*, Stat> names[] = {{"hp", Stat::Hp},
                                                         {"attack", Stat::Attack},
                                                         {"defence", Stat::Defence},
                                                         {"magic-defence", Stat::MagicDefence},
                                                         {"level", Stat::Level}};
    for (const auto& [n, v] : names)
      if (w.s == n) return s = v, true;
    problem("tower.problem.bad_stat", w.s);
    return false;
  }

  // Words after the first ones: "key value" pairs handled by one function; false on the first
  // word it does not know.
  template <class Take>
  void pairs(const Line& l, size_t from, const Take& take) {
    for (size_t i = from; i < l.t.size(); i += 2) {
      if (i + 1 >= l.t.size()) {
        problem("tower.problem.no_value", l.t[i].s);
        return;
      }
      if (!take(l.t[i].s, l.t[i + 1])) return;
    }
  }

  // Returns false so it can end an && chain or serve as a refusal from a pairs function, as in
  // (word == "flag" || unknown(word)).
  bool unknown(std::string_view word) {
    problem("tower.problem.unknown_word", word);
    return false;
  }

  // The count includes the line's first word; t[0] is safe to name because a Line is never empty.
  bool expect(const Line& l, size_t count) {
    if (l.t.size() >= count) return true;
    problem("tower.problem.cut_short", l.t[0].s);
    return false;
  }

  // "music FLOORS TRACK [after-flag N | after-prologue]": FLOORS is a floor or FROM-TO.
  void music(const Line& l) {
    MusicZone z;
    // The dash is searched from index 1 so that a leading '-' stays with the number and is refused
    // there, rather than splitting "-3" into an empty start; "3-7" gives floors 3 to 7 and "4"
    // gives 4 to 4.
    const std::string_view span = l.t[1].s;
    const size_t dash = span.find('-', 1);
    Tok from = l.t[1], to = l.t[1];
    if (dash != std::string::npos) from.s = span.substr(0, dash), to.s = span.substr(dash + 1);
    if (!floorNo(from, z.from) || !floorNo(to, z.to)) return;
    if (z.to < z.from) {
      problem("tower.problem.floors_backwards", span);
      return;
    }
    // Tracks take only lower-case letters, digits, '_' and '-'.
    z.track = l.t[2].s;
    bool plain = !l.t[2].quoted && !z.track.empty();
    for (char c : z.track) plain = plain && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-');
    if (!plain) {
      problem("tower.problem.bad_track", z.track);
      return;
    }
    // The tail must be exactly "after-prologue" or "after-flag N"; "after-flag" with no number, or
    // any other extra word, is reported as an unknown word and the zone is dropped.
    if (l.t.size() == 4 && l.t[3].s == "after-prologue") {
      z.afterPrologue = true;
    } else if (l.t.size() == 5 && l.t[3].s == "after-flag") {
      if (!flagNo(l.t[4], z.afterFlag)) return;
    } else if (l.t.size() != 3) {
      unknown(l.t[3].s);
      return;
    }
    t_.music.push_back(z);
  }

  void claimFlag(int flag) {
    // The first claim records its line; a later claim of the same flag is reported together with
    // that first line, and the claim stays with the first.
    int& claim = flagClaims_[size_t(flag)];
    if (claim == 0) {
      claim = line_;
      return;
    }
    problem("tower.problem.flag_used", flag, claim);
  }

  void readTowerFile();
  // Portraits belong to speakers the tower names and (with pictures) their pictures are there.
  void checkPortraits(bool pictures);
  void readMonsters();
  void readPickups();
  void readEquipment();
  void readMerchant();
  void readRules();
  bool actions(const Line& l, size_t from, std::vector<RuleAction>& out);
  void readMaps();
  void readScenes();
  void crossCheck();
  std::string identity() const;
};

// Reads tower.txt line by line into t_ and the starting hero. Keys may come in any order except
// that "floors" must precede "start" and "music", and a repeated single-value key such as "name"
// keeps the last one written. After the loop each bag holds one empty slot, and the worn equipment
// numbers wait in weapon and accessory for crossCheck to put them into the bags.
void Reader::readTowerFile() {
  const std::vector<Line>* file = nullptr;
  if (!lines("tower.txt", file)) return;
  bool haveFloors = false, haveStart = false;
  Player& h = t_.hero;
  h = Player{};
  int wears[2] = {0, 0};
  int nextPortrait = 0;
  for (const Line& l : *file) {
    if (full()) break;  // nothing more would be reported
    line_ = l.n;
    const std::string_view k = l.t[0].s;
    if (k == "name") {
      text(l, 1, t_.name);
    } else if (k == "floors") {
      if (expect(l, 2) && number(l.t[1], 1, MAX_FLOORS, t_.floorCount, Word::id("tower.what.the_floor_count")))
        haveFloors = true;
    } else if (k == "start") {
      if (!haveFloors) {
        problem("tower.problem.floors_first", "start");
        continue;
      }
      RuleCell c;
      if (expect(l, 4) && floorNo(l.t[1], h.nowf) && cell(l.t[2], c) && direction(l.t[3], h.dir)) {
        h.nowx = c.x, h.nowy = c.y;
        haveStart = true;
      }
    } else if (k == "opening") {
      if (expect(l, 2)) t_.opening = l.t[1].s, scenesUsed_.emplace(l.t[1].s);
    } else if (k == "hero") {
      pairs(l, 1, [&](std::string_view key, const Tok& v) {
        static const std::pair<const char*, int Player::*> fields[] = {
            {"hp", &Player::hp},           {"attack", &Player::atk},          {"defence", &Player::def},
            {"magic-defence", &Player::mag}, {"level", &Player::lvl},         {"yellow-keys", &Player::ykey},
            {"blue-keys", &Player::bkey},  {"red-keys", &Player::rkey},       {"green-keys", &Player::gkey},
            {"pickaxes", &Player::pickaxe}, {"holy-water", &Player::saint},   {"magic-metal", &Player::metal},
            {"magic-crystal", &Player::crystal}, {"great-potions", &Player::potion}, {"souls", &Player::soul}};
        for (const auto& [name, field] : fields)
          if (key == name) return number(v, key == "hp" ? 1 : 0, STAT_MAX, h.*field, arg(name));
        return unknown(key);
      });
    } else if (k == "hero-wears") {
      pairs(l, 1, [&](std::string_view key, const Tok& v) {
        if (key == "weapon") return number(v, 0, 99, wears[0], Word::id("tower.what.a_weapon"));
        if (key == "accessory") return number(v, 0, 99, wears[1], Word::id("tower.what.an_accessory"));
        return unknown(key);
      });
    } else if (k == "level-up") {
      pairs(l, 1, [&](std::string_view key, const Tok& v) {
        if (key == "attack") return number(v, 0, STAT_MAX, t_.levelAtk, Word::id("tower.what.attack"));
        if (key == "defence") return number(v, 0, STAT_MAX, t_.levelDef, Word::id("tower.what.defence"));
        if (key == "hp") return number(v, 0, STAT_MAX, t_.levelHp, Word::id("tower.what.hp"));
        return unknown(key);
      });
    } else if (k == "souls-above-floor") {
      if (expect(l, 2)) number(l.t[1], -1, MAX_FLOORS, t_.soulsAboveFloor, Word::id("tower.what.a_floor"));
    } else if (k == "poison-damage") {
      if (expect(l, 2)) number(l.t[1], 0, STAT_MAX, t_.poisonDamage, Word::id("tower.what.poison_damage"));
    } else if (k == "first-fight") {
      // Takes "first-fight flag N"; a second word other than "flag" is reported and stops the
      // chain.
      if (expect(l, 3) && (l.t[1].s == "flag" || unknown(l.t[1].s)) && flagNo(l.t[2], t_.firstFightFlag))
        claimFlag(t_.firstFightFlag);
    } else if (k == "last-fight") {
      pairs(l, 1, [&](std::string_view key, const Tok& v) {
        if (key == "monster")
          return number(v, 0, MAX_MONSTERS - 1, t_.lastFightMonster, Word::id("tower.what.a_monster"));
        // The flag is claimed only when its number was valid; the comma operator then hands true
        // back to pairs.
        if (key == "flag") return flagNo(v, t_.lastFightFlag) && (claimFlag(t_.lastFightFlag), true);
        return unknown(key);
      });
    } else if (k == "character") {
      int n = 0;
      dstring name;
      if (expect(l, 4) && number(l.t[1], 0, 99, n, Word::id("tower.what.a_character")) && text(l, 2, name)) {
        if (inOrder(n, t_.characters.size(), "tower.part.characters")) t_.characters.push_back(name);
      }
    } else if (k == "portrait") {
      // portrait N character C mood WORD picture NAME
      Portrait p;
      p.line = l.n;
      int n = -1;
      // "portrait N character C mood WORD picture NAME" is eight words; the keys after N may come
      // in any order.
      if (!expect(l, 8) || !number(l.t[1], 0, 999, n, Word::id("tower.what.a_portrait"))) continue;
      // A number out of order is said once: the next line is expected to follow the number written.
      if (!inOrder(n, size_t(nextPortrait), "tower.part.portraits")) {
        // Example: portraits numbered 0, 1, 3, 4 report only the 3, since the next expected number
        // becomes 4.
        nextPortrait = n + 1;
        continue;
      }
      ++nextPortrait;
      p.character = -1;
      bool ok = true;
      // Any bad or unknown key makes ok false and drops the portrait.
      pairs(l, 2, [&](std::string_view key, const Tok& v) {
        if (key == "character") return ok = ok && number(v, 0, 99, p.character, Word::id("tower.what.a_character"));
        if (key == "mood") return ok = ok && plainName(v, p.mood, Word::id("tower.what.a_mood"));
        if (key == "picture") return ok = ok && plainName(v, p.picture, Word::id("tower.what.a_picture_s_name"));
        return ok = unknown(key);
      });
      if (!ok) continue;
      if (p.character < 0 || p.mood.empty() || p.picture.empty()) {
        problem("tower.problem.portrait_incomplete");
        continue;
      }
      // portraitOf gives the index of an earlier portrait of the same character and mood, or a
      // negative value when there is none; that index is reported with the duplicate.
      if (const int same = t_.portraitOf(p.character, p.mood); same >= 0) {
        problem("tower.problem.portrait_twice", p.character, p.mood, same);
        continue;
      }
      t_.portraits.push_back(p);
    } else if (k == "person") {
      // person N figure NAME
      Person p;
      p.line = l.n;
      // Exactly four words, "person N figure NAME": a fifth word is reported as unknown.
      if (!expect(l, 4) || !number(l.t[1], 0, 99, p.n, Word::id("tower.what.a_person"))) continue;
      if (l.t[2].s != "figure") {
        unknown(l.t[2].s);
        continue;
      }
      if (!plainName(l.t[3], p.figure, Word::id("tower.what.a_figure_s_name"))) continue;
      if (l.t.size() > 4) {
        unknown(l.t[4].s);
        continue;
      }
      if (const Person* same = t_.person(p.n)) {
        problem("tower.problem.person_twice", p.n, same->line);
        continue;
      }
      t_.persons.push_back(p);
    } else if (k == "difficulty") {
      Difficulty d;
      if (!expect(l, 4)) continue;
      // "difficulty green-keys N en cn" or "difficulty otherwise en cn"; with green-keys the texts
      // start at word 3, so such a line needs five words, which text() reports when they are
      // missing.
      size_t at = 2;
      if (l.t[1].s == "green-keys") {
        if (!number(l.t[2], 0, STAT_MAX, d.greenKeys, Word::id("tower.what.a_key_count"))) continue;
        at = 3;
      } else if (l.t[1].s != "otherwise") {
        unknown(l.t[1].s);
        continue;
      }
      // Kept in file order.
      if (text(l, at, d.name)) t_.difficulty.push_back(d);
    } else if (k == "ending") {
      text(l, 1, t_.ending);
    } else if (k == "save-tag") {
      if (!expect(l, 2)) continue;
      const std::string_view tag = l.t[1].s;
      // Up to 40 characters of a-z, 0-9, '_' and '-', the same rule readTowerName uses.
      bool plain = !l.t[1].quoted && !tag.empty() && tag.size() <= 40;
      for (char c : tag) plain = plain && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-');
      if (plain)
        t_.saveTag = tag;
      else
        problem("tower.problem.bad_save_tag", tag);
    } else if (k == "music") {
      if (!haveFloors) {
        problem("tower.problem.floors_first", "music");
        continue;
      }
      if (expect(l, 3)) music(l);
    } else {
      unknown(k);
    }
  }
  line_ = 0;
  if (!haveFloors) problem("tower.problem.no_floors");
  if (!haveStart) problem("tower.problem.no_start");
  if (t_.opening.empty()) problem("tower.problem.no_opening");
  if (t_.characters.empty()) problem("tower.problem.no_character");
  // Slot 0 of each bag is the empty "nothing worn" entry; crossCheck adds the worn pieces after
  // it.
  h.wBag.assign(1, Equip{});
  h.aBag.assign(1, Equip{});
  h.weapon = wears[0];
  h.accessory = wears[1];
}

// Each line is "monster N en cn" followed by key-value pairs and the bare word "with-corners".
// Numbers start at 0 and run in order, so a monster's index in t_.monsters is its number. A bad
// pair ends the line's reading, but the monster is still kept; the problem already reported keeps
// the tower from being handed out.
void Reader::readMonsters() {
  const std::vector<Line>* file = nullptr;
  if (!lines("monsters.txt", file)) return;
  int nextMonster = 0;
  for (const Line& l : *file) {
    if (full()) break;  // nothing more would be reported
    line_ = l.n;
    if (l.t[0].s != "monster") {
      unknown(l.t[0].s);
      continue;
    }
    MonsterKind m;
    m.line = l.n;
    int n = 0;
    if (!expect(l, 4) || !number(l.t[1], 0, MAX_MONSTERS - 1, n, Word::id("tower.what.a_monster_number")) ||
        !text(l, 2, m.name))
      continue;
    // A number out of order is said once: the next line is expected to follow the number written.
    if (!inOrder(n, size_t(nextMonster), "tower.part.monsters")) {
      nextMonster = n + 1;
      continue;
    }
    ++nextMonster;
    bool hp = false;
    for (size_t i = 4; i < l.t.size(); ++i) {
      const std::string_view key = l.t[i].s;
      const bool last = i + 1 >= l.t.size();
      if (key == "with-corners") {
        m.fieldCorners = true;
        continue;
      }
      if (last) {
        problem("tower.problem.no_value", key);
        break;
      }
      const Tok& v = l.t[++i];
      bool ok = true;
      // hp becomes true only when a valid hp was read, so a missing or bad hp is reported below.
      if (key == "hp")
        ok = hp = number(v, 1, STAT_MAX, m.hp, Word::id("tower.what.hp"));
      else if (key == "attack")
        ok = number(v, 0, STAT_MAX, m.atk, Word::id("tower.what.attack"));
      else if (key == "defence")
        ok = number(v, 0, STAT_MAX, m.def, Word::id("tower.what.defence"));
      else if (key == "souls")
        ok = number(v, 0, 1000, m.souls, Word::id("tower.what.souls"));
      else if (key == "field")
        ok = number(v, 0, STAT_MAX, m.field, Word::id("tower.what.a_field_s_damage"));
      else if (key == "picture") m.picture = v.s;
      else if (key == "mask") m.mask = v.s;
      else if (key == "abilities") {
        size_t pos = 0;
        // Example: "a,b" is split at each comma into "a" and "b", each setting its bit in spc; an
        // empty value or a trailing comma gives an empty name, which is reported as no ability.
        while (ok && pos <= v.s.size()) {
          size_t end = v.s.find(',', pos);
          if (end == std::string::npos) end = v.s.size();
          const std::string_view a = v.s.substr(pos, end - pos);
          int bit = -1;
          for (int b = 0; b < ABILITY_COUNT; ++b)
            if (a == ABILITY_NAMES[b]) bit = b;
          if (bit < 0) {
            std::string all;
            // The problem lists every known ability, joined by ", ", so the author can see the
            // choices.
            for (const char* name : ABILITY_NAMES) all += std::string(all.empty() ? "" : ", ") + name;
            problem("tower.problem.not_an_ability", a, all);
            ok = false;
          }
          if (ok) m.spc |= 1 << bit;
          pos = end + 1;
        }
      } else ok = unknown(key);
      if (!ok) break;
    }
    if (!hp) problem("tower.problem.monster_no_hp");
    if (m.picture.empty()) problem("tower.problem.monster_no_picture");
    // A monster with the field ability must give a nonzero field damage.
    if ((m.spc & A_FIELD) && m.field == 0) problem("tower.problem.monster_no_field");
    t_.monsters.push_back(m);
  }
  line_ = 0;
  if (t_.monsters.empty()) problem("tower.problem.no_monster");
}

void Reader::readPickups() {
  const std::vector<Line>* file = nullptr;
  if (!lines("pickups.txt", file)) return;
  bool doors[4] = {};
  // what: the file's word for the line (for a number that is no number), things: the id of the
  // word for the lines in order.
  auto numbered = [&](const Line& l, size_t have, const char* what, const char* things) {
    int n = -1;
    return number(l.t[1], 0, 99, n, arg(what)) && inOrder(n, have, things);
  };
  for (const Line& l : *file) {
    if (full()) break;  // nothing more would be reported
    line_ = l.n;
    const std::string_view k = l.t[0].s;
    if (k == "gem" || k == "potion") {
      Pickup p;
      // "gem N STAT AMOUNT en cn" and "potion N ..." take six words; gems and potions are numbered
      // separately, each from 0.
      if (!expect(l, 6) ||
          !numbered(l, (k == "gem" ? t_.gems : t_.potions).size(), k == "gem" ? "gem" : "potion",
                    k == "gem" ? "tower.part.gems" : "tower.part.potions") ||
          !stat(l.t[2], p.gain.stat) || !number(l.t[3], 0, STAT_MAX, p.gain.amount, Word::id("tower.what.an_amount")) ||
          !text(l, 4, p.message))
        continue;
      (k == "gem" ? t_.gems : t_.potions).push_back(p);
    } else if (k == "key") {
      KeyKind key;
      int colour = -1;
      static const char* const colours[4] = {"yellow", "blue", "red", "green"};
      // "key N COLOUR en cn" takes five words.
      if (!expect(l, 5) || !numbered(l, t_.keys.size(), "key", "tower.part.keys")) continue;
      for (int i = 0; i < 4; ++i)
        if (l.t[2].s == colours[i]) colour = i;
      if (colour < 0) {
        problem("tower.problem.bad_key_colour");
        continue;
      }
      key.colour = KeyColour(colour);
      if (text(l, 3, key.message)) t_.keys.push_back(key);
    } else if (k == "door") {
      static const char* const colours[4] = {"yellow", "blue", "red", "green"};
      int colour = -1;
      if (!expect(l, 4)) continue;
      for (int i = 0; i < 4; ++i)
        if (l.t[1].s == colours[i]) colour = i;
      if (colour < 0) {
        problem("tower.problem.bad_door_colour");
        continue;
      }
      // Records whether the colour's message was read; a later failing line for the same colour
      // clears the mark again, so the end check asks each colour's last line to be good.
      doors[colour] = text(l, 2, t_.doorMessages[size_t(colour)]);
    } else if (k == "item") {
      ItemDef item;
      item.line = l.n;
      // "item N KIND [EQUIPMENT] en cn": only weapon and accessory items take an equipment number,
      // and "nothing" takes no text at all.
      if (!expect(l, 3) || !numbered(l, t_.items.size(), "item", "tower.part.items")) continue;
      int kind = -1;
      for (int i = 0; i < ITEM_KIND_COUNT; ++i)
        if (l.t[2].s == ITEM_KIND_NAMES[i]) kind = i;
      if (kind < 0) {
        std::string all;
        for (const char* name : ITEM_KIND_NAMES) all += std::string(all.empty() ? "" : ", ") + name;
        problem("tower.problem.not_an_item_kind", l.t[2].s, all);
        continue;
      }
      item.kind = ItemKind(kind);
      size_t at = 3;
      if (item.kind == ItemKind::Weapon || item.kind == ItemKind::Accessory) {
        // The equipment number is checked against the equipment lists in crossCheck, because
        // equipment.txt is read after this file.
        if (!expect(l, 4) || !number(l.t[3], 1, 99, item.n, Word::id("tower.what.an_equipment_number"))) continue;
        at = 4;
      }
      if (item.kind != ItemKind::Nothing && !text(l, at, item.message)) continue;
      t_.items.push_back(item);
    } else {
      unknown(k);
    }
  }
  line_ = 0;
  if (t_.gems.empty()) problem("tower.problem.no_pickup", Word::id("tower.part.gem"), "gem");
  if (t_.potions.empty()) problem("tower.problem.no_pickup", Word::id("tower.part.potion"), "potion");
  if (t_.keys.empty()) problem("tower.problem.no_pickup", Word::id("tower.part.key"), "key");
  // Each of the four door colours needs a message.
  for (int i = 0; i < 4; ++i)
    if (!doors[i]) problem("tower.problem.door_no_message");
}

// Reads "weapon"/"accessory" lines, numbered from 1 because 0 means nothing worn, and "upgrade"
// tables numbered from 0 so that a level is its index. A bad key ends a piece's line, but the
// piece is still kept, as the problem already stops the tower.
void Reader::readEquipment() {
  const std::vector<Line>* file = nullptr;
  if (!lines("equipment.txt", file)) return;
  for (const Line& l : *file) {
    if (full()) break;  // nothing more would be reported
    line_ = l.n;
    const std::string_view k = l.t[0].s;
    if (k == "weapon" || k == "accessory") {
      std::vector<EquipDef>& list = k == "weapon" ? t_.weapons : t_.accessories;
      EquipDef e;
      int n = 0;
      if (!expect(l, 4) || !number(l.t[1], 1, 99, n, Word::id("tower.what.an_equipment_number")) || !text(l, 2, e.name))
        continue;
      // Example: with two weapons kept, the next must be numbered 3, and the problem names 3.
      if (n != int(list.size()) + 1) {
        problem("tower.problem.equipment_not_numbered", list.size() + 1);
        continue;
      }
      bool final = false;
      for (size_t i = 4; i < l.t.size(); ++i) {
        const std::string_view key = l.t[i].s;
        if (key == "final") {
          final = true;
          continue;
        }
        if (i + 1 >= l.t.size()) {
          problem("tower.problem.no_value", key);
          break;
        }
        const Tok& v = l.t[++i];
        bool ok = true;
        if (key == "attack")
          ok = number(v, 0, STAT_MAX, e.atk, Word::id("tower.what.attack"));
        else if (key == "defence")
          ok = number(v, 0, STAT_MAX, e.def, Word::id("tower.what.defence"));
        else if (key == "magic-defence")
          ok = number(v, 0, STAT_MAX, e.mag, Word::id("tower.what.magic_defence"));
        else if (key == "picture")
          e.picture = v.s;
        else if (key == "mask")
          e.mask = v.s;
        else ok = unknown(key);
        if (!ok) break;
      }
      e.line = l.n;
      list.push_back(e);
      if (final) {
        int& f = k == "weapon" ? t_.finalWeapon : t_.finalAccessory;
        // A second "final" piece is reported, yet the later one still becomes the final piece.
        if (f != 0)
          problem("tower.problem.only_one_final",
                  Word::id(k == "weapon" ? "tower.part.weapon" : "tower.part.accessory"));
        f = n;
      }
    } else if (k == "upgrade") {
      Stats s;
      int level = 0;
      // A second word other than weapon or accessory is reported, and unknown's false makes the
      // whole test true, so the line is skipped.
      if (!expect(l, 3) || (l.t[1].s != "weapon" && l.t[1].s != "accessory" && !unknown(l.t[1].s))) continue;
      std::vector<Stats>& table = l.t[1].s == "weapon" ? t_.weaponUpgrades : t_.accessoryUpgrades;
      if (!number(l.t[2], 0, 99, level, Word::id("tower.what.an_upgrade_level"))) continue;
      if (!inOrder(level, table.size(), "tower.part.upgrade_levels")) continue;
      pairs(l, 3, [&](std::string_view key, const Tok& v) {
        if (key == "attack") return number(v, 0, STAT_MAX, s.atk, Word::id("tower.what.attack"));
        if (key == "defence") return number(v, 0, STAT_MAX, s.def, Word::id("tower.what.defence"));
        if (key == "magic-defence") return number(v, 0, STAT_MAX, s.mag, Word::id("tower.what.magic_defence"));
        return unknown(key);
      });
      table.push_back(s);
    } else {
      unknown(k);
    }
  }
  line_ = 0;
  if (t_.weapons.empty() || t_.accessories.empty()) problem("tower.problem.no_equipment");
  if (t_.finalWeapon == 0 || t_.finalAccessory == 0) problem("tower.problem.no_final");
  if (t_.weaponUpgrades.empty() || t_.accessoryUpgrades.empty()) problem("tower.problem.no_upgrades");
}

// Reads the merchant: the person on the map, the speaking character and her moods, the shop flag,
// meeting scenes, stands, prices and wares. Mood names stay as words here; crossCheck turns them
// into portrait indexes.
void Reader::readMerchant() {
  const std::vector<Line>* file = nullptr;
  if (!lines("merchant.txt", file)) return;
  Merchant& m = t_.merchant;
  for (const Line& l : *file) {
    if (full()) break;  // nothing more would be reported
    line_ = l.n;
    const std::string_view k = l.t[0].s;
    if (k == "person") {
      if (expect(l, 2)) number(l.t[1], 0, 99, m.person, Word::id("tower.what.a_person"));
      // Remembered even when the number is bad, so later problems about the person still point at
      // this line.
      personLine_ = l.n;
    } else if (k == "speaker") {
      // speaker C [offer MOOD] [poor MOOD]: the moods are found once the portraits are known.
      if (!expect(l, 2) || !number(l.t[1], 0, 99, m.speaker, Word::id("tower.what.a_character"))) continue;
      speakerLine_ = l.n;
      pairs(l, 2, [&](std::string_view key, const Tok& v) {
        if (key == "offer") return plainName(v, offerMood_, Word::id("tower.what.a_mood"));
        if (key == "poor") return plainName(v, poorMood_, Word::id("tower.what.a_mood"));
        return unknown(key);
      });
    } else if (k == "shop-flag") {
      if (expect(l, 2)) flagNo(l.t[1], m.shopFlag);
    } else if (k == "meeting") {
      int flag = -1;
      // "meeting flag N scene STEM": the flag is claimed so no one-time rule can share it, and the
      // scene's file is checked by readScenes.
      if (!expect(l, 5) || (l.t[1].s != "flag" && !unknown(l.t[1].s)) || !flagNo(l.t[2], flag) ||
          (l.t[3].s != "scene" && !unknown(l.t[3].s)))
        continue;
      claimFlag(flag);
      m.meetings.push_back({flag, std::string(l.t[4].s)});
      scenesUsed_.emplace(l.t[4].s);
    } else if (k == "stand") {
      MerchantStand s;
      RuleCell c;
      if (!expect(l, 3) || !floorNo(l.t[1], s.f) || !cell(l.t[2], c)) continue;
      s.x = c.x, s.y = c.y;
      // "stand F X,Y" with an optional "after-flag N"; a fourth word without its number is
      // reported as unknown.
      if (l.t.size() >= 5 && l.t[3].s == "after-flag") {
        if (!flagNo(l.t[4], s.afterFlag)) continue;
      } else if (l.t.size() > 3) {
        unknown(l.t[3].s);
        continue;
      }
      m.stands.push_back(s);
    } else if (k == "price") {
      pairs(l, 1, [&](std::string_view key, const Tok& v) {
        if (key == "start") return number(v, 0, STAT_MAX, m.priceStart, Word::id("tower.what.a_price"));
        if (key == "step") return number(v, 0, STAT_MAX, m.priceStep, Word::id("tower.what.a_price_step"));
        return unknown(key);
      });
    } else if (k == "ware") {
      Ware w;
      int n = 0;
      // Wares are numbered 1 to 9 in order; the number a purchase gives is a ware's index plus 1.
      if (!expect(l, 6) || !number(l.t[1], 1, 9, n, Word::id("tower.what.a_ware"))) continue;
      if (n != int(m.wares.size()) + 1) {
        problem("tower.problem.wares_not_numbered", m.wares.size() + 1);
        continue;
      }
      if (stat(l.t[2], w.gain.stat) && number(l.t[3], 0, STAT_MAX, w.gain.amount, Word::id("tower.what.an_amount")) &&
          text(l, 4, w.name))
        m.wares.push_back(w);
    } else {
      unknown(k);
    }
  }
  line_ = 0;
  // A merchant given a person must also have a shop flag and at least one ware; a tower with no
  // person line skips this check.
  if (m.person >= 0 && (m.shopFlag < 0 || m.wares.empty())) problem("tower.problem.merchant_incomplete");
}

// Parses the words from `from` to the end as actions separated by ";" words. The ";" must be a
// word of its own: "3,4;" is one word and fails as a cell. Empty pieces such as ";;" or a trailing
// ";" are skipped. Example: "clear 2 3,4 ; set-flag 7" gives a Clear at floor 2, cell (3,4), then
// a SetFlag of 7. At the first bad action it returns false, leaving the actions before it in out.
bool Reader::actions(const Line& l, size_t from, std::vector<RuleAction>& out) {
  // Actions are separated by ";" words.
  size_t i = from;
  while (i < l.t.size()) {
    size_t end = i;
    while (end < l.t.size() && !(l.t[end].s == ";" && !l.t[end].quoted)) ++end;
    const std::span<const Tok> w = l.t.subspan(i, end - i);
    i = end + 1;
    if (w.empty()) continue;
    RuleAction a;
    const std::string_view k = w[0].s;
    // Reads floor and cell from words 1 and 2 once the piece has at least n words; words past n
    // are not looked at.
    auto placeArgs = [&](size_t n) {
      RuleCell c;
      if (w.size() < n) {
        problem("tower.problem.cut_short", k);
        return false;
      }
      if (!floorNo(w[1], a.f) || !cell(w[2], c)) return false;
      a.x = c.x, a.y = c.y;
      return true;
    };
    if (k == "clear") {
      a.kind = RuleAction::Clear;
      if (!placeArgs(3)) return false;
    } else if (k == "put") {
      a.kind = RuleAction::Put;
      if (!placeArgs(4) || !tile(w[3], a.code)) return false;
    } else if (k == "open") {
      a.kind = RuleAction::Open;
      if (!placeArgs(3)) return false;
    } else if (k == "carry") {
      a.kind = RuleAction::Carry;
      if (!placeArgs(3)) return false;
    } else if (k == "hide-board") {
      a.kind = RuleAction::HideBoard;
    } else if (k == "clear-bags") {
      a.kind = RuleAction::ClearBags;
    } else if (k == "end-game") {
      a.kind = RuleAction::EndGame;
    } else if (k == "score-card") {
      a.kind = RuleAction::ScoreCard;
    } else if (k == "open-shop") {
      a.kind = RuleAction::OpenShop;
    } else if (k == "set-flag" || k == "remove-person") {
      a.kind = k == "set-flag" ? RuleAction::SetFlag : RuleAction::RemovePerson;
      if (w.size() < 2) {
        problem("tower.problem.cut_short", k);
        return false;
      }
      if (!(k == "set-flag" ? flagNo(w[1], a.code) : number(w[1], 0, 99, a.code, Word::id("tower.what.a_person"))))
        return false;
    } else if (k == "hero") {
      a.kind = RuleAction::Hero;
      // Takes stat-value pairs after "hero"; an even word count means a stat is left without its
      // value. Example: "hero hp 500 attack 10" is five words and gives two gains, while "hero hp"
      // gives none and is refused.
      for (size_t j = 1; j + 1 < w.size(); j += 2) {
        Gain g;
        if (!stat(w[j], g.stat) || !number(w[j + 1], 0, STAT_MAX, g.amount, Word::id("tower.what.a_value")))
          return false;
        a.set.push_back(g);
      }
      if (a.set.empty() || w.size() % 2 == 0) {
        problem("tower.problem.hero_action");
        return false;
      }
    } else {
      problem("tower.problem.not_an_action", k);
      return false;
    }
    out.push_back(a);
  }
  return true;
}

// Reads rules.txt: "floor F" lines choose the floor the following rules belong to, "scene" lines
// tie actions to a scene's lines or end, and every other line is one rule of the current floor.
// Each floor of the tower needs its own "floor" line. Rules are kept in file order; read() sorts
// them by floor after the tower is moved.
void Reader::readRules() {
  const std::vector<Line>* file = nullptr;
  if (!lines("rules.txt", file)) return;
  int floor = -1;
  std::vector<bool> described(size_t(std::max(t_.floorCount, 0)), false);
  for (const Line& l : *file) {
    if (full()) break;  // nothing more would be reported
    line_ = l.n;
    const std::string_view k = l.t[0].s;
    if (k == "floor") {
      if (!expect(l, 2) || !floorNo(l.t[1], floor)) {
        // After a bad floor line the floor is unset, so each rule up to the next good floor line
        // is reported instead of being filed under the wrong floor.
        floor = -1;
        continue;
      }
      if (described[size_t(floor)]) problem("tower.problem.floor_twice", floor);
      described[size_t(floor)] = true;
      // floorInfo was sized to the floor count in read() before this file, and floorNo keeps floor
      // inside it.
      FloorInfo& info = t_.floorInfo[size_t(floor)];
      for (size_t i = 2; i < l.t.size(); ++i) {
        if (l.t[i].s == "no-teleport") {
          info.canTele = false;
        } else if (l.t[i].s == "arrive" && i + 1 < l.t.size()) {
          RuleCell c;
          if (cell(l.t[++i], c)) info.spx = c.x, info.spy = c.y;
        } else {
          unknown(l.t[i].s);
          break;
        }
      }
      continue;
    }
    if (k == "scene") {
      // scene STEM line N do ... | scene STEM end do ...
      SceneEffect e;
      if (!expect(l, 4)) continue;
      e.scene = l.t[1].s;
      size_t at = 3;
      if (l.t[2].s == "line") {
        // "scene STEM line N do ..." fires at line N (from 1) of the scene, "scene STEM end do
        // ..." when it ends.
        if (!number(l.t[3], 1, 100000, e.line, Word::id("tower.what.a_line"))) continue;
        at = 4;
      } else if (l.t[2].s != "end") {
        problem("tower.problem.scene_when");
        continue;
      }
      if (at >= l.t.size() || l.t[at].s != "do") {
        problem("tower.problem.scene_do");
        continue;
      }
      if (actions(l, at + 1, e.actions)) t_.sceneEffects.push_back(e);
      // The stem is noted even when its actions fail, so the scene's file is still checked.
      scenesUsed_.insert(e.scene);
      continue;
    }
    if (floor < 0) {
      problem("tower.problem.rule_before_floor");
      continue;
    }
    Rule r;
    r.floor = floor;
    r.line = l.n;
    static const std::pair<const char*, RuleKind> kinds[] = {
        {"link", RuleKind::Link},         {"story", RuleKind::Story},       {"gate", RuleKind::Gate},
        {"seal", RuleKind::Seal},         {"button", RuleKind::Button},     {"place", RuleKind::Place},
        {"prologue", RuleKind::Prologue}, {"ending", RuleKind::Ending},     {"opening-seen", RuleKind::OpeningSeen}};
    bool known = false;
    for (const auto& [name, kind] : kinds)
      if (k == name) r.kind = kind, known = true;
    if (!known) {
      problem("tower.problem.not_a_rule", k);
      continue;
    }
    // The words of a rule: "key values..." until the next key; "do" takes the rest of the line.
    bool ok = true;
    // Each key consumes its own values and moves i past them, so keys may come in any order; a key
    // given twice overwrites a single value or appends to a list of cells.
    for (size_t i = 1; ok && i < l.t.size();) {
      const std::string_view key = l.t[i].s;
      ++i;
      auto cells = [&](std::vector<RuleCell>& out) {
        size_t n = 0;
        // Takes every following unquoted word that holds a comma as a cell; a key followed by no
        // such word is reported.
        while (i < l.t.size() && l.t[i].s.find(',') != std::string::npos && !l.t[i].quoted) {
          RuleCell c;
          if (!cell(l.t[i], c)) return false;
          out.push_back(c);
          ++i, ++n;
        }
        if (n == 0) {
          problem("tower.problem.no_cells", key);
          return false;
        }
        return true;
      };
      auto one = [&]() -> const Tok* {
        if (i >= l.t.size()) {
          problem("tower.problem.no_value", key);
          return nullptr;
        }
        return &l.t[i++];
      };
      if (key == "flag") {
        const Tok* v = one();
        ok = v && flagNo(*v, r.flag);
      } else if (key == "at") {
        ok = cells(r.at);
      } else if (key == "guards" || key == "empty") {
        ok = cells(r.guards);
      } else if (key == "full") {
        ok = cells(r.full);
      } else if (key == "opens" && r.kind == RuleKind::Button) {
        const Tok* f = one();
        RuleCell c;
        // one() has already stepped i past the cell word, so l.t[i - 1] is that word.
        ok = f && floorNo(*f, r.tf) && one() && cell(l.t[i - 1], c);
        r.tx = c.x, r.ty = c.y;
      } else if (key == "opens" || key == "shuts") {
        ok = cells(r.opens);
      } else if (key == "to") {
        const Tok* f = one();
        RuleCell c;
        ok = f && floorNo(*f, r.tf) && one() && cell(l.t[i - 1], c);
        r.tx = c.x, r.ty = c.y;
      } else if (key == "facing") {
        const Tok* v = one();
        ok = v && direction(*v, r.dir);
      } else if (key == "scene") {
        const Tok* v = one();
        ok = v != nullptr;
        if (ok) r.story = v->s, scenesUsed_.emplace(v->s);
      } else if (key == "put") {
        const Tok* c = one();
        const Tok* v = c ? one() : nullptr;
        ok = c && v && cell(*c, r.placeCell) && tile(*v, r.placeCode);
      } else if (key == "each" && r.kind == RuleKind::Gate) {
        r.kind = RuleKind::GateEach;
      } else if (key == "needs") {
        const Tok* v = one();
        ok = v && flagNo(*v, r.needs);
      } else if (key == "locks-teleport-until") {
        const Tok* v = one();
        ok = v && flagNo(*v, r.until);
      } else if (key == "do") {
        // "do" takes every word left on the line, so it must come last.
        ok = actions(l, i, r.actions);
        i = l.t.size();
      } else {
        ok = unknown(key);
      }
    }
    if (!ok) continue;
    // What each kind needs; what is the id of the words for what a rule lacks.
    auto need = [&](bool have, const char* what) {
      if (!have) problem("tower.problem.rule_needs", k, Word::id(what));
      return have;
    };
    // Every kind but link, prologue and ending claims its flag below, so two such rules on one
    // flag, or such a rule and a fight's or meeting's flag, are reported; a link needs no flag at
    // all.
    const bool oneTime = r.kind != RuleKind::Link && r.kind != RuleKind::Prologue && r.kind != RuleKind::Ending;
    if (r.kind != RuleKind::Link && !need(r.flag >= 0, "tower.part.rule_flag")) continue;
    switch (r.kind) {
      // Example: "link at 5,5 to 3 1,1 facing up" is a complete link: one cell, a target and a
      // facing.
      case RuleKind::Link:
        if (!need(r.at.size() == 1, "tower.part.rule_one_cell") || !need(r.tf >= 0, "tower.part.rule_to") ||
            !need(r.dir >= 0, "tower.part.rule_facing"))
          continue;
        break;
      case RuleKind::Story:
        if (!need(!r.at.empty(), "tower.part.rule_at")) continue;
        break;
      case RuleKind::Gate:
      case RuleKind::GateEach:
        if (!need(!r.guards.empty() && !r.opens.empty(), "tower.part.rule_guards_opens")) continue;
        break;
      case RuleKind::Seal:
        if (!need(r.at.size() == 1 && r.opens.size() == 1, "tower.part.rule_at_shuts")) continue;
        break;
      case RuleKind::Button:
        if (!need(r.at.size() == 1, "tower.part.rule_at") ||
            !need(r.tf >= 0 || !r.story.empty(), "tower.part.rule_opens_or_scene"))
          continue;
        break;
      case RuleKind::Place:
        if (!need(r.placeCode >= 0, "tower.part.rule_put")) continue;
        break;
      case RuleKind::Prologue:
      case RuleKind::Ending:
        if (!need(!r.story.empty(), "tower.part.rule_scene")) continue;
        break;
      case RuleKind::OpeningSeen:
        if (!need(r.at.size() == 1 && r.needs >= 0, "tower.part.rule_at_needs")) continue;
        break;
    }
    if (oneTime) claimFlag(r.flag);
    t_.rules.push_back(r);
  }
  line_ = 0;
  // Each floor from 0 to the count minus 1 needs its "floor" line, even with no rules.
  for (int f = 0; f < t_.floorCount; ++f)
    if (!described[size_t(f)]) problem("tower.problem.floor_no_line", f);
}

void Reader::readMaps() {
  // A floor whose map is missing stays an empty Floor; the problem already keeps the tower from
  // being handed out.
  t_.floors.assign(size_t(t_.floorCount), Floor{});
  for (int n = 0; n < t_.floorCount; ++n) {
    file_ = "map/" + std::to_string(n) + ".map";
    line_ = 0;
    const auto it = files_.find(file_);
    if (it == files_.end()) {
      problem("tower.problem.missing");
      continue;
    }
    std::string warning;
    // readFloor is given the monster count so monster tiles beyond it can be warned about.
    t_.floors[size_t(n)] = readFloor(it->second, warning, t_.monsterCount());
    if (!warning.empty()) problem("tower.problem.bad_map", warning);
    // Every person on the floor has a figure to be drawn with.
    for (const auto& row : t_.floors[size_t(n)].cell)
      for (const Tile& tile : row)
        if (tile.kind == T_PERSON && !t_.person(tile.variant)) {
          problem("tower.problem.person_on_floor", tile.variant);
          // The break leaves only the current row, so at most one unknown person is reported per
          // row of the map.
          break;
        }
  }
}

// Checks each scene file named anywhere, in sorted stem order. Stems must be letters, digits, '_'
// or '-' so the path stays inside text/. Each entry's speaker must be a known character, and an
// entry with a speaker needs a portrait index within the tower's portraits. Checking a file stops
// at its first bad entry.
void Reader::readScenes() {
  for (const std::string& stem : scenesUsed_) {
    file_ = "text/" + stem + ".txt";
    line_ = 0;
    const bool plain = !stem.empty() && std::all_of(stem.begin(), stem.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
    if (!plain) {
      problem("tower.problem.bad_scene_name");
      continue;
    }
    const auto it = files_.find(file_);
    if (it == files_.end()) {
      problem("tower.problem.missing");
      continue;
    }
    const Scene s = readScene(it->second);
    if (!s.error.empty()) problem("tower.problem.bad_scene", s.error);
    for (size_t i = 0; i < s.lines.size(); ++i) {
      const SceneLine& line = s.lines[i];
      line_ = 2 + 3 * int(i);  // the count, then three lines an entry: who, the Chinese, the English
      if (line.character >= int(t_.characters.size())) {
        problem("tower.problem.unknown_speaker", line.character);
        break;
      }
      // A negative character skips the portrait test.
      if (line.character >= 0 && (line.emotion < 0 || line.emotion >= int(t_.portraits.size()))) {
        problem("tower.problem.unknown_portrait", line.emotion);
        break;
      }
    }
    // Kept even with problems; identity hashes the files listed here.
    t_.scenes.push_back(stem);
  }
}

// Checks what needs more than one file read. It puts the hero's worn pieces into the bags, checks
// fights, items, stands and pictures against the lists now known, and resolves the merchant's
// moods into portrait indexes. Each check sets file_ and line_ to the file and line it concerns.
// It leaves byFloor empty for read() to fill and floorInfo one entry per floor.
void Reader::crossCheck() {
  file_ = "tower.txt";
  line_ = 0;
  const Player& h = t_.hero;
  if (h.weapon < 0 || h.weapon > int(t_.weapons.size()) || h.accessory < 0 || h.accessory > int(t_.accessories.size())) {
    problem("tower.problem.hero_wears_unknown");
  } else {
    // The bags hold nothing and what the hero wears.
    Player& p = t_.hero;
    // The worn equipment number moves into the bag, and weapon becomes its bag index. Example:
    // "hero-wears weapon 3" gives a bag of the empty slot and weapon 3, with weapon set to 1.
    if (p.weapon > 0) {
      const EquipDef& e = t_.weapons[size_t(p.weapon - 1)];
      p.wBag.push_back(Equip{p.weapon, e.name.en, e.atk, e.def, e.mag, 0});
      p.weapon = 1;
    }
    if (p.accessory > 0) {
      const EquipDef& e = t_.accessories[size_t(p.accessory - 1)];
      p.aBag.push_back(Equip{p.accessory, e.name.en, e.atk, e.def, e.mag, 0});
      p.accessory = 1;
    }
  }
  // The last fight's monster must be a kind the tower has, and monster and flag are given together
  // or not at all; a negative value counts as not given.
  if (t_.lastFightMonster >= t_.monsterCount() || (t_.lastFightMonster >= 0) != (t_.lastFightFlag >= 0))
    problem("tower.problem.last_fight");
  if (t_.difficulty.empty()) problem("tower.problem.no_difficulty");
  file_ = "pickups.txt";
  for (const ItemDef& it : t_.items) {
    const auto& list = it.kind == ItemKind::Weapon ? t_.weapons : t_.accessories;
    line_ = it.line;
    // Only weapon and accessory items name equipment; the list picked for other kinds is not used.
    if ((it.kind == ItemKind::Weapon || it.kind == ItemKind::Accessory) && it.n > int(list.size()))
      problem("tower.problem.item_unknown_equipment", it.n);
  }
  line_ = 0;
  file_ = "merchant.txt";
  for (const MerchantStand& s : t_.merchant.stands)
    if (s.f >= t_.floorCount) problem("tower.problem.stand_off_tower");
  // Pictures are named by their file's stem, which stays inside its folder.
  const auto plain = [](const std::string& name) {
    return std::all_of(name.begin(), name.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
  };
  line_ = 0;
  file_ = "monsters.txt";
  for (size_t i = 0; i < t_.monsters.size(); ++i) {
    const MonsterKind& m = t_.monsters[i];
    line_ = m.line;
    // A monster without a picture was already reported by readMonsters.
    if (m.picture.empty()) continue;
    if (!plain(m.picture) || !plain(m.mask))
      problem("tower.problem.monster_picture_name", i);
    else if (files_.count("enemy/" + m.picture + ".bmp") == 0)
      problem("tower.problem.monster_picture_missing", i, m.picture);
  }
  // The persons' figures are there.
  checkPortraits(true);
  for (const Person& p : t_.persons) {
    line_ = p.line;
    if (files_.count("character/" + p.figure + ".bmp") == 0) problem("tower.problem.figure_missing", p.n, p.figure);
  }
  file_ = "merchant.txt";
  Merchant& m = t_.merchant;
  line_ = personLine_;
  if (m.person >= 0 && !t_.person(m.person)) problem("tower.problem.merchant_unknown_person", m.person);
  line_ = speakerLine_;
  if (m.speaker >= int(t_.characters.size())) {
    problem("tower.problem.merchant_unknown_speaker", m.speaker);
  } else if (m.speaker >= 0) {
    // Each mood given is resolved to the speaker's portrait of that mood; a mood with no such
    // portrait is reported and leaves the index negative.
    for (const auto& [mood, out] : {std::pair{&offerMood_, &m.offerPortrait}, std::pair{&poorMood_, &m.poorPortrait}}) {
      if (mood->empty()) continue;
      *out = t_.portraitOf(m.speaker, *mood);
      if (*out < 0) problem("tower.problem.no_mood_portrait", m.speaker, *mood);
    }
  }
  line_ = 0;
  file_ = "equipment.txt";
  for (const std::vector<EquipDef>* list : {&t_.weapons, &t_.accessories})
    for (const EquipDef& e : *list) {
      line_ = e.line;
      if (!plain(e.picture) || !plain(e.mask)) problem("tower.problem.picture_name");
    }
  // The floors' own tiles: every monster a map holds is a kind the tower has (the map reader
  // turned others into plain floor with a warning, reported above).
  t_.byFloor.assign(size_t(t_.floorCount), {});
  t_.floorInfo.resize(size_t(t_.floorCount));
}

// Gives a 64-bit FNV-1a hash of the tower's files as 16 hexadecimal digits: the six text files,
// each floor's map, then each scene read.
std::string Reader::identity() const {
  // Every file the tower is made of, in a fixed order, and whether it was there.
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](std::string_view bytes) {
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  };
  // Each file as "-" when missing, else "+SIZE:" and its bytes, hashed as they stand.
  auto add = [&](const std::string& name) {
    const auto it = files_.find(name);
    if (it == files_.end()) return mix("-");
    mix("+" + std::to_string(it->second.size()) + ":");
    mix(it->second);
  };
  for (const char* f : {"tower.txt", "monsters.txt", "pickups.txt", "equipment.txt", "merchant.txt", "rules.txt"}) add(f);
  for (int n = 0; n < t_.floorCount; ++n) add("map/" + std::to_string(n) + ".map");
  for (const std::string& s : t_.scenes) add("text/" + s + ".txt");
  // Sixteen hexadecimal digits and the terminating zero.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", (unsigned long long)h);
  return buf;
}

// With pictures false, only the characters are checked, since readCast offers no picture files.
void Reader::checkPortraits(bool pictures) {
  file_ = "tower.txt";
  for (size_t i = 0; i < t_.portraits.size(); ++i) {
    const Portrait& p = t_.portraits[i];
    line_ = p.line;
    if (p.character >= int(t_.characters.size()))
      problem("tower.problem.portrait_unknown_character", i, p.character);
    else if (pictures && files_.count("emotion/" + p.picture + ".png") == 0)
      problem("tower.problem.portrait_missing", i, p.picture);
  }
}

// Reads tower.txt alone: no monsters, maps or rules, and byFloor stays empty, so rulesOf gives no
// rules for any floor.
TowerPtr Reader::readCast() {
  t_.dir = dir_;
  readTowerFile();
  checkPortraits(false);
  if (!problems_.empty()) return nullptr;
  return std::make_shared<Tower>(std::move(t_));
}

// The files are read in an order where each one checks against the ones before: tower.txt gives
// the floor count and cast, monsters.txt the kinds that tiles name, and equipment.txt the pieces.
// With no floor count the files that need it are skipped, as its absence is already a problem. Any
// problem means no tower.
TowerPtr Reader::read() {
  t_.dir = dir_;
  readTowerFile();
  readMonsters();
  readPickups();
  readEquipment();
  // Floors and flags are known from here on: what follows can check against them.
  t_.floorInfo.assign(size_t(std::max(t_.floorCount, 0)), FloorInfo{});
  if (t_.floorCount > 0) {
    readMerchant();
    readRules();
    readMaps();
    readScenes();
    crossCheck();
  }
  if (!problems_.empty()) return nullptr;
  // Computed before the move, while scenes and floorCount are still in t_.
  t_.identity = identity();
  // The rule pointers point into the tower's own vector: the tower is moved once, into its home.
  auto tower = std::make_shared<Tower>(std::move(t_));
  tower->byFloor.assign(size_t(tower->floorCount), {});
  // Every kept rule has a floor within the count, so the index is in range; the pointers stay
  // valid only while tower->rules is not changed.
  for (const Rule& r : tower->rules) tower->byFloor[size_t(r.floor)].push_back(&r);
  return tower;
}

}  // namespace

TowerPtr readTowerFiles(const std::string& dir, const std::map<std::string, std::string>& files,
                        std::vector<TowerProblem>& problems) {
  // Problems from an earlier call are cleared, so an empty list after the call goes with a
  // returned tower.
  problems.clear();
  Reader r(dir, files, problems);
  return r.read();
}

TowerPtr readTowerCast(const std::string& dir, const std::string& towerTxt, std::vector<TowerProblem>& problems) {
  problems.clear();
  // Offers tower.txt alone under its own name, so the reader's lookups find it.
  const std::map<std::string, std::string> files = {{"tower.txt", towerTxt}};
  Reader r(dir, files, problems);
  return r.readCast();
}

// A light pass over tower.txt that reports no problems: it looks only at "name" lines with two
// quoted texts and at save tags, and a later line overrides an earlier one. An unquoted word is
// never empty, so a tag passing here has at least one character. False when a quote is left open
// or no name is found.
bool readTowerName(const std::string& towerTxt, dstring& name, std::string& saveTag) {
  name = dstring();
  saveTag.clear();
  Statements file;
  int bad = 0;
  if (!split(towerTxt, file, bad)) return false;
  for (const Line& l : file.lines) {
    if (l.t[0].s == "name" && l.t.size() >= 3 && l.t[1].quoted && l.t[2].quoted) {
      name = dstring(std::string(l.t[1].s), std::string(l.t[2].s));
    } else if (l.t[0].s == "save-tag" && l.t.size() >= 2 && !l.t[1].quoted && l.t[1].s.size() <= 40) {
      // As the reader takes it: a-z, 0-9, _ and -.
      const std::string_view tag = l.t[1].s;
      if (std::all_of(tag.begin(), tag.end(),
                      [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'; }))
        saveTag = tag;
    }
  }
  return !name.empty();
}

namespace {

std::vector<std::string> listFiles(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  // Any error ends the listing quietly: a missing folder gives an empty list, and names are bare
  // file names without the folder.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  return names;
}

}  // namespace

// Gathers the tower's files from dir and reads them. The six text files, map/0 to
// map/(MAX_FLOORS-1) and every .txt in text/ are read in full; a file that cannot be read is left
// out and reported later as missing. Picture files from dir and then from assets are offered by
// name only, with empty contents, so checks can see they exist.
TowerPtr readTower(const std::string& dir, std::vector<TowerProblem>& problems, const std::string& assets) {
  // The tower's files; the map and scene files it names are read once their names are known, so
  // every file that might be named is offered: the folder's map/, text/ and enemy/ files.
  std::map<std::string, std::string> files;
  auto take = [&](const std::string& name) {
    std::string bytes;
    if (readFile(dir + "/" + name, bytes)) files[name] = std::move(bytes);
  };
  for (const char* f : {"tower.txt", "monsters.txt", "pickups.txt", "equipment.txt", "merchant.txt", "rules.txt"}) take(f);
  // Maps past the tower's floor count are offered but never read or hashed, since readMaps and
  // identity stop at the count.
  for (int n = 0; n < MAX_FLOORS; ++n) take("map/" + std::to_string(n) + ".map");
  for (const std::string& name : listFiles(dir + "/text"))
    if (name.size() > 4 && name.substr(name.size() - 4) == ".txt") take("text/" + name);
  // Pictures are the tower's own or the game's.
  for (const std::string& from : {dir, assets})
    if (!from.empty())
      for (const auto& [folder, ext] : TOWER_PICTURE_FOLDERS)
        for (const std::string& name : listFiles(from + "/" + folder))
          if (name.size() > 4 && name.substr(name.size() - 4) == ext) files[std::string(folder) + "/" + name] = "";
  // The same check serves files read from disk and files offered by a caller.
  return readTowerFiles(dir, files, problems);
}
