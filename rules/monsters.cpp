// The monster tables, the combat formula and the hazards monsters put on their neighbours.
#include "rules/monsters.h"

#include <climits>

// The abilities' names in the tower's files; the manual shows each by its catalogue text
// ("ability.<name>").
const char* const ABILITY_NAMES[ABILITY_COUNT] = {"sturdy",    "magic-attack", "double-strike", "four-strikes",
                                                  "pincer",    "field",        "weakening",     "frailty",
                                                  "poison",    "self-destruct"};

Foe foeOf(const World& w, const Tile& t) {
  const MonsterKind& m = w.tower->monster(t.variant);
  return Foe{m.atk, m.def, t.beaten ? 0 : m.hp, m.spc};
}

std::optional<int> calcDamage(const Player& p, const Foe& m, std::optional<long long> assume) {
  long long atk = assume ? *assume : p.calcAtk();
  if (m.spc & 512) {
    // Explode: the fight costs everything but one hit point (a tenth with the Earth Necklace).
    double cost = (p.immune ? 0.1 : 1.0) * (double(p.hp) - 1.0);
    // A hero at 0 hit points would otherwise gain one from the fight.
    if (cost <= 0) return 0;
    return int(cost);
  }
  long long d = atk - m.def;  // what each of the hero's strikes takes off
  if (d > 1 && (m.spc & 1)) d = 1;
  if (d <= 0) return std::nullopt;

  long long e = (long long)m.atk - p.calcDef();  // what each of the monster's strikes takes off
  if (m.spc & 2) e = m.atk;
  if (e <= 0) return 0;

  // The hero strikes first; the monster strikes back until it falls on strike ceil(hp / d).
  long long turn = ((long long)m.hp - 1) / d;
  if (m.spc & 4) turn *= 2;
  if (m.spc & 8) turn *= 4;
  // Statistics near the int limits could still overflow the product: such a fight costs "everything".
  if (turn > 0 && e > LLONG_MAX / 4 / turn) return INT_MAX;
  long long dmg = turn * e - p.calcMag();
  if (dmg < 0) return 0;
  if (dmg > INT_MAX) return INT_MAX;
  return int(dmg);
}

std::optional<int> calcNextAtk(const Player& p, const Foe& m) {
  std::optional<int> org = calcDamage(p, m);
  if (org && *org == 0) return 0;
  const long long base = p.calcAtk();
  // The cost never rises with the attack, so the smallest attack that lowers it is found by
  // halving; an attack beyond every defence and hit point of the tables changes nothing more.
  long long l = base, r = base + (long long)m.def + (long long)m.hp + 2, ans = -1;
  auto lower = [&](long long a) {
    std::optional<int> c = calcDamage(p, m, a);
    return c && (!org || *c < *org);
  };
  if (!lower(r)) return std::nullopt;
  while (l <= r) {
    long long mid = l + (r - l) / 2;
    if (lower(mid)) {
      ans = mid;
      r = mid - 1;
    } else {
      l = mid + 1;
    }
  }
  long long extra = ans - base;
  return extra > INT_MAX ? INT_MAX : int(extra);
}

HazardGrid calcHazards(const World& w, int f) {
  HazardGrid dmg{};
  int pinch[13][13] = {};
  const Floor& fl = w.floors[f];
  auto add = [&](int i, int j, long long v) { dmg[i][j] = addSat(dmg[i][j], v); };
  // Monsters on the outer ring put no hazard on anybody.
  for (int i = 1; i <= 11; i++) {
    for (int j = 1; j <= 11; j++) {
      const Tile& m = fl.cell[i][j];
      const MonsterKind* kind = m.kind == T_MONSTER ? w.tower->monsterOr(m.variant) : nullptr;
      if (!kind) continue;
      const int s = kind->spc;
      if (s & 16) {  // Pinch: tell each neighbour on which side a pincer stands
        pinch[i - 1][j] |= 1;
        pinch[i + 1][j] |= 2;
        pinch[i][j - 1] |= 4;
        pinch[i][j + 1] |= 8;
      }
      if (s & 32) {  // Field: a fixed damage on the neighbours, several fields add up
        const int v = kind->field;
        add(i - 1, j, v), add(i + 1, j, v), add(i, j - 1, v), add(i, j + 1, v);
        if (kind->fieldCorners) add(i - 1, j - 1, v), add(i + 1, j - 1, v), add(i - 1, j + 1, v), add(i + 1, j + 1, v);
      }
    }
  }
  // Pinch damage depends on the hero's hit points now; computed in 64 bits so a huge hp cannot wrap.
  long long hp = w.hero.hp;
  for (int i = 0; i < 13; i++)
    for (int j = 0; j < 13; j++) {
      int c = ((pinch[i][j] & 3) == 3 ? 1 : 0) + ((pinch[i][j] & 12) == 12 ? 1 : 0);
      if (c == 1) add(i, j, hp / 2);
      if (c == 2) add(i, j, hp * 3 / 4);
    }
  return dmg;
}
