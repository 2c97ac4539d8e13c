// The editor's own words: every one is a catalogue text, fits where the editor draws it in both
// languages on the editor's page at 480 and at 1080 pixels high, and a language the editor was never
// written for (the pseudo-language) is spoken by it as soon as its catalogue is there.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "editor/editor.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/window.h"
#include "tests/support/catalogs.h"
#include "tests/support/files.h"
#include "text/catalog.h"
#include "text/message.h"

namespace {

namespace fs = std::filesystem;
using editor::Editor;

// The kinds of ids that are only ever parts of other words (a tile's name in the brush line, a
// colour in a key's name), so they have no place of their own.
const char* const PARTS[] = {"editor.tile.", "editor.colour.", "editor.dir.", "editor.stat."};

bool isPart(const std::string& id) {
  for (const char* p : PARTS)
    if (id.rfind(p, 0) == 0) return true;
  return false;
}

std::vector<std::string> editorIds() {
  std::vector<std::string> out;
  for (const std::string& id : text::library().catalog("en")->ids())
    if (id.rfind("editor.", 0) == 0) out.push_back(id);
  return out;
}

// The words of an id as the editor draws them: its places filled at their longest likely values,
// with what the editor draws beside them on the same line (a form's number, an entry's count).
std::string sample(const text::Voice& say, const std::string& id) {
  static const std::map<std::string, std::vector<std::string>, std::less<>> LONGER = {
      {"editor.title", {"The Hollow Spire", "/home/player/.local/share/gloamreach/towers/hollow"}},
      {"editor.title_unsaved", {"The Hollow Spire", "/home/player/.local/share/gloamreach/towers/hollow"}},
      {"editor.line.saved", {"/home/player/.local/share/gloamreach/towers/hollow"}},
      {"editor.line.cannot_play", {"map/12.map:3: a row has 12 cells, not 13"}},
      {"editor.line.link_placed", {"12", "11,11", "13", "11,11"}},
      {"editor.line.action_added", {"put 12 11,11 Potion 12 (+1200 magic defence)"}},
      {"editor.line.place_placed", {"Potion 12 (+1200 magic defence)"}},
      {"editor.line.story_placed", {"event12"}},
      {"editor.hover.stats", {"65536", "65536", "65536"}},
      {"editor.brush", {"Wall 12"}},
      {"editor.form.title_monster", {"Skeleton Captain", "1:magic-attack "}},
      {"editor.check.progress", {"7", "4096", "123"}},
      {"editor.check.finishable", {"65536", "1234", "123.4 s"}},
      {"editor.check.finishable_best", {"65536", "1234", "123.4 s"}},
      {"editor.check.unfinishable", {"123.4 s"}},
      {"editor.check.no_climb", {"123.4 s"}},
      {"editor.finding.tight", {"12", "11,11", "Skeleton Captain", "1234", "12345"}},
      {"editor.finding.unused", {"12", "12", "11,11"}},
      {"editor.finding.stuck", {"12", "11,11", "12345"}},
      {"editor.finding.free", {"1, 2, 3, 4"}},
      {"editor.record.monster", {"12", "Skeleton Captain"}},
      {"editor.record.weapon", {"12", "Knight Sword"}},
      {"editor.record.accessory", {"12", "Knight Shield"}},
      {"editor.record.scene_effect", {"12", "event12"}},
      {"editor.action.put", {"12 11,11", "Potion 12 (+1200 magic defence)"}},
      {"editor.action.set_hero", {" hp 12345"}},
      {"editor.note.rule_actions", {"opening-seen"}},
  };
  std::string words = say(testcatalogs::sampleMessage(id, LONGER, "12"));
  if (id.rfind("editor.form.", 0) == 0 && id.rfind("editor.form.title", 0) != 0) words += " 65536";
  if (id.rfind("editor.record.", 0) == 0) words += "  (38/38)";
  if (id.rfind("editor.action.", 0) == 0) words = "x  " + words;
  return words;
}

struct Overflow {
  std::string id, words;
  int width, room;  // pixels
};

// The editor's words of a language that do not fit where the editor draws them, on its page at the
// given height (the page is as wide as 16:9).
std::vector<Overflow> overflows(const std::string& code, int height) {
  platform::window::setHeadless(true);
  const double rate = height / 480.0;
  initgraph(int(Editor::PAGE_WIDTH * rate), height);
  Assets assets(rate, "黑体");
  const text::Voice say(code);
  std::vector<Overflow> out;
  for (const std::string& id : editorIds()) {
    const std::optional<Editor::WordsPlace> place = Editor::placeOf(id);
    if (!place) continue;
    const std::string words = sample(say, id);
    setStyle(assets.px(place->size), assets.font, place->weight);
    const int w = textwidth(words), room = assets.px(place->room);
    if (w > room) out.push_back({id, words, w, room});
  }
  return out;
}

TEST(EditorWords, EveryIdHasAPlaceOrIsAPartOfOthers) {
  const std::vector<std::string> ids = editorIds();
  ASSERT_GT(ids.size(), 200u);
  for (const std::string& id : ids)
    EXPECT_TRUE(Editor::placeOf(id) || isPart(id)) << id << ": the editor draws it nowhere";
}

TEST(EditorWords, EveryWordFitsWhereTheEditorDrawsItInBothLanguagesAtBothHeights) {
  for (int height : {480, 1080})
    for (const char* code : {"en", "zh_CN"})
      for (const Overflow& o : overflows(code, height))
        ADD_FAILURE() << code << " at " << height << " px high: " << o.id << " \"" << o.words << "\" is " << o.width
                      << " px wide, in " << o.room << " px";
}

TEST(EditorWords, ThePseudoLanguageShowsWhereTheEditorWouldBreak) {
  // Not a failure: a list for whoever makes room before a longer language comes.
  const std::vector<Overflow> found = overflows(std::string(text::PSEUDO), 480);
  for (const Overflow& o : found) std::printf("pseudo overflows: %s (%d px in %d)\n", o.id.c_str(), o.width, o.room);
  RecordProperty("pseudo_overflows", int(found.size()));
}

// Every id the editor's code asks for is in the catalogue: a misspelt one would show as the id
// itself, on a page or in a message that a test may never reach.
TEST(EditorWords, EveryIdTheEditorAsksForIsInTheCatalogue) {
  const std::vector<std::string> ids = editorIds();
  const std::set<std::string> known(ids.begin(), ids.end());
  static const std::regex asked(R"re("(editor\.[a-z0-9_.]+)")re");
  int found = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(PROJECT_SOURCE_DIR) / "editor")) {
    if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
    const std::string source = testfiles::slurp(entry.path());
    for (auto it = std::sregex_iterator(source.begin(), source.end(), asked); it != std::sregex_iterator(); ++it) {
      const std::string id = (*it)[1];
      ++found;
      if (id.back() == '.') {
        // The start of ids made in the code ("editor.tool." + a tool): some id must begin with it.
        EXPECT_TRUE(std::any_of(ids.begin(), ids.end(), [&](const std::string& k) { return k.rfind(id, 0) == 0; }))
            << entry.path().filename() << ": no id begins with " << id;
      } else if (!known.count(id)) {
        // A place's kind ("editor.title" for both titles) is the start of ids too.
        EXPECT_TRUE(std::any_of(ids.begin(), ids.end(), [&](const std::string& k) { return k.rfind(id, 0) == 0; }))
            << entry.path().filename() << " asks for " << id << ", which no catalogue has";
      }
    }
  }
  EXPECT_GT(found, 150);
}

