// Monsters (stubs).
#include "game/game.h"
#include "world/block.h"

Monster::Monster(int _xpos, int _ypos, int _fpos, int _idx, int _atk, int _def, int _hp, int _spc)
    : Block(_xpos, _ypos, _fpos, 99, 3), atk(_atk), hp(_hp), def(_def), spc(_spc), idx(_idx), frame(0) {}
void Monster::draw(Game* game) {}
int Monster::encounter(Game* game) { return 0; }
void Monster::animate(Game* game, int x) {}
void Monster::special(Game* game, int arg) {}
