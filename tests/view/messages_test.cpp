// The page says its messages when it draws them: every catalogue text fits its place in both
// languages at the smallest and the largest window, and a change of language or of the player's
// keys changes what the page shows at once.
#include <algorithm>
#include <cstdio>
#include <map>
#include <regex>

#include "app/hint.h"
#include "page.h"
#include "tests/support/catalogs.h"
#include "tests/support/tower.h"
#include "text/message.h"

namespace {

using text::Action;
using text::Arg;
using text::Fixed;
using text::msg;

// The catalogue id's message with its places filled as the game fills them: a key's name as the
// default keys have it (one character), unless the message holds more (a number, a file name, a
// reason, a monster's name, a floor), given at its longest.
text::Message sample(const std::string& id) {
  static const std::map<std::string, std::vector<std::string>, std::less<>> LONGER = {
      {"line.write_failed", {"controls.ini"}},
      {"line.load_failed", {"damaged at line 12345"}},
      {"line.new_game_offer", {"Couldn't load: damaged at line 12345."}},
      {"line.try_again", {"No new game: the last autosave can't be kept."}},
      {"line.replay_unplayable", {"it was recorded on a different tower"}},
      {"slot.problem.other_tower_named", {"The Hollow Spire"}},
      {"line.replay_refused", {"12345"}},
      {"line.replay_diverged", {"12345"}},
      {"line.hover.cannot_win", {"Skeleton Captain"}},
      {"line.hover.free", {"Skeleton Captain"}},
      {"line.hover.costs", {"Skeleton Captain", "12345"}},
      {"line.hover.costs_lower", {"Skeleton Captain", "12345", "123"}},
      {"line.shop_pad", {"1200 Hit Points"}},
      {"line.undone", {"the fight with the Skeleton Captain", "Backspace"}},
      {"line.redone", {"the fight with the Skeleton Captain"}},
      {"score.stats", {"12345/12345/12345"}},
      {"score.hp", {"123456"}},
      {"dialog.shop_offer", {"1200", " [1] 3 Attack [2] 3 Defence [3] 1200 HP"}},
      {"dialog.shop_poor", {"1200"}},
      {"settings.about.tower_next", {"The Hollow Spire"}},
  };
  return testcatalogs::sampleMessage(id, LONGER, "X");
}

// The hint's answers as the game says them, each thing the hint can name in the shipped tower with
// the floor it lies on (each monster, gem, key, door, item and person of every floor), and for a
// thing off the board each ware and each thing named by the game's words alone.
std::vector<text::Message> hintAnswers(const std::string& id) {
  static const World w = newGame(shippedTower(), 0);
  solver::Hint h;
  h.known = true;
  h.finalHp = 12345;
  std::vector<text::Message> out;
  auto add = [&out](const text::Message& m) {
    if (std::find(out.begin(), out.end(), m) == out.end()) out.push_back(m);
  };
  if (id == "line.hint_next_item") {
    for (int offer = 1; offer <= int(w.tower->merchant.wares.size()); ++offer) {
      h.what = solver::wareWords(*w.tower, offer);
      add(hintLine(h, w));
    }
    for (const std::string& other : text::library().catalog("en")->ids())
      if (other.rfind("hint.", 0) == 0 && text::library().lookup("en", other).find('{') == std::string::npos) {
        h.what = solver::Words{other, {}};
        add(hintLine(h, w));
      }
    return out;
  }
  World at = w;
  for (h.f = 0; h.f < int(w.floors.size()); ++h.f) {
    // The hero on the thing's floor, or on the next.
    at.floor = id == "line.hint_next_here" ? h.f : (h.f + 1) % int(w.floors.size());
    for (const auto& row : w.floors[size_t(h.f)].cell)
      for (const Tile& t : row) {
        h.what = solver::tileWords(w, t);
        add(hintLine(h, at));
      }
  }
  return out;
}

// Every way the game fills the id's places, where it has more than one sample.
std::vector<text::Message> samples(const std::string& id) {
  if (id.rfind("line.hint_next_", 0) == 0) return hintAnswers(id);
  return {sample(id)};
}

struct Overflow {
  std::string code, id, words;
  int size, room, width;  // pixels
};

// The texts of a language that do not fit their places on a page of the given height.
std::vector<Overflow> overflows(const std::string& code, int width, int height) {
  platform::window::setHeadless(true);
  initgraph(width, height);
  Assets assets(height / 480.0, "黑体");
  std::vector<Overflow> out;
  const text::Voice say(code, text::towerLanguage(text::languageNumber(code)));
  int placed = 0;
  for (const std::string& id : text::library().catalog("en")->ids()) {
    const std::optional<TextPlace> place = View::placeOf(id);
    if (!place) continue;
    ++placed;
    settextstyle(assets.px(place->size), 0, assets.font);
    // A place that reaches the page's edge has the strip the widest windows add beyond the layout.
    const int room = place->right < 0 ? width - assets.px(place->col) : assets.px(place->right) - assets.px(place->col);
    // The widest of its samples, in the lines it may take.
    for (const text::Message& m : samples(id)) {
      const std::string words = say(m);
      const std::vector<std::string> lines =
          place->lines > 1 ? View::wrap(words, room) : std::vector<std::string>{words};
      int w = 0;
      for (const std::string& line : lines) w = std::max(w, textwidth(line));
      if (w > room || int(lines.size()) > place->lines) {
        out.push_back({code, id, words, assets.px(place->size), room, w});
        break;
      }
    }
  }
  EXPECT_GT(placed, 100) << "the view places most texts";
  return out;
}

TEST(Messages, EveryTextFitsItsPlaceInBothLanguagesAtTheSmallestAndLargestWindow) {
  for (const auto& [w, h] : {std::pair{640, 480}, std::pair{1460, 1080}})
    for (const char* code : {"en", "zh_CN"})
      for (const Overflow& o : overflows(code, w, h))
        ADD_FAILURE() << code << " at " << w << " x " << h << ": " << o.id << " \"" << o.words << "\" is " << o.width
                      << " px wide at " << o.size << " px, in " << o.room << " px";
}

TEST(Messages, ThePseudoLanguageShowsWhereLayoutsWouldBreak) {
  // Not a failure: a list for whoever makes room before a longer language comes.
  const std::vector<Overflow> found = overflows(std::string(text::PSEUDO), 640, 480);
  for (const Overflow& o : found) std::printf("pseudo overflows: %s (%d px in %d)\n", o.id.c_str(), o.width, o.room);
  RecordProperty("pseudo_overflows", int(found.size()));
}

using Switch = Page;

TEST_F(Switch, ALanguageChangeSaysEveryConvertedTextAnewAtOnce) {
  // The walking page with the sidebar and the message line; then the score card and the defeat
  // screen, which say the most.
  ui.info = msg("line.saved");
  const std::vector<std::function<void(Ui&)>> screens = {[](Ui&) {}, [](Ui& u) { u.score = true; },
                                                         [](Ui& u) { u.visible = 3; }};
  for (const auto& screen : screens) {
    Ui english = ui;
    screen(english);
    compose(w, english);
    const Pixels before = box(0, 0, 480, 640);
    Ui switched = english;
    switched.language = 1;
    compose(w, switched);
    const Pixels after = box(0, 0, 480, 640);
    // The page as a game started in Chinese draws it.
    Ui fresh;
    fresh.showTag = false;
    fresh.language = 1;
    fresh.info = msg("line.saved");
    screen(fresh);
    compose(w, fresh);
    EXPECT_EQ(after, box(0, 0, 480, 640));
    EXPECT_NE(after, before);
  }
  // The message line itself: the same message, the words of the new language.
  ui.language = 1;
  compose(w, ui);
  const Pixels line = box(440, 0, 40, 640);
  Ui said = ui;
  said.info = "已存档";
  compose(w, said);
  EXPECT_EQ(line, box(440, 0, 40, 640));
}

TEST_F(Switch, AThirdLanguageChosenSaysEveryTextOnTheScreenInIt) {
  // A complete third catalogue, every text of it English made pseudo: chosen by its number, the
  // page is the page the pseudo-language draws, on every screen, the settings screen's tower row
  // and the manual's abilities included, and not the English page.
  text::library().add("eo", testcatalogs::pseudoCatalogue(text::pseudo("English")));
  const int third = text::languageNumber("eo");
  ASSERT_EQ(third, 2);
  ui.info = msg("line.saved");
  const std::vector<std::function<void(Ui&)>> screens = {
      [](Ui&) {},
      [](Ui& u) { u.score = true; },
      [](Ui& u) { u.visible = 3; },
      [](Ui& u) { u.panel = Ui::Panel::Manual; },
      [](Ui& u) {
        u.settings.open = true;
        u.settings.rows = {{msg("settings.language"), msg("language.name")},
                           {msg("settings.tower"), text::Message::both("The Hollow Spire", "空心尖塔")}};
        u.settings.about = msg("settings.about.tower_next", text::Message::both("The Hollow Spire", "空心尖塔"));
      },
  };
  for (size_t k = 0; k < screens.size(); ++k) {
    SCOPED_TRACE(k);
    Ui u = ui;
    screens[k](u);
    compose(w, u);
    const Pixels english = box(0, 0, 480, 640);
    u.language = third;
    compose(w, u);
    const Pixels chosen = box(0, 0, 480, 640);
    setenv("GLOAMREACH_LANG", "pseudo", 1);
    u.language = 0;
    compose(w, u);
    unsetenv("GLOAMREACH_LANG");
    EXPECT_EQ(chosen, box(0, 0, 480, 640));
    EXPECT_NE(chosen, english);
  }
}

TEST_F(Switch, AMovedKeyOrAGamepadIsNamedAtOnce) {
  const text::Message manual =
      msg("line.manual_open", Arg::key(Action::Manual), Arg::key(Fixed::Cancel), Arg::key(Fixed::Confirm));
  const struct {
    std::vector<std::string> manualKeys;
    bool pad;
    const char* said;
  } cases[] = {
      {{"X"}, false, "Monster manual: X, Esc or Space closes it."},
      {{"K"}, false, "Monster manual: K, Esc or Space closes it."},
      {{"K"}, true, "Monster manual: X, B or A closes it."},
  };
  for (const auto& c : cases) {
    Ui u = ui;
    u.info = manual;
    u.keys.keyboard[size_t(Action::Manual)] = c.manualKeys;
    u.pad = c.pad;
    compose(w, u);
    const Pixels shown = box(440, 170, 40, 470);
    u.info = c.said;
    compose(w, u);
    EXPECT_EQ(shown, box(440, 170, 40, 470)) << c.said;
  }
}

using MessageLine = Page;

TEST_F(MessageLine, WordsTooLongForTheLineGoOnToASecond) {
  assets();
  settextstyle(16, 0, assets().font);
  const int room = 470;
  const struct {
    std::string words;
    size_t lines;
  } cases[] = {
      {"Saved.", 1},
      {"Next: the Ghost Skeleton Captain, on Vault of Eight Guards. Still winnable (12345 hp).", 2},
      {"下一步：击败幽灵骷髅队长，在灵魂商人的牢房。本局仍可通关（12345 生命）。本局仍可通关。", 2},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> lines = View::wrap(c.words, room);
    ASSERT_EQ(lines.size(), c.lines) << c.words;
    std::string joined;
    for (const std::string& line : lines) {
      EXPECT_LE(textwidth(line), room) << line;
      // A line never starts with a space or Chinese closing punctuation.
      EXPECT_NE(line.front(), ' ') << line;
      EXPECT_NE(line.rfind("，", 0), 0u) << line;
      EXPECT_NE(line.rfind("。", 0), 0u) << line;
      joined += (joined.empty() || static_cast<unsigned char>(line[0]) >= 0x80 ? "" : " ") + line;
    }
    EXPECT_EQ(joined, c.words) << "nothing lost or added";
  }
  // On the page: a line that fits keeps its row; a longer one raises its first line over it, in
  // the strip under the board.
  ui.info = "";
  compose(w, ui);
  const Pixels above = box(440, 170, 18, 470);
  ui.info = cases[0].words;
  compose(w, ui);
  EXPECT_EQ(box(440, 170, 18, 470), above);
  ui.info = cases[1].words;
  compose(w, ui);
  EXPECT_NE(box(440, 170, 18, 470), above);
}

}  // namespace
