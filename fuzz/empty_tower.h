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
    return new TowerPtr(x);
  }();
  return *t;
}
