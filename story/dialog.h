#pragma once
// The dialog box: one speech strip over the lower part of the board, with the speaker's
// name and portrait when somebody speaks.
#include "game/dstring.h"

class Game;

enum Character { HANA = 0, CHIEF = 1, YUNA = 2 };

enum Emotion {
  HANA_NORMAL = 0,
  HANA_ANGRY,
  HANA_CLIMAX,
  HANA_CONFUSED,
  HANA_CURIOUS,
  HANA_EMBARRASSED,
  HANA_EVASIVE,
  HANA_EXCITED,
  HANA_GLAD,
  HANA_HAPPY,
  HANA_HOT,
  HANA_INSIDIOUS,
  HANA_LOVE,
  HANA_SAD,
  HANA_SCARED,
  HANA_SHOCKED,
  CHIEF_NORMAL,
  YUNA_NORMAL,
  YUNA_SMILE,
};

class DialogText {
 public:
  bool visible;
  dstring text;
  int character;  // a Character, or -1 for no speaker
  int emotion;    // portrait id, unused without a speaker

  DialogText();
  // Opens the box with a line (replacing an open one) and redraws.
  void showDialog(Game* game, dstring text, int character, int emotion);
  // Closes the box and redraws.
  void hideDialog(Game* game);
  // Draws the box; called by the screen composition only while the box is open.
  void printDialog(Game* game);
};
