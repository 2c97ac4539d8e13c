// The command keys of the game loop: quick load, the slot menus, screenshots, teleport and
// map browsing, the five tool keys, the merchant from afar, turning, pause and the menus.
#include <vector>

#include "game/game.h"
#include "launcher/gameloop.h"

using platform::keyHeld;
using platform::VK_CONTROL;
using platform::VK_DOWN;
using platform::VK_ESCAPE;
using platform::VK_LEFT;
using platform::VK_RIGHT;
using platform::VK_SPACE;
using platform::VK_UP;

namespace {

// Row and column step of each facing: 0 left, 1 up, 2 right, 3 down.
const int DX[4] = {0, -1, 0, 1};
const int DY[4] = {-1, 0, 1, 0};

bool onBoard(int x, int y) { return x >= 0 && x <= 12 && y >= 0 && y <= 12; }

Floor* currentFloor(Game* game) { return game->mapnow.floors[game->mapnow.floor]; }

int flag(Game* game, int k) { return size_t(k) < game->trig.p.size() ? game->trig.p[k] : 0; }

// Key 1: the pickaxe breaks the wall the hero faces. False when he faces the edge of the floor.
bool usePickaxe(Game* game) {
  Player* p = game->player;
  const int d = (p->dir >= 0 && p->dir <= 3) ? p->dir : 1;
  const int x = p->nowx + DX[d], y = p->nowy + DY[d];
  if (!onBoard(x, y)) return false;
  Floor* f = currentFloor(game);
  // Only the breakable walls give way (the cracked wall, picture 0, and picture 3); the tower's
  // own walls and pillars stand, and so do keys, doors and monsters of any variant.
  Block* b = f->block[x][y];
  if (b->id == 1 && (b->tp == 0 || b->tp == 3)) {
    p->pickaxe -= 1;
    f->put(x, y, new BlockFloor(x, y, game->mapnow.floor));
    game->info = game->ds(dstring("You used the pickaxe", "你使用了镐子"));
  }
  game->refresh();
  dpress('1', 0);
  return true;
}

// Keys 2 and 3: Magic Metal and Magic Crystal raise the final weapon or accessory one level.
template <typename Item>
void upgrade(Game* game, Item* item, int& stock, char key, const dstring& done, const dstring& notFinal,
             const dstring& atTop) {
  if (item->id != 5) {
    game->info = game->ds(notFinal);
  } else if (item->lvl >= 5) {
    // The level table ends at 5: nothing is spent.
    game->info = game->ds(atTop);
  } else {
    stock -= 1;
    item->lvl += 1;
    item->calc();
    game->info = game->ds(done);
  }
  game->refresh();
  dpress(key, 0);
}

// Q, E and T: one of the three menus, with its instructions on the message line.
void openMenu(Game* game, int& menuFlag, char key, const dstring& how, void (Game::*menu)()) {
  menuFlag = 1;
  game->info = game->ds(how);
  dpress(key, 0);
  (game->*menu)();
  menuFlag = 0;
  game->refresh();
  dpress(key, 0);
}

void pauseGame(Game* game) {
  game->pause = true;
  game->info = game->ds(dstring("Pause - Press Ctrl-P to continue", "已暂停，按 Ctrl-P 解除"));
  game->refresh();
  dpress('P', 0);
  dpress(VK_CONTROL, 0);
  // Only Ctrl and P together end the pause.
  while (!(keyHeld('P') && keyHeld(VK_CONTROL))) {
  }
  game->pause = false;
  game->info = "";
  game->refresh();
  dpress('P', 0);
}

}  // namespace

void ctrlCommands(Game* game) {
  if (keyHeld(VK_CONTROL) && keyHeld('Z')) {
    game->load("./save/quicksave.sav");
    game->refresh();
    dpress(VK_CONTROL, 0);
    dpress('Z', 0);
  }
  if (keyHeld(VK_CONTROL) && keyHeld('S')) {
    game->workSave();
    game->refresh();
    dpress(VK_CONTROL, 0);
    dpress('S', 0);
  }
  if (keyHeld(VK_CONTROL) && keyHeld('L')) {
    game->workLoad();
    game->refresh();
    dpress(VK_CONTROL, 0);
    dpress('L', 0);
  }
  if (keyHeld(VK_CONTROL) && keyHeld('A')) {
    game->takeScreenShot(1);
    game->refresh();
    dpress(VK_CONTROL, 0);
    dpress('A', 0);
  }
}

