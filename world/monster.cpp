// Monsters: the tile, its damage tag, the fight and its rewards, and the manual card.
#include "game/game.h"
#include "world/block.h"

namespace {

// A cost as the player reads it: "?" when the hero cannot win.
std::string costText(int v) { return v == NO_WIN ? "?" : std::to_string(v); }

// The event flag n, or a stand-in when the flags are not set up.
int* flag(Game* game, size_t n) { return n < game->trig.p.size() ? &game->trig.p[n] : nullptr; }

}  // namespace

Monster::Monster(int _xpos, int _ypos, int _fpos, int _idx, int _atk, int _def, int _hp, int _spc)
    : Block(_xpos, _ypos, _fpos, 99, 3), atk(_atk), hp(_hp), def(_def), spc(_spc), idx(_idx), frame(0) {
  tp = _idx;
  transp = true;
}

void Monster::draw(Game* game) {
  game->blockList.drawBlock(0, xpos, ypos, 0, false);
  game->enemyList.drawBlock(idx, xpos, ypos, frame, false);
  if (!game->showTag || game->player == nullptr) return;
  Player* player = game->player;

  int dmg = game->calcDamage(player, this, -1);
  std::string s = costText(dmg);
  setbkmode(TRANSPARENT);
  setStyle(px(game, 12), "Arial", 900);
  if (dmg == NO_WIN)
    settextcolor(RGB(255, 85, 85));
  else if (dmg == 0)
    settextcolor(RGB(85, 255, 85));
  else if (dmg >= player->hp)
    settextcolor(RGB(255, 85, 85));
  else if (dmg >= player->hp / 2)
    settextcolor(RGB(255, 128, 0));
  else if (dmg >= player->hp / 5)
    settextcolor(RGB(255, 255, 85));
  else
    settextcolor(WHITE);
  // The cost sits on the cell's lower right corner, the extra attack one line above it.
  game->drawText(int((xpos + 1) * 32 + 20 - textheight(s) / game->rate),
                 int((ypos + 1) * 32 + 170 - textwidth(s) / game->rate), s);

  settextcolor(WHITE);
  std::string t = costText(game->calcNextAtk(player, this));
  game->drawText(int((xpos + 1) * 32 + 20 - 2 * textheight(t) / game->rate),
                 int((ypos + 1) * 32 + 170 - textwidth(t) / game->rate), t);
  setWeight(0);
}

int Monster::encounter(Game* game) {
  Player* player = game->player;
  int dmg = game->calcDamage(player, this, -1);
  if (dmg >= player->hp) {
    game->info = game->ds(dstring("You can not defeat it.", "你无法击败它。"));
    return 0;
  }
  player->hp -= dmg;

  // The first fight of a game, and the fight with the District Chief, are finished by the story.
  if (int* first = flag(game, 1); first != nullptr && *first == 0) {
    hp = 0;
    *first = 1;
    return 0;
  }
  if (int* last = flag(game, 55); idx == 0 && last != nullptr && *last == 0) {
    hp = 0;
    *last = 1;
    return 0;
  }

  const dstring& nm = MonName[idx >= 0 && idx < MonNum ? idx : 0];
  if (game->language == 1)
    game->info = "你击败了" + nm.cn + "，失去" + std::to_string(dmg) + "生命值。";
  else
    game->info = "You defeated " + nm.en + ", losing " + std::to_string(dmg) + " Hp.";

  if (spc & 64) player->weakness = 1;
  if (spc & 128) player->fragile = 1;
  if (spc & 256) player->poison = 1;
  // Souls are only found above the tenth floor; the Soul Coin doubles them.
  if (fpos > 10) player->soul = addSat(player->soul, (long long)player->gold + 1);

  leaveFloor(game, this);
  return 1;
}

void Monster::animate(Game* game, int x) { frame = frame == 0 ? 1 : 0; }

void Monster::special(Game* game, int arg) {
  game->enemyList.drawBlock(idx, 2 * arg - 1, 1, frame, true);
  settextcolor(WHITE);
  setbkmode(TRANSPARENT);
  int X = 64 * arg - 12, Y = 266;

  setStyle(px(game, 12), game->font, 0);
  int h = textheight("攻击");
  const dstring& nm = MonName[idx >= 0 && idx < MonNum ? idx : 0];
  std::string abilities;
  for (int k = 0; k < 10; k++)
    if (spc & (1 << k)) abilities += game->ds(MonSpcName[k]);
  game->drawText(X, Y, game->ds(nm));
  game->drawText(X + h, Y, game->ds(dstring("Hp", "生命")));
  game->drawText(X, Y + 110, game->ds(dstring("Atk", "攻击")));
  game->drawText(X + h, Y + 110, game->ds(dstring("Def", "防御")));
  game->drawText(X, Y + 220, abilities);
  game->drawText(X + h, Y + 220, game->ds(dstring("Dmg", "伤害")));

  setStyle(px(game, 14), "Arial", 900);
  settextcolor(RGB(255, 85, 255));
  game->drawText(X + h, Y + 45, std::to_string(hp));
  settextcolor(RGB(255, 85, 85));
  game->drawText(X, Y + 155, std::to_string(atk));
  settextcolor(RGB(145, 199, 215));
  game->drawText(X + h, Y + 155, std::to_string(def));

  Player* player = game->player;
  if (player != nullptr) {
    int dmg = game->calcDamage(player, this, -1);
    std::string s = costText(dmg);
    if (dmg == NO_WIN)
      settextcolor(RGB(200, 0, 0));
    else if (dmg == 0)
      settextcolor(RGB(85, 255, 85));
    else if (dmg >= player->hp)
      settextcolor(RGB(200, 0, 0));
    else if (dmg >= player->hp / 2)
      settextcolor(RGB(181, 125, 38));
    else if (dmg >= player->hp / 5)
      settextcolor(RGB(255, 255, 85));
    else
      settextcolor(WHITE);
    game->drawText(X + h, Y + 265, s);
  }
  setWeight(0);
}
