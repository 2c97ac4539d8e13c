#pragma once
// The tower being edited, as values: the tower itself and its scene files. It is read from a tower
// folder, checked by the game's own reader, and written back to the folder all at once.
#include <map>
#include <string>
#include <vector>

#include "rules/tower.h"

namespace editor {

struct Draft {
  Tower tower;
  std::map<std::string, std::string> scenes;  // scene stem -> the scene file's bytes
};

// Reads the tower in dir (monster pictures may come from the game's data in assets); false with
// the reader's problems when it cannot be read.
bool loadDraft(const std::string& dir, const std::string& assets, Draft& out, std::vector<TowerProblem>& problems);

// Every file of the tower as it would be written: its own files, maps and scenes.
std::map<std::string, std::string> draftFiles(const Draft& d);

// The game's reader over the draft as it would be written: every problem it has, by file and
// line. dir names the files in the problems; pictures come from dir and assets.
std::vector<TowerProblem> checkDraft(const Draft& d, const std::string& dir, const std::string& assets);

// Writes the draft into dir, all files or none; the folder and its map/ and text/ folders are
// made when missing. Map files past the last floor are removed afterwards. False with the reason.
bool saveDraft(const Draft& d, const std::string& dir, std::string& error);

// A small tower to start from: two floors joined by stairs, a monster, a door and its key.
Draft templateDraft(const Tower& vocabulary);

// The draft as a tower the game plays (for drawing, the check and test play).
TowerPtr playable(const Draft& d);

// Floors change places: floor i goes to order[i] (-1: removed). Every rule, link, action, stand
// and start that names a floor follows it; rules of a removed floor go with it. Returns how many
// rules or actions elsewhere pointed at a removed floor (they are left pointing nowhere, so that
// the check lists them).
int moveFloors(Tower& t, const std::vector<int>& order);

}  // namespace editor
