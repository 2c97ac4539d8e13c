// The soul merchant's two meetings and her shop, other persons, and the items the hero picks up.
#include <climits>

#include "tests/scripts/scenario.h"
#include "tests/support/tower.h"

namespace scripts_test {
namespace {

constexpr int MERCHANT_TILE = 9704;

TEST_F(Scenario, MerchantMeetingsRebuildTheTowerThenTheShopOpens) {
  set(3, {5, 6}, MERCHANT_TILE);
  set(3, {5, 8}, 9705);  // somebody else (the tower's other person)
  set(6, {2, 4}, RUNE_DOOR);
  start(true, 0, false);  // her lines wait for Space

  // Walking into another person does nothing at all.
  place(3, {6, 8});
  keys({"W"});
  EXPECT_EQ(hero().nowx, 6);
  EXPECT_EQ(shown(), "");
  EXPECT_EQ(flag(F_MERCHANT_MET), 0);

  place(3, {6, 6});
  keys({"W"});
  EXPECT_EQ(tg->session().mode(), ModeKind::Scene);
  EXPECT_EQ(said(), "event8 1");
  EXPECT_EQ(at(6, {2, 4}).code(), RUNE_DOOR);  // her way opens when her scene is over
  keys({"Space"});
  EXPECT_EQ(flag(F_MERCHANT_MET), 1);
  EXPECT_EQ(flag(F_MERCHANT_BUILT), 0);
  EXPECT_EQ(at(6, {2, 4}).code(), 0);
  EXPECT_EQ(at(3, {5, 6}).code(), MERCHANT_TILE);
  EXPECT_EQ(hero().nowx, 6);

  keys({"W", "Space"});
  EXPECT_EQ(flag(F_MERCHANT_BUILT), 1);
  EXPECT_EQ(said(), "event11 1");
  EXPECT_EQ(at(1, {11, 6}).code(), 700);   // a red door
  EXPECT_EQ(at(1, {12, 6}).code(), 1105);  // and a stair below it
  EXPECT_EQ(at(3, {5, 6}).code(), 0);
  EXPECT_EQ(at(11, {3, 7}).code(), MERCHANT_TILE);
  EXPECT_EQ(hero().nowx, 6);

  // She has gone: the hero walks through.
  keys({"W"});
  EXPECT_EQ(hero().nowx, 5);
}

// The shop, met beside her on floor 11.
class Shop : public Scenario {
 protected:
  void SetUp() override {
    set(11, {3, 7}, MERCHANT_TILE);
    start();
    flag(F_MERCHANT_MET) = flag(F_MERCHANT_BUILT) = flag(F_SHOP_OPEN) = 1;
  }
  // Walks into her with the given price and souls, then taps the keys given.
  void visit(int cost, int souls, std::initializer_list<const char*> then) {
    world().shopCost = cost;
    hero().soul = souls;
    place(11, {3, 6}, 2);
    keys({"D"});
    for (const char* k : then) keys({k});
  }
};

struct ShopCase {
  const char* name;
  int cost, souls;
  const char* key;
  int atk, def, hp;  // gains
  bool bought;
};

TEST_F(Shop, OneVisitBuysAtMostOnce) {
  const ShopCase cases[] = {
      {"attack", 5, 5, "1", 3, 0, 0, true},   {"defence", 5, 5, "2", 0, 3, 0, true},
      {"hit points", 5, 9, "3", 0, 0, 1200, true}, {"escape", 5, 5, "Esc", 0, 0, 0, false},
      {"cancel", 5, 5, "0", 0, 0, 0, false},  {"space", 5, 5, "Space", 0, 0, 0, false},
      {"too few souls", 5, 4, "Space", 0, 0, 0, false},
  };
  for (const ShopCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Player& p = hero();
    const int atk = p.atk, def = p.def, hp = p.hp;
    visit(c.cost, c.souls, {c.key});
    EXPECT_EQ(p.atk, atk + c.atk);
    EXPECT_EQ(p.def, def + c.def);
    EXPECT_EQ(p.hp, hp + c.hp);
    EXPECT_EQ(p.soul, c.bought ? c.souls - c.cost : c.souls);
    EXPECT_EQ(world().shopCost, c.bought ? c.cost + 1 : c.cost);
    EXPECT_FALSE(ui().dialog.visible);
    EXPECT_EQ(tg->session().mode(), ModeKind::Walk);
    EXPECT_EQ(p.nowy, 6);  // the hero never steps into her cell
  }
}

TEST_F(Shop, OfferAndRefusalTexts) {
  visit(5, 9, {});  // the offer stays open
  EXPECT_TRUE(ui().dialog.visible);
  EXPECT_EQ(dialogIn(0), "5 souls buys: [1] +3 Atk [2] +3 Def [3] +1200 HP [0] No");
  EXPECT_EQ(dialogIn(1), "5灵魂=[1]3攻击 [2]3防御 [3]1200生命 [0]取消");
  EXPECT_EQ(ui().dialog.character, YUNA);
  EXPECT_EQ(ui().dialog.emotion, YUNA_SMILE);
}

TEST_F(Shop, PriceRisesAndTheNextVisitIsRefused) {
  const int atk = hero().atk;
  visit(5, 5, {"1", "D"});  // buys at 5, then walks into her again with no souls left
  EXPECT_EQ(hero().soul, 0);
  EXPECT_EQ(world().shopCost, 6);
  EXPECT_TRUE(ui().dialog.visible);  // the refusal waits for Space
  EXPECT_EQ(dialogIn(0), "Bring me 6 souls and I'll make you stronger.");
  EXPECT_EQ(dialogIn(1), "我需要6点灵魂才能为你提升能力");
  EXPECT_EQ(ui().dialog.emotion, YUNA_NORMAL);
  // The refusal takes nothing: 1 buys nothing, and Space closes it.
  keys({"1", "Space"});
  EXPECT_EQ(hero().atk, atk + 3);
  EXPECT_FALSE(ui().dialog.visible);
  EXPECT_EQ(tg->session().mode(), ModeKind::Walk);
}

TEST_F(Shop, HeldKeyBuysOnce) {
  world().shopCost = 1;
  hero().soul = 100;
  const int atk = hero().atk;
  place(11, {3, 6}, 2);
  // Walking into her with 1 held all along: the walk repeats, the purchase does not.
  tg->input.press({'D', '1'}, 1000, 300);
  tg->play();
  EXPECT_EQ(hero().atk, atk + 3);
  EXPECT_EQ(hero().soul, 99);
  EXPECT_EQ(world().shopCost, 2);
  EXPECT_EQ(tg->session().mode(), ModeKind::Shop);  // the held walk asked her again
  keys({"Esc"});

  visit(2, 99, {"2"});
  EXPECT_EQ(world().shopCost, 3);
  EXPECT_EQ(hero().soul, 97);
}

TEST_F(Shop, PurchasesNeverOverflow) {
  Player& p = hero();
  p.atk = STAT_MAX - 1;
  p.def = STAT_MAX;
  p.hp = STAT_MAX - 100;
  visit(1, 10, {"1"});
  visit(2, 10, {"2"});
  visit(3, 10, {"3"});
  EXPECT_EQ(p.atk, STAT_MAX);
  EXPECT_EQ(p.def, STAT_MAX);
  EXPECT_EQ(p.hp, STAT_MAX);
  EXPECT_EQ(p.soul, 7);
}

// Items: each one taken by walking onto it from below.
class Items : public Scenario {
 protected:
  void take(int item) {
    at(3, {5, 6}) = Tile{T_ITEM, int16_t(item), false};
    ui().info = "untouched";
    place(3, {6, 6});
    keys({"W"});
    EXPECT_EQ(hero().nowx, 5) << "the hero steps onto the item";
    EXPECT_EQ(at(3, {5, 6}).code(), 0) << "it leaves floor behind";
  }
};

struct EquipCase {
  int item;
  int id, atk, def, mag;
  const char* en;
};

TEST_F(Items, WeaponsAndAccessoriesGoIntoTheBags) {
  const EquipCase weapons[] = {{1, 1, 10, 0, 0, "Scythe"},
                               {2, 2, 20, 5, 0, "Gold Scythe"},
                               {3, 3, 40, 10, 0, "Diamond Scythe"},
                               {4, 4, 80, 20, 80, "Soul Scythe"},
                               {5, 5, 160, 40, 250, "Unchained"}};
  const EquipCase accessories[] = {{6, 1, 0, 10, 0, "Obsidian Necklace"},
                                   {7, 2, 5, 20, 0, "Necklace of Desire"},
                                   {8, 3, 10, 40, 0, "Frost Flower Ring"},
                                   {9, 4, 20, 80, 80, "Earring of Worship"},
                                   {10, 5, 40, 160, 250, "Ice Queen Ring"}};
  start();
  const Player& p = hero();
  const int worn = p.weapon, wornAcc = p.accessory;
  for (const EquipCase& e : weapons) {
    SCOPED_TRACE(e.en);
    size_t n = p.wBag.size();
    take(e.item);
    ASSERT_EQ(p.wBag.size(), n + 1);
    const Equip& w = p.wBag.back();
    EXPECT_EQ(w.id, e.id);
    EXPECT_EQ(w.atk, e.atk);
    EXPECT_EQ(w.def, e.def);
    EXPECT_EQ(w.mag, e.mag);
    EXPECT_EQ(w.lvl, 0);
    EXPECT_EQ(w.name, e.en);
    EXPECT_EQ(shown(), "New weapon: " + std::string(e.en) + ". Press Q to equip it.");
    EXPECT_EQ(p.weapon, worn);  // not worn until chosen in the menu
  }
  for (const EquipCase& e : accessories) {
    SCOPED_TRACE(e.en);
    size_t n = p.aBag.size();
    take(e.item);
    ASSERT_EQ(p.aBag.size(), n + 1);
    const Equip& a = p.aBag.back();
    EXPECT_EQ(a.id, e.id);
    EXPECT_EQ(a.atk, e.atk);
    EXPECT_EQ(a.def, e.def);
    EXPECT_EQ(a.mag, e.mag);
    EXPECT_EQ(a.lvl, 0);
    EXPECT_EQ(a.name, e.en);
    EXPECT_EQ(shown(), "New accessory: " + std::string(e.en) + ". Press E to wear it.");
    EXPECT_EQ(p.accessory, wornAcc);
  }
}

struct ToolCase {
  int item;
  int Player::*field;
  int after;  // from 0
  const char* message;
};

TEST_F(Items, ToolsAndLastingEffects) {
  const ToolCase cases[] = {
      {11, &Player::saint, 1, "You got Holy Water."},
      {12, &Player::pickaxe, 1, "You got a pickaxe."},
      {13, &Player::gold, 1, "You got the Soul Coin: souls count double from now on."},
      {13, &Player::gold, 1, "You got the Soul Coin: souls count double from now on."},  // a second coin adds nothing
      {14, &Player::metal, 1, "You got a piece of Magic Metal."},
      {15, &Player::crystal, 1, "You got a Magic Crystal."},
      {16, &Player::potion, 1, "You got a Great Potion."},
      {17, &Player::immune, 1, "You got the Earth Necklace."},
  };
  start();
  for (const ToolCase& c : cases) {
    SCOPED_TRACE(c.message);
    if (c.item != 13) hero().*c.field = 0;
    take(c.item);
    EXPECT_EQ(hero().*c.field, c.after);
    EXPECT_EQ(shown(), c.message);
  }
}

TEST_F(Items, ItemZeroAndUnknownItemsOnlyLeaveFloor) {
  start();
  const Player& p = hero();
  const size_t w = p.wBag.size(), a = p.aBag.size();
  for (int item : {0, 18, 25}) {
    SCOPED_TRACE(item);
    take(item);
    EXPECT_EQ(shown(), "");  // the step cleared the line and nothing new was said
    EXPECT_EQ(p.wBag.size(), w);
    EXPECT_EQ(p.aBag.size(), a);
  }
}

TEST_F(Items, NamesKeepTheLanguageOfThePickup) {
  start(true, 1);
  take(5);
  EXPECT_EQ(hero().wBag.back().name, "冲破禁锢");
  EXPECT_EQ(shown(), "你获得了武器「冲破禁锢」，按 Q 键打开武器装备页面。");
  take(8);
  EXPECT_EQ(hero().aBag.back().name, "霜花指环");
  EXPECT_EQ(shown(), "你获得了饰品「霜花指环」，按 E 键打开饰品装备页面。");
  world().language = 0;
  EXPECT_EQ(hero().wBag.back().name, "冲破禁锢");
}

}  // namespace
}  // namespace scripts_test
