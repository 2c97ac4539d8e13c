/*
 * Parses compiled gettext catalogues (.mo) into maps from id to text, keeps them in a Library
 * keyed by language code, and answers lookups with fallbacks. Catalog::read validates every table
 * and string before taking it, and Library::add merges a catalogue into any earlier one of the
 * same code, so later texts win. library() starts from the built-in catalogues and merges the .mo
 * files of ./lang over them once, on first use. Language numbers are positions in
 * Library::codes(), and the pseudo code turns the English text into padded, accented text.
 */
#include "text/catalog.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "text/builtin.h"

namespace text {

namespace {

// The gettext magic number; when the first word reads as MAGIC_SWAPPED, the file's words are in
// the other byte order.
constexpr uint32_t MAGIC = 0x950412de, MAGIC_SWAPPED = 0xde120495;
// No catalogue of the game's comes near this; a file larger is not read.
constexpr size_t MAX_CATALOG = 16 << 20;

}  // namespace

// The 28 bytes are the seven header words. Any failure empties the catalogue and, when why is not
// null, says what was wrong. Duplicate ids keep the last text.
bool Catalog::read(std::string_view bytes, std::string* why) {
  texts_.clear();
  auto fail = [&](const char* what) {
    texts_.clear();
    if (why) *why = what;
    return false;
  };
  if (bytes.size() < 28) return fail("too short for a catalogue");
  bool swap = false;
  // Reads the 32-bit word at a byte offset, little-endian unless the magic showed the file is
  // swapped.
  auto word = [&](size_t at) -> uint32_t {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
    return swap ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  };
  const uint32_t magic = word(0);
  if (magic == MAGIC_SWAPPED)
    swap = true;
  else if (magic != MAGIC)
    return fail("not a compiled gettext catalogue (.mo)");
  // The major revision sits in the high 16 bits; only 0 and 1 are accepted.
  if (word(4) >> 16 > 1) return fail("a catalogue of an unknown revision");
  const size_t count = word(8), ids = word(12), texts = word(16);
  const size_t size = bytes.size();
  // Each entry costs 8 bytes in each table, so more than size / 16 entries cannot fit. Because 8 *
  // count is then at most size, the subtractions cannot wrap, and an offset plus its table cannot
  // pass the end.
  if (count > size / 16 || ids > size - 8 * count || texts > size - 8 * count)
    return fail("its tables point outside it");
  // A string: length and offset, and a NUL after it.
  auto string = [&](size_t entry, std::string_view& out) {
    const size_t len = word(entry), at = word(entry + 4);
    // Using len >= size - at leaves room for the NUL. For example, size 100, at 90, len 9 passes
    // with the NUL at byte 99, and at == size always fails.
    if (at > size || len >= size - at || bytes[at + len] != '\0') return false;
    out = bytes.substr(at, len);
    return true;
  };
  for (size_t i = 0; i < count; ++i) {
    std::string_view id, t;
    if (!string(ids + 8 * i, id) || !string(texts + 8 * i, t)) return fail("a string points outside it");
    // The header (the empty id) describes the catalogue; a plural's forms follow its first after
    // a NUL: the game's texts have none, and the first form is the text.
    id = id.substr(0, id.find('\0'));
    t = t.substr(0, t.find('\0'));
    // Empty texts are skipped, so lookup falls back to English rather than showing nothing.
    if (!id.empty() && !t.empty()) texts_.insert_or_assign(std::string(id), std::string(t));
  }
  return true;
}

const std::string* Catalog::find(std::string_view id) const {
  auto it = texts_.find(id);
  return it == texts_.end() ? nullptr : &it->second;
}

// Texts of over replace those of the same id.
void Catalog::merge(const Catalog& over) {
  for (const auto& [id, t] : over.texts_) texts_.insert_or_assign(id, t);
}

std::vector<std::string> Catalog::ids() const {
  std::vector<std::string> out;
  out.reserve(texts_.size());
  for (const auto& [id, t] : texts_) out.push_back(id);
  std::sort(out.begin(), out.end());
  return out;
}

// For example, "Hello" has 5 shown characters, extra (20 + 9) / 10 = 2 and no filler, giving
// "[Ĥéĺĺö]", 7 characters, 1.4 times 5.
std::string pseudo(std::string_view english) {
  // Each ASCII letter becomes an accented one of the same shape where Latin-1 or Latin
  // Extended-A has one (the faces the game uses have them all).
  static const char* const LOWER[26] = {"á", "b", "ç", "ď", "é", "f", "ĝ", "ĥ", "í", "ĵ", "ķ", "ĺ", "m",
                                        "ñ", "ö", "p", "q", "ŕ", "š", "ţ", "ü", "v", "ŵ", "x", "ý", "ž"};
  static const char* const UPPER[26] = {"Å", "B", "Ç", "Ď", "É", "F", "Ĝ", "Ĥ", "Í", "Ĵ", "Ķ", "Ĺ", "M",
                                        "Ñ", "Ö", "P", "Q", "Ŕ", "Š", "Ţ", "Û", "V", "Ŵ", "X", "Ý", "Ž"};
  std::string out = "[";
  size_t shown = 0;  // characters, as the reader sees them
  for (size_t i = 0; i < english.size(); ++i) {
    const char c = english[i];
    // A {placeholder} is copied unchanged so that later substitution still finds it. An unclosed {
    // is treated as an ordinary character.
    if (c == '{') {
      const size_t close = english.find('}', i);
      if (close != std::string_view::npos) {
        out.append(english.substr(i, close - i + 1));
        shown += close - i + 1;
        i = close;
        continue;
      }
    }
    if (c >= 'a' && c <= 'z')
      out += LOWER[c - 'a'];
    else if (c >= 'A' && c <= 'Z')
      out += UPPER[c - 'A'];
    else
      out += c;
    // Only bytes that are not UTF-8 continuation bytes are counted, so each multibyte character
    // counts once.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++shown;
  }
  // 40 % longer in all, the brackets included: a cut-off end shows as a missing "]".
  const size_t extra = (shown * 4 + 9) / 10;
  // The brackets stand for the first two of the extra characters. For a 13-character text, extra
  // is 6 and the filler is "·~·~".
  for (size_t k = 2; k < extra; ++k) out += k % 2 ? "~" : "·";
  return out + "]";
}

// A built-in catalogue that fails to parse is left out without a report.
Library::Library() {
  for (size_t i = 0; i < BUILTIN_CATALOG_COUNT; ++i) {
    Catalog c;
    const BuiltinCatalog& b = BUILTIN_CATALOGS[i];
    if (c.read(std::string_view(reinterpret_cast<const char*>(b.bytes), b.size))) add(b.code, std::move(c));
  }
}

void Library::add(const std::string& code, Catalog c) {
  // A catalogue with an empty code is dropped.
  if (code.empty()) return;
  auto it = catalogs_.find(code);
  if (it == catalogs_.end())
    catalogs_.emplace(code, std::move(c));
  else
    it->second.merge(c);
}

void Library::addFolder(const std::string& folder, std::vector<std::string>* problems) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".mo") files.push_back(it->path());
  // Sorting by path makes the merge order, and so which text wins, the same on every run. A
  // missing folder sets ec, so nothing is added and nothing is reported.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    std::string why;
    std::ifstream in(f, std::ios::binary);
    std::string bytes;
    if (in) {
      bytes.assign(std::istreambuf_iterator<char>(in), {});
      // An oversized file is emptied, so read rejects it and it is reported in problems.
      if (bytes.size() > MAX_CATALOG) bytes.clear();
    }
    Catalog c;
    if (in && c.read(bytes, &why))
      add(f.stem().string(), std::move(c));
    else if (problems)
      problems->push_back(f.string() + ": " + (why.empty() ? "cannot be read" : why));
  }
}

