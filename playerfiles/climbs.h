#pragma once
// The record of finished climbs: one line for each time the tower was climbed to its end, in
// ./save/climbs.txt, with the game's recording kept beside it (./save/climb-<time>.rec), which
// --replay plays again and --verify checks.
#include <string>
#include <vector>

namespace playerfiles {

inline const std::string CLIMBS_FILE = "./save/climbs.txt";

struct Climb {
  std::string time;       // when it ended, "2023/05/07-14:03:09"
  long hp = 0;            // the hero's hit points at the end
  long steps = 0;         // the commands of its recording
  std::string recording;  // the recording's file, "./save/climb-<time>.rec"
};

// The record's text: a comment line, then one climb a line: time, hit points, moves, recording.
std::string climbsText(const std::vector<Climb>& climbs);
// The climbs of the record's text, oldest first; a line that does not read is left out.
std::vector<Climb> parseClimbs(const std::string& text);
// The climbs recorded so far (none when there is no record).
std::vector<Climb> readClimbs();
// Keeps a finished climb: its recording first, then the record with the new line, each file
// replaced whole. False, with a line on the error stream, when either could not be written.
bool recordClimb(long hp, long steps, const std::string& recordingText);

}  // namespace playerfiles
