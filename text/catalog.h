#pragma once
// The words of the program in every language it speaks. Each language is one gettext catalogue
// (po/<code>.po, compiled to a .mo by msgfmt): its message ids are stable names such as
// "line.saved", its texts may hold the places {0}, {1}, ... that a message's arguments fill.
//
// The catalogues compiled with the game are always there; a folder of .mo files (the game's
// lang/ folder) adds languages or replaces texts, so that a translation can be tried without
// building the game.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace text {

// One language's texts, from a compiled gettext catalogue.
class Catalog {
 public:
  // Reads a .mo file's bytes (either byte order). False, with why and the catalogue left empty,
  // when they are not a catalogue or point outside themselves.
  bool read(std::string_view bytes, std::string* why = nullptr);
  // The text of an id; nullptr when the catalogue has none (or an empty one).
  const std::string* find(std::string_view id) const;
  // Every id it holds, sorted.
  std::vector<std::string> ids() const;
  size_t size() const { return texts_.size(); }
  // Takes every text of another catalogue, in place of its own for the same id.
  void merge(const Catalog& over);

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> texts_;
};

// The pseudo-language's code: English with every letter accented and every text 40 % longer,
// to show where a layout would break in a longer language.
inline constexpr std::string_view PSEUDO = "pseudo";
// English made pseudo: the places {n} are kept as they are.
std::string pseudo(std::string_view english);

// Every language the game can speak, by code ("en", "zh_CN", ...).
class Library {
 public:
  // The catalogues compiled with the game.
  Library();
  // Adds a language's catalogue; for a language it has already, the texts given replace its own.
  void add(const std::string& code, Catalog c);
  // Adds every <code>.mo of a folder; a file that is no catalogue is left out, with a line in
  // problems. A missing folder adds nothing.
  void addFolder(const std::string& folder, std::vector<std::string>* problems = nullptr);
  // The codes, English and Chinese first (the game's languages 0 and 1), then the others sorted.
  std::vector<std::string> codes() const;
  const Catalog* catalog(std::string_view code) const;
  // The text of id in a language; English where the language has none, and the id itself where
  // no catalogue has it (so a missing text shows what is missing instead of nothing).
  std::string lookup(std::string_view code, std::string_view id) const;
  // The language's own text of id, without falling back to English.
  std::optional<std::string> find(std::string_view code, std::string_view id) const;

 private:
  std::map<std::string, Catalog, std::less<>> catalogs_;
};

// The game's library: the built-in catalogues and the run folder's ./lang, read on first use.
Library& library();
// The catalogues compiled with the game alone: what is said before the game's folder is known
// (the command line) speaks from them.
const Library& builtinLibrary();

// The game's languages are numbered as the game's library lists them: 0 English and 1 Chinese
// (as setting.ini and recordings store them), then every other catalogue found. The code of a
// number ("en" for a number the library has not), the number of a code (-1 for none), and how
// many there are.
std::string languageCode(int language);
int languageNumber(std::string_view code);
int languageCount();
// The language of the tower's own texts, which come in English and Chinese, for a game language:
// Chinese for Chinese, English for every other.
inline int towerLanguage(int language) { return language == 1 ? 1 : 0; }

// The catalogue language of the game's language number. GLOAMREACH_LANG in the environment (a
// code, or "pseudo") speaks that language instead, whatever the settings say: for translators
// and for checking layouts.
std::string codeFor(int language);

}  // namespace text
