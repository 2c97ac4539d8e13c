// The world's values: tile codes, the hero's statistics and equipment, a new game.
#include "rules/world.h"

#include <climits>

#include "rules/tower.h"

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

}  // namespace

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

void Player::clearBags() {
  wBag.assign(1, Equip{});
  aBag.assign(1, Equip{});
  weapon = accessory = 0;
}

World newGame(const TowerPtr& tower, int language) {
  World w;
  w.tower = tower;
  w.floors = tower->floors;
  // The tower's texts come in English and Chinese: a game in any other language names its things
  // in English.
  w.language = language == 1 ? 1 : 0;
  w.hero = tower->hero;
  // The names the hero carries are fixed in the language of the moment.
  for (auto* bag : {&w.hero.wBag, &w.hero.aBag})
    for (Equip& e : *bag) {
      const auto& defs = bag == &w.hero.wBag ? tower->weapons : tower->accessories;
      if (e.id >= 1 && e.id <= int(defs.size())) e.name = defs[size_t(e.id - 1)].name.in(language);
    }
  return w;
}

bool canUseTele(const World& w) {
  const auto& f = w.flags;
  // A sealed room: the door has shut behind the hero and its guards still stand.
  for (const Rule& r : w.tower->rules)
    if (r.kind == RuleKind::Seal && r.until >= 0 && f[size_t(r.flag)] == 1 && f[size_t(r.until)] == 0) return false;
  return true;
}

bool World::operator==(const World& o) const {
  const bool sameTower = tower == o.tower || (tower && o.tower && tower->identity == o.tower->identity);
  return sameTower && hero == o.hero && floors == o.floors && floor == o.floor && flags == o.flags &&
         shopCost == o.shopCost && gameEnd == o.gameEnd && language == o.language && scene == o.scene;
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
