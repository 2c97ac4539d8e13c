#pragma once
// The climbs a tower comes with (its demo/ recordings): the hint answers at once from any game
// that lies along one of them.
#include <string>

#include "rules/tower.h"
#include "solver/solver.h"

// Reads every recording in the tower's demo/ folder that starts from New Game on this tower and
// reaches the score card, and keeps each in memory as a known climb, replayed in the player's
// language. Files that are not such recordings are passed over. Marks memory as looked at. What
// preloadKnownClimbs read for the same tower and language is taken instead of reading again.
void loadKnownClimbs(const TowerPtr& tower, int language, solver::HintMemory& memory);
// Starts reading the tower's climbs on a thread of their own (a fraction of a second of replay), so
// that the first hint finds them ready; where no thread can be started, the first hint reads them.
void preloadKnownClimbs(const TowerPtr& tower, int language);
