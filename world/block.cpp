// Tiles, floors and the tower: the tile kinds, the tile-code table both ways and the map-file reader.
#include "world/block.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "game/game.h"

Block::Block(int _xpos, int _ypos, int _fpos, int _id, int _crossable)
    : xpos(_xpos), ypos(_ypos), fpos(_fpos), id(_id), tp(0), crossable(_crossable), dmg(0), pinch(0), transp(false) {}

void Block::draw(Game* game) {
  // A tile with see-through parts stands on the floor picture.
  if (transp) game->blockList.drawBlock(0, xpos, ypos, 0, false);
  game->blockList.drawBlock(id, xpos, ypos, tp, false);
}

int Block::encounter(Game* game) { return crossable; }

void Block::animate(Game* game, int x) {}

void Block::special(Game* game, int arg) {}

int Block::getid() { return id * 100 + tp; }

BlockFloor::BlockFloor(int _xpos, int _ypos, int _fpos) : Block(_xpos, _ypos, _fpos, 0, 1) {}

BlockWall::BlockWall(int _xpos, int _ypos, int _fpos, int _tp) : Block(_xpos, _ypos, _fpos, 1, 0) { tp = _tp; }

BlockStair::BlockStair(int _xpos, int _ypos, int _fpos, int _tp) : Block(_xpos, _ypos, _fpos, 11, 1) {
  tp = _tp;
  transp = true;
}

BlockArrow::BlockArrow(int _xpos, int _ypos, int _fpos, int _tp) : Block(_xpos, _ypos, _fpos, 13, 1) {
  tp = _tp;
  transp = true;
}

// Arrival cells and teleport permission, by floor number.
const FloorInfo FLOOR_INFO[32] = {
    {9, 6, false}, {10, 6, true}, {11, 6, true}, {6, 11, true}, {6, 1, true},  {11, 6, true}, {1, 7, true},
    {2, 4, true},  {10, 4, true}, {11, 1, true}, {10, 6, true}, {1, 6, true},  {1, 6, true},  {6, 11, true},
    {6, 1, true},  {11, 6, true}, {2, 6, true},  {10, 1, true}, {2, 6, true},  {11, 2, true}, {10, 6, true},
    {11, 6, true}, {11, 6, true}, {6, 11, true}, {6, 1, true},  {11, 6, true}, {10, 6, true}, {2, 6, true},
    {9, 6, true},  {1, 6, true},  {11, 6, true}, {11, 6, false},
};

Floor::Floor(int _floor, int _spx, int _spy, bool _canTele)
    : block{}, floor(_floor), canTele(_canTele), spx(_spx), spy(_spy), explored(false) {}

Floor::~Floor() {
  for (auto& row : block)
    for (Block*& b : row) {
      delete b;
      b = nullptr;
    }
}

bool Floor::setBlock(Game* game, int i, int j, int id) {
  if (i < 0 || i > 12 || j < 0 || j > 12) return false;
  int kind = id / 100;
  int v = id % 100;
  Block* b = nullptr;
  switch (kind) {
    case 0: b = new BlockFloor(i, j, floor); break;
    case 1: b = new BlockWall(i, j, floor, v); break;
    case 2: b = new BlockGem(i, j, floor, v); break;
    case 3: b = new BlockHp(i, j, floor, v); break;
    case 4: b = new BlockKey(i, j, floor, v); break;
    case 5: case 6: case 7: case 8: case 9: case 10: b = new BlockDoor(i, j, floor, kind); break;
    case 11: b = new BlockStair(i, j, floor, v); break;
    case 12: b = new BlockButton(i, j, floor, v); break;
    case 13:
      // Only the four directions: an arrow pointing nowhere would trap the hero.
      if (v > 3) return false;
      b = new BlockArrow(i, j, floor, v);
      break;
    case 97: b = new BlockNPC(i, j, floor, v); break;
    case 98: b = new BlockItem(i, j, floor, v); break;
    case 99:
      // The monster tables have MonNum rows; a higher index names no monster.
      if (v >= MonNum) return false;
      b = new Monster(i, j, floor, v, MonAtk[v], MonDef[v], MonHp[v], MonSpc[v]);
      break;
    default: return false;
  }
  put(i, j, b);
  return true;
}

