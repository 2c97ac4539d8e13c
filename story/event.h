#pragma once
// The event flags of a game and the fixed rules of every floor: links between floors,
// story scenes, gates, sealed rooms, buttons and placed tiles.
#include <vector>

class Game;

class Trigger {
 public:
  std::vector<int> p;  // 128 flags: 0 not fired, 1 fired (flags 1 and 55 also 2)

  Trigger();
  // All 128 flags to 0.
  void init();
  // Runs the rules of the floor on screen, in their fixed order.
  void work(Game* game);
  // True when the hero stands on floor f at cell (x, y).
  bool checkPos(int f, int x, int y, Game* game);
  // The kind number of the tile at cell (x, y) of floor f (0 for an empty floor).
  int getid(int f, int x, int y, Game* game);
  // Carries the hero to floor f, cell (x, y), facing dir; redraws, captures the board, writes the quick save.
  void teleport(int f, int x, int y, int dir, Game* game);
};
