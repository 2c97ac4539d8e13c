#pragma once
// `gloamreach --verify FILE`: a recording replayed on the rules alone, without a window.
#include <iosfwd>
#include <string>

// The exit statuses of --verify.
enum VerifyStatus {
  VERIFY_VALID = 0,         // every step replays as recorded
  VERIFY_BAD_STEP = 1,      // a step does not replay (or the starting save cannot be read)
  VERIFY_NOT_RECORDING = 2, // not a recording in its one form (which line, what was expected)
  VERIFY_OTHER_TOWER = 3,   // recorded on other data: nothing replayed
  VERIFY_NOT_NEW_GAME = 4,  // --from-new-game, and the recording starts from a save
};

// Replays the recording at path on the data of the working directory as it reads it, and prints
// the outcome (floor, cell, statistics, keys, the score card), what the replay proves (a climb from
// New Game on this tower, or only from a save whose own contents are not proved) and the digest
// of the file, to out; or what failed, to err. With newGameOnly, a recording that starts from a
// save is refused before anything is replayed. Returns a VerifyStatus.
int verifyRecordingFile(const std::string& path, std::ostream& out, std::ostream& err, bool newGameOnly = false,
                        const std::string& towerDir = ".");

// Checks that the recording at path can be replayed on the tower in towerDir (it reads, it is a
// recording, of this tower, from a start it can reach) before it is played in the window. Returns
// 0, or the exit status as verifyRecordingFile gives it with its one line on err.
int checkRecordingFile(const std::string& path, std::ostream& err, const std::string& towerDir = ".");
