#pragma once
// Writing a tower: the values of a Tower back to the text of its files, in the form the reader
// takes (rules/tower.h), so that reading what was written gives the same tower again. The editor
// keeps a tower as values and saves it this way.
#include <map>
#include <string>

#include "rules/tower.h"

// The tower's six text files and its map files (map/N.map), by name, as readTowerFiles takes
// them. Scene files are the designer's own and are not among them.
std::map<std::string, std::string> writeTowerFiles(const Tower& t);

// A tile code by name, as the tower's files write one ("monster:3", "door:yellow", "floor").
std::string tileCodeName(int code);

// A shared tower made from a value: the floor count, floor information and the rules of each
// floor are made to agree with the floors and rules it holds.
TowerPtr shareTower(Tower t);
