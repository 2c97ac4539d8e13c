// Every English text the player reads fits the space it has on the smallest page, 640 x 480.
// The texts are taken from the game itself: the messages the rules give, the manual's names and
// abilities, the tool menu and the story's lines.
#include <filesystem>

#include "page.h"
#include "rules/files.h"
#include "rules/monsters.h"
#include "tests/support/tower.h"

namespace {

class TextFit : public Page {
 protected:
  // The width of s in layout units at 640 x 480 (one unit a pixel).
  int width(const std::string& s, int height, const std::string& face, int weight = 0) {
    assets();
    setStyle(height, face, weight);
    return textwidth(s);
  }
  int bodyWidth(const std::string& s, int height) { return width(s, height, assets().font); }
};

constexpr int MESSAGE_ROOM = 640 - 170;  // the message line, from its column to the page's edge
constexpr int CARD_ROOM = 586 - View::MANUAL_COL - 8;
constexpr int ABILITY_ROOM = 586 - (View::MANUAL_COL + 110) - 8;
constexpr int TOOL_ROOM = 576 - 312;
constexpr int DIALOG_ROOM = 640 - 176 - 24;  // the dialog bar grows to the page's edge

TEST_F(TextFit, EveryMessageOfAFightOrAPickUpFitsTheMessageLine) {
  std::vector<std::string> messages;
  for (int m = 2; m < MonNum; ++m) {
    World w = roomWorld();
    w.hero.atk = w.hero.def = w.hero.mag = 1000000;
    w.here().cell[5][6] = Tile{T_MONSTER, int16_t(m)};
    messages.push_back(messageOf(step(w, Command{Cmd::Move, 1})));
  }
  for (int c : {200, 203, 206, 209, 212, 300, 400, 401, 402, 403, 9801, 9802, 9803, 9804, 9805, 9806, 9807, 9808,
                   9809, 9810, 9811, 9812, 9813, 9814, 9815, 9816, 9817}) {
    World w = roomWorld();
    w.here().cell[5][6] = code(c);
    messages.push_back(messageOf(step(w, Command{Cmd::Move, 1})));
  }
  World w = roomWorld();
  w.hero.pickaxe = w.hero.metal = w.hero.crystal = 1;
  for (Cmd c : {Cmd::Pickaxe, Cmd::Metal, Cmd::Crystal}) messages.push_back(messageOf(step(w, Command{c})));
  for (const std::string& m : messages) {
    EXPECT_FALSE(m.empty());
    EXPECT_LE(bodyWidth(m, 16), MESSAGE_ROOM) << m;
  }
}

TEST_F(TextFit, TheManualsNamesAndAbilitiesFitTheirCards) {
  for (int m = 0; m < MonNum; ++m) {
    EXPECT_LE(bodyWidth(monsterKind(m).name.en, 16), CARD_ROOM) << monsterKind(m).name.en;
    const text::Voice en("en");
    std::string abilities;
    for (int k = 0; k < ABILITY_COUNT; ++k)
      if (monsterKind(m).spc & (1 << k))
        abilities += (abilities.empty() ? "" : en("manual.ability_separator")) +
                     en(text::msg(std::string("ability.") + ABILITY_NAMES[k]));
    EXPECT_LE(bodyWidth(abilities, 14), ABILITY_ROOM) << abilities;
  }
}

TEST_F(TextFit, TheToolMenuFitsItsFrame) {
  Player p;
  p.pickaxe = p.gold = p.saint = p.metal = p.crystal = p.potion = p.immune = 99;
  const std::vector<ToolEntry> tools = toolEntries(p);
  ASSERT_EQ(tools.size(), 7u);
  const text::Voice en("en");
  for (const ToolEntry& t : tools) {
    EXPECT_LE(bodyWidth(en(text::msg("tool.count", t.name, 99)), 16), TOOL_ROOM) << t.name;
    EXPECT_LE(bodyWidth(en(t.what), 16), TOOL_ROOM) << t.what;
  }
}

// The shipped tower's scenes and those of the towers that come with the game.
TEST_F(TextFit, EveryStoryLineFitsTheDialogBar) {
  run.useShippedTower();
  int lines = 0;
  std::vector<std::filesystem::path> folders = {"./text"};
  std::error_code ec;
  for (const auto& tower : std::filesystem::directory_iterator(std::string(GLOAMREACH_RUN_DIR) + "/towers", ec))
    folders.push_back(tower.path() / "text");
  ASSERT_GT(folders.size(), 1u) << "the Hollow Spire is built beside the game";
  for (const std::filesystem::path& folder : folders)
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      std::string bytes;
      ASSERT_TRUE(readFile(entry.path().string(), bytes));
      const Scene s = readScene(bytes);
      ASSERT_EQ(s.error, "") << entry.path();
      for (const SceneLine& l : s.lines) {
        ++lines;
        // A line breaks in two at "|", dropping the blank before it.
        const std::string& en = l.text.en;
        const size_t bar = en.find('|');
        for (const std::string& part : bar == std::string::npos
                                           ? std::vector<std::string>{en}
                                           : std::vector<std::string>{en.substr(0, bar - 1), en.substr(bar + 1)})
          EXPECT_LE(bodyWidth(part, 16), DIALOG_ROOM) << entry.path().filename() << ": " << part;
      }
    }
  EXPECT_GT(lines, 50);
}

}  // namespace
