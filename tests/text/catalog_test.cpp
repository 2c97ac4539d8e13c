// Catalogues: the compiled .mo files are read whole or not at all, every language has every text
// English has with the same places, and a folder of catalogues adds languages.
#include "text/catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <set>

#include "rules/tower.h"
#include "tests/support/catalogs.h"
#include "tests/support/files.h"
#include "text/message.h"

namespace {

using testcatalogs::moBytes;

// The places {n} a text fills.
std::multiset<std::string> places(const std::string& s) {
  std::multiset<std::string> out;
  static const std::regex place(R"(\{[0-9]+\})");
  for (auto it = std::sregex_iterator(s.begin(), s.end(), place); it != std::sregex_iterator(); ++it)
    out.insert(it->str());
  return out;
}

TEST(Catalog, ReadsBothByteOrdersAndSkipsTheHeader) {
  const std::vector<std::pair<std::string, std::string>> pairs = {{"", "Content-Type: text/plain; charset=UTF-8\n"},
                                                                  {"save.done", "Game saved."},
                                                                  {"slot.none", "这个存档位没有存档"},
                                                                  {std::string("\0nameless", 9), "left out: no id"}};
  for (bool big : {false, true}) {
    text::Catalog c;
    std::string why;
    ASSERT_TRUE(c.read(moBytes(pairs, big), &why)) << why;
    EXPECT_EQ(c.ids(), (std::vector<std::string>{"save.done", "slot.none"}));
    EXPECT_EQ(*c.find("slot.none"), "这个存档位没有存档");
    EXPECT_EQ(c.find("nothing"), nullptr);
  }
}

TEST(Catalog, RefusesBytesThatAreNoWholeCatalogue) {
  const std::string good = moBytes({{"a.b", "text"}});
  std::string badMagic = good, pastEnd = good, noNul = good;
  badMagic[0] = 'x';
  pastEnd[28 + 4] = char(0xF0);   // the id's offset, far past the end
  noNul[noNul.size() - 1] = 'x';  // the last string runs off the end
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {{"empty", ""},
               {"cut short", good.substr(0, 20)},
               {"another file", badMagic},
               {"offset outside", pastEnd},
               {"no end to a string", noNul},
               {"strings cut", good.substr(0, good.size() - 3)}};
  for (const auto& c : cases) {
    text::Catalog cat;
    ASSERT_TRUE(cat.read(good));
    std::string why;
    EXPECT_FALSE(cat.read(c.bytes, &why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
    EXPECT_EQ(cat.size(), 0u) << c.what << ": nothing is kept of a catalogue that was refused";
  }
}

TEST(Catalog, EveryLanguageHasEveryTextWithTheSamePlaces) {
  const text::Library& lib = text::library();
  const text::Catalog* en = lib.catalog("en");
  ASSERT_NE(en, nullptr);
  ASSERT_GT(en->size(), 100u);
  const std::vector<std::string> codes = lib.codes();
  ASSERT_GE(codes.size(), 2u);
  EXPECT_EQ(codes[0], "en");
  EXPECT_EQ(codes[1], "zh_CN");
  for (const std::string& code : codes) {
    const text::Catalog* c = lib.catalog(code);
    for (const std::string& id : en->ids()) {
      const std::string* t = c->find(id);
      ASSERT_NE(t, nullptr) << code << " has no text for " << id;
      // Chinese may leave a place out (it says less), never invent one.
      const std::multiset<std::string> want = places(*en->find(id)), got = places(*t);
      for (const std::string& p : got) EXPECT_TRUE(want.count(p)) << code << " " << id << ": " << *t;
      if (code == "en") {
        EXPECT_EQ(got, want);
      }
    }
    EXPECT_EQ(c->size(), en->size()) << code << " has texts English does not";
  }
}

TEST(Catalog, TheShippedFilesAreTheCataloguesBuiltIn) {
  for (const std::string& code : {std::string("en"), std::string("zh_CN")}) {
    text::Catalog shipped;
    ASSERT_TRUE(shipped.read(testfiles::slurp(std::string(GLOAMREACH_RUN_DIR) + "/lang/" + code + ".mo"))) << code;
    const text::Catalog* built = text::library().catalog(code);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(shipped.ids(), built->ids()) << code;
  }
}

TEST(Library, AFolderAddsLanguagesAndReplacesTextsAndReportsJunk) {
  testfiles::TempDir dir;
  testfiles::spit(dir.path() / "de.mo", moBytes({{"line.saved", "Spiel gespeichert."}}));
  testfiles::spit(dir.path() / "en.mo", moBytes({{"line.saved", "Saved!"}}));
  testfiles::spit(dir.path() / "broken.mo", "not a catalogue");
  testfiles::spit(dir.path() / "notes.txt", "ignored");
  text::Library lib;
  std::vector<std::string> problems;
  lib.addFolder(dir.path().string(), &problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("broken.mo"), std::string::npos);
  EXPECT_EQ(lib.codes(), (std::vector<std::string>{"en", "zh_CN", "de"}));
  EXPECT_EQ(lib.lookup("de", "line.saved"), "Spiel gespeichert.");
  EXPECT_EQ(lib.lookup("en", "line.saved"), "Saved!");
  // What German lacks is said in English; what no catalogue has shows its id.
  EXPECT_EQ(lib.lookup("de", "line.loaded"), "Game loaded.");
  EXPECT_EQ(lib.lookup("de", "no.such.text"), "no.such.text");
  text::Library missing;
  missing.addFolder((dir.path() / "nowhere").string(), &problems);
  EXPECT_EQ(problems.size(), 1u);
}

TEST(Pseudo, IsAccentedFortyPercentLongerAndKeepsItsPlaces) {
  const auto length = [](const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
  };
  for (const std::string english : {"Game saved.", "Couldn't write {0} (disk full?): not remembered.", "HP:", "A"}) {
    const std::string p = text::pseudo(english);
    SCOPED_TRACE(p);
    EXPECT_GE(length(p) * 10, length(english) * 14);
    EXPECT_EQ(places(p), places(english));
    EXPECT_EQ(p.front(), '[');
    EXPECT_EQ(p.back(), ']');
    for (char c : std::string("GaeSdH")) EXPECT_EQ(p.find(c), std::string::npos) << "not accented: " << c;
  }
  EXPECT_EQ(text::library().lookup(text::PSEUDO, "line.saved"), text::pseudo("Game saved."));
}

TEST(Library, TheGamesLanguagesAreNumberedEnglishChineseThenEveryOtherCatalogue) {
  unsetenv("GLOAMREACH_LANG");
  const int before = text::languageCount();
  ASSERT_EQ(before, 2) << "the game ships English and Chinese";
  text::library().add("eo", testcatalogs::pseudoCatalogue("Esperanto"));
  EXPECT_EQ(text::languageCount(), 3);
  const struct {
    int number;
    const char* code;
    int tower;  // the language of the tower's own texts
  } cases[] = {{0, "en", 0}, {1, "zh_CN", 1}, {2, "eo", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(text::languageCode(c.number), c.code);
    EXPECT_EQ(text::codeFor(c.number), c.code);
    EXPECT_EQ(text::languageNumber(c.code), c.number);
    EXPECT_EQ(text::towerLanguage(c.number), c.tower);
  }
  EXPECT_EQ(text::languageNumber("de"), -1);
  EXPECT_EQ(text::languageCode(7), "en") << "a number no catalogue has speaks English";
  EXPECT_EQ(text::Voice::of(2)("language.name"), "Esperanto");
  EXPECT_EQ(text::Voice::of(2)("line.saved"), text::pseudo("Game saved."));
}

TEST(Library, TheEnvironmentChoosesTheLanguage) {
  unsetenv("GLOAMREACH_LANG");
  EXPECT_EQ(text::codeFor(0), "en");
  EXPECT_EQ(text::codeFor(1), "zh_CN");
  setenv("GLOAMREACH_LANG", "pseudo", 1);
  EXPECT_EQ(text::codeFor(0), "pseudo");
  EXPECT_EQ(text::codeFor(1), "pseudo");
  unsetenv("GLOAMREACH_LANG");
}

}  // namespace

namespace {

// Every catalogue id the program names in its code (a literal such as "cmdline.no_display" whose
// kind, the part before the first dot, is one the catalogues use) is in every language the game
// ships: a text missing from one would show its id to the player.
TEST(Catalog, EveryIdTheProgramNamesIsInEveryShippedLanguage) {
  namespace fs = std::filesystem;
  const text::Library& lib = text::builtinLibrary();
  std::set<std::string> kinds;
  for (const std::string& id : lib.catalog("en")->ids()) kinds.insert(id.substr(0, id.find('.')));
  static const std::regex literal(R"re("([a-z]+)\.([a-z0-9_.]*[a-z0-9_])")re");
  size_t named = 0;
  for (const char* folder : {"rules", "app", "app/modes", "view", "launcher", "text", "solver"}) {
    for (const auto& entry : fs::directory_iterator(fs::path(GLOAMREACH_SOURCE_DIR) / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      const std::string code = testfiles::slurp(entry.path());
      for (auto it = std::sregex_iterator(code.begin(), code.end(), literal); it != std::sregex_iterator(); ++it) {
        // A file's name ("tower.txt") is not an id, whatever its stem.
        static const std::set<std::string> fileKinds = {"txt", "ini", "map", "rec", "png",
                                                        "bmp", "mo",  "po",  "wav", "ogg"};
        const std::string rest = (*it)[2].str();
        if (!kinds.count((*it)[1]) || fileKinds.count(rest.substr(rest.rfind('.') + 1))) continue;
        const std::string id = (*it)[1].str() + "." + (*it)[2].str();
        ++named;
        for (const char* language : {"en", "zh_CN"})
          EXPECT_NE(lib.catalog(language)->find(id), nullptr)
              << entry.path().filename().string() << " names " << id << ", which " << language << " lacks";
      }
    }
  }
  EXPECT_GT(named, 200u) << "the program names its texts by id";
  // The ids made from the tower's vocabulary: each ability's name.
  for (const char* ability : ABILITY_NAMES)
    for (const char* language : {"en", "zh_CN"})
      EXPECT_NE(lib.catalog(language)->find(std::string("ability.") + ability), nullptr) << ability << " " << language;
}

// The code of a source file without its comments (each comment becomes a blank, lines stay where
// they were); string and character literals stay as they are.
std::string withoutComments(const std::string& code) {
  std::string out;
  out.reserve(code.size());
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '/' && i + 1 < code.size() && code[i + 1] == '/') {
      while (i < code.size() && code[i] != '\n') ++i;
      out += ' ';
      if (i < code.size()) out += '\n';
    } else if (c == '/' && i + 1 < code.size() && code[i + 1] == '*') {
      const size_t end = code.find("*/", i + 2);
      const size_t stop = end == std::string::npos ? code.size() : end + 2;
      out += ' ';
      out.append(size_t(std::count(code.begin() + std::ptrdiff_t(i), code.begin() + std::ptrdiff_t(stop), '\n')), '\n');
      i = stop - 1;
    } else if (c == '"' || c == '\'') {
      // A literal to its closing quote, escapes included.
      out += c;
      for (++i; i < code.size() && code[i] != c; ++i) {
        out += code[i];
        if (code[i] == '\\' && i + 1 < code.size()) out += code[++i];
      }
      if (i < code.size()) out += c;
    } else {
      out += c;
    }
  }
  return out;
}

// The rules hand the game their words as the tower's own texts or as the game's own words by
// catalogue id, never as words of a language written into the code: a language added as a
// catalogue would show such a word in English or Chinese. So the rules' code is ASCII outside its
// comments (the GBK table, data of its own, is no code of theirs).
TEST(Catalog, TheRulesWriteNoWordOfALanguageIntoTheirCode) {
  namespace fs = std::filesystem;
  EXPECT_EQ(withoutComments("a = \"//x\"; // 角色\nb = '\\''; /* 怪物\n */ c = \"宝石\";"),
            "a = \"//x\";  \nb = '\\'';  \n c = \"宝石\";");
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(GLOAMREACH_SOURCE_DIR) / "rules")) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    ++files;
    const std::string code = withoutComments(testfiles::slurp(entry.path()));
    int line = 1;
    for (size_t i = 0; i < code.size(); ++i) {
      if (code[i] == '\n') ++line;
      if ((unsigned char)code[i] < 0x80) continue;
      const size_t from = code.rfind('\n', i) + 1, to = code.find('\n', i);
      ADD_FAILURE() << entry.path().filename().string() << ":" << line
                    << " writes words of a language: " << code.substr(from, to - from);
      i = to == std::string::npos ? code.size() : to - 1;
    }
  }
  EXPECT_GT(files, 10u);
}

}  // namespace
