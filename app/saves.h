#pragma once
// The player's files: saves with their thumbnails, the slot list, screenshots.
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "rules/world.h"

const std::string QUICK_PATH = "./save/quicksave.sav";

// A slot of the save and load menus: the save's path, the time it was made and whether it is there.
struct SlotInfo {
  std::string path;
  std::string time;
  bool exists = false;
  bool thumb = false;  // a thumbnail is drawn
};

// A fresh name for a new save that never replaces another one.
std::string newSavePath(const std::vector<std::string>& paths);
// The slot of a save file (its time string, kept to printable characters).
SlotInfo readSlot(const std::string& path);
// Writes a save and its thumbnail; true only when both were written.
bool writeSaveFiles(const World& w, const std::string& path, const IMAGE& thumb);
