// The event flags and the fixed rules of every floor.
//
// Each refresh of the screen first runs the rules of the floor on view, in a fixed order. A rule
// either carries the hero along a floor link, plays a scene the first time the hero reaches a cell,
// opens a gate once its guards are gone, seals the hero into a room, presses a floor button or
// places a tile. Every one-time rule owns a flag and sets it before it acts: its action redraws the
// screen, and each redraw runs the rules again, nested inside the first pass.
#include "story/event.h"

#include <initializer_list>

#include "game/game.h"

namespace {

struct Cell {
  int x, y;
};

constexpr int FLAG_COUNT = 128;

Floor* floorAt(Game* game, int f) { return game->mapnow.floors[f]; }

// Plain floor in a cell; the tile that stood there is released once no operation uses it.
void clearCell(Game* game, int f, Cell c) { floorAt(game, f)->put(c.x, c.y, new BlockFloor(c.x, c.y, f)); }

// The tile of a cell plays its opening (a door swings open); most kinds have none.
void playOpening(Game* game, int f, Cell c) { floorAt(game, f)->block[c.x][c.y]->animate(game, 0); }

// One pass of the rules of one floor.
class Pass {
 public:
  Pass(Trigger& trig, Game* game) : t_(trig), g_(game) {}

  // Takes a one-time rule: true, with its flag set, when it has not fired before.
  bool claim(int flag) {
    if (t_.p[flag] != 0) return false;
    t_.p[flag] = 1;
    return true;
  }
  bool fired(int flag) const { return t_.p[flag] != 0; }

  bool on(int f, Cell c) { return t_.checkPos(f, c.x, c.y, g_); }
  bool empty(int f, Cell c) { return t_.getid(f, c.x, c.y, g_) == 0; }
  bool allEmpty(int f, std::initializer_list<Cell> cells) {
    for (Cell c : cells)
      if (!empty(f, c)) return false;
    return true;
  }
  bool noneEmpty(int f, std::initializer_list<Cell> cells) {
    for (Cell c : cells)
      if (empty(f, c)) return false;
    return true;
  }

  // A floor link: stepping on it always carries the hero.
  void link(int f, Cell from, int to, Cell dest, int dir) {
    if (on(f, from)) t_.teleport(to, dest.x, dest.y, dir, g_);
  }

  // A scene that plays the first time the hero reaches its cell.
  void story(int flag, int f, Cell c, const char* file) {
    if (!fired(flag) && on(f, c) && claim(flag)) g_->article(file);
  }

  // A gate: once every guard cell is empty, the gates swing open one after another and then all
  // become floor.
  void gate(int flag, int f, std::initializer_list<Cell> guards, std::initializer_list<Cell> gates) {
    if (fired(flag) || !allEmpty(f, guards) || !claim(flag)) return;
    for (Cell c : gates) playOpening(g_, f, c);
    for (Cell c : gates) clearCell(g_, f, c);
  }

  // A gate whose doors open and vanish one at a time.
  void gateEach(int flag, int f, std::initializer_list<Cell> guards, std::initializer_list<Cell> gates) {
    if (fired(flag) || !allEmpty(f, guards) || !claim(flag)) return;
    for (Cell c : gates) {
      playOpening(g_, f, c);
      clearCell(g_, f, c);
    }
  }

  // A sealed room: a door that no key opens shuts behind the hero.
  void seal(int flag, int f, Cell c, Cell door) {
    if (fired(flag) || !on(f, c) || !claim(flag)) return;
    BlockDoor* d = new BlockDoor(door.x, door.y, f, 9);
    floorAt(g_, f)->put(door.x, door.y, d);
    d->animate(g_, 1);  // the new door stays alive through the redraws even if replaced meanwhile
  }

  // A floor button: true (the button shown pressed) the first time the hero stands on it.
  bool button(int flag, int f, Cell c) {
    if (fired(flag) || !on(f, c) || !claim(flag)) return false;
    floorAt(g_, f)->block[c.x][c.y]->special(g_, 0);
    return true;
  }

