// Tiles, floors and the tower (stub definitions; the real code follows).
#include "world/block.h"

#include "game/game.h"

Block::Block(int _xpos, int _ypos, int _fpos, int _id, int _crossable)
    : xpos(_xpos), ypos(_ypos), fpos(_fpos), id(_id), tp(0), crossable(_crossable), dmg(0), pinch(0), transp(false) {}
void Block::draw(Game* game) {}
int Block::encounter(Game* game) { return crossable; }
void Block::animate(Game* game, int x) {}
void Block::special(Game* game, int arg) {}
int Block::getid() { return id * 100 + tp; }

BlockFloor::BlockFloor(int _xpos, int _ypos, int _fpos) : Block(_xpos, _ypos, _fpos, 0, 1) {}
BlockWall::BlockWall(int _xpos, int _ypos, int _fpos, int _tp) : Block(_xpos, _ypos, _fpos, 1, 0) { tp = _tp; }
BlockStair::BlockStair(int _xpos, int _ypos, int _fpos, int _tp) : Block(_xpos, _ypos, _fpos, 11, 1) { tp = _tp; }
BlockArrow::BlockArrow(int _xpos, int _ypos, int _fpos, int _tp) : Block(_xpos, _ypos, _fpos, 13, 1) { tp = _tp; }

Floor::Floor(int _floor, int _spx, int _spy, bool _canTele)
    : block{}, floor(_floor), canTele(_canTele), spx(_spx), spy(_spy), explored(false) {}
Floor::~Floor() {}
bool Floor::setBlock(Game* game, int i, int j, int id) { return false; }
void Floor::put(int i, int j, Block* b) {}
void Floor::loadFloor(Game* game, std::string s) {}

Map::Map() : floor(0) {}
Map::~Map() {}
void Map::loadMap(Game* game, int _floor) {}
void Map::collect() {}

const FloorInfo FLOOR_INFO[32] = {};
