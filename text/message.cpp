/*
 * Puts messages into words at the moment they are shown. Voice::operator() looks up a message's id
 * in the library for its language code, says each argument, and fills the places {n} of the
 * looked-up text with them. An argument is plain text kept as it is, a tower text picked by the
 * data language, the key names for an action, or nested messages joined. Key names come from the
 * player's Keys, or from Keys::defaults() when none are given; a gamepad's button replaces them
 * when a pad is in use. Each keyboard name is looked up again as "key.<name>" so that a language
 * can rename it.
 */
#include "text/message.h"

#include <algorithm>
#include <ostream>

namespace text {

// Built once, on the first call, from the two tables below; slot i of each table is the key for
// Action i, then Confirm and Cancel, and an empty pad entry makes keyNames fall back to the
// keyboard's names.
const Keys& Keys::defaults() {
  static const Keys k = [] {
    Keys d;
    // In the order of Action, then confirm and cancel.
    // clang-format off
    const std::vector<std::string> keyboard[KEY_SLOTS] = {
        {"Left", "A"}, {"Up", "W"}, {"Right", "D"}, {"Down", "S"},
        {"X"}, {"T"}, {"Q"}, {"E"}, {"G"}, {"Z"}, {"V"},
        {"1"}, {"2"}, {"3"}, {"4"}, {"5"},
        {"Backspace"}, {"Shift+Backspace", "Ctrl+Y"}, {"M"}, {"H"}, {"F1"}, {"F11"},
        {"Space"}, {"Esc"},
    };
    // The gamepad's buttons are fixed: the d-pad walks, A confirms, B cancels, X the manual, Y the
    // tools, the shoulders the equipment, the left stick the map, the triggers undo and hint.
    const char* const pad[KEY_SLOTS] = {
        "←", "↑", "→", "↓",
        "X", "Y", "LB", "RB", "LS", "", "",
        "", "", "", "", "",
        "LT", "", "", "RT", "Guide", "",
        "A", "B",
    };
    // clang-format on
    for (size_t i = 0; i < KEY_SLOTS; ++i) d.keyboard[i] = keyboard[i], d.pad[i] = pad[i];
    return d;
  }();
  return k;
}

// A single message as an argument is a list of one part, so Voice::arg says it the same way as a
// concat.
Arg::Arg(const Message& m) : v_(std::make_shared<const std::vector<Message>>(1, m)) {}
Arg Arg::both(std::string en, std::string cn) { return Arg(Both{std::move(en), std::move(cn)}); }
Arg Arg::key(Action a) { return Arg(Key{int(a)}); }
Arg Arg::key(Fixed k) { return Arg(Key{int(k)}); }
Arg Arg::keys(Action a, Action b, bool all) { return Arg(Key{int(a), int(b), all}); }
Arg Arg::concat(std::vector<Message> parts) {
  return Arg(std::make_shared<const std::vector<Message>>(std::move(parts)));
}

// Parts are compared by the messages they point to, not by pointer, so two separately built
// concats of equal messages are equal.
bool Arg::operator==(const Arg& o) const {
  if (v_.index() != o.v_.index()) return false;
  if (auto* p = std::get_if<Parts>(&v_)) return **p == *std::get<Parts>(o.v_);
  return v_ == o.v_;
}

Message Message::of(std::string id, std::vector<Arg> args) {
  Message m;
  m.id_ = std::move(id);
  m.args_ = std::move(args);
  return m;
}

// No id and one argument: Voice::operator() then says only that argument, picking English or
// Chinese by its data language.
Message Message::both(std::string en, std::string cn) {
  Message m;
  m.args_.push_back(Arg::both(std::move(en), std::move(cn)));
  return m;
}

// An English Voice with the default keyboard keys, so a Message::both gives its English text here.
Message::operator std::string() const { return id_.empty() && args_.empty() ? words_ : Voice("en")(*this); }

std::ostream& operator<<(std::ostream& out, const Message& m) {
  if (m.id().empty()) return out << '"' << std::string(m) << '"';  // words, or a tower's text in English
  return out << m.id() << " (" << std::string(m) << ")";
}

// A place is '{', one to three digits, '}'. With values {"3", "10"}, "{0} of {1}" gives "3 of 10";
// "{5}", "{}", "{1234}" and an unclosed "{1" are copied unchanged.
std::string fill(const std::string& pattern, const std::vector<std::string>& values) {
  std::string out;
  out.reserve(pattern.size());
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{') {
      size_t j = i + 1, n = 0;
      while (j < pattern.size() && j < i + 4 && pattern[j] >= '0' && pattern[j] <= '9')
        n = n * 10 + size_t(pattern[j++] - '0');
      if (j > i + 1 && j < pattern.size() && pattern[j] == '}' && n < values.size()) {
        out += values[n];
        // Skips past the '}', which the loop's ++i then steps over.
        i = j;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

// lib_ is a reference, to the library given or else the game's library(), so that library must
// outlive the Voice.
Voice::Voice(std::string code, int dataLanguage, const Keys* keys, bool pad, const Library* lib)
    : code_(std::move(code)), data_(dataLanguage), keys_(keys), pad_(pad), lib_(lib ? *lib : library()) {}

Voice Voice::of(int language, const Keys* keys, bool pad) { return Voice(codeFor(language), language, keys, pad); }

std::string Voice::operator()(const Message& m) const {
  // Only the first argument of an id-less message is said; any others are ignored.
  if (m.id_.empty()) return m.args_.empty() ? m.words_ : arg(m.args_[0]);
  std::vector<std::string> values;
  values.reserve(m.args_.size());
  for (const Arg& a : m.args_) values.push_back(arg(a));
  // lookup falls back to English, then to the id itself, so a missing text still shows its id with
  // the places filled.
  return fill(lib_.lookup(code_, m.id_), values);
}

std::string Voice::arg(const Arg& a) const {
  struct Visit {
    const Voice& v;
    std::string operator()(const std::string& s) const { return s; }
    // Data language 1 is Chinese; every other number says the English text.
    std::string operator()(const Arg::Both& b) const { return v.data_ == 1 ? b.cn : b.en; }
    std::string operator()(const Arg::Key& k) const {
      return k.pair < 0 ? v.keyNames(k.slot) : v.keyPairs(k.slot, k.pair, k.all);
    }
    std::string operator()(const Arg::Parts& parts) const {
      std::string out;
      // Each part is said by this same voice and joined with no separator.
      for (const Message& m : *parts) out += v(m);
      return out;
    }
  };
  return std::visit(Visit{*this}, a.v_);
}

// Out-of-range slots give "?". For the default Left, {"Left", "A"}, this gives keyName("Left"),
// the language's separator, then keyName("A"); a slot bound to nothing gives the text of
// "key.none".
std::string Voice::keyNames(int slot) const {
  if (slot < 0 || size_t(slot) >= KEY_SLOTS) return "?";
  const Keys& k = keys_ ? *keys_ : Keys::defaults();
  if (pad_ && !k.pad[size_t(slot)].empty()) return k.pad[size_t(slot)];
  const std::vector<std::string>& names = k.keyboard[size_t(slot)];
  if (names.empty()) return lib_.lookup(code_, "key.none");
  // A key with a name in the language ("key.Space": 空格) is called by it.
  std::string out;
  for (const std::string& n : names) {
    if (!out.empty()) out += lib_.lookup(code_, "key.separator");
    out += keyName(n);
  }
  return out;
}

std::string Voice::keyName(const std::string& name) const {
  // A key held with Shift or Ctrl keeps the modifier's name and says the key's own: "Shift+退格".
  const size_t plus = name.rfind('+');
  // Splits at the last '+': "Shift+Backspace" gives "Shift+" and the name of "Backspace". A
  // leading or trailing '+' is not a split, so "+" is looked up whole; the modifier itself is
  // never translated.
  if (plus != std::string::npos && plus > 0 && plus + 1 < name.size())
    return name.substr(0, plus + 1) + keyName(name.substr(plus + 1));
  return lib_.find(code_, "key." + name).value_or(name);
}

std::string Voice::keyPairs(int a, int b, bool all) const {
  // The gamepad is used only when both actions have a button; otherwise both are named from the
  // keyboard.
  if (a < 0 || b < 0 || size_t(a) >= KEY_SLOTS || size_t(b) >= KEY_SLOTS) return "?";
  const Keys& k = keys_ ? *keys_ : Keys::defaults();
  if (pad_ && !k.pad[size_t(a)].empty() && !k.pad[size_t(b)].empty())
    return k.pad[size_t(a)] + lib_.lookup(code_, "key.separator") + k.pad[size_t(b)];
  const std::vector<std::string>&x = k.keyboard[size_t(a)], &y = k.keyboard[size_t(b)];
  // The i-th key of one with the i-th of the other; a pair of letters reads first.
  std::vector<std::pair<std::string, std::string>> pairs;
  // Pairs stop at the shorter list. Defaults Up {"Up","W"} and Down {"Down","S"} give
  // (Up,Down),(W,S); the partition moves the single-letter pair (W,S) first and keeps binding
  // order within each group.
  for (size_t i = 0; i < x.size() && i < y.size(); ++i) pairs.emplace_back(x[i], y[i]);
  std::stable_partition(pairs.begin(), pairs.end(),
                        [](const auto& p) { return p.first.size() == 1 && p.second.size() == 1; });
  // With no pairs (one action has no keyboard key), each action is named on its own.
  if (pairs.empty()) return keyNames(a) + lib_.lookup(code_, "key.separator") + keyNames(b);
  // Only one pair: the first letter pair if there is any.
  if (!all) pairs.resize(1);
  std::string out;
  for (const auto& [p, q] : pairs) {
    if (!out.empty()) out += lib_.lookup(code_, "key.or");
    // A catalogue entry "key.pair.<p>.<q>" names a pair as a whole, in place of the two names
    // joined by the separator.
    const std::optional<std::string> named = lib_.find(code_, "key.pair." + p + "." + q);
    out += named ? *named : keyName(p) + lib_.lookup(code_, "key.separator") + keyName(q);
  }
  return out;
}

}  // namespace text
