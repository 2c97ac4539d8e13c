/*
 * Builds the game record with its starting values, picks the current language's half of a
 * two-language text, and formats the local clock in one of two separator styles.
 */
#include "game/game.h"

Game::Game(double _rate)
    : font(),
      info(),
      language(0),
      player(nullptr),
      visible(1),
      mbook(0),
      chooseWeapon(0),
      chooseAccessory(0),
      chooseTool(0),
      mpage(0),
      tele(0),
      shopCost(1),
      debug(false),
      pause(false),
      showTag(true),
      gameEnd(false) {
  rate = _rate;
}

// The hero is nobody's: he lives until the program ends.
Game::~Game() = default;

// Language 0 gives English; any other value gives the Chinese text.
std::string Game::ds(dstring* x) { return language == 0 ? x->en : x->cn; }

std::string Game::ds(dstring x) { return language == 0 ? x.en : x.cn; }

std::string Game::getTime(int tp) {
  platform::CalendarTime t = platform::localTime();
  // tp 0 separates with slashes and colons, any other tp only with hyphens; std::to_string does
  // not pad, so nine minutes prints as 9, not 09.
  const char* a = tp == 0 ? "/" : "-";
  const char* b = tp == 0 ? ":" : "-";
  return std::to_string(t.year) + a + std::to_string(t.month) + a + std::to_string(t.day) + "-" +
         std::to_string(t.hour) + b + std::to_string(t.minute) + b + std::to_string(t.second);
}

int getmin(int x, int y) { return x < y ? x : y; }
