// Placeholder until the floor rules land.
#include "story/event.h"

#include "game/game.h"

Trigger::Trigger() { init(); }
void Trigger::init() { p.assign(128, 0); }
void Trigger::work(Game*) {}
bool Trigger::checkPos(int f, int x, int y, Game* game) {
  return game->player->nowf == f && game->player->nowx == x && game->player->nowy == y;
}
int Trigger::getid(int f, int x, int y, Game* game) { return game->mapnow.floors[f]->block[x][y]->id; }
void Trigger::teleport(int f, int x, int y, int dir, Game* game) {}
