#pragma once
// Opening the tower to play: read and checked as a whole before anything is shown. Naming the
// tower a save or a recording of another tower was made on.
#include <ostream>
#include <string>

#include "rules/tower.h"
#include "text/message.h"

// The tower in dir, its pictures from the game's data in assets; on any problem each one is
// written to err as "gloamreach: file:line: what is wrong" in the language given, and the result
// is empty.
TowerPtr openTower(const std::string& dir, const std::string& assets, int language, std::ostream& err);

// A problem with a tower's files as a line of the tower checker's report, "file:line: what is
// wrong", in the game's language of this number.
std::string problemLine(const TowerProblem& p, int language);

// The name of the tower whose saves carry this save tag. An empty tag is the game's own tower,
// named by the tower.txt of the play folder (every play folder holds the game's data); another tag
// is looked for among the towers in the player's towers/, the game's data's towers/ and the folder
// the tower in play (if any) was found in. Empty when no tower is found to name it.
dstring towerNameOfTag(const std::string& tag, const Tower* inPlay = nullptr);

// A tower that a save or a recording was made on, as the player is told it: its name ("The Hollow
// Spire"); without one, "the game's own tower" (no tag) or "the tower tagged hollow-spire".
text::Message towerMadeOn(const std::string& tag, const dstring& name);

// Why a recording made on the tower with this save tag is refused by the tower in play, when the
// tags tell it was another tower: recording.other_tower, naming that tower; empty when the tags
// agree (other data of the same tower, which only the data identities tell apart).
text::Message recordedOnOtherTower(const std::string& recordingTag, const Tower& inPlay);
