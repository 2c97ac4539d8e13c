// Scene files: any bytes give lines whose speaker is -1 (no one) or a character's number (the
// tower's reader checks it against the tower's characters), never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "rules/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Scene s = readScene(std::string(reinterpret_cast<const char*>(data), size));
  for (const SceneLine& l : s.lines) {
    if (l.character < -1) std::abort();
    if (l.character == -1 && l.emotion != -1) std::abort();
  }
  return 0;
}
