// Recordings (a game's commands with a check after each, and the save it started from): a file is
// refused or reads into a recording that is written out as a file which reads back the same and
// is written again as the same bytes. The starting save it holds is a save file like any other:
// the save reader has a target of its own (read_save).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "recording/recording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Recording r;
  if (!readRecording(std::string(reinterpret_cast<const char*>(data), size), r).empty()) return 0;
  const std::string once = writeRecording(r);
  Recording again;
  if (!readRecording(once, again).empty() || writeRecording(again) != once) std::abort();
  return 0;
}
