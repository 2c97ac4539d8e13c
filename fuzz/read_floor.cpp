// Map files: any bytes give a floor whose every cell is a tile the rules know.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "rules/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string warning;
  // A tower of 38 monster kinds, as the shipped one has.
  constexpr int kinds = 38;
  Floor f = readFloor(std::string(reinterpret_cast<const char*>(data), size), warning, kinds);
  for (const auto& row : f.cell)
    for (const Tile& t : row) {
      Tile again;
      if (!tileOf(t.code(), again, kinds) || !(again == t)) std::abort();
    }
  return 0;
}
