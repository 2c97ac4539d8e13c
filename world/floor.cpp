// Floor hazards, floor drawing, animation and the monster listing (stubs).
#include "game/game.h"
#include "world/block.h"

void Floor::calcPinch(Game* game) {}
void Floor::draw(Game* game) {}
void Floor::doAnimate(Game* game) {}
int Floor::findMonster(Game* game, int tp) { return 0; }
