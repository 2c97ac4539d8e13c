// The monster manual (X): a card for every kind of monster on the floor, six to a page.
// Ctrl+X switches the damage tags over the monsters on the map.
#include "game/game.h"
#include "launcher/gameloop.h"

using platform::keyHeld;

void monsterBook(Game* game) {
  if (keyHeld('X') && keyHeld(platform::VK_CONTROL)) {
    game->showTag = !game->showTag;
    game->refresh();
    dpress('X', 0);
    dpress(platform::VK_CONTROL, 0);
    return;
  }
  if (!keyHeld('X')) return;

  game->mbook = 1;
  Floor* f = game->mapnow.floors[game->mapnow.floor];
  const int pages = (f->findMonster(game, 0) - 1) / 6 + 1;
  game->mpage = 0;
  game->info = game->ds(dstring("You opened the manual. Press X/ESC/SPACE to exit.", "你打开了怪物手册。按 X/ESC/空格 返回"));
  game->refresh();
  dpress('X', 0);
  while (!keyHeld('X') && !keyHeld(platform::VK_ESCAPE) && !keyHeld(platform::VK_SPACE)) {
    if ((keyHeld('A') || keyHeld(platform::VK_LEFT)) && game->mpage > 0) {
      game->mpage -= 1;
      game->refresh();
      dpress('A', 0);
      dpress(platform::VK_LEFT, 0);
    }
    if ((keyHeld('D') || keyHeld(platform::VK_RIGHT)) && game->mpage < pages - 1) {
      game->mpage += 1;
      game->refresh();
      dpress('D', 0);
      dpress(platform::VK_RIGHT, 0);
    }
  }
  game->mbook = 0;
  game->info = "";
  game->refresh();
  dpress('X', 0);
  dpress(platform::VK_ESCAPE, 0);
  dpress(platform::VK_SPACE, 0);
}
