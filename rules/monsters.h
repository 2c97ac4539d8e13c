#pragma once
// The monster tables and the combat formula. A fight is never played out: its whole cost in hit
// points follows from the hero's and the monster's statistics.
#include <optional>

#include "rules/text.h"
#include "rules/tower.h"
#include "rules/world.h"

// A monster as a fight sees it: its statistics, and whether the story already beat it.
struct Foe {
  int atk, def, hp, spc;
};
// The monster on tile t of a world's tower (an unknown kind fights as the first).
Foe foeOf(const World& w, const Tile& t);

// Hit points a fight costs; nothing when the hero cannot hurt the monster. With assume, the
// hero's attack is taken to be that value.
std::optional<int> calcDamage(const Player& p, const Foe& m, std::optional<long long> assume = std::nullopt);
// The extra attack that would lower the cost; nothing when no attack would.
std::optional<int> calcNextAtk(const Player& p, const Foe& m);

// The hazard damage of every cell of floor f for the hero as he is now (pinch and field).
using HazardGrid = std::array<std::array<int, 13>, 13>;
HazardGrid calcHazards(const World& w, int f);
