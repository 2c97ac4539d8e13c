#pragma once
// `gloamreach --verify FILE`: a recording replayed on the rules alone, without a window.
#include <iosfwd>
#include <string>

// Replays the recording at path on the data of the working directory and prints the outcome
// (floor, cell, statistics, keys, the score card) to out, or the first step that failed to err.
// Returns the exit status: 0 valid to its end, 1 a step failed, 2 not a readable recording,
// 3 recorded on a different tower.
int verifyRecordingFile(const std::string& path, std::ostream& out, std::ostream& err);

// Checks that the recording at path can be replayed on the data of the working directory (it
// reads, it is a recording, of this tower, from a start it can reach) before it is played in the
// window. Returns 0, or the exit status as verifyRecordingFile gives it with its one line on err.
int checkRecordingFile(const std::string& path, std::ostream& err);
