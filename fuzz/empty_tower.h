#pragma once
// A tower of 32 empty floors with 38 monster kinds, the size of the shipped one, and no rules:
// saves name their cells by tile code, so a tower's own values play no part in reading them.
#include <memory>

#include "rules/tower.h"

inline const TowerPtr& emptyTower() {
  static const TowerPtr* t = [] {
    auto x = std::make_shared<Tower>();
    x->floorCount = 32;
    x->floors.assign(32, Floor{});
    x->floorInfo.assign(32, FloorInfo{});
    x->byFloor.assign(32, {});
    x->monsters.assign(38, MonsterKind{});
    // What every tower has: a gem, a potion and a key.
    x->gems.push_back(Pickup{Gain{Stat::Attack, 1}, dstring("a", "a")});
    x->potions.push_back(Pickup{Gain{Stat::Hp, 100}, dstring("p", "p")});
    x->keys.push_back(KeyKind{KeyColour::Yellow, dstring("k", "k")});
    return new TowerPtr(x);
  }();
  return *t;
}