void Floor::put(int i, int j, Block* b) {
  if (b == nullptr) return;  // a cell always holds a tile
  if (i < 0 || i > 12 || j < 0 || j > 12) {
    delete b;
    return;
  }
  Block* old = block[i][j];
  if (old == b) return;
  // The old tile may be the one whose operation is running right now: keep it until Map::collect.
  if (old != nullptr) retired.emplace_back(old);
  block[i][j] = b;
}

namespace {

// One line of the file without its line end (LF or CR LF); false at the end of the data.
bool takeLine(const std::string& data, size_t& pos, std::string& line) {
  if (pos >= data.size()) return false;
  size_t end = data.find('\n', pos);
  if (end == std::string::npos) end = data.size();
  line = data.substr(pos, end - pos);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  pos = end + 1;
  return true;
}

// A decimal integer that fills the whole token and fits an int.
bool parseCode(const std::string& tok, int& code) {
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(tok.c_str(), &end, 10);
  if (end == tok.c_str() || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  code = int(v);
  return true;
}

}  // namespace

void Floor::loadFloor(Game* game, std::string s) {
  std::ifstream in(s, std::ios::binary);
  std::string data;
  bool opened = bool(in);
  if (opened) {
    std::ostringstream all;
    all << in.rdbuf();
    data = all.str();
  }

  size_t pos = 0;
  std::string cn, en;
  takeLine(data, pos, cn);
  takeLine(data, pos, en);
  name = (game == nullptr || game->language == 0) ? en : cn;

  std::istringstream codes(pos < data.size() ? data.substr(pos) : std::string());
  int read = 0, bad = 0;
  std::string firstBad;
  for (int i = 0; i < 13; i++) {
    for (int j = 0; j < 13; j++) {
      std::string tok;
      int code = 0;
      bool ok = false;
      if (codes >> tok) {
        read++;
        ok = parseCode(tok, code) && setBlock(game, i, j, code);
        if (!ok && bad++ == 0)
          firstBad = "'" + tok + "' at row " + std::to_string(i) + ", column " + std::to_string(j);
      }
      // A cell never stays without a tile: whatever the file failed to give becomes plain floor.
      if (!ok) put(i, j, new BlockFloor(i, j, floor));
    }
  }

  // At most one line per file, naming the file and everything that was wrong with it.
  if (!opened) {
    std::cerr << "Warn: cannot read map file " << s << "; floor " << floor << " is plain floor" << std::endl;
    return;
  }
  std::string problems;
  if (read < 169)
    problems = "only " + std::to_string(read) + " of 169 tile codes, the rest is plain floor";
  if (bad > 0) {
    if (!problems.empty()) problems += "; ";
    problems += std::to_string(bad) + " unknown tile code" + (bad > 1 ? "s" : "") + " (first " + firstBad +
                ") made plain floor";
  }
  if (!problems.empty()) std::cerr << "Warn: map file " << s << ": " << problems << std::endl;
}

Map::Map() : floor(0) {}

Map::~Map() {
  for (Floor* f : floors) delete f;
  floors.clear();
}

void Map::loadMap(Game* game, int _floor) {
  floor = _floor;
  for (Floor* f : floors) delete f;
  floors.clear();
  for (int n = 0; n < FLOOR_COUNT; n++) {
    const FloorInfo& fi = FLOOR_INFO[n];
    Floor* f = new Floor(n, fi.spx, fi.spy, fi.canTele);
    floors.push_back(f);
    f->loadFloor(game, "./map/" + std::to_string(n) + ".map");
  }
}

void Map::collect() {
  for (Floor* f : floors) f->retired.clear();
}

void leaveFloor(Game* game, Block* b) {
  if (b->fpos < 0 || b->fpos >= int(game->mapnow.floors.size())) return;
  game->mapnow.floors[b->fpos]->put(b->xpos, b->ypos, new BlockFloor(b->xpos, b->ypos, b->fpos));
}