class EditorLanguage : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    fs::current_path(GLOAMREACH_RUN_DIR);
    platform::window::setHeadless(true);
    initgraph(853, 480);
    assets_ = std::make_unique<Assets>(1.0, "黑体");
    assets_->load();
  }
  void TearDown() override {
    unsetenv("GLOAMREACH_LANG");
    fs::current_path(old_);
  }
  // The editor on a new tower in a fresh folder, in a language.
  std::unique_ptr<Editor> editorIn(int language) {
    editor::EditorConfig c;
    c.rate = 1.0, c.width = 853, c.height = 480, c.font = "黑体";
    c.towerDir = dir_.str(), c.assets = GLOAMREACH_RUN_DIR, c.autoCheck = false, c.language = language;
    auto ed = std::make_unique<Editor>(c, in_, *assets_);
    EXPECT_TRUE(ed->open());
    return ed;
  }
  testfiles::TempDir dir_;
  platform::ScriptedEvents in_;
  std::unique_ptr<Assets> assets_;
  fs::path old_;
};

// A tile's name is put together from parts (a colour and "key"): each language puts them its own way.
TEST_F(EditorLanguage, TileNamesPutTheirPartsTogetherInEachLanguage) {
  const struct {
    int code;
    const char* en;
    const char* cn;
  } cases[] = {
      {400, "yellow key", "黄钥匙"},
      {600, "blue door", "蓝门"},
      {1300, "Arrow left", "箭头 左"},
      {100, "Wall 0", "墙 0"},
  };
  auto en = editorIn(0);
  auto cn = editorIn(1);
  for (const auto& c : cases) {
    EXPECT_EQ(en->tileName(c.code), c.en);
    EXPECT_EQ(cn->tileName(c.code), c.cn);
  }
}

// A language that is only a catalogue (GLOAMREACH_LANG names it) is the editor's whole language:
// its message line, its forms' titles and labels, the check's line.
TEST_F(EditorLanguage, ALanguageThatIsOnlyACatalogueIsSpokenEverywhere) {
  setenv("GLOAMREACH_LANG", std::string(text::PSEUDO).c_str(), 1);
  auto ed = editorIn(0);
  const text::Voice pseudo{std::string(text::PSEUDO)};
  EXPECT_EQ(ed->message, pseudo(text::msg("editor.line.new_tower")));
  ed->tablesShown = true;
  ed->table = Editor::Table::Hero;
  EXPECT_EQ(ed->recordTitle(), pseudo(text::msg("editor.record.hero")));
  const std::vector<Editor::Row> rows = ed->rows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0].label, pseudo(text::msg("editor.half.hp")));
  ed->startCheck();
  ed->waitForCheck();
  const std::string finishable = text::library().lookup(text::PSEUDO, "editor.check.finishable");
  EXPECT_EQ(ed->checkState.rfind(finishable.substr(0, finishable.find("{0}")), 0), 0u) << ed->checkState;
}

}  // namespace
