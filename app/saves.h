#pragma once
// The player's files: saves with their thumbnails, the slot list, screenshots.
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "rules/files.h"
#include "rules/world.h"
#include "text/message.h"

const std::string QUICK_PATH = "./save/quicksave.sav";

// A slot of the save and load menus: the save's path, the time it was made and whether it is there.
struct SlotInfo {
  std::string path;
  std::string time;
  bool exists = false;
  bool thumb = false;  // a thumbnail is drawn
  SaveProblem problem; // why the file cannot be loaded (checked by checkSlot)
  dstring place;       // the name of the floor the save stands on
  // What the save holds, for telling saves apart (checkSlot fills them for a good save).
  int floor = -1, hp = 0, atk = 0, def = 0;
  long steps = -1;  // the commands of its recording; -1 when it has none that reads
};

// The line under a slot's floor: "HP 1000  Atk 10  Def 10  532 moves".
text::Message slotStats(const SlotInfo& slot);
// The floor line of a slot: "Floor 3: The Merchant's Cell".
text::Message slotFloor(const SlotInfo& slot);

// Why a save cannot be loaded, short, as a slot of the load menu shows it ("cut short at line 12").
text::Message saveProblemText(const SaveProblem& p);
// A save refused as another tower's: the name of the tower it was made on, looked for among the
// towers the game can find (see towerNameOfTag), beside the tower in play too.
void nameOtherTower(SaveProblem& p, const TowerPtr& inPlay);
// The message line after a load failed: "Couldn't load: " and the reason.
text::Message loadFailedText(const SaveProblem& p);
// Reads the slot's save over the tower as the load would, to tell a damaged file and the floor.
void checkSlot(SlotInfo& slot, const TowerPtr& tower);

// A fresh name for a new save that never replaces another one.
std::string newSavePath(const std::vector<std::string>& paths);
// The slot of a save file (its time string, kept to printable characters).
SlotInfo readSlot(const std::string& path);
// Writes a save, its thumbnail (path + ".png") and its recording (path + ".rec") as one step: all
// three or none of them are replaced; true only when all three were written.
bool writeSaveFiles(const World& w, const std::string& path, const IMAGE& thumb, const std::string& recording);
