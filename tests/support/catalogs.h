#pragma once
// Catalogues for tests: a compiled gettext catalogue (.mo) made from pairs, and a whole third
// language made from English, to show that every text on screen comes from the language chosen.
// Header only.
#include <algorithm>
#include <cstdint>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "text/catalog.h"
#include "text/message.h"

namespace testcatalogs {

// The message of id with a sample in each of its English text's places: the longer samples given
// for it where there are some ({0} first), else filler; to measure the room a text takes.
inline text::Message sampleMessage(const std::string& id,
                                   const std::map<std::string, std::vector<std::string>, std::less<>>& longer,
                                   const std::string& filler) {
  static const std::regex place(R"(\{([0-9]+)\})");
  const std::string en = text::library().lookup("en", id);
  size_t places = 0;
  for (auto it = std::sregex_iterator(en.begin(), en.end(), place); it != std::sregex_iterator(); ++it)
    places = std::max(places, size_t(std::stoi((*it)[1]) + 1));
  std::vector<text::Arg> args(places, text::Arg(filler));
  if (auto it = longer.find(id); it != longer.end())
    for (size_t i = 0; i < places && i < it->second.size(); ++i) args[i] = it->second[i];
  return text::Message::of(id, args);
}

// A .mo file of the given pairs in one byte order, laid out as msgfmt lays it out (no hash table).
inline std::string moBytes(const std::vector<std::pair<std::string, std::string>>& pairs, bool bigEndian = false) {
  std::string out;
  auto word = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out += char(bigEndian ? (v >> (24 - 8 * i)) & 0xFF : (v >> (8 * i)) & 0xFF);
  };
  const uint32_t n = uint32_t(pairs.size()), ids = 28, texts = ids + 8 * n;
  uint32_t at = texts + 8 * n;
  word(0x950412de), word(0), word(n), word(ids), word(texts), word(0), word(at);
  std::string strings;
  for (int side = 0; side < 2; ++side)
    for (const auto& p : pairs) {
      const std::string& s = side == 0 ? p.first : p.second;
      word(uint32_t(s.size())), word(at);
      strings += s + '\0';
      at += uint32_t(s.size() + 1);
    }
  return out + strings;
}

// Every English text made pseudo (accented and longer), as a catalogue of its own: a complete
// language that is neither English nor Chinese. Its own name is given.
inline text::Catalog pseudoCatalogue(const std::string& name) {
  const text::Library& lib = text::library();
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const std::string& id : lib.catalog("en")->ids())
    pairs.emplace_back(id, id == "language.name" ? name : text::pseudo(*lib.catalog("en")->find(id)));
  text::Catalog c;
  c.read(moBytes(pairs));
  return c;
}

}  // namespace testcatalogs
