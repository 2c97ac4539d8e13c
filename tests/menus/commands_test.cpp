// The command keys of the game loop.
#include <climits>

#include "tests/menus/play_fixture.h"

namespace menus_test {
namespace {

namespace fs = std::filesystem;

class CommandTest : public PlayTest {
 protected:
  void put(int x, int y, int code) { t.floor()->setBlock(game(), x, y, code); }
  void flag(int k, int v) { game()->trig.p[k] = v; }
};

TEST_F(CommandTest, CtrlCommandsNeverMoveTheHero) {
  start();
  place(0, 5, 6);
  hero()->dir = 1;
  tap({VK_CONTROL, 'S'});
  tap({VK_ESCAPE});
  tap({VK_CONTROL, 'A'});
  tap({});
  play();
  EXPECT_EQ(hero()->nowx, 5);
  EXPECT_EQ(hero()->nowy, 6);
  EXPECT_EQ(hero()->dir, 1);
  EXPECT_EQ(game()->info, "Screenshot taken");
  int shots = 0;
  for (const auto& e : fs::directory_iterator("./screenshot"))
    if (e.path().extension() == ".png") ++shots;
  EXPECT_EQ(shots, 1);
}

TEST_F(CommandTest, ZTurnsClockwiseAndCtrlZLoadsTheQuickSave) {
  start();
  place(0, 5, 6);
  hero()->dir = 1;
  hero()->hp = 1234;
  ASSERT_TRUE(game()->save("./save/quicksave.sav"));
  hero()->hp = 5;
  hero()->dir = 3;

  tap({'Z'});
  tap({});
  play();
  EXPECT_EQ(hero()->dir, 0);  // down turns to left
  tap({'Z'}, 4);
  tap({});
  play();
  EXPECT_EQ(hero()->dir, 0);

  tap({VK_CONTROL, 'Z'});
  tap({});
  play();
  EXPECT_EQ(hero()->hp, 1234);
  EXPECT_EQ(hero()->dir, 1);  // as saved, not turned
}

TEST_F(CommandTest, PickaxeBreaksWallsOnly) {
  struct Case {
    int code;
    bool breaks;
  };
  // The breakable walls (pictures 0 and 3) give way; the tower's walls and pillars, a green key,
  // a monster of index 3, a stair, a door do not.
  const Case cases[] = {{100, true},   {103, true},    {101, false}, {102, false}, {0, false},
                        {403, false},  {9903, false},  {1103, false}, {500, false}, {1303, false}};
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    place(0, 5, 6);
    hero()->dir = 1;
    hero()->pickaxe = 2;
    put(4, 6, c.code);
    game()->info = "";
    tap({'1'});
    tap({});
    play();
    EXPECT_EQ(hero()->pickaxe, c.breaks ? 1 : 2);
    EXPECT_EQ(t.cell(4, 6)->getid(), c.breaks ? 0 : c.code);
    EXPECT_EQ(game()->info, c.breaks ? "You used the pickaxe" : "");
  }
}

TEST_F(CommandTest, PickaxeFacingTheEdgeSkipsTheRestOfThePass) {
  struct Case {
    int pickaxes;
    std::vector<int> keys;
    uint32_t ms;
    bool ticks;
    int dirAfter;
  };
  // Holding 1 at the edge spends nothing, and neither Z nor the animation tick runs while it is
  // held; without a pickaxe the key is ignored and the monsters go on flickering.
  const Case cases[] = {{2, {'1', 'Z'}, 400, false, 1}, {0, {'1'}, 200, true, 1}};
  start();
  place(0, 0, 6);
  put(5, 5, 9902);
  auto* m = dynamic_cast<Monster*>(t.cell(5, 5));
  ASSERT_NE(m, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pickaxes);
    hero()->dir = 1;
    hero()->pickaxe = c.pickaxes;
    const int frame = m->frame;
    hold(c.keys, c.ms);
    play();
    EXPECT_EQ(hero()->pickaxe, c.pickaxes);
    EXPECT_EQ(m->frame != frame, c.ticks);
    EXPECT_EQ(hero()->dir, c.dirAfter);
    EXPECT_EQ(hero()->nowx, 0);
  }
}

TEST_F(CommandTest, UpgradesRaiseTheFinalItemUpToLevelFive) {
  struct Case {
    char key;
    bool final;
    int lvl, language;
    int lvlAfter, stockAfter;
    const char* info;
  };
  const Case cases[] = {
      {'2', true, 0, 0, 1, 1, "Your weapon get upgrated"},
      {'2', false, 0, 0, 0, 2, "Please equip the final weapon"},
      {'2', true, 5, 0, 5, 2, "Your weapon is already at its highest level"},
      {'2', true, 5, 1, 5, 2, "你的武器已经强化到最高等级"},
      {'3', true, 4, 0, 5, 1, "Your accessory get upgrated"},
      {'3', false, 0, 1, 0, 2, "请装备最终饰品"},
      {'3', true, 5, 1, 5, 2, "你的饰品已经强化到最高等级"},
  };
  start();
  Player* p = hero();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.key) + " level " + std::to_string(c.lvl));
    game()->language = c.language;
    p->clearBags();
    p->wBag.push_back(new Weapon(c.final ? 5 : 3, 160, 40, 250, "W", c.key == '2' ? c.lvl : 0));
    p->aBag.push_back(new Accessory(c.final ? 5 : 3, 40, 160, 250, "A", c.key == '3' ? c.lvl : 0));
    p->weapon = p->wBag.back();
    p->accessory = p->aBag.back();
    p->metal = p->crystal = 2;
    tap({c.key});
    tap({});
    play();
    const int lvl = c.key == '2' ? p->weapon->lvl : p->accessory->lvl;
    EXPECT_EQ(lvl, c.lvlAfter);
    EXPECT_EQ(c.key == '2' ? p->metal : p->crystal, c.stockAfter);
    EXPECT_EQ(c.key == '2' ? p->crystal : p->metal, 2);
    EXPECT_EQ(game()->info, c.info);
    // An upgrade recomputes the statistics from the level table.
    const int table[6] = {160, 180, 200, 220, 240, 280};
    if (c.lvlAfter != c.lvl) {
      EXPECT_EQ(c.key == '2' ? p->weapon->atk : p->accessory->def, table[c.lvlAfter]);
    }
  }
}

