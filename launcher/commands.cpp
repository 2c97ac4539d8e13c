// Placeholder until the command keys land.
#include "launcher/gameloop.h"

void ctrlCommands(Game*) {}
void teleportCommand(Game*) {}
bool toolCommands(Game*) { return true; }
