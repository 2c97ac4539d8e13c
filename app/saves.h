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

// Local time: "2023/5/7-14:3:9" for saves, "2023-5-7-14-3-9" for file names.
std::string timeText(bool forFileName);
// Writes text to path through a synced temporary file renamed into place; false when it failed.
bool writeFileAtomic(const std::string& path, const std::string& text);
// The listed saves: the quick save first, then the numbered saves as listed (newest first).
// A missing list, or one without a single usable entry, is written anew with the quick save.
std::vector<std::string> readSaveList();
// Writes the slot list; false when it failed.
bool writeSaveList(const std::vector<std::string>& paths);
// A fresh name for a new save that never replaces another one.
std::string newSavePath(const std::vector<std::string>& paths);
// The slot of a save file (its time string, kept to printable characters).
SlotInfo readSlot(const std::string& path);
// Writes a save and its thumbnail; true only when both were written.
bool writeSaveFiles(const World& w, const std::string& path, const IMAGE& thumb);
