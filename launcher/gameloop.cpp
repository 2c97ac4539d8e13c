/*
 * Runs play: beginPlay sets up the hero, his two final items, the flags, the window and floor 0,
 * then startPlay repeats gamePass forever. Each pass frees replaced tiles, marks the current floor
 * explored, and runs the Ctrl commands, movement, teleport, the monster book and the tool keys in
 * that order. When toolCommands returns false, the animation tick is skipped for that pass. Every
 * handler waits through dpress for its key's release, so a held key acts once.
 */
#include "launcher/gameloop.h"

#include "game/game.h"
#include "platform/files.h"
#include "platform/input.h"

using platform::keyHeld;

namespace {

// The four directions: letter key, arrow key and the step on the grid (row, column).
struct Direction {
  char letter;
  char arrow;
  int dx, dy;
};
const Direction DIRS[4] = {
    {'A', platform::VK_LEFT, 0, -1},
    {'W', platform::VK_UP, -1, 0},
    {'D', platform::VK_RIGHT, 0, 1},
    {'S', platform::VK_DOWN, 1, 0},
};

Floor* currentFloor(Game* game) { return game->mapnow.floors[game->mapnow.floor]; }

// The hero has fallen: show it, wait for Space, and go back to the quick save.
void defeat(Game* game) {
  game->visible = 0;
  game->dialog.showDialog(game, dstring("You Lose. Press SPACE to read the QuickSave.", "你输了。按空格读取快速存档"),
                          -1, -1);
  // Waiting first for Space and then for its release keeps the same press from reaching the next
  // pass.
  while (!keyHeld(platform::VK_SPACE)) {
  }
  game->dialog.hideDialog(game);
  while (keyHeld(platform::VK_SPACE)) {
  }
  game->visible = 1;
  game->load("./save/quicksave.sav");
  game->refresh();
}

}  // namespace

// A busy wait; with tp nonzero it gives up after 0.15 s, so a held direction key steps again about
// every 0.15 s.
void dpress(char c, int tp) {
  const uint64_t start = platform::nowMs();
  while (keyHeld(c)) {
    if (tp != 0 && (platform::nowMs() - start) / 1000.0 > 0.15) break;
  }
}

void movementStep(Game* game) {
  Player* p = game->player;
  for (int i = 0; i < 4; ++i) {
    const Direction& d = DIRS[i];
    if (!keyHeld(d.letter) && !keyHeld(d.arrow)) continue;
    // On an arrow tile only the arrow's own direction is accepted.
    if (p->nowx >= 0 && p->nowx <= 12 && p->nowy >= 0 && p->nowy <= 12) {
      Block* under = currentFloor(game)->block[p->nowx][p->nowy];
      if (under->id == 13 && under->tp != i) continue;
    }
    game->info = "";
    const int tx = p->nowx + d.dx, ty = p->nowy + d.dy;
    bool turn = true;
    // Only an encounter that answers 1 lets the hero onto the tile; any other answer leaves him in
    // place, though he still turns.
    if (tx >= 0 && tx <= 12 && ty >= 0 && ty <= 12 && currentFloor(game)->block[tx][ty]->encounter(game) == 1) {
      p->nowx = tx;
      p->nowy = ty;
      Floor* f = currentFloor(game);
      f->calcPinch(game);
      long long dmg = f->block[p->nowx][p->nowy]->dmg;
      if (p->poison != 0) dmg += 10;
      // Immunity keeps a tenth, truncated: 25 damage becomes 2.
      if (p->immune != 0) dmg = (long long)(dmg * 0.1);
      p->hp = addSat(p->hp, -dmg);
      if (dmg != 0)
        game->info = game->ds(dstring("You lose " + std::to_string(dmg) + "HP due to Pinch/Field/Poison",
                                      "你受到了夹击/领域/剧毒伤害" + std::to_string(dmg) + "点"));
      // Zero HP still lives. Defeat reloads the quick save, so the facing and frame of the lost
      // step are dropped.
      if (p->hp < 0) {
        defeat(game);
        turn = false;
      }
    }
    if (turn) {
      p->dir = i;
      game->refresh();
    }
    dpress(d.letter, 1);
    dpress(d.arrow, 1);
  }
}

void gamePass(Game* game, unsigned long long& st) {
  // No tile operation is running here: tiles replaced since the last pass can go.
  game->mapnow.collect();
  currentFloor(game)->explored = true;
  ctrlCommands(game);
  if (game->mbook == 0 && !keyHeld(platform::VK_CONTROL)) movementStep(game);
  teleportCommand(game);
  monsterBook(game);
  if (!toolCommands(game)) return;
  const uint64_t now = platform::nowMs();
  // st moves only when the tick runs, so the floor animates at most once per 0.3 s.
  if ((now - st) / 1000.0 > 0.3) {
    st = now;
    currentFloor(game)->doAnimate(game);
    game->refresh();
  }
}

unsigned long long beginPlay(Game* game, int width, int height, bool debug, bool loadGame) {
  platform::removeStaleTemporaries("./save");  // what a save cut short by a kill left behind
  game->loadAsset();
  Player* p = new Player(0, 9, 6, 65536, 824, 824, 3596);
  game->player = p;
  p->dir = 1;
  p->wBag.push_back(new Weapon(5, 160, 40, 250, game->ds(dstring("Unchained", "冲破禁锢")), 0));
  p->aBag.push_back(new Accessory(5, 40, 160, 250, game->ds(dstring("Ice Queen Ring", "冰雪女王指环")), 0));
  p->weapon = p->wBag.back();
  p->accessory = p->aBag.back();
  game->trig.init();
  game->visible = 0;
  game->gameEnd = false;
  game->debug = debug;
  initgraph(width, height, debug ? 1 : 0);
  BeginBatchDraw();
  setbkcolor(WHITE);
  game->mapnow.loadMap(game, 0);
  // Loading opens the load menu; a new game first shows the opening story while visible is 2.
  if (loadGame) {
    game->visible = 1;
    game->workLoad();
  } else {
    game->visible = 2;
    game->article("./text/start.txt");
    game->visible = 1;
  }
  unsigned long long st = platform::nowMs();
  game->refresh();
  return st;
}

void startPlay(Game* game, int width, int height, bool debug, bool loadGame) {
  unsigned long long st = beginPlay(game, width, height, debug, loadGame);
  for (;;) gamePass(game, st);
}
