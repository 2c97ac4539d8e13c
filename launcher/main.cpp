// Gloamreach: the launcher in the terminal, then the game window and the game loop.
#include "game/game.h"
#include "launcher/gameloop.h"
#include "launcher/launcher.h"

int main() {
  LaunchChoice choice = runLauncher();
  Game* game = new Game(HEIGHT / 480.0);
  game->font = choice.font;
  game->language = choice.language;
  startPlay(game, WIDTH, HEIGHT, choice.debug, choice.loadGame);
}
