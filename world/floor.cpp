// Floor hazards, floor drawing, monster animation and the monster listing of the manual.

#include "game/game.h"
#include "world/block.h"

namespace {

void addDmg(Block* b, long long v) {
  if (b != nullptr) b->dmg = addSat(b->dmg, v);
}

}  // namespace

void Floor::calcPinch(Game* game) {
  for (auto& row : block)
    for (Block* b : row)
      if (b != nullptr) b->dmg = 0, b->pinch = 0;

  // Monsters on the outer ring put no hazard on anybody.
  for (int i = 1; i <= 11; i++) {
    for (int j = 1; j <= 11; j++) {
      Block* m = block[i][j];
      if (m == nullptr || m->id != 99 || m->tp < 0 || m->tp >= MonNum) continue;
      int s = MonSpc[m->tp];
      if (s & 16) {  // Pinch: tell each neighbour on which side a pincer stands
        if (block[i - 1][j]) block[i - 1][j]->pinch |= 1;
        if (block[i + 1][j]) block[i + 1][j]->pinch |= 2;
        if (block[i][j - 1]) block[i][j - 1]->pinch |= 4;
        if (block[i][j + 1]) block[i][j + 1]->pinch |= 8;
      }
      if (s & 32) {  // Field: a fixed damage on the neighbours, several fields add up
        int v = m->tp == 26 ? 100 : m->tp == 27 ? 300 : 0;
        addDmg(block[i - 1][j], v);
        addDmg(block[i + 1][j], v);
        addDmg(block[i][j - 1], v);
        addDmg(block[i][j + 1], v);
        if (m->tp == 27) {
          addDmg(block[i - 1][j - 1], v);
          addDmg(block[i + 1][j - 1], v);
          addDmg(block[i - 1][j + 1], v);
          addDmg(block[i + 1][j + 1], v);
        }
      }
    }
  }

  // Pinch damage depends on the hero's hit points now; computed in 64 bits so a huge hp cannot wrap.
  long long hp = game != nullptr && game->player != nullptr ? game->player->hp : 0;
  for (auto& row : block) {
    for (Block* b : row) {
      if (b == nullptr) continue;
      int c = ((b->pinch & 3) == 3 ? 1 : 0) + ((b->pinch & 12) == 12 ? 1 : 0);
      if (c == 1) addDmg(b, hp / 2);
      if (c == 2) addDmg(b, hp * 3 / 4);
    }
  }
}

void Floor::draw(Game* game) {
  calcPinch(game);
  setbkmode(TRANSPARENT);
  Player* player = game->player;
  for (int i = 0; i < 13; i++) {
    for (int j = 0; j < 13; j++) {
      Block* b = block[i][j];
      if (b == nullptr) continue;
      b->draw(game);
      if (player == nullptr) continue;
      int v = b->dmg;
      if (player->immune) v = int(0.1 * v);
      if (v == 0) continue;
      setStyle(px(game, 12), "Arial", 900);
      std::string s = std::to_string(v);
      int hp = player->hp;
      if (v >= hp)
        settextcolor(RGB(200, 0, 0));
      else if (v >= hp / 2)
        settextcolor(RGB(181, 125, 38));
      else if (v >= hp / 5)
        settextcolor(RGB(255, 255, 85));
      else
        settextcolor(WHITE);
      int x = int(i * 32 + 36 - textheight(s) / game->rate / 2);
      int y = int(j * 32 + 186 - textwidth(s) / game->rate / 2);
      game->drawText(x, y, s);
    }
  }
  setStyle(px(game, 24), game->font, 0);
  settextcolor(WHITE);
  setbkmode(TRANSPARENT);
  game->drawText(20, 170, name);
}

void Floor::doAnimate(Game* game) {
  for (auto& row : block)
    for (Block* b : row)
      if (b != nullptr && b->id == 99) b->animate(game, 0);
}

int Floor::findMonster(Game* game, int tp) {
  int cnt = 0;
  bool seen[100] = {};
  for (int i = 0; i < 13; i++) {
    for (int j = 0; j < 13; j++) {
      Block* b = block[i][j];
      if (b == nullptr || b->id != 99 || b->tp < 0 || b->tp >= 100 || seen[b->tp]) continue;
      seen[b->tp] = true;
      // Cards come six to a page, in the order each kind first appears.
      if (tp == 1 && game->mpage == cnt / 6) b->special(game, cnt - 6 * game->mpage + 1);
      cnt++;
    }
  }
  return cnt;
}