void teleportCommand(Game* game) {
  if (!keyHeld('G')) return;
  Player* p = game->player;
  const bool browsing = keyHeld(VK_CONTROL);
  game->tele = browsing ? 2 : 0;
  Floor* here = currentFloor(game);
  bool refused = false;
  if (!browsing && !here->canTele) {
    game->info = game->ds(dstring("You can not use teleport tool on this floor", "本层无法使用传送器"));
    refused = true;
  } else if (!browsing && !game->canUseTele()) {
    game->info = game->ds(dstring("You can not use teleport now", "你暂时无法使用传送器"));
    refused = true;
  }
  if (refused) {
    game->refresh();
  } else {
    std::vector<int> list;
    for (size_t f = 0; f < game->mapnow.floors.size(); ++f) {
      Floor* fl = game->mapnow.floors[f];
      if (browsing || (fl->canTele && fl->explored)) list.push_back(int(f));
    }
    const int n = int(list.size());
    int now = 0;
    for (int k = 0; k < n; ++k)
      if (list[k] == game->mapnow.floor) now = k;
    const int tmpf = game->mapnow.floor, tmpx = p->nowx, tmpy = p->nowy;
    if (browsing) {
      game->info = game->ds(dstring("You are now browsing the map. ESC/G/SPACE to cancel", "浏览地图，按 ESC/G/空格 取消"));
      p->nowx = -1;
      p->nowy = -1;
    } else {
      game->info = game->ds(dstring("Press ESC/G to cancel, SPACE to Teleport!", "按 ESC/G 取消，空格 开始传送！"));
      game->tele = 1;
    }
    game->refresh();
    dpress('G', 0);
    while (n > 0) {
      const bool up = keyHeld('W') || keyHeld(VK_UP);
      const bool down = keyHeld('S') || keyHeld(VK_DOWN);
      if (up || down) {
        if (up) {
          if (now == n - 1) continue;
          ++now;
        }
        if (keyHeld('S') || keyHeld(VK_DOWN)) {
          if (now == 0) continue;
          --now;
        }
        p->nowf = list[now];
        game->mapnow.floor = list[now];
        if (game->tele == 1) {
          Floor* to = currentFloor(game);
          p->nowx = to->spx;
          p->nowy = to->spy;
        }
        game->refresh();
        dpress('W', 0);
        dpress(VK_UP, 0);
        dpress('S', 0);
        dpress(VK_DOWN, 0);
      } else if (keyHeld('G') || keyHeld(VK_ESCAPE) || keyHeld(VK_SPACE)) {
        const bool cancel = keyHeld('G') || keyHeld(VK_ESCAPE) || (browsing && keyHeld(VK_SPACE));
        game->tele = 0;
        if (cancel) {
          game->mapnow.floor = tmpf;
          p->nowf = tmpf;
          p->nowx = tmpx;
          p->nowy = tmpy;
        }
        // A clean frame without the floor list's hint.
        game->refresh();
        break;
      } else {
        monsterBook(game);
      }
    }
    if (n == 0) {
      p->nowx = tmpx;
      p->nowy = tmpy;
    }
  }
  game->tele = 0;
  dpress('G', 0);
  dpress(VK_ESCAPE, 0);
  dpress(VK_SPACE, 0);
  dpress(VK_CONTROL, 0);
}

bool toolCommands(Game* game) {
  Player* p = game->player;
  if (keyHeld('1') && p->pickaxe != 0) {
    if (!usePickaxe(game)) return false;
  }
  if (keyHeld('2') && p->metal != 0)
    upgrade(game, p->weapon, p->metal, '2', dstring("Your weapon get upgrated", "你的武器得到了强化"),
            dstring("Please equip the final weapon", "请装备最终武器"),
            dstring("Your weapon is already at its highest level", "你的武器已经强化到最高等级"));
  if (keyHeld('3') && p->crystal != 0)
    upgrade(game, p->accessory, p->crystal, '3', dstring("Your accessory get upgrated", "你的饰品得到了强化"),
            dstring("Please equip the final accessory", "请装备最终饰品"),
            dstring("Your accessory is already at its highest level", "你的饰品已经强化到最高等级"));
  if (keyHeld('4') && p->potion != 0) {
    p->poison = 0;
    p->fragile = 0;
    p->weakness = 0;
    p->potion -= 1;
    game->info = game->ds(dstring("Removed all negative affect", "解除了所有负面效果"));
    game->refresh();
    dpress('4', 0);
  }
  if (keyHeld('5') && p->saint != 0) {
    p->saint -= 1;
    p->hp = addSat(p->hp, p->hp);
    game->info = game->ds(dstring("You used the Holy Water", "你使用了圣水"));
    game->refresh();
    dpress('5', 0);
  }
  if (keyHeld('V') && flag(game, 32) != 0) {
    // The soul merchant trades from afar once the hero has met him.
    const bool moved = flag(game, 44) != 0;
    const int f = moved ? 22 : 11, x = moved ? 10 : 3, y = 7;
    if (size_t(f) < game->mapnow.floors.size()) {
      Block* b = game->mapnow.floors[f]->block[x][y];
      // Only the merchant himself: whatever else stands there is not touched from afar.
      if (dynamic_cast<BlockNPC*>(b) != nullptr && b->id == 4) b->encounter(game);
    }
    dpress('V', 0);
  }
  if (keyHeld('Z') && !keyHeld(VK_CONTROL)) {
    p->dir = ((p->dir + 1) % 4 + 4) % 4;
    game->refresh();
    dpress('Z', 0);
  }
  if (keyHeld('P') && keyHeld(VK_CONTROL)) pauseGame(game);
  if (keyHeld('Q') && game->mbook == 0)
    openMenu(game, game->chooseWeapon, 'Q',
             dstring("W/S or Up/Down to choose weapon. Press Q/ESC/SPACE to exit.",
                     "W/S 或 方向键 选择武器，按 Q/ESC/空格 返回"),
             &Game::workWeapon);
  if (keyHeld('E') && game->mbook == 0)
    openMenu(game, game->chooseAccessory, 'E',
             dstring("W/S or Up/Down to choose accessory. Press E/ESC/SPACE to exit.",
                     "W/S 或 方向键 选择饰品，按 E/ESC/空格 返回"),
             &Game::workAccessory);
  if (keyHeld('T') && game->mbook == 0)
    openMenu(game, game->chooseTool, 'T',
             dstring("W/S or Up/Down to check tools. Press T/ESC/SPACE to exit.",
                     "W/S 或 方向键 查看道具，按 T/ESC/空格 返回"),
             &Game::workTool);
  return true;
}