 private:
  Trigger& t_;
  Game* g_;
};

void floor0(Pass& r, Trigger& t, Game* game) {
  // The opening scene. Flag 54 once marked a second playing of it (the first line's redraw found
  // the hero still on the cell and played the whole scene again, nested in the first). It is now
  // set together with flag 0, so the scene plays exactly once; the flag stays for old saves.
  if (!r.fired(0) && r.on(0, {8, 6}) && r.claim(0)) {
    t.p[54] = 1;
    game->article("./text/event0.txt");
  }
  // The first fight of the game ends the prologue.
  if (t.p[1] == 1) {
    t.p[1] = 2;
    game->article("./text/event1.txt");
  }
  // A game that saw the opening scene but never had flag 54 set: record it, replay nothing.
  if (t.p[0] == 1 && !r.fired(54) && r.on(0, {8, 6})) r.claim(54);
  // The last fight against the District Chief ends the game.
  if (t.p[55] == 1) {
    t.p[55] = 2;
    game->article("./text/end.txt");
    game->calcScore();
  }
}

void floor1(Pass& r) {
  r.story(2, 1, {10, 6}, "./text/event2.txt");
  r.story(3, 1, {7, 6}, "./text/event3.txt");
  r.story(4, 1, {6, 6}, "./text/event4.txt");
  r.link(1, {0, 6}, 2, {11, 6}, 1);
  r.link(1, {6, 0}, 3, {6, 11}, 0);
  r.link(1, {6, 12}, 4, {6, 1}, 2);
  r.link(1, {12, 6}, 11, {1, 6}, 3);
}

void floor2(Pass& r, Game* game) {
  r.link(2, {0, 6}, 5, {11, 6}, 1);
  r.link(2, {12, 6}, 1, {1, 6}, 3);
  r.story(5, 2, {10, 6}, "./text/event5.txt");
  r.seal(6, 2, {4, 6}, {5, 6});
  r.gate(7, 2, {{3, 5}, {3, 7}}, {{5, 6}, {2, 6}});
  if (r.button(8, 2, {1, 2})) clearCell(game, 1, {6, 1});
  if (r.button(9, 2, {1, 10})) clearCell(game, 1, {6, 11});
}

void floor5(Pass& r) {
  r.link(5, {12, 6}, 2, {1, 6}, 3);
  r.link(5, {1, 6}, 6, {1, 7}, 2);
  r.gate(10, 5, {{3, 9}, {3, 11}}, {{2, 10}});
  r.gate(11, 5, {{5, 9}, {5, 11}}, {{4, 10}});
  r.gate(12, 5, {{7, 9}, {7, 11}}, {{8, 10}});
  r.gate(13, 5, {{9, 9}, {9, 11}}, {{10, 10}});
  r.story(14, 5, {10, 6}, "./text/event6.txt");
}

void floor6(Pass& r, Game* game) {
  r.link(6, {1, 6}, 5, {2, 6}, 3);
  r.link(6, {1, 4}, 7, {2, 4}, 3);
  r.link(6, {11, 11}, 7, {10, 11}, 1);
  r.gate(15, 6, {{4, 8}, {6, 8}}, {{5, 9}});
  r.gate(16, 6, {{8, 8}, {10, 8}}, {{9, 9}});
  if (!r.fired(17) && (r.on(6, {9, 7}) || r.on(6, {9, 8})) && r.claim(17)) {
    game->player->dir = 2;
    game->article("./text/event7.txt");
  }
}

void floor7(Pass& r, Game* game) {
  r.link(7, {11, 11}, 6, {11, 10}, 0);
  r.link(7, {1, 4}, 6, {2, 4}, 3);
  r.link(7, {11, 4}, 8, {10, 4}, 1);
  r.link(7, {7, 11}, 8, {8, 11}, 3);
  r.gate(19, 7, {{8, 11}}, {{8, 10}});
  if (!r.fired(20) && r.empty(7, {1, 1}) && r.claim(20)) floorAt(game, 7)->put(6, 1, new BlockKey(6, 1, 7, 2));
  if (!r.fired(21) && r.empty(7, {1, 7}) && r.claim(21)) floorAt(game, 7)->put(6, 7, new BlockKey(6, 7, 7, 2));
}

void floor8(Pass& r) {
  r.link(8, {11, 4}, 7, {10, 4}, 1);
  r.link(8, {7, 11}, 7, {8, 11}, 3);
  r.link(8, {11, 2}, 9, {11, 1}, 0);
  r.gate(22, 8, {{9, 11}}, {{9, 10}});
  r.gateEach(23, 8, {{1, 4}, {2, 2}, {2, 6}, {4, 1}, {4, 7}, {6, 2}, {6, 6}, {7, 4}},
             {{2, 4}, {6, 4}, {4, 2}, {4, 6}});
}

void floor10(Pass& r, Game* game) {
  r.link(10, {11, 6}, 9, {10, 6}, 1);
  r.link(10, {0, 6}, 21, {11, 6}, 1);
  r.gate(24, 10, {{7, 6}}, {{5, 6}});
  r.gate(25, 10, {{8, 1}, {8, 3}}, {{7, 2}});
  r.gate(26, 10, {{10, 1}, {10, 3}}, {{9, 2}});
  r.gate(27, 10, {{8, 9}, {8, 11}}, {{7, 10}});
  r.gate(28, 10, {{10, 9}, {10, 11}}, {{9, 10}});
  r.story(29, 10, {10, 6}, "./text/event9.txt");
  if (r.button(30, 10, {3, 5})) game->article("./text/event10.txt");
}

void floor11(Pass& r, Game* game) {
  r.link(11, {0, 6}, 1, {11, 6}, 1);
  r.link(11, {12, 6}, 12, {1, 6}, 3);
  r.link(11, {6, 0}, 13, {6, 11}, 0);
  r.link(11, {6, 12}, 14, {6, 1}, 2);
  // The merchant opens her shop: from now on souls count.
  if (!r.fired(32) && r.on(11, {3, 6}) && r.claim(32)) {
    game->player->dir = 2;
    game->shopCost = 1;
    game->article("./text/event12.txt");
  }
}

void floor12(Pass& r, Game* game) {
  r.link(12, {0, 6}, 11, {11, 6}, 1);
  r.link(12, {12, 6}, 15, {11, 6}, 1);
  if (r.button(33, 12, {11, 2})) clearCell(game, 11, {6, 1});
  if (r.button(34, 12, {11, 10})) clearCell(game, 11, {6, 11});
  r.seal(35, 12, {8, 6}, {7, 6});
  r.gate(36, 12, {{9, 7}, {9, 5}}, {{7, 6}, {10, 6}});
}

void floor19(Pass& r, Game* game) {
  r.link(19, {11, 1}, 18, {10, 1}, 1);
  r.link(19, {11, 11}, 18, {10, 11}, 1);
  r.link(19, {11, 6}, 20, {10, 6}, 1);
  r.gate(38, 19, {{9, 5}, {9, 7}}, {{8, 6}});
  if (!r.fired(43) && r.empty(19, {4, 2}) && r.claim(43)) floorAt(game, 19)->setBlock(game, 4, 10, 9813);
}

void floor20(Pass& r, Game* game) {
  r.link(20, {11, 6}, 19, {10, 6}, 1);
  // A Ghost Bishop appears once the four sides of the centre are cleared while its four corners
  // still stand.
  if (!r.fired(39) && r.allEmpty(20, {{5, 6}, {7, 6}, {6, 5}, {6, 7}}) &&
      r.noneEmpty(20, {{5, 5}, {7, 7}, {7, 5}, {5, 7}}) && r.claim(39))
    floorAt(game, 20)->setBlock(game, 6, 6, 9928);
  r.seal(40, 20, {8, 6}, {9, 6});
  r.gate(41, 20, {{6, 6}}, {{3, 6}, {9, 6}});
  if (r.button(42, 20, {1, 6})) {
    game->article("./text/event13.txt");
    clearCell(game, 10, {2, 6});
  }
}

void floor22(Pass& r, Game* game) {
  // The merchant moves up to the twenty-second floor.
  if (!r.fired(44) && r.on(22, {11, 6}) && r.claim(44)) {
    floorAt(game, 22)->setBlock(game, 10, 7, 9704);
    clearCell(game, 11, {3, 7});
    game->refresh();
    game->article("./text/event14.txt");
  }
  r.link(22, {12, 6}, 21, {1, 6}, 3);
  r.link(22, {6, 0}, 23, {6, 11}, 0);
  r.link(22, {6, 12}, 24, {6, 1}, 2);
  r.link(22, {0, 6}, 25, {11, 6}, 1);
  r.gate(45, 22, {{3, 5}, {3, 7}}, {{2, 6}});
}

void floor25(Pass& r) {
  r.link(25, {12, 6}, 22, {1, 6}, 3);
  r.link(25, {0, 6}, 26, {10, 6}, 1);
  r.gate(46, 25, {{5, 2}, {5, 4}}, {{4, 3}});
  r.gate(47, 25, {{10, 2}, {10, 4}}, {{9, 3}});
  r.gate(48, 25, {{5, 8}, {5, 10}}, {{4, 9}});
  r.gate(49, 25, {{10, 8}, {10, 10}}, {{9, 9}});
}

void floor27(Pass& r, Game* game) {
  r.link(27, {1, 6}, 26, {2, 6}, 3);
  r.link(27, {10, 6}, 28, {9, 6}, 1);
  if (!r.fired(51) && r.allEmpty(27, {{5, 4}, {5, 8}, {9, 4}, {9, 8}}) && r.claim(51))
    floorAt(game, 27)->setBlock(game, 12, 6, 1106);
}

void floor31(Pass& r, Trigger& t, Game* game) {
  r.link(31, {12, 6}, 30, {1, 6}, 3);
  // The way back down to the last fight: the Chief leaves the cell where the prologue put him and
  // waits on the old guard cell of floor 0.
  if (r.on(31, {0, 6})) {
    clearCell(game, 0, {3, 7});
    floorAt(game, 0)->setBlock(game, 3, 6, 9900);
    t.teleport(0, 9, 6, 1, game);
  }
  r.gate(52, 31, {{2, 6}}, {{1, 6}});
}

}  // namespace