TEST_F(CommandTest, PotionAndHolyWater) {
  start();
  Player* p = hero();
  p->poison = p->fragile = p->weakness = 1;
  p->potion = 1;
  tap({'4'});
  tap({});
  play();
  EXPECT_EQ(p->poison + p->fragile + p->weakness, 0);
  EXPECT_EQ(p->potion, 0);
  EXPECT_EQ(game()->info, "Removed all negative affect");

  struct Case {
    int hp, saint, hpAfter, saintAfter;
  };
  for (Case c : {Case{700, 1, 1400, 0}, Case{2000000000, 2, INT_MAX, 1}, Case{700, 0, 700, 0}}) {
    p->hp = c.hp;
    p->saint = c.saint;
    tap({'5'});
    tap({});
    play();
    EXPECT_EQ(p->hp, c.hpAfter) << c.hp;
    EXPECT_EQ(p->saint, c.saintAfter);
  }
}

TEST_F(CommandTest, PauseEndsOnlyWithCtrlAndPTogether) {
  start();
  place(0, 5, 6);
  tap({VK_CONTROL, 'P'});
  tap({'P'});
  tap({VK_CONTROL});
  tap({'W'});
  play();  // still paused when the script ends
  EXPECT_TRUE(game()->pause);
  EXPECT_EQ(game()->info, "Pause - Press Ctrl-P to continue");
  EXPECT_EQ(hero()->nowx, 5);

  game()->pause = false;
  tap({VK_CONTROL, 'P'});
  tap({'P'});
  tap({VK_CONTROL, 'P'});
  tap({});
  play();
  EXPECT_FALSE(game()->pause);
  EXPECT_EQ(game()->info, "");
}

TEST_F(CommandTest, MerchantKeyReachesOnlyTheMerchant) {
  start();
  flag(32, 1);
  // Something other than the merchant where he would stand is never met from afar.
  game()->mapnow.floors[11]->setBlock(game(), 3, 7, 9902);
  const int hp = hero()->hp;
  tap({'V'});
  tap({});
  play();
  EXPECT_EQ(game()->mapnow.floors[11]->block[3][7]->getid(), 9902);
  EXPECT_EQ(hero()->hp, hp);
}

TEST_F(CommandTest, TeleportRefusals) {
  start(1);
  tap({'G'});
  tap({});
  play();
  EXPECT_EQ(game()->info, "本层无法使用传送器");
  EXPECT_EQ(game()->mapnow.floor, 0);

  game()->language = 0;
  place(1, 5, 5);
  flag(35, 1);
  tap({'G'});
  tap({});
  play();
  EXPECT_EQ(game()->info, "You can not use teleport now");
  EXPECT_EQ(game()->mapnow.floor, 1);
  EXPECT_EQ(game()->tele, 0);
}

TEST_F(CommandTest, BrowsingShowsEveryFloorAndReturns) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> keys;
    bool inside;  // the script ends while browsing
    int floor;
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    place(0, 9, 6);
    game()->tele = 0;
    tap({VK_CONTROL, 'G'});
    for (const auto& k : c.keys) tap(k);
    if (!c.inside) tap({});
    play();
    EXPECT_EQ(game()->mapnow.floor, c.floor);
    EXPECT_EQ(hero()->nowf, c.floor);
    EXPECT_EQ(game()->tele, c.inside ? 2 : 0);
    if (c.inside) {
      EXPECT_EQ(hero()->nowx, -1);
    } else {
      EXPECT_EQ(hero()->nowx, 9);
      EXPECT_EQ(hero()->nowy, 6);
      EXPECT_EQ(game()->info, "You are now browsing the map. ESC/G/SPACE to cancel");
    }
  }
}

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
  for (int f : {2, 3, 5}) game()->mapnow.floors[f]->explored = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    place(1, 5, 5);
    tap({'G'});
    for (const auto& k : c.keys) tap(k);
    tap({});
    play();
    EXPECT_EQ(game()->mapnow.floor, c.floor);
    EXPECT_EQ(hero()->nowf, c.floor);
    EXPECT_EQ(hero()->nowx, c.x);
    EXPECT_EQ(hero()->nowy, c.y);
    EXPECT_EQ(game()->tele, 0);
  }
}

}  // namespace
}  // namespace menus_test
