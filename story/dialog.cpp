/*
 * Holds the dialog box's state and draws it. showDialog and hideDialog change the visible flag,
 * the text, the speaker and the emotion, then ask the game to refresh. printDialog draws the box
 * from that state. The box's length follows the measured width of its text in 16-pixel pieces: a
 * head, a row of middle pieces and a tail, plus a name and a portrait when a speaker is set.
 */
#include "story/dialog.h"

#include "game/game.h"

DialogText::DialogText() : visible(false), character(-1), emotion(-1) {}

void DialogText::showDialog(Game* game, dstring _text, int _character, int _emotion) {
  visible = true;
  text = std::move(_text);
  character = _character;
  emotion = _emotion;
  game->refresh();
}

void DialogText::hideDialog(Game* game) {
  visible = false;
  game->refresh();
}

void DialogText::printDialog(Game* game) {
  settextstyle(int(16 * game->rate), 0, game->font);
  settextcolor(0);
  setbkmode(TRANSPARENT);

  // English lines may be broken in two at the first "|"; the character before it is dropped.
  std::string first, second;
  bool split = false;
  if (game->language == 0) {
    size_t bar = text.en.find('|');
    if (bar != std::string::npos) {
      split = true;
      // For "Hello |there" the bar is at 6, so first is "Hello" (5 characters) and second is
      // "there".
      first = bar > 0 ? text.en.substr(0, bar - 1) : text.en;
      second = text.en.substr(bar + 1);
    }
  }
  const std::string whole = game->ds(&text);
  const std::string& measured = split ? first : whole;

  const double w = textwidth(measured) / game->rate;
  // For a text 100 units wide, n = 115 / 16 - 1 = 6. That gives six middle pieces at 192 to 272
  // and the tail at 288.
  const int n = int(w + 15) / 16 - 1;
  const int width = 16 * n;

  game->uiList.draw(character != -1 ? 0 : 4, 400, 160, -1, false);
  for (int i = 0; i < width / 16; ++i) game->uiList.draw(1, 400, 192 + 16 * i, -1, false);

  settextcolor(0);
  if (split && !second.empty()) {
    game->drawText(406, 176, first);
    game->drawText(422, 176, second);
  } else {
    game->drawText(416, 176, split ? first : whole);
  }
  game->uiList.draw(2, 400, 192 + width, -1, false);

  if (character != -1) {
    settextcolor(0xFFFFFF);
    // The name needs an index below 3 into characterName, but the portrait is drawn for any
    // speaker other than -1.
    if (character >= 0 && character < 3) game->drawText(372, 88, game->ds(characterName[character]));
    game->emotionList.draw(emotion, 398, 77, -1, false);
    game->uiList.draw(3, 390, 65, -1, false);
  }
}
