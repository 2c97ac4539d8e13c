// The monster tables, the combat formula and the hazards monsters put on their neighbours.
#include "rules/monsters.h"

#include <climits>

const int MonAtk[MonNum] = {2048, 20480, 12,  14,  18,  45,  28,  35,  55,  22,  40,  52,  48,
                            42,   62,    38,  205, 55,  190, 115, 185, 235, 135, 105, 190, 220,
                            200,  220,   250, 375, 330, 420, 1,   0,   0,   0,   99999, 1};
const int MonDef[MonNum] = {512, 5120, 6,   8,   10,  17,  18,  5,   12,  15,  25,  35,  38,
                            65,  45,   25,  132, 52,  50,  90,  105, 80,  106, 120, 150, 150,
                            140, 150,  170, 262, 160, 280, 1,   250, 250, 250, 250, 1};
const int MonHp[MonNum] = {32768, 327680, 80,  160, 100, 400,  180, 60,  120,  90,  320, 280, 260,
                           20,    380,    220, 650, 640, 2700, 520, 330, 375,  440, 440, 550, 380,
                           650,   700,    800, 2000, 550, 2000, 1,  500, 500,  500, 150, 1};
const int MonSpc[MonNum] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0,  0,  0,  1,   0,   2,   0,   0, 0,
                            0, 8, 0, 4, 6, 0, 0, 32, 34, 16, 0, 8, 0, 0, 64, 128, 256, 2, 512};

const dstring MonName[MonNum] = {
    dstring("District Chief", "区长"),
    dstring("District Chief", "区长"),
    dstring("Blue Ghost Slime", "蓝色幽灵史莱姆"),
    dstring("Purple Ghost Slime", "紫色幽灵史莱姆"),
    dstring("Ghost Skeleton", "幽灵骷髅"),
    dstring("Ghost Guard", "幽灵守卫"),
    dstring("Ghost Skeleton Sentry", "幽灵骷髅卫兵"),
    dstring("Ghost Bat", "幽灵蝙蝠"),
    dstring("Ghost Giant Bat", "幽灵大蝙蝠"),
    dstring("Ghost Mage", "幽灵法师"),
    dstring("Magenta Ghost Slime", "品红幽灵史莱姆"),
    dstring("Ghost Orc", "幽灵兽人"),
    dstring("Ghost Skeleton Captain", "幽灵骷髅队长"),
    dstring("Ghost Boulder", "幽灵巨石"),
    dstring("Ghost Orc Warrior", "幽灵兽人武士"),
    dstring("Ghost Grand Mage", "幽灵大法师"),
    dstring("Ghost Elite Guard", "幽灵进阶守卫"),
    dstring("Ghost Slimeman", "幽灵史莱姆人"),
    dstring("Ghost Vampire", "幽灵吸血鬼"),
    dstring("Ghost Ultimate Skeleton", "幽灵终极骷髅"),
    dstring("Ghost Swordsman", "幽灵剑士"),
    dstring("Ghost Berserker", "幽灵狂战士"),
    dstring("Ghost Knight", "幽灵骑士"),
    dstring("Ghost High Knight", "幽灵高阶骑士"),
    dstring("Ghost Slime King", "幽灵史莱姆王"),
    dstring("Ghost Blood Bat", "幽灵血蝙蝠"),
    dstring("Ghost Witch", "幽灵巫师"),
    dstring("Ghost Great Witch", "幽灵大巫师"),
    dstring("Ghost Bishop", "幽灵主教"),
    dstring("Ghost Archbishop", "幽灵大主教"),
    dstring("Ghost Ultimate Knight", "幽灵终极骑士"),
    dstring("Ghost Ultimate Guard", "幽灵终极守卫"),
    dstring("Ghost Ultimate Mage", "幽灵终极法师"),
    dstring("Tower of Weakness", "虚弱之塔"),
    dstring("Tower of Frailty", "脆弱之塔"),
    dstring("Tower of Poison", "剧毒之塔"),
    dstring("Tower of Thunder", "雷电之塔"),
    dstring("Starlight Ghost Slime", "星光幽灵史莱姆"),
};

// Chinese labels carry their own trailing blank; the English ones are joined with commas.
const dstring MonSpcName[10] = {
    dstring("Sturdy", "坚固 "),  dstring("Magic attack", "魔攻 "), dstring("Double strike", "二连击 "),
    dstring("Four strikes", "四连击 "), dstring("Pincer", "夹击 "), dstring("Field", "领域 "),
    dstring("Weakening", "虚弱 "), dstring("Frailty", "脆弱 "), dstring("Poison", "剧毒 "),
    dstring("Self-destruct", "自爆 "),
};

const dstring characterName[3] = {
    dstring("Hana", "哈娜"),
    dstring("Chief", "区长"),
    dstring("Yuna", "瑜娜"),
};

Foe foeOf(const Tile& t) {
  int i = t.variant >= 0 && t.variant < MonNum ? t.variant : 0;
  return Foe{MonAtk[i], MonDef[i], t.beaten ? 0 : MonHp[i], MonSpc[i]};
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
      if (m.kind != T_MONSTER || m.variant < 0 || m.variant >= MonNum) continue;
      int s = MonSpc[m.variant];
      if (s & 16) {  // Pinch: tell each neighbour on which side a pincer stands
        pinch[i - 1][j] |= 1;
        pinch[i + 1][j] |= 2;
        pinch[i][j - 1] |= 4;
        pinch[i][j + 1] |= 8;
      }
      if (s & 32) {  // Field: a fixed damage on the neighbours, several fields add up
        int v = m.variant == 26 ? 100 : m.variant == 27 ? 300 : 0;
        add(i - 1, j, v), add(i + 1, j, v), add(i, j - 1, v), add(i, j + 1, v);
        if (m.variant == 27) add(i - 1, j - 1, v), add(i + 1, j - 1, v), add(i - 1, j + 1, v), add(i + 1, j + 1, v);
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
