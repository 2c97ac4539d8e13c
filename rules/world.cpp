// The world's values: tile codes, the hero's statistics and equipment, a new game.
#include "rules/world.h"

#include <climits>

#include "rules/monsters.h"

int addSat(int a, long long b) {
  // b may be any 64-bit value: clamp it first so the sum itself cannot overflow.
  if (b > (long long)INT_MAX - INT_MIN) b = (long long)INT_MAX - INT_MIN;
  if (b < (long long)INT_MIN - INT_MAX) b = (long long)INT_MIN - INT_MAX;
  long long s = (long long)a + b;
  if (s > STAT_MAX) return STAT_MAX;
  if (s < INT_MIN) return INT_MIN;
  return int(s);
}

namespace {

// A double truncated toward zero and kept inside the int range.
int truncSat(double v) {
  if (v >= (double)INT_MAX) return INT_MAX;
  if (v <= (double)INT_MIN) return INT_MIN;
  return int(v);
}

// Statistics of the final weapon and the final accessory by upgrade level.
const int WEAPON_ATK[6] = {160, 180, 200, 220, 240, 280};
const int WEAPON_DEF[6] = {40, 45, 50, 55, 60, 70};
const int ITEM_MAG[6] = {250, 280, 320, 370, 430, 500};
const int ACCESSORY_ATK[6] = {40, 45, 50, 55, 60, 70};
const int ACCESSORY_DEF[6] = {160, 180, 200, 220, 240, 280};

}  // namespace

void calcWeapon(Equip& e) {
  if (e.lvl < 0 || e.lvl > 5) return;
  e.atk = WEAPON_ATK[e.lvl];
  e.def = WEAPON_DEF[e.lvl];
  e.mag = ITEM_MAG[e.lvl];
}

void calcAccessory(Equip& e) {
  if (e.lvl < 0 || e.lvl > 5) return;
  e.atk = ACCESSORY_ATK[e.lvl];
  e.def = ACCESSORY_DEF[e.lvl];
  e.mag = ITEM_MAG[e.lvl];
}

// The sums run in 64 bits: equipment and gems may push a statistic to the top of the int range.
int Player::calcAtk() const {
  long long sum = (long long)atk + worn().atk + wornAccessory().atk;
  return truncSat(double(sum) * (weakness ? 0.7 : 1.0));
}

int Player::calcDef() const {
  long long sum = (long long)def + worn().def + wornAccessory().def;
  return truncSat(double(sum) * (fragile ? 0.7 : 1.0));
}

int Player::calcMag() const { return truncSat(double((long long)mag + worn().mag + wornAccessory().mag)); }

void Player::lvlup(int x) {
  lvl = addSat(lvl, x);
  atk = addSat(atk, 3LL * x);
  def = addSat(def, 3LL * x);
  hp = addSat(hp, 500LL * x);
}

void Player::clearBags() {
  wBag.assign(1, Equip{});
  aBag.assign(1, Equip{});
  weapon = accessory = 0;
}

const FloorInfo FLOOR_INFO[FLOOR_COUNT] = {
    {9, 6, false}, {10, 6, true}, {11, 6, true}, {6, 11, true}, {6, 1, true},  {11, 6, true}, {1, 7, true},
    {2, 4, true},  {10, 4, true}, {11, 1, true}, {10, 6, true}, {1, 6, true},  {1, 6, true},  {6, 11, true},
    {6, 1, true},  {11, 6, true}, {2, 6, true},  {10, 1, true}, {2, 6, true},  {11, 2, true}, {10, 6, true},
    {11, 6, true}, {11, 6, true}, {6, 11, true}, {6, 1, true},  {11, 6, true}, {10, 6, true}, {2, 6, true},
    {9, 6, true},  {1, 6, true},  {11, 6, true}, {11, 6, false},
};

World newGame(const std::array<Floor, FLOOR_COUNT>& tower, int language) {
  World w;
  w.floors = tower;
  w.language = language;
  Player& p = w.hero;
  // The prologue's Hana: at the height of her power, before the Chief takes it from her.
  p.nowf = 0, p.nowx = 9, p.nowy = 6, p.dir = 1;
  p.hp = 65536, p.atk = 824, p.def = 824, p.mag = 3596;
  p.wBag.push_back(Equip{5, dstring("Unchained", "冲破禁锢").in(language), 160, 40, 250, 0});
  p.aBag.push_back(Equip{5, dstring("Ice Queen Ring", "冰雪女王指环").in(language), 40, 160, 250, 0});
  p.weapon = p.accessory = 1;
  return w;
}

bool canUseTele(const World& w) {
  const auto& f = w.flags;
  // The three sealed rooms: the door has shut behind the hero and its guards still stand.
  if (f[6] == 1 && f[7] == 0) return false;
  if (f[35] == 1 && f[36] == 0) return false;
  if (f[40] == 1 && f[41] == 0) return false;
  return true;
}

namespace {

struct Fnv {
  uint32_t h = 2166136261u;
  void bytes(const void* p, size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 16777619u;
  }
  void num(long long v) { bytes(&v, sizeof v); }
  void text(const std::string& s) {
    num((long long)s.size());
    bytes(s.data(), s.size());
  }
};

}  // namespace

uint32_t hashWorld(const World& w) {
  Fnv f;
  const Player& p = w.hero;
  for (int v : {p.hp, p.atk, p.def, p.mag, p.lvl, p.star, p.nowf, p.nowx, p.nowy, p.dir, p.ykey, p.bkey, p.rkey, p.gkey,
                p.metal, p.crystal, p.upgrade, p.soul, p.pickaxe, p.gold, p.saint, p.potion, p.immune, p.poison,
                p.fragile, p.weakness, p.weapon, p.accessory})
    f.num(v);
  for (const auto* bag : {&p.wBag, &p.aBag}) {
    f.num((long long)bag->size());
    for (const Equip& e : *bag) {
      for (int v : {e.id, e.atk, e.def, e.mag, e.lvl}) f.num(v);
      f.text(e.name);
    }
  }
  for (const Floor& fl : w.floors) {
    f.num(fl.explored);
    for (const auto& row : fl.cell)
      for (const Tile& t : row) f.num(t.code() * 2 + (t.beaten ? 1 : 0));
  }
  for (int v : w.flags) f.num(v);
  f.num(w.floor);
  f.num(w.shopCost);
  f.num(w.gameEnd);
  f.text(w.scene);
  return f.h;
}
