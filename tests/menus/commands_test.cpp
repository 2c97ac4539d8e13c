// The command keys of play: Ctrl commands, items, pause, the merchant, teleport and browsing.
#include <climits>

#include "tests/menus/play_fixture.h"
#include "tests/support/tower.h"

namespace menus_test {
namespace {

namespace fs = std::filesystem;

using CommandTest = PlayTest;

// Ctrl+S saves a screenshot, and the Escape and Ctrl+A after it must not step or turn the hero
// either. S and A are also plain letter keys, so this checks that Ctrl keeps them from acting on
// their own.
TEST_F(CommandTest, CtrlCommandsNeverMoveTheHero) {
  start();
  place(0, 5, 6);
  hero().dir = 1;
  tap({VK_CONTROL, 'S'});
  tap({VK_ESCAPE});
  tap({VK_CONTROL, 'A'});
  play();
  EXPECT_EQ(hero().nowx, 5);
  EXPECT_EQ(hero().nowy, 6);
  EXPECT_EQ(hero().dir, 1);
  EXPECT_EQ(mode(), Mode::Walk);
  EXPECT_EQ(said(), "Screenshot saved.");
  // Only .png files in ./screenshot are counted, so other files there don't matter; a count of
  // exactly one shows that nothing after Ctrl+S saved a second picture.
  int shots = 0;
  for (const auto& e : fs::directory_iterator("./screenshot"))
    if (e.path().extension() == ".png") ++shots;
  EXPECT_EQ(shots, 1);
}

// Z turns the hero clockwise from direction 3 (down) to 0 (left), and four more taps bring him
// full circle back to 0. Ctrl+Z brings back the quick save, direction included.
TEST_F(CommandTest, ZTurnsClockwiseAndCtrlZLoadsTheQuickSave) {
  start();
  place(0, 5, 6);
  hero().dir = 1;
  hero().hp = 1234;
  // Save with hp 1234 and direction 1, then change both, so the load shows in both values.
  ASSERT_TRUE(app().save("./save/quicksave.sav"));
  hero().hp = 5;
  hero().dir = 3;

  tap({'Z'});
  play();
  EXPECT_EQ(hero().dir, 0);  // down turns to left
  tap({'Z'}, 4);
  play();
  EXPECT_EQ(hero().dir, 0);

  tap({VK_CONTROL, 'Z'});
  play();
  EXPECT_EQ(hero().hp, 1234);
  EXPECT_EQ(hero().dir, 1);  // as saved, not turned
}

// Only codes 100 and 103 are cracked walls. Each other code stands for a kind of cell that must
// stay as it is, with its pickaxe unspent.
TEST_F(CommandTest, PickaxeBreaksWallsOnly) {
  struct Case {
    int code;
    bool breaks;
  };
  // The breakable walls (pictures 0 and 3) give way; the tower's walls and pillars, a green key,
  // a monster of index 3, a stair, a door do not.
  const Case cases[] = {{100, true},  {103, true},   {101, false},  {102, false}, {0, false},
                        {403, false}, {9903, false}, {1103, false}, {500, false}, {1303, false}};
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    place(0, 5, 6);
    hero().dir = 1;
    // Two pickaxes, so a break shows as a drop to 1 rather than to 0.
    hero().pickaxe = 2;
    // The code goes into the cell at 4,6 next to the hero, which direction 1 makes the faced cell
    // in this test.
    put(0, 4, 6, c.code);
    // Clear the message line so said() holds only this tap's answer.
    ui().info = "";
    tap({'1'});
    play();
    EXPECT_EQ(hero().pickaxe, c.breaks ? 1 : 2);
    EXPECT_EQ(t.cell(4, 6).code(), c.breaks ? 0 : c.code);
    EXPECT_EQ(said(),
              c.breaks ? "You broke the wall with your pickaxe." : "Your pickaxe only breaks cracked walls: face one.");
  }
}

// At x 0 with direction 1 the faced cell lies past the floor's edge, so there is no cell to test.
// This is tried both with pickaxes and without.
TEST_F(CommandTest, PickaxeFacingTheEdgeChangesNothing) {
  start();
  place(0, 0, 6);
  world().here().explored = true;  // the floor the hero stands on is explored
  for (int pickaxes : {2, 0}) {
    SCOPED_TRACE(pickaxes);
    hero().dir = 1;
    hero().pickaxe = pickaxes;
    ui().info = "";
    // A full copy of the world, compared with == afterwards, shows that nothing anywhere changed,
    // not just the pickaxe count.
    const World before = world();
    // The key is held rather than tapped, so a repeating key must also change nothing.
    hold({'1'}, 400);
    play();
    EXPECT_TRUE(world() == before);
    // Nothing happens, and the message line says why.
    EXPECT_EQ(said(), pickaxes ? "Your pickaxe only breaks cracked walls: face one." : "You don't have a pickaxe.");
    EXPECT_EQ(mode(), Mode::Walk);
  }
}

// Key 2 spends Magic Metal on the worn weapon and key 3 spends a Magic Crystal on the worn
// accessory. Either works only when the item is final (kind 5) and below level 5. For example, '3'
// at level 4 gives level 5, crystal 2 to 1, and def table[5] = 280.
TEST_F(CommandTest, UpgradesRaiseTheFinalItemUpToLevelFive) {
  struct Case {
    char key;
    bool final;
    int lvl, language;
    int lvlAfter, stockAfter;
    const char* info;
  };
  const Case cases[] = {
      {'2', true, 0, 0, 1, 1, "Your weapon has been upgraded."},
      {'2', false, 0, 0, 0, 2, "Magic Metal only works on Unchained: equip it."},
      {'2', true, 5, 0, 5, 2, "Your weapon is already fully upgraded."},
      {'2', true, 5, 1, 5, 2, "你的武器已经强化到最高等级"},
      {'3', true, 4, 0, 5, 1, "Your accessory has been upgraded."},
      {'3', false, 0, 1, 0, 2, "请装备最终饰品（冰雪女王指环）"},
      {'3', true, 5, 1, 5, 2, "你的饰品已经强化到最高等级"},
  };
  start();
  Player& p = hero();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.key) + " level " + std::to_string(c.lvl));
    speak(c.language);
    p.clearBags();
    // Only the item that matches the key gets the case's level, and the other stays at level 0.
    p.wBag.push_back(Equip{c.final ? 5 : 3, "W", 160, 40, 250, c.key == '2' ? c.lvl : 0});
    p.aBag.push_back(Equip{c.final ? 5 : 3, "A", 40, 160, 250, c.key == '3' ? c.lvl : 0});
    p.weapon = 1;
    p.accessory = 1;
    // Two of each, so a spent one shows as 2 to 1 while the other stock must stay at 2.
    p.metal = p.crystal = 2;
    tap({c.key});
    play();
    const Equip& item = c.key == '2' ? p.worn() : p.wornAccessory();
    EXPECT_EQ(item.lvl, c.lvlAfter);
    EXPECT_EQ(c.key == '2' ? p.metal : p.crystal, c.stockAfter);
    EXPECT_EQ(c.key == '2' ? p.crystal : p.metal, 2);
    EXPECT_EQ(said(), c.info);
    // An upgrade recomputes the statistics from the level table.
    const int table[6] = {160, 180, 200, 220, 240, 280};
    // Refusals leave the level as it was, so the stats are checked only after a real upgrade.
    if (c.lvlAfter != c.lvl) {
      EXPECT_EQ(c.key == '2' ? item.atk : item.def, table[c.lvlAfter]);
    }
  }
}

