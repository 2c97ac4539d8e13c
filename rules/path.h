#pragma once
// Walking to a cell by the mouse: the shortest way that costs nothing on the way.
#include <optional>
#include <vector>

#include "rules/world.h"

// The directions (0 left, 1 up, 2 right, 3 down) that take the hero from where he stands to cell
// (x, y) of his floor. Every step but the last is free: it fights nothing, hurts nothing, opens
// nothing, picks nothing up and sets nothing off. The last step enters the cell itself as any
// step would (a fight, a door, an item, a stair), so it may cost something or be refused.
// Empty when the hero stands there; nullopt when no free way leads to the cell or beside it.
std::optional<std::vector<int>> walkTo(const World& w, int x, int y);
