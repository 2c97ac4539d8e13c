#pragma once
// `gloamreach --verify FILE`: a recording replayed on the rules alone, without a window.
#include <iosfwd>
#include <string>

// Replays the recording at path on the tower in towerDir (by default the working directory's, with
// the game's data there) and prints the outcome
// (floor, cell, statistics, keys, the score card) to out, or the first step that failed to err.
// Returns the exit status: 0 valid to its end, 1 a step failed, 2 not a readable recording,
// 3 recorded on a different tower.
int verifyRecordingFile(const std::string& path, std::ostream& out, std::ostream& err,
                        const std::string& towerDir = ".");