// The Great Potion clears poison, fragility and weakness together and is used up.
TEST_F(CommandTest, PotionAndHolyWater) {
  start();
  Player& p = hero();
  p.poison = p.fragile = p.weakness = 1;
  p.potion = 1;
  tap({'4'});
  play();
  EXPECT_EQ(p.poison + p.fragile + p.weakness, 0);
  EXPECT_EQ(p.potion, 0);
  EXPECT_EQ(said(), "The Great Potion cured every ailment.");

  struct Case {
    int hp, saint, hpAfter, saintAfter;
  };
  // Holy Water doubles hp (700 to 1400) and costs one saint. At STAT_MAX - 1 the result stops at
  // STAT_MAX, and with no Holy Water hp stays at 700.
  for (Case c : {Case{700, 1, 1400, 0}, Case{STAT_MAX - 1, 2, STAT_MAX, 1}, Case{700, 0, 700, 0}}) {
    p.hp = c.hp;
    p.saint = c.saint;
    tap({'5'});
    play();
    EXPECT_EQ(p.hp, c.hpAfter) << c.hp;
    EXPECT_EQ(p.saint, c.saintAfter);
  }
}

// Once Ctrl+P pauses, a lone P, a lone Ctrl, then P and W must all leave the game paused with the
// hero in place. Only Ctrl and P pressed together resume play and clear the message.
TEST_F(CommandTest, PauseEndsOnlyWithCtrlAndPTogether) {
  start();
  place(0, 5, 6);
  tap({VK_CONTROL, 'P'});
  tap({'P'});
  tap({VK_CONTROL});
  tap({'P'});
  tap({'W'});
  play();
  EXPECT_EQ(mode(), Mode::Pause);
  EXPECT_EQ(said(), "Paused. Press Ctrl+P to go on.");
  EXPECT_EQ(hero().nowx, 5);

  tap({VK_CONTROL, 'P'});
  play();
  EXPECT_EQ(mode(), Mode::Walk);
  EXPECT_EQ(said(), "");
}

