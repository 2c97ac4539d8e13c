#pragma once
// The monster tables and the combat formula. A fight is never played out: its whole cost in hit
// points follows from the hero's and the monster's statistics.
#include <optional>

#include "rules/text.h"
#include "rules/world.h"

extern const int MonAtk[MonNum];
extern const int MonDef[MonNum];
extern const int MonHp[MonNum];
// Ability bits: 1 Firm, 2 Magic, 4 Double, 8 Quad, 16 Pinch, 32 Field, 64 Weakness, 128 Fragile,
// 256 Poison, 512 Explode.
extern const int MonSpc[MonNum];
extern const dstring MonName[MonNum];
extern const dstring MonSpcName[10];
extern const dstring characterName[3];

// A monster as a fight sees it: its statistics, and whether the story already beat it.
struct Foe {
  int atk, def, hp, spc;
};
Foe foeOf(const Tile& t);

// Hit points a fight costs; nothing when the hero cannot hurt the monster. With assume, the
// hero's attack is taken to be that value.
std::optional<int> calcDamage(const Player& p, const Foe& m, std::optional<long long> assume = std::nullopt);
// The extra attack that would lower the cost; nothing when no attack would.
std::optional<int> calcNextAtk(const Player& p, const Foe& m);

// The hazard damage of every cell of floor f for the hero as he is now (pinch and field).
using HazardGrid = std::array<std::array<int, 13>, 13>;
HazardGrid calcHazards(const World& w, int f);
