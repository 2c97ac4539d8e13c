#pragma once
// Test play: the tower being edited, played by the game itself in the editor's window. The draft
// is written to a folder of its own and played in a play folder of its own, so that the player's
// saves and the tower's folder are never touched; leaving play returns to the editor as it was.
#include <string>

#include "editor/draft.h"
#include "platform/events.h"
#include "rules/world.h"

namespace editor {

struct TestPlay {
  double rate = 2.25;
  std::string font;
  int language = 0;
  std::string assets = ".";  // the game's data: the pictures and sounds play shows
  // Where the hero starts: the tower's start (f < 0), or this cell with the start hero.
  int f = -1, x = -1, y = -1;
};

// Plays the draft from New Game until Ctrl+E or the window's close button. False, with the
// reason, when the draft cannot be played (its problems) or its folders cannot be made. end, when
// given, receives the world as play left it.
bool testPlay(const Draft& d, const TestPlay& how, platform::EventSource& events, std::string& error,
              World* end = nullptr);

}  // namespace editor
