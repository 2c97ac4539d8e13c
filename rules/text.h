#pragma once
// A text in both languages: English and Simplified Chinese (UTF-8, as all text inside the game).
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
// problem with a tower's files, a hint): a text in both languages (a monster's name; a number or a
// word of a tower file reads alike in both), or one of the game's own words by its catalogue id
// ("tower.part.monsters", "colour.1"), which the game says in whatever language it speaks, so
// that a language added as a catalogue has its own word there too.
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
  // The text in both languages (empty for a word by id).
  const dstring& text() const { return text_; }
  // The catalogue id, or empty for a text.
  const std::string& catalogueId() const { return id_; }
  bool operator==(const Word&) const = default;

 private:
  dstring text_;
  std::string id_;
};
