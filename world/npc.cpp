// Persons standing on the floor, the soul merchant and her shop, and the items the hero picks up.
#include <string>

#include "game/game.h"
#include "platform/input.h"
#include "world/block.h"

using platform::keyHeld;

namespace {

constexpr int MERCHANT = 4;

bool shopKeyHeld() {
  return keyHeld(platform::VK_SPACE) || keyHeld('0') || keyHeld(platform::VK_ESCAPE) || keyHeld('1') ||
         keyHeld('2') || keyHeld('3');
}

// The shop: one purchase per visit at the current price, which then rises by one.
void shop(Game* game) {
  Player* p = game->player;
  const int c = game->shopCost;
  const std::string cost = std::to_string(c);
  if (c > p->soul) {
    game->dialog.showDialog(game, dstring("I need " + cost + " Soul to strengthen you", "我需要" + cost + "点灵魂才能为你提升能力"),
                            YUNA, YUNA_NORMAL);
    while (!keyHeld(platform::VK_SPACE)) {
    }
    game->dialog.hideDialog(game);
    while (keyHeld(platform::VK_SPACE)) {
    }
    return;
  }
  game->dialog.showDialog(game,
                          dstring("Cost " + cost + "=[1]3 Atk [2]3 Def [3]1200 Hp [0]Cancel",
                                  cost + "灵魂=[1]3攻击 [2]3防御 [3]1200生命 [0]取消"),
                          YUNA, YUNA_SMILE);
  // Statistics saturate instead of wrapping round, however much the hero buys.
  auto pay = [&] {
    p->soul = addSat(p->soul, -(long long)c);
    game->shopCost = addSat(game->shopCost, 1);
  };
  for (;;) {
    if (keyHeld('1')) {
      pay();
      p->atk = addSat(p->atk, 3);
      break;
    }
    if (keyHeld('2')) {
      pay();
      p->def = addSat(p->def, 3);
      break;
    }
    if (keyHeld('3')) {
      pay();
      p->hp = addSat(p->hp, 1200);
      break;
    }
    if (keyHeld(platform::VK_SPACE) || keyHeld('0') || keyHeld(platform::VK_ESCAPE)) break;
  }
  game->dialog.hideDialog(game);
  // The key that closed the shop must not act again, here or in the game loop.
  while (shopKeyHeld()) {
  }
}

struct Equipment {
  int atk, def, mag;
  const char* en;
  const char* cn;
};

// Items 1-5 are weapons 1-5, items 6-10 accessories 1-5.
const Equipment WEAPONS[5] = {
    {10, 0, 0, "Scythe", "镰刀"},
    {20, 5, 0, "Gold Scythe", "黄金镰刀"},
    {40, 10, 0, "Diamond Scythe", "钻石镰刀"},
    {80, 20, 80, "Soul Scythe", "灵魂镰刀"},
    {160, 40, 250, "Unchained", "冲破禁锢"},
};
const Equipment ACCESSORIES[5] = {
    {0, 10, 0, "Obsidian Necklace", "黑曜石项链"},
    {5, 20, 0, "Necklace of Desire", "渴望项链"},
    {10, 40, 0, "Frost Flower Ring", "霜花指环"},
    {20, 80, 80, "Earring of Worship", "崇拜耳环"},
    {40, 160, 250, "Ice Queen Ring", "冰雪女王指环"},
};

}  // namespace

BlockNPC::BlockNPC(int x, int y, int f, int _id) : Block(x, y, f, _id, 0) { transp = true; }

void BlockNPC::draw(Game* game) {
  game->blockList.drawBlock(0, xpos, ypos, 0, false);
  game->charList.drawBlock(id, xpos, ypos, -1, false);
}

