// Cards: the equipment menu and the sidebar's worn items, and the monster manual.
#include "page.h"
#include "rules/monsters.h"
#include "tests/support/tower.h"

namespace {

constexpr int CARD_ROW = 48 + 76;  // the second entry of a menu page
constexpr int CARD_COL = 202;

TEST_F(Page, AWeaponCardNamesItsUpgradeLevel) {
  ui.panel = Ui::Panel::Weapons;
  for (int lvl : {0, 3}) {
    SCOPED_TRACE(lvl);
    World unnamed = w;
    unnamed.hero.wBag.push_back(Equip{5, "", 220, 55, 370, 0});
    unnamed.hero.weapon = 1;
    compose(unnamed, ui);
    setStyle(16, assets().font, 0);
    const int h = textheight("攻击");
    text(CARD_ROW + 2 * h, CARD_COL + 110, lvl ? "Unchained +3" : "Unchained", 16, assets().font, 0, WHITE);
    const Pixels want = box(CARD_ROW + 2 * h, CARD_COL + 110, h, 150);

    World named = w;
    named.hero.wBag.push_back(Equip{5, "Unchained", 220, 55, 370, lvl});
    named.hero.weapon = 1;
    compose(named, ui);
    EXPECT_EQ(box(CARD_ROW + 2 * h, CARD_COL + 110, h, 150), want);
  }
}

// The sidebar shows the worn items as icons only: neither name nor level reaches the page.
TEST_F(Page, TheSidebarShowsTheWornWeaponAsAnIconOnly) {
  World named = w, unnamed = w, none = w;
  named.hero.wBag.push_back(Equip{5, "Unchained", 220, 55, 370, 3});
  unnamed.hero.wBag.push_back(Equip{5, "", 220, 55, 370, 0});
  none.hero.wBag.push_back(Equip{0, "", 220, 55, 370, 0});
  named.hero.weapon = unnamed.hero.weapon = none.hero.weapon = 1;
  compose(named, ui);
  const Pixels page = box(0, 0, 480, 640), icon = box(310, 30, 64, 64);
  compose(unnamed, ui);
  EXPECT_EQ(box(0, 0, 480, 640), page);
  compose(none, ui);
  EXPECT_NE(box(310, 30, 64, 64), icon) << "the icon is the weapon's own";
}

// ---- the monster manual ----

class Manual : public Page {
 protected:
  void SetUp() override {
    Page::SetUp();
    ui.panel = Ui::Panel::Manual;
    for (auto& row : w.here().cell) row.fill(Tile{});
  }
  static int nameRow(int slot) { return View::manualRow(slot) - 8; }
  static constexpr int NAME_WIDTH = 300;
  // The name line of each of the six cards of the page, as drawn for world.
  std::vector<Pixels> names(const World& world) {
    compose(world, ui);
    std::vector<Pixels> out;
    for (int slot = 1; slot <= 6; ++slot) out.push_back(box(nameRow(slot), View::MANUAL_COL, nameHeight(), NAME_WIDTH));
    return out;
  }
  int nameHeight() {
    setStyle(16, assets().font, 0);
    return textheight("攻击");
  }
  // The name lines of an empty manual page with the names of the monsters written by hand.
  std::vector<Pixels> namesByHand(const std::vector<int>& monsters) {
    World empty = w;
    for (auto& row : empty.here().cell) row.fill(Tile{});
    compose(empty, ui);
    for (size_t k = 0; k < monsters.size(); ++k)
      text(nameRow(int(k) + 1), View::MANUAL_COL, monsterKind(monsters[k]).name.en, 16, assets().font, 0, WHITE);
    std::vector<Pixels> out;
    for (int slot = 1; slot <= 6; ++slot) out.push_back(box(nameRow(slot), View::MANUAL_COL, nameHeight(), NAME_WIDTH));
    return out;
  }
};

TEST_F(Manual, KindsAreListedInTheOrderTheyFirstAppear) {
  Floor& f = w.here();
  f.cell[0][3] = code(9904);
  f.cell[2][1] = code(9904);
  f.cell[2][9] = code(9907);
  f.cell[12][0] = code(9902);
  EXPECT_EQ(View::manualPages(w, w.floor), 1);
  EXPECT_EQ(names(w), namesByHand({4, 7, 2}));
}

TEST_F(Manual, TheSecondPageHoldsTheSeventhKind) {
  const int kinds[] = {2, 3, 4, 5, 6, 7, 8};
  for (int k = 0; k < 7; k++) w.here().cell[3][k] = code(9900 + kinds[k]);
  w.here().cell[4][0] = code(9902);
  EXPECT_EQ(View::manualPages(w, w.floor), 2);
  ui.page = 1;
  EXPECT_EQ(names(w), namesByHand({8}));
}

// The third line: what the fight costs ("?" when it cannot be won) and the abilities, named in
// words and parted by commas.
TEST_F(Manual, ACardShowsTheAbilitiesAndAQuestionMarkForAFightThatCannotBeWon) {
  w.hero.atk = 100, w.hero.def = 10;  // cannot hurt the Ghost High Knight (defence 120)
  w.here().cell[1][1] = code(9902);
  w.here().cell[1][2] = code(9923);
  ASSERT_EQ(calcDamage(w.hero, foeOf(code(9923))), std::nullopt);
  // The cost's line at 16 units (labels and values), the abilities beside it at 15.
  const int X = View::manualRow(2) + 31, A = View::manualRow(2) + 32, Y = View::MANUAL_COL;
  setStyle(16, assets().font, 0);
  const int h = textheight("攻击"), costAt = Y + textwidth("Dmg") + 5;
  setStyle(15, assets().font, 0);
  const int ha = textheight("攻击");
  compose(w, ui);
  const Pixels abilities = box(A, Y + 110, ha, 200), cost = box(X, costAt, h, 20);

  World empty = w;
  for (auto& row : empty.here().cell) row.fill(Tile{});
  compose(empty, ui);
  const Pixels bare = box(X, costAt, h, 20);
  text(A, Y + 110, "Magic attack, Double strike", 15, assets().font, 0, RGB(255, 220, 120));
  EXPECT_EQ(abilities, box(A, Y + 110, ha, 200));
  text(X, costAt, "?", 16, "Arial", 900, RGB(255, 64, 64));
  EXPECT_NE(box(X, costAt, h, 20), bare);
  EXPECT_EQ(cost, box(X, costAt, h, 20));
}

}  // namespace
