// Placeholder until the monster manual lands.
#include "launcher/gameloop.h"

void monsterBook(Game*) {}