TEST_F(CommandTest, MerchantKeyReachesOnlyTheMerchant) {
  start();
  world().flags[F_SHOP_OPEN] = 1;
  // Something other than the merchant where she would stand is never met from afar.
  put(MERCHANT_SHOP.f, MERCHANT_SHOP.x, MERCHANT_SHOP.y, 9902);
  const World before = world();
  tap({'V'});
  play();
  EXPECT_EQ(mode(), Mode::Walk);
  EXPECT_TRUE(world() == before);
}

TEST_F(CommandTest, TeleportRefusals) {
  // The first refusal comes in Chinese and speak(0) switches the rest to English. Floor 0 forbids
  // the teleporter outright.
  start(1);
  tap({'G'});
  play();
  EXPECT_EQ(said(), "本层无法使用传送器");
  EXPECT_EQ(world().floor, 0);
  EXPECT_EQ(mode(), Mode::Walk);

  speak(0);
  place(1, 5, 5);
  world().flags[35] = 1;  // a sealed room holds the hero
  tap({'G'});
  play();
  EXPECT_EQ(said(), "You can't teleport right now.");
  EXPECT_EQ(world().floor, 1);
  EXPECT_EQ(ui().tele, 0);
  EXPECT_EQ(mode(), Mode::Walk);
}

// Ctrl+G browses floors without moving the hero: W or Up goes up, S goes down, and the shown floor
// stays within 0 to 31, so 33 W stop at 31. Space, G and Escape close the map.
TEST_F(CommandTest, BrowsingShowsEveryFloorAndReturns) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> keys;
    bool inside;  // still browsing when the script ends
    int floor;    // the floor shown
  };
  const Case cases[] = {
      {"up three floors", {{'W'}, {'W'}, {VK_UP}}, true, 3},
      {"down below floor 0", {{'S'}}, true, 0},
      {"up past the top", std::vector<std::vector<int>>(33, {'W'}), true, 31},
      {"up and down", {{'W'}, {'W'}, {'S'}}, true, 1},
      {"Space returns", {{'W'}, {'W'}, {VK_SPACE}}, false, 0},
      {"G returns", {{'W'}, {'G'}}, false, 0},
      {"Escape returns", {{'W'}, {VK_ESCAPE}}, false, 0},
  };
  start();
  place(0, 9, 6);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tap({VK_CONTROL, 'G'});
    for (const auto& k : c.keys) tap(k);
    play();
    // The hero stays where he is; only the page shows another floor, without him.
    EXPECT_EQ(world().floor, 0);
    EXPECT_EQ(hero().nowf, 0);
    EXPECT_EQ(hero().nowx, 9);
    EXPECT_EQ(hero().nowy, 6);
    if (c.inside) {
      EXPECT_EQ(mode(), Mode::Teleport);
      EXPECT_EQ(ui().tele, 2);
      EXPECT_EQ(ui().viewFloor, c.floor);
      EXPECT_EQ(ui().viewX, -1);
      // Close the map so the next case starts from walking again.
      tap({VK_ESCAPE});
      play();
    } else {
      EXPECT_EQ(mode(), Mode::Walk);
      EXPECT_EQ(ui().tele, 0);
      EXPECT_EQ(ui().viewFloor, -1);
      EXPECT_EQ(said(), "") << "the map's hint goes with the map";
    }
  }
}

// G with W/S moves only among explored floors, skipping floor 4, and goes no further past the
// first or last. Space lands on the chosen floor's arrival cell, for example 6,11 on floor 3.
// Picking the current floor leaves the hero where he stands.
TEST_F(CommandTest, TeleportGoesToVisitedFloorsOnly) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> keys;
    int floor, x, y;
  };
  // Visited: 1 (current), 2, 3 and 5; floor 4 never seen.
  const Case cases[] = {
      {"two up, Space", {{'W'}, {'W'}, {VK_SPACE}}, 3, 6, 11},
      {"past the last", {{'W'}, {'W'}, {'W'}, {'W'}, {VK_SPACE}}, 5, 11, 6},
      {"below the first", {{'S'}, {VK_SPACE}}, 1, 5, 5},
      {"G cancels", {{'W'}, {'G'}}, 1, 5, 5},
      {"Escape cancels", {{'W'}, {'W'}, {VK_ESCAPE}}, 1, 5, 5},
  };
  start();
  for (int f : {1, 2, 3, 5}) world().floors[f].explored = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts again from floor 1 at 5,5.
    place(1, 5, 5);
    tap({'G'});
    for (const auto& k : c.keys) tap(k);
    play();
    EXPECT_EQ(world().floor, c.floor);
    EXPECT_EQ(hero().nowf, c.floor);
    EXPECT_EQ(hero().nowx, c.x);
    EXPECT_EQ(hero().nowy, c.y);
    EXPECT_EQ(ui().tele, 0);
    EXPECT_EQ(mode(), Mode::Walk);
  }
}

