// Cards: the equipment menu and the sidebar's worn items, and the monster manual.
#include "page.h"
#include "rules/monsters.h"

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
  static int slotRow(int slot) { return 64 * slot - 12; }
  // The name line of each of the six cards of the page, as drawn for world.
  std::vector<Pixels> names(const World& world) {
    compose(world, ui);
    std::vector<Pixels> out;
    for (int slot = 1; slot <= 6; ++slot) out.push_back(box(slotRow(slot), 266, nameHeight(), 110));
    return out;
  }
  int nameHeight() {
    setStyle(12, assets().font, 0);
    return textheight("攻击");
  }
  // The name lines of an empty manual page with the names of the monsters written by hand.
  std::vector<Pixels> namesByHand(const std::vector<int>& monsters) {
    World empty = w;
    for (auto& row : empty.here().cell) row.fill(Tile{});
    compose(empty, ui);
    for (size_t k = 0; k < monsters.size(); ++k)
      text(slotRow(int(k) + 1), 266, MonName[monsters[k]].en, 12, assets().font, 0, WHITE);
    std::vector<Pixels> out;
    for (int slot = 1; slot <= 6; ++slot) out.push_back(box(slotRow(slot), 266, nameHeight(), 110));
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

TEST_F(Manual, ACardShowsTheAbilitiesAndAQuestionMarkForAFightThatCannotBeWon) {
  w.hero.atk = 100, w.hero.def = 10;  // cannot hurt the Ghost Advanced Knight (defence 120)
  w.here().cell[1][1] = code(9902);
  w.here().cell[1][2] = code(9923);
  ASSERT_EQ(calcDamage(w.hero, foeOf(code(9923))), std::nullopt);
  const int X = slotRow(2), Y = 266, h = nameHeight();
  compose(w, ui);
  const Pixels abilities = box(X, Y + 220, h, 100), cost = box(X + h, Y + 265, 16, 30);

  World empty = w;
  for (auto& row : empty.here().cell) row.fill(Tile{});
  compose(empty, ui);
  const Pixels bare = box(X + h, Y + 265, 16, 30);
  text(X, Y + 220, "MagicDouble", 12, assets().font, 0, WHITE);
  EXPECT_EQ(abilities, box(X, Y + 220, h, 100));
  text(X + h, Y + 265, "?", 14, "Arial", 900, RGB(200, 0, 0));
  EXPECT_NE(box(X + h, Y + 265, 16, 30), bare);
  EXPECT_EQ(cost, box(X + h, Y + 265, 16, 30));
}

}  // namespace
