/*
 * Reads and writes the record of finished climbs as one space-separated line each, and keeps each
 * new climb's recording beside it under a fresh timestamped name. recordClimb rereads the whole
 * record, appends the new climb and rewrites the record whole after writing the recording.
 */
#include "playerfiles/climbs.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/files.h"
#include "playerfiles/playerfiles.h"

namespace playerfiles {

std::string climbsText(const std::vector<Climb>& climbs) {
  std::string s = "# Finished climbs: when, hit points, moves, recording (gloamreach --replay FILE plays it)\n";
  for (const Climb& c : climbs)
    s += c.time + " " + std::to_string(c.hp) + " " + std::to_string(c.steps) + " " + c.recording + "\n";
  return s;
}

std::vector<Climb> parseClimbs(const std::string& text) {
  std::vector<Climb> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    Climb c;
    std::string rest;
    // Exactly four words are needed, the middle two whole numbers; a fifth word rejects the line.
    if (!(words >> c.time >> c.hp >> c.steps >> c.recording) || (words >> rest)) continue;
    // Only names the game itself gives: nothing else is offered to play.
    if (c.recording.rfind("./save/climb-", 0) != 0 || c.recording.find("..") != std::string::npos) continue;
    out.push_back(c);
  }
  return out;
}

std::vector<Climb> readClimbs() {
  std::ifstream in(CLIMBS_FILE, std::ios::binary);
  if (!in) return {};
  std::ostringstream ss;
  ss << in.rdbuf();
  return parseClimbs(ss.str());
}

bool recordClimb(long hp, long steps, const std::string& recordingText) {
  std::error_code ec;
  std::filesystem::create_directories("./save", ec);
  Climb c;
  c.time = timeText(false);
  c.hp = hp;
  c.steps = steps;
  // freshName appends -2, -3 and so on when two climbs end in the same second.
  c.recording = freshName("./save/climb-" + timeText(true), ".rec");
  std::vector<Climb> all = readClimbs();
  all.push_back(c);
  // The recording is written before the record, so the record never names a recording whose write
  // failed.
  if (!platform::writeFileAtomic(c.recording, recordingText) ||
      !platform::writeFileAtomic(CLIMBS_FILE, climbsText(all))) {
    std::cerr << "gloamreach: could not keep the finished climb in ./save" << std::endl;
    return false;
  }
  return true;
}

}  // namespace playerfiles
