#pragma once
// A text in both languages: English and Simplified Chinese (UTF-8, as all text inside the game).
#include <concepts>
#include <string>

class dstring {
 public:
  std::string en;
  std::string cn;
  dstring() = default;
  dstring(std::string _en, std::string _cn) : en(std::move(_en)), cn(std::move(_cn)) {}
  // The text of a language: 0 English, 1 Chinese.
  const std::string& in(int language) const { return language == 1 ? cn : en; }
  bool empty() const { return en.empty() && cn.empty(); }
  bool operator==(const dstring&) const = default;
};

// One word that the rules hand to the game for a sentence of its own (an event's message, a
// problem with a tower's files, a hint): a text of the tower's in both languages (a monster's
// name), a value that is no word of any language (a number, a word as a tower file writes it),
// or one of the game's own words by its catalogue id ("tower.part.monsters", "colour.1"), which
// the game says in whatever language it speaks, so that a language added as a catalogue has its
// own word there too.
class Word {
 public:
  Word() = default;
  Word(dstring text) : text_(std::move(text)) {}
  // The game's own word of a catalogue id.
  static Word id(std::string catalogueId) {
    Word w;
    w.id_ = std::move(catalogueId);
    return w;
  }
  // A value shown as it is in every language.
  static Word plain(std::string value) {
    Word w;
    w.plain_ = std::move(value);
    w.isPlain_ = true;
    return w;
  }
  template <std::integral N>
  static Word plain(N n) {
    return plain(std::to_string(n));
  }
  // The text in both languages (empty for a word by id or a plain value).
  const dstring& text() const { return text_; }
  // The catalogue id, or empty.
  const std::string& catalogueId() const { return id_; }
  // Whether the word is a plain value, and the value.
  bool isPlain() const { return isPlain_; }
  const std::string& plainValue() const { return plain_; }
  bool operator==(const Word&) const = default;

 private:
  dstring text_;
  std::string id_;
  std::string plain_;
  bool isPlain_ = false;
};
