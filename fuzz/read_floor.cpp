// Map files: any bytes give a floor whose every cell is a tile the rules know.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "rules/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string warning;
  Floor f = readFloor(std::string(reinterpret_cast<const char*>(data), size), warning);
  for (const auto& row : f.cell)
    for (const Tile& t : row) {
      Tile again;
      if (!tileOf(t.code(), again) || !(again == t)) std::abort();
    }
  return 0;
}
