#pragma once
// Files the player keeps (saves, thumbnails, the slot list, settings), written so that a crash, a
// kill or a full disk never leaves a half-written file where a good one was.
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Replaces path with bytes through a temporary file in the same folder, synced before the rename
// and the folder synced after it; false when any step failed (path untouched, nothing left over).
bool writeFileAtomic(const std::string& path, const std::string& bytes);
// Replaces several files (path, bytes) together, all or none: every temporary is written and synced
// before the first rename, so a write that fails (a full disk) changes none of them, and a rename
// that fails puts back the files renamed before it; false when any step failed. They are renamed
// in the order given: put the file that matters most last (a crash between renames leaves it old).
bool writeFilesAtomic(const std::vector<std::pair<std::string, std::string>>& files);
// True for the name of a temporary file that a write above (or an older save writer) makes.
bool isTemporaryName(const std::string& name);
// Removes the temporary files that an interrupted write left in the folder dir (not below it);
// returns how many were removed. Call it at start, before the first save.
int removeStaleTemporaries(const std::string& dir);

}  // namespace platform
