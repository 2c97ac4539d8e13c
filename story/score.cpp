// Placeholder until the score card lands.
#include "game/game.h"

void Game::calcScore() {}
