#pragma once
// Tiles, floors and the tower: every cell of a floor holds one tile; a tile knows its cell,
// draws itself and reacts when the hero walks into it.
#include <memory>
#include <string>
#include <vector>

class Game;

// A tile. The tile code of a tile is id * 100 + tp (kind and variant).
class Block {
 public:
  int xpos;       // row of the cell, 0-12
  int ypos;       // column of the cell, 0-12
  int fpos;       // floor that holds the tile, 0-31
  int id;         // kind number; for doors, persons and items the particular one
  int tp;         // variant: picture frame, monster index, arrow direction, button state
  int crossable;  // what the plain encounter answers: 1 the hero may step in, 0 not
  int dmg;        // hazard damage for a hero standing here (recomputed by Floor::calcPinch)
  int pinch;      // pinching monsters around: 1 below, 2 above, 4 right, 8 left
  bool transp;    // the picture has transparent parts: the floor is drawn under it first

  Block(int _xpos, int _ypos, int _fpos, int _id, int _crossable);
  virtual ~Block() = default;
  // Draws the tile in its cell.
  virtual void draw(Game* game);
  // The hero tries to enter the cell: 1 lets him step in, anything else keeps him where he is.
  virtual int encounter(Game* game);
  // Advances or plays the tile's animation.
  virtual void animate(Game* game, int x);
  // A kind's own action started by the floor scripts or the monster manual.
  virtual void special(Game* game, int arg);
  // The tile code of the tile's present state.
  virtual int getid();
};

class BlockFloor : public Block {
 public:
  BlockFloor(int _xpos, int _ypos, int _fpos);
};

class BlockWall : public Block {
 public:
  BlockWall(int _xpos, int _ypos, int _fpos, int _tp);
};

// A gem: colour (0 attack, 1 defence, 2 magic defence, 3 level, 4+ great level) and size 0-2.
class BlockGem : public Block {
 public:
  int col;
  int lvl;
  BlockGem(int _xpos, int _ypos, int _fpos, int _tp);
  int encounter(Game* game) override;
};

// A life potion, size 0-3.
class BlockHp : public Block {
 public:
  BlockHp(int _xpos, int _ypos, int _fpos, int _tp);
  int encounter(Game* game) override;
};

// A key: 0 yellow, 1 blue, 2 red, any other green.
class BlockKey : public Block {
 public:
  BlockKey(int _xpos, int _ypos, int _fpos, int _tp);
  int encounter(Game* game) override;
};

// A door: 5 yellow, 6 blue, 7 red, 8 green; 9 and 10 open only by the floor scripts.
class BlockDoor : public Block {
 public:
  int frame;  // 0 closed .. 3 open
  BlockDoor(int _xpos, int _ypos, int _fpos, int _id);
  void draw(Game* game) override;
  int encounter(Game* game) override;
  // x = 0 plays the opening, any other x the closing.
  void animate(Game* game, int x) override;
};

class BlockStair : public Block {
 public:
  BlockStair(int _xpos, int _ypos, int _fpos, int _tp);
};

// A floor button: 0 not pressed, 1 pressed.
class BlockButton : public Block {
 public:
  BlockButton(int _xpos, int _ypos, int _fpos, int _tp);
  int encounter(Game* game) override;
  void special(Game* game, int arg) override;
};

// An arrow: standing on it, the hero may only move in its direction (0 left, 1 up, 2 right, 3 down).
class BlockArrow : public Block {
 public:
  BlockArrow(int _xpos, int _ypos, int _fpos, int _tp);
};

// A person standing on the floor; person 4 is the soul merchant.
class BlockNPC : public Block {
 public:
  BlockNPC(int _xpos, int _ypos, int _fpos, int _id);
  void draw(Game* game) override;
  int encounter(Game* game) override;
  int getid() override;
};

// An item lying on the floor: equipment, a tool or a lasting effect (0-17).
class BlockItem : public Block {
 public:
  BlockItem(int _xpos, int _ypos, int _fpos, int _id);
  void draw(Game* game) override;
  int encounter(Game* game) override;
  int getid() override;
};

// A monster; its statistics come from the monster tables of its index.
class Monster : public Block {
 public:
  int atk;
  int hp;
  int def;
  int spc;    // ability bits
  int idx;    // monster index 0-37, also its picture
  int frame;  // animation frame 0 or 1
  Monster(int _xpos, int _ypos, int _fpos, int _idx, int _atk, int _def, int _hp, int _spc);
  void draw(Game* game) override;
  int encounter(Game* game) override;
  void animate(Game* game, int x) override;
  // Draws the monster's card in slot arg (1-6) of the manual page.
  void special(Game* game, int arg) override;
};

// One floor of 13 x 13 cells. The floor owns its tiles.
class Floor {
 public:
  Block* block[13][13];
  std::string name;
  int floor;
  bool canTele;
  int spx;
  int spy;
  bool explored;

  Floor(int _floor, int _spx, int _spy, bool _canTele);
  ~Floor();
  Floor(const Floor&) = delete;
  Floor& operator=(const Floor&) = delete;
  // Builds the tile of a tile code at cell (i, j); false (cell unchanged) for a code outside the table.
  bool setBlock(Game* game, int i, int j, int id);
  // Stores a new tile in cell (i, j). The old tile is kept alive until Map::collect, because the
  // tile being replaced may be the one whose operation is running.
  void put(int i, int j, Block* b);
  // Fills the floor from a map file; a bad file leaves plain floor and says so on the error stream.
  void loadFloor(Game* game, std::string s);
  // Recomputes the hazard damage of every cell.
  void calcPinch(Game* game);
  // Draws every tile, the hazard numbers and the floor's name.
  void draw(Game* game);
  // Flips every monster's animation frame.
  void doAnimate(Game* game);
  // Counts the distinct monster kinds; with tp 1 also draws the manual page's cards.
  int findMonster(Game* game, int tp);

  std::vector<std::unique_ptr<Block>> retired;  // replaced tiles waiting to be released
};

// The whole tower.
class Map {
 public:
  int floor;                    // the floor on screen
  std::vector<Floor*> floors;   // index = floor number

  Map();
  ~Map();
  Map(const Map&) = delete;
  Map& operator=(const Map&) = delete;
  // Rebuilds all 32 floors from the map files and makes _floor current.
  void loadMap(Game* game, int _floor);
  // Releases tiles replaced since the last call; call only when no tile operation is running.
  void collect();
};

// Stores plain floor in a tile's own cell (a gem picked up, a monster beaten, a door opened);
// the tile itself stays alive until the map collects it, so its own operation may go on.
void leaveFloor(Game* game, Block* b);

// Floor numbers, arrival cells and teleport permission of the 32 floors.
struct FloorInfo {
  int spx, spy;
  bool canTele;
};
extern const FloorInfo FLOOR_INFO[32];
constexpr int FLOOR_COUNT = 32;
