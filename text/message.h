#pragma once
// A message is an id and its arguments, put into words only when it is shown: in the language of
// that moment, naming the keys the player has at that moment. So the message line, a menu or a
// hint follows a change of language or of controls.ini at once.
#include <array>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <iterator>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "text/catalog.h"

namespace text {

// What the player can bind keys to in controls.ini.
enum class Action {
  Left,
  Up,
  Right,
  Down,
  Manual,
  Tools,
  Weapons,
  Accessories,
  Teleport,
  Turn,
  Merchant,
  Pickaxe,
  Metal,
  Crystal,
  Potion,
  HolyWater,
  Undo,
  Redo,
  Mute,
  Hint,
  Settings,
  Fullscreen,
  Count
};
// Keys that are the same for every player, named like the actions: confirm (Space, a gamepad's
// A) and cancel (Esc, B).
enum class Fixed { Confirm = int(Action::Count), Cancel };
inline constexpr size_t KEY_SLOTS = size_t(Action::Count) + 2;

// The names of the keys that do each thing: the keyboard's keys as the player bound them (key
// names as controls.ini writes them: "X", "Left", "Space"), and the gamepad's button for it
// (empty where no button does it).
struct Keys {
  // The game's default keys (controls.ini as first written) and the gamepad's buttons.
  static const Keys& defaults();
  std::array<std::vector<std::string>, KEY_SLOTS> keyboard;
  std::array<std::string, KEY_SLOTS> pad;
  bool operator==(const Keys&) const = default;
};

class Message;

// One argument of a message: a text as it is (a number, a file name), a text of the tower's in
// its two languages, the key for an action, or a message of its own.
class Arg {
 public:
  Arg(std::string plain) : v_(std::move(plain)) {}
  Arg(const char* plain) : v_(std::string(plain)) {}
  template <std::integral N>
  Arg(N n) : v_(std::to_string(n)) {}
  Arg(const Message& m);
  // A text of the tower's data, which comes in English and Chinese.
  static Arg both(std::string en, std::string cn);
  // The key(s) for an action ("X", or "K/X" for two), or a fixed key.
  static Arg key(Action a);
  static Arg key(Fixed k);
  // The keys of two opposite actions in pairs, letters first: "W/S or Up/Down" (all), or only the
  // first pair, "W/S".
  static Arg keys(Action a, Action b, bool all = true);
  // Messages one after another, as one argument (a list of wares).
  static Arg concat(std::vector<Message> parts);
  bool operator==(const Arg& o) const;

 private:
  friend class Voice;
  struct Both {
    std::string en, cn;
    bool operator==(const Both&) const = default;
  };
  struct Key {
    int slot, pair = -1;  // pair: the opposite action's slot, -1 for one action
    bool all = true;
    bool operator==(const Key&) const = default;
  };
  using Parts = std::shared_ptr<const std::vector<Message>>;
  using Value = std::variant<std::string, Both, Key, Parts>;
  explicit Arg(Value v) : v_(std::move(v)) {}
  Value v_;
};

class Message {
 public:
  Message() = default;
  // A text already in words, shown as it is in every language (for code that still composes its
  // own words). Made from a std::string only by name or by assignment, so that a choice between
  // a message and a string (c ? message : string) stays a string.
  explicit Message(std::string words) : words_(std::move(words)) {}
  Message(const char* words) : words_(words) {}
  Message& operator=(std::string words) { return *this = Message(std::move(words)); }
  Message& operator=(const char* words) { return *this = Message(words); }
  // The message of a catalogue id with its arguments.
  static Message of(std::string id, std::vector<Arg> args = {});
  // A text of the tower's data, which comes in English and Chinese (a floor's name, a message of
  // the rules): said in the game's language of the moment.
  static Message both(std::string en, std::string cn);

  bool empty() const { return id_.empty() && words_.empty() && args_.empty(); }
  // The catalogue id; empty for a text in words.
  const std::string& id() const { return id_; }
  const std::vector<Arg>& args() const { return args_; }
  // The text in words as given, or the message in English: for code that still handles the
  // message line as plain text.
  operator std::string() const;
  bool operator==(const Message& o) const { return id_ == o.id_ && words_ == o.words_ && args_ == o.args_; }
  // A text in words equals the same words.
  bool operator==(const std::string& words) const { return id_.empty() && args_.empty() && words_ == words; }
  bool operator==(const char* words) const { return id_.empty() && args_.empty() && words_ == words; }

 private:
  friend class Voice;
  std::string id_, words_;
  std::vector<Arg> args_;
};
std::ostream& operator<<(std::ostream& out, const Message& m);

// The message of id with its arguments: msg("line.saved"), msg("score.hp", hp).
template <class... A>
Message msg(std::string id, A&&... args) {
  return Message::of(std::move(id), std::vector<Arg>{Arg(std::forward<A>(args))...});
}

// The message of id whose arguments are the rules' words: each either a text in English and
// Chinese (anything with en and cn members, or with a text() that has them: the tower's names in
// an event), said in the language of the tower's texts of the moment; or, where isPlain(), a value
// shown as it is (a number, a word of a tower file); or, where its catalogueId() is set, the
// game's own word of that id, said in the catalogue's language like the message around it.
template <class Range>
Message msgBoth(std::string id, const Range& args) {
  std::vector<Arg> out;
  out.reserve(std::size(args));
  for (const auto& a : args) {
    if constexpr (requires { a.catalogueId(); }) {
      if (!a.catalogueId().empty())
        out.emplace_back(Message::of(a.catalogueId()));
      else if (a.isPlain())
        out.emplace_back(a.plainValue());
      else
        out.push_back(Arg::both(a.text().en, a.text().cn));
    } else {
      out.push_back(Arg::both(a.en, a.cn));
    }
  }
  return Message::of(std::move(id), std::move(out));
}

// How messages are put into words: a catalogue language, the game's language for the tower's own
// texts (0 English, 1 Chinese), the player's keys, and whether a gamepad is in use (its buttons
// are named then).
class Voice {
 public:
  explicit Voice(std::string code, int dataLanguage = 0, const Keys* keys = nullptr, bool pad = false,
                 const Library* lib = nullptr);
  // The voice of the game's language number (see codeFor).
  static Voice of(int language, const Keys* keys = nullptr, bool pad = false);
  std::string operator()(const Message& m) const;
  // The words of an id without arguments.
  std::string operator()(const char* id) const { return (*this)(Message::of(id)); }
  const std::string& code() const { return code_; }

 private:
  std::string arg(const Arg& a) const;
  std::string keyNames(int slot) const;
  std::string keyPairs(int a, int b, bool all) const;
  // A key's name in the language ("key.Space": 空格), or as controls.ini writes it.
  std::string keyName(const std::string& name) const;
  std::string code_;
  int data_;
  const Keys* keys_;
  bool pad_;
  const Library& lib_;
};

// Fills a catalogue text's places {0}, {1}, ... with values; a place with no value stays as it is.
std::string fill(const std::string& pattern, const std::vector<std::string>& values);

}  // namespace text
