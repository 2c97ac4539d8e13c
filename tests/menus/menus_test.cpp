// The weapon, accessory and tool menus, and the teleport permission.
#include "tests/menus/play_fixture.h"

namespace menus_test {
namespace {

// Each test starts from the tower that start() builds and resets the hero's bags itself, so cases
// within one test don't depend on one another.
class EquipMenuTest : public PlayTest {
 protected:
  // Gives the hero n weapons (the empty one first) and equips weapon `worn`.
  void giveWeapons(int n, int worn) {
    Player& p = hero();
    p.clearBags();
    // Pushes n - 1 weapons named W1 to W(n-1) after the existing entry; for example, n = 7 gives
    // seven entries, which show as five on page one and two on page two.
    for (int i = 1; i < n; ++i) p.wBag.push_back(Equip{1 + i % 4, "W" + std::to_string(i), 10 * i, i, i, 0});
    p.weapon = worn;
  }
  bool menuOpen(Ui::Panel panel) { return mode() == Mode::Menu && ui().panel == panel; }
};

// One scripted visit to the weapon menu: wornAfter is the weapon equipped once the moves are done,
// and entriesOnPage is the row count entriesShown() reads from the page.
struct PagingCase {
  const char* name;
  int weapons, worn;
  std::vector<int> moves;
  int wornAfter, entriesOnPage;
};

TEST_F(EquipMenuTest, MovesEquipAtOnceAndTurnPages) {
  // With seven weapons, D from entry 2 stops on the last one (6), and A then goes back five to 1.
  // With six weapons, S from 4 reaches 5, which sits alone on page two.
  const PagingCase cases[] = {
      {"right from the third of seven", 7, 2, {'D'}, 6, 2},
      {"right then left", 7, 2, {'D', 'A'}, 1, 5},
      {"down across the page boundary", 6, 4, {'S'}, 5, 1},
      {"down then up again", 6, 4, {'S', 'W'}, 4, 5},
      {"arrow keys as letters", 6, 4, {VK_DOWN, VK_UP}, 4, 5},
      {"only the empty weapon", 1, 0, {'W', 'S', 'A', 'D'}, 0, 1},
  };
  start();
  for (const PagingCase& c : cases) {
    SCOPED_TRACE(c.name);
    giveWeapons(c.weapons, c.worn);
    tap({'Q'});
    for (int k : c.moves) tap({k});
    play();
    // Checked while the menu is still open, so each move must equip at once rather than on
    // closing.
    EXPECT_EQ(hero().weapon, c.wornAfter);
    EXPECT_EQ(entriesShown(), c.entriesOnPage);
    EXPECT_TRUE(menuOpen(Ui::Panel::Weapons));
    // Closing the menu here lets the next case start from walking.
    tap({VK_ESCAPE});
    play();
  }
}

TEST_F(EquipMenuTest, EveryLeaveKeyKeepsTheLastHighlighted) {
  start();
  for (int leave : {int(VK_ESCAPE), int(VK_SPACE), int('Q')}) {
    giveWeapons(3, 0);
    tap({'Q'});
    tap({'S'});
    tap({leave});
    play();
    // S moved the highlight from 0 to 1, and every leave key keeps that choice.
    EXPECT_EQ(hero().weapon, 1) << "leave key " << leave;
    EXPECT_EQ(mode(), Mode::Walk);
    EXPECT_EQ(ui().panel, Ui::Panel::None);
    EXPECT_EQ(said(), "") << "the menu's hint goes with the menu";
  }
}

TEST_F(EquipMenuTest, AccessoryMenuEquipsWithE) {
  start();
  Player& p = hero();
  p.clearBags();
  p.aBag.push_back(Equip{1, "A", 1, 2, 3, 0});
  p.aBag.push_back(Equip{2, "B", 1, 2, 3, 0});
  tap({'E'});
  // Two presses of S pass A and stop on B, which is entry 2.
  tap({'S'}, 2);
  tap({'E'});
  play();
  EXPECT_EQ(p.accessory, 2);
  EXPECT_EQ(p.weapon, 0);
  EXPECT_EQ(mode(), Mode::Walk);
}

TEST_F(EquipMenuTest, QDoesNothingWhileTheManualIsOpen) {
  start();
  giveWeapons(3, 0);
  // X opens the manual first, so Q is pressed while the manual holds the keys.
  tap({'X'});
  tap({'Q'});
  play();
  EXPECT_EQ(mode(), Mode::Manual);
  EXPECT_EQ(ui().panel, Ui::Panel::Manual);
}

TEST_F(EquipMenuTest, ToolMenuListsOwnedToolsOnPagesOfFive) {
  start();
  Player& p = hero();
  // Seven tools are owned, so they fill one page of five and two rows on the next.
  p.pickaxe = 3, p.gold = 1, p.saint = 1, p.metal = 2, p.crystal = 1, p.potion = 1, p.immune = 1;
  struct Case {
    int downs, entries;
  };
  // The first page holds five tools, the second Great Potion and Earth Necklace.
  for (Case c : {Case{0, 5}, Case{4, 5}, Case{5, 2}, Case{9, 2}}) {
    tap({'T'});
    tap({'S'}, c.downs);
    play();
    EXPECT_TRUE(menuOpen(Ui::Panel::Tools));
    EXPECT_EQ(entriesShown(), c.entries) << c.downs << " presses of S";
    tap({VK_ESCAPE});
    play();
  }
  tap({'T'});
  // A second T closes the menu just as Esc does.
  tap({'T'});
  play();
  EXPECT_EQ(mode(), Mode::Walk);
  // Looking changes nothing.
  EXPECT_EQ(p.pickaxe, 3);
  EXPECT_EQ(p.metal, 2);

  // Only the pickaxe is left, so the menu shows a single row.
  p.gold = p.saint = p.metal = p.crystal = p.potion = p.immune = 0;
  tap({'T'});
  play();
  EXPECT_EQ(entriesShown(), 1);
}

TEST_F(EquipMenuTest, ToolMenuWithoutToolsSaysSo) {
  // Language 1 is chosen, so the message is compared in that language's words.
  start(1);
  tap({'T'});
  play();
  EXPECT_EQ(mode(), Mode::Walk);
  EXPECT_EQ(said(), "你没有任何道具");
}

// Every sealed room of the tower keeps teleport away while its door is shut and its guards stand.
TEST(CanUseTele, SealedRoomsForbidTeleport) {
  EXPECT_TRUE(canUseTele(newGame(shippedTower(), 0)));
  int seals = 0;
  for (const Rule& r : shippedTower()->rules) {
    // Only seals that name a releasing flag are tested.
    if (r.kind != RuleKind::Seal || r.until < 0) continue;
    ++seals;
    World w = newGame(shippedTower(), 0);
    w.flags[size_t(r.flag)] = 1;
    EXPECT_FALSE(canUseTele(w)) << "flag " << r.flag;
    // Once the room's guards are gone, the way is open again.
    w.flags[size_t(r.until)] = 1;
    EXPECT_TRUE(canUseTele(w)) << "flag " << r.until;
  }
  // Fails if the tower has no such seal, so the loop above can't pass without checking anything.
  EXPECT_GT(seals, 0);
}

}  // namespace
}  // namespace menus_test
