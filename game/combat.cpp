// The combat formula: a fight is never played out, its whole cost follows from the statistics.
#include <climits>

#include "game/game.h"

int Game::calcDamage(Player* player, Monster* enemy, int assume) {
  long long atk = assume == -1 ? player->calcAtk() : assume;

  if (enemy->spc & 512) {
    // Explode: the fight costs everything but one hit point (a tenth with the Earth Necklace).
    double cost = (player->immune ? 0.1 : 1.0) * (double(player->hp) - 1.0);
    // A hero at 0 hit points would otherwise gain one from the fight.
    if (cost <= 0) return 0;
    return int(cost);
  }

  long long d = atk - enemy->def;  // what each of the hero's strikes takes off
  if (d > 1 && (enemy->spc & 1)) d = 1;
  if (d <= 0) return NO_WIN;

  long long e = (long long)enemy->atk - player->calcDef();  // what each of the monster's strikes takes off
  if (enemy->spc & 2) e = enemy->atk;
  if (e <= 0) return 0;

  // The hero strikes first; the monster strikes back until it falls on strike ceil(hp / d).
  long long turn = ((long long)enemy->hp - 1) / d;
  if (enemy->spc & 4) turn *= 2;
  if (enemy->spc & 8) turn *= 4;

  // Statistics near the int limits could still overflow the product: such a fight costs "everything".
  if (turn > 0 && e > LLONG_MAX / 4 / turn) return INT_MAX;
  long long dmg = turn * e - player->calcMag();
  if (dmg < 0) return 0;
  if (dmg > INT_MAX) return INT_MAX;
  return int(dmg);
}

int Game::calcNextAtk(Player* player, Monster* enemy) {
  int org = calcDamage(player, enemy, -1);
  if (org == 0) return 0;
  int base = player->calcAtk();
  int l = base, r = NO_WIN, ans = NO_WIN;
  // The cost never rises with the attack, so the smallest attack that lowers it is found by halving.
  while (l <= r) {
    int mid = int(((long long)l + r) / 2);
    if (calcDamage(player, enemy, mid) < org) {
      ans = mid;
      r = mid - 1;
    } else {
      l = mid + 1;
    }
  }
  if (ans == NO_WIN) return NO_WIN;
  long long extra = (long long)ans - base;
  return extra > INT_MAX ? INT_MAX : int(extra);
}
