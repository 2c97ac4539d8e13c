// Saves of every version: a file either is refused, leaving the world as it was, or loads into a
// world that writes out as a file which loads back to the same world (and so writes out the same
// bytes).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzzed_save.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const World& fresh = freshGame();
  // The world read into stays fresh between inputs: most files are refused and leave it alone, so
  // it is put back only after a file was read.
  static World w = fresh;
  const std::string bytes = fuzzedBytes(data, size);
  std::string err = readFuzzedSave(bytes, w);
  if (!err.empty()) {
    if (!(w == fresh)) std::abort();  // a refused file changed the world
    return 0;
  }
  const Player& p = w.hero;
  for (int n : {p.ykey, p.bkey, p.rkey, p.gkey, p.metal, p.crystal, p.pickaxe, p.saint, p.potion})
    if (n < 0) std::abort();
  const std::string once = writeSave(w, saveTime(bytes));
  World again = fresh;
  if (!readFuzzedSave(once, again).empty()) std::abort();
  // The same world, written at the same time, is the same file: writing it a second time would
  // only repeat the first write.
  if (!(again == w)) std::abort();
  w = fresh;
  return 0;
}