TEST_F(CommandTest, LookingAtAFloorNeverRunsItsRules) {
  // Arriving at floor 22's arrival cell moves the merchant up from floor 11: looking at floor 22,
  // in the teleport list, in the map or in its manual, must not.
  struct Case {
    const char* name;
    int from;
    std::vector<std::vector<int>> keys;
  };
  const Case cases[] = {
      {"teleport list, up, Escape", 21, {{'G'}, {'W'}, {VK_ESCAPE}}},
      {"teleport list, down, G", 23, {{'G'}, {'S'}, {'G'}}},
      {"teleport list, its manual", 21, {{'G'}, {'W'}, {'X'}, {'X'}, {VK_ESCAPE}}},
      {"map, up, Escape", 21, {{VK_CONTROL, 'G'}, {'W'}, {VK_ESCAPE}}},
      {"map, down, Space", 23, {{VK_CONTROL, 'G'}, {'S'}, {VK_SPACE}}},
  };
  start();
  // The looks below pass over floor 22, and these checks make sure its arrival cell is 11,6, the
  // cell that moves the merchant.
  ASSERT_EQ(FLOOR_INFO[22].spx, 11);
  ASSERT_EQ(FLOOR_INFO[22].spy, 6);
  put(MERCHANT_SHOP.f, MERCHANT_SHOP.x, MERCHANT_SHOP.y, 9700 + MERCHANT);
  world().flags[F_SHOP_OPEN] = 1;
  for (int f : {21, 22, 23}) world().floors[f].explored = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    place(c.from, 5, 5);
    // Snapshot the world after placing the hero, so any rule run by looking shows up in the ==
    // check.
    const World before = world();
    for (const auto& k : c.keys) tap(k);
    play();
    EXPECT_EQ(mode(), Mode::Walk);
    EXPECT_EQ(world().flags[F_MERCHANT_UP], 0);
    EXPECT_TRUE(world() == before);
  }
  // Going there does.
  place(21, 5, 5);
  tap({'G'});
  tap({'W'});
  tap({VK_SPACE});
  play();
  EXPECT_EQ(world().floor, 22);
  EXPECT_EQ(world().flags[F_MERCHANT_UP], 1);
  EXPECT_EQ(world().at(MERCHANT_SHOP.f, MERCHANT_SHOP.x, MERCHANT_SHOP.y).code(), 0);
}

// A tool key or V that cannot do anything says why on the message line and changes nothing.
TEST_F(CommandTest, UnavailableToolsAndMerchantSayWhy) {
  struct Case {
    int key;
    int language;
    int shop;  // the merchant's shop flag
    const char* info;
  };
  const Case cases[] = {
      {'1', 0, 0, "You don't have a pickaxe."},
      {'2', 0, 0, "You don't have any Magic Metal."},
      {'3', 0, 0, "You don't have a Magic Crystal."},
      {'4', 0, 0, "You don't have a Great Potion."},
      {'5', 0, 0, "You don't have any Holy Water."},
      {'V', 0, 0, "No merchant trades with you yet."},
      {'V', 0, 1, "The merchant isn't at her shop."},
      {'4', 1, 0, "你没有万能解药"},
      {'V', 1, 0, "还没有商人与你交易"},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, char(c.key)) + " " + c.info);
    speak(c.language);
    // With the shop flag at 0, V says no merchant trades yet. With it at 1 and no merchant on the
    // shop cell, V says she is away.
    world().flags[F_SHOP_OPEN] = c.shop;
    // Clear the message line so said() holds only this key's answer.
    ui().info = "";
    const World before = world();
    tap({c.key});
    play();
    EXPECT_EQ(said(), c.info);
    EXPECT_TRUE(world() == before);
    EXPECT_EQ(mode(), Mode::Walk);
  }
}

}  // namespace
}  // namespace menus_test
