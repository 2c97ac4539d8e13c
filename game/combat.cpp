// The combat formula (stubs).
#include "game/game.h"

int Game::calcDamage(Player* player, Monster* enemy, int assume) { return 0; }
int Game::calcNextAtk(Player* player, Monster* enemy) { return 0; }
