// Placeholder until the equipment menus land.
#include "game/game.h"

bool Game::canUseTele() { return true; }
void Game::workWeapon() {}
void Game::workAccessory() {}
void Game::workTool() {}