std::vector<std::string> Library::codes() const {
  std::vector<std::string> out;
  // en and zh_CN come first when present, so they hold numbers 0 and 1. The rest follow in the
  // map's own order.
  for (const char* first : {"en", "zh_CN"})
    if (catalogs_.count(first)) out.push_back(first);
  for (const auto& [code, c] : catalogs_)
    if (code != "en" && code != "zh_CN") out.push_back(code);
  return out;
}

const Catalog* Library::catalog(std::string_view code) const {
  auto it = catalogs_.find(code);
  return it == catalogs_.end() ? nullptr : &it->second;
}

std::optional<std::string> Library::find(std::string_view code, std::string_view id) const {
  // The pseudo text exists only where the English text does.
  if (code == PSEUDO) {
    const std::optional<std::string> en = find("en", id);
    return en ? std::optional(pseudo(*en)) : std::nullopt;
  }
  if (const Catalog* c = catalog(code))
    if (const std::string* t = c->find(id)) return *t;
  return std::nullopt;
}

// Falls back from the requested code to English, then to the id itself, so a text is never
// missing.
std::string Library::lookup(std::string_view code, std::string_view id) const {
  if (std::optional<std::string> t = find(code, id)) return *t;
  if (std::optional<std::string> t = find("en", id)) return *t;
  return std::string(id);
}

Library& library() {
  // Built once, on the first call: the built-ins, then ./lang merged over them.
  static Library lib = [] {
    Library l;
    l.addFolder("./lang");
    return l;
  }();
  return lib;
}

const Library& builtinLibrary() {
  // Holds only the compiled-in catalogues; no folder is read.
  static const Library lib;
  return lib;
}

std::string languageCode(int language) {
  const std::vector<std::string> codes = library().codes();
  // A number outside the list, negative included, gives "en".
  return language >= 0 && size_t(language) < codes.size() ? codes[size_t(language)] : "en";
}

int languageNumber(std::string_view code) {
  const std::vector<std::string> codes = library().codes();
  const auto it = std::find(codes.begin(), codes.end(), code);
  // Returns -1 for a code no catalogue has.
  return it == codes.end() ? -1 : int(it - codes.begin());
}

int languageCount() { return int(library().codes().size()); }

std::string codeFor(int language) {
  // A non-empty language variable in the environment overrides the game's setting.
  if (const char* forced = std::getenv("GLOAMREACH_LANG"); forced && *forced) return forced;
  return languageCode(language);
}

}  // namespace text