int BlockNPC::encounter(Game* game) {
  // Other persons only stand in the way; what they say belongs to the floor scripts.
  if (id != MERCHANT) return 0;
  std::vector<Floor*>& floors = game->mapnow.floors;
  if (floors.size() < size_t(FLOOR_COUNT)) return 0;
  std::vector<int>& flag = game->trig.p;
  if (flag.size() < 128) flag.resize(128, 0);

  // First meeting: she opens the way on floor 6.
  if (flag[18] == 0) {
    flag[18] = 1;
    game->article("./text/event8.txt");
    floors[6]->block[2][4]->animate(game, 0);
    floors[6]->put(2, 4, new BlockFloor(2, 4, 6));
    return 0;
  }
  // Second meeting: she builds the way down from floor 1 and moves to floor 11.
  if (flag[31] == 0) {
    flag[31] = 1;
    game->article("./text/event11.txt");
    floors[1]->put(11, 6, new BlockDoor(11, 6, 1, 7));
    floors[1]->put(12, 6, new BlockStair(12, 6, 1, 5));
    leaveFloor(game, this);  // this tile stays alive until the loop's next pass
    floors[11]->setBlock(game, 3, 7, 9700 + MERCHANT);
    return 0;
  }
  shop(game);
  return 0;
}

int BlockNPC::getid() { return 9700 + id; }

BlockItem::BlockItem(int x, int y, int f, int _id) : Block(x, y, f, _id, 3) { transp = true; }

void BlockItem::draw(Game* game) {
  game->blockList.drawBlock(0, xpos, ypos, 0, false);
  game->itemList.drawBlock(id, xpos, ypos, -1, false);
}

int BlockItem::encounter(Game* game) {
  Player* p = game->player;
  const dstring weaponMessage("You get a new weapon. Press Q to equip.", "你获得了一把武器，按 Q 键打开武器装备页面。");
  const dstring accessoryMessage("You get a new accessory. Press E to equip.", "你获得了一件饰品，按 E 键打开饰品装备页面。");
  if (id >= 1 && id <= 5) {
    // The name is fixed in the language of the moment, like every name the hero carries.
    const Equipment& e = WEAPONS[id - 1];
    p->wBag.push_back(new Weapon(id, e.atk, e.def, e.mag, game->ds(dstring(e.en, e.cn)), 0));
    game->info = game->ds(weaponMessage);
  } else if (id >= 6 && id <= 10) {
    const Equipment& e = ACCESSORIES[id - 6];
    p->aBag.push_back(new Accessory(id - 5, e.atk, e.def, e.mag, game->ds(dstring(e.en, e.cn)), 0));
    game->info = game->ds(accessoryMessage);
  } else {
    switch (id) {
      case 11:
        p->saint = addSat(p->saint, 1);
        game->info = game->ds(dstring("You get the Holy Water.", "你获得了圣水。"));
        break;
      case 12:
        p->pickaxe = addSat(p->pickaxe, 1);
        game->info = game->ds(dstring("You get the Pickaxe.", "你获得了镐子。"));
        break;
      case 13:
        p->gold = 1;
        game->info = game->ds(dstring("You get the Soul Coin. You can gain double soul.", "你获得了灵魂金币，之后获得的灵魂翻倍。"));
        break;
      case 14:
        p->metal = addSat(p->metal, 1);
        game->info = game->ds(dstring("You get a Magic Metal.", "你获得了一个魔法金属。"));
        break;
      case 15:
        p->crystal = addSat(p->crystal, 1);
        game->info = game->ds(dstring("You get a Magic Crystal.", "你获得了一个魔法水晶。"));
        break;
      case 16:
        p->potion = addSat(p->potion, 1);
        game->info = game->ds(dstring("You get the Great Potion.", "你获得了万能解药。"));
        break;
      case 17:
        p->immune = 1;
        game->info = game->ds(dstring("You get the Earth Necklace.", "你获得了大地项链。"));
        break;
      default:
        break;  // item 0 and unknown items only leave floor behind
    }
  }
  leaveFloor(game, this);
  return 1;
}

int BlockItem::getid() { return 9800 + id; }
