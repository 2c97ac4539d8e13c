// Placeholder until persons and items land.
#include "game/game.h"

BlockNPC::BlockNPC(int x, int y, int f, int _id) : Block(x, y, f, _id, 0) { transp = true; }
void BlockNPC::draw(Game*) {}
int BlockNPC::encounter(Game*) { return 0; }
int BlockNPC::getid() { return 9700 + id; }
BlockItem::BlockItem(int x, int y, int f, int _id) : Block(x, y, f, _id, 3) { transp = true; }
void BlockItem::draw(Game*) {}
int BlockItem::encounter(Game*) { return 1; }
int BlockItem::getid() { return 9800 + id; }
