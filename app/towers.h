#pragma once
// Opening the tower to play: read and checked as a whole before anything is shown.
#include <ostream>
#include <string>

#include "rules/tower.h"

// The tower in dir, its pictures from the game's data in assets; on any problem each one is
// written to err as "gloamreach: file:line: what is wrong" in the language given, and the result
// is empty.
TowerPtr openTower(const std::string& dir, const std::string& assets, int language, std::ostream& err);