Trigger::Trigger() { init(); }

void Trigger::init() { p.assign(FLAG_COUNT, 0); }

void Trigger::work(Game* game) {
  if (game == nullptr || game->player == nullptr) return;
  if (game->mapnow.floors.size() < size_t(FLOOR_COUNT)) return;
  if (p.size() < size_t(FLAG_COUNT)) p.resize(FLAG_COUNT, 0);
  Pass r(*this, game);
  // The floor on view, fixed for this pass: a link changes the floor, and the rest of the pass
  // still tests the old floor's rules (its gates may still open, its cells no longer hold the hero).
  switch (game->mapnow.floor) {
    case 0: floor0(r, *this, game); break;
    case 1: floor1(r); break;
    case 2: floor2(r, game); break;
    case 3: r.link(3, {6, 12}, 1, {6, 1}, 2); break;
    case 4: r.link(4, {6, 0}, 1, {6, 11}, 0); break;
    case 5: floor5(r); break;
    case 6: floor6(r, game); break;
    case 7: floor7(r, game); break;
    case 8: floor8(r); break;
    case 9:
      r.link(9, {11, 2}, 8, {11, 1}, 0);
      r.link(9, {11, 6}, 10, {10, 6}, 1);
      break;
    case 10: floor10(r, game); break;
    case 11: floor11(r, game); break;
    case 12: floor12(r, game); break;
    case 13: r.link(13, {6, 12}, 11, {6, 1}, 2); break;
    case 14: r.link(14, {6, 0}, 11, {6, 11}, 0); break;
    case 15:
      r.link(15, {12, 6}, 12, {11, 6}, 1);
      r.link(15, {1, 6}, 16, {2, 6}, 3);
      break;
    case 16:
      r.link(16, {11, 1}, 17, {10, 1}, 1);
      r.link(16, {11, 11}, 17, {10, 11}, 1);
      r.link(16, {1, 6}, 15, {2, 6}, 3);
      break;
    case 17:
      r.link(17, {11, 1}, 16, {10, 1}, 1);
      r.link(17, {11, 11}, 16, {10, 11}, 1);
      r.link(17, {1, 6}, 18, {2, 6}, 3);
      break;
    case 18:
      r.link(18, {1, 6}, 17, {2, 6}, 3);
      r.link(18, {11, 1}, 19, {11, 2}, 2);
      r.link(18, {11, 11}, 19, {11, 10}, 0);
      r.gate(37, 18, {{8, 5}, {8, 7}}, {{7, 6}});
      break;
    case 19: floor19(r, game); break;
    case 20: floor20(r, game); break;
    case 21:
      r.link(21, {12, 6}, 10, {1, 6}, 3);
      r.link(21, {0, 6}, 22, {11, 6}, 1);
      break;
    case 22: floor22(r, game); break;
    case 23: r.link(23, {6, 12}, 22, {6, 1}, 2); break;
    case 24: r.link(24, {6, 0}, 22, {6, 11}, 0); break;
    case 25: floor25(r); break;
    case 26:
      r.link(26, {12, 6}, 25, {1, 6}, 3);
      r.link(26, {1, 6}, 27, {2, 6}, 3);
      r.gate(50, 26, {{6, 6}}, {{2, 6}});
      break;
    case 27: floor27(r, game); break;
    case 28:
      r.link(28, {10, 6}, 27, {9, 6}, 1);
      r.link(28, {2, 6}, 29, {1, 6}, 1);
      break;
    case 29:
      r.link(29, {2, 6}, 28, {3, 6}, 3);
      r.link(29, {0, 6}, 30, {11, 6}, 1);
      break;
    case 30:
      r.link(30, {12, 6}, 29, {1, 6}, 3);
      r.link(30, {0, 6}, 31, {11, 6}, 1);
      break;
    case 31: floor31(r, *this, game); break;
    default: break;  // no such floor: nothing to run
  }
}

bool Trigger::checkPos(int f, int x, int y, Game* game) {
  const Player* p = game->player;
  return p != nullptr && p->nowf == f && p->nowx == x && p->nowy == y;
}

int Trigger::getid(int f, int x, int y, Game* game) {
  // A cell that does not exist is never empty: no gate opens on a missing floor.
  if (f < 0 || size_t(f) >= game->mapnow.floors.size() || x < 0 || x > 12 || y < 0 || y > 12) return -1;
  const Block* b = game->mapnow.floors[f]->block[x][y];
  return b == nullptr ? -1 : b->id;
}

void Trigger::teleport(int f, int x, int y, int dir, Game* game) {
  game->mapnow.floor = f;
  Player* p = game->player;
  p->nowf = f;
  p->nowx = x;
  p->nowy = y;
  p->dir = dir;
  game->refresh();
  game->takeScreenShot(0);
  game->save("./save/quicksave.sav");
}
