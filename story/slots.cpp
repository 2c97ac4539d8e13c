// Placeholder until the save and load menus land.
#include "game/game.h"

void Game::workSave() {}
void Game::workLoad() {}
