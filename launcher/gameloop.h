#pragma once
// The game loop: start of play, the polling loop, movement, defeat and the animation tick.
class Game;

// Waits until key c is released: without limit when tp is 0, at most 0.15 s otherwise.
void dpress(char c, int tp);
// Starts play (pictures, hero, flags, a width x height window, map, opening story or load menu)
// up to the first frame; returns the time of that frame, the start of the animation rhythm.
unsigned long long beginPlay(Game* game, int width, int height, bool debug, bool loadGame);
// Starts play and runs the game loop; never returns.
[[noreturn]] void startPlay(Game* game, int width, int height, bool debug, bool loadGame);
// One pass of the game loop. st is the time of the last animation tick.
void gamePass(Game* game, unsigned long long& st);
// The movement step of a pass: direction keys, encounters, hazards and defeat.
void movementStep(Game* game);
// The monster manual key (X) and the damage-tag switch (Ctrl+X).
void monsterBook(Game* game);
// The command keys of a pass before the movement step (Ctrl+Z, Ctrl+S, Ctrl+L, Ctrl+A).
void ctrlCommands(Game* game);
// The teleport and map-browsing key (G, Ctrl+G).
void teleportCommand(Game* game);
// Keys 1-5, V, Z, Ctrl+P, Q, E and T; false when the rest of the pass is to be skipped.
bool toolCommands(Game* game);
