// Gems, potions, keys, doors and buttons (stubs).
#include "game/game.h"
#include "world/block.h"

BlockGem::BlockGem(int _xpos, int _ypos, int _fpos, int _tp) : Block(_xpos, _ypos, _fpos, 2, 2), col(0), lvl(0) {}
int BlockGem::encounter(Game* game) { return 1; }
BlockHp::BlockHp(int _xpos, int _ypos, int _fpos, int _tp) : Block(_xpos, _ypos, _fpos, 3, 2) {}
int BlockHp::encounter(Game* game) { return 1; }
BlockKey::BlockKey(int _xpos, int _ypos, int _fpos, int _tp) : Block(_xpos, _ypos, _fpos, 4, 2) {}
int BlockKey::encounter(Game* game) { return 1; }
BlockDoor::BlockDoor(int _xpos, int _ypos, int _fpos, int _id) : Block(_xpos, _ypos, _fpos, _id, 3), frame(0) {}
void BlockDoor::draw(Game* game) {}
int BlockDoor::encounter(Game* game) { return 0; }
void BlockDoor::animate(Game* game, int x) {}
BlockButton::BlockButton(int _xpos, int _ypos, int _fpos, int _tp) : Block(_xpos, _ypos, _fpos, 12, 1) {}
int BlockButton::encounter(Game* game) { return 1; }
void BlockButton::special(Game* game, int arg) {}
