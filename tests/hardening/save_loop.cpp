// Saves one game over and over, the way the game saves (the save and its thumbnail replaced
// together), and says "saved N" or "failed N" after each, N being the save's serial number (the
// hero's hit points). It starts from the save already there and clears leftover temporaries
// first, as the game does at start. The save-fault tests kill it at random moments.
//   save_loop RUN_FOLDER SAVE_FOLDER [COUNT]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "platform/graphics.h"
#include "rules/files.h"
#include "tests/support/tower.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: save_loop RUN_FOLDER SAVE_FOLDER [COUNT]\n");
    return 2;
  }
  const std::string run = argv[1], dir = argv[2];
  const long count = argc > 3 ? std::atol(argv[3]) : -1;
  platform::removeStaleTemporaries(dir);
  const auto tower = loadTower(run);
  World w = newGame(tower, 0);
  const std::string path = dir + "/quicksave.sav";
  std::string bytes;
  if (readFile(path, bytes)) {
    std::string err = readSave(bytes, tower, w);
    if (!err.empty()) {
      std::fprintf(stderr, "the last save does not load: %s\n", err.c_str());
      return 3;
    }
  }
  IMAGE thumb(160, 120);
  for (long k = 0; count < 0 || k < count; ++k) {
    Player& p = w.hero;
    p.hp += 1;
    p.gold = p.hp % 1000;
    w.floors[p.hp % FLOOR_COUNT].cell[p.hp % 13][(p.hp / 13) % 13] = Tile{T_GEM, int16_t(p.hp % 12)};
    for (size_t i = 0; i < size_t(160) * 120; ++i) thumb.pixels()[i] = uint32_t((i + p.hp) * 2654435761u) & 0xFFFFFF;
    std::string png;
    bool ok = imageToPng(&thumb, png) &&
              platform::writeFilesAtomic({{path + ".png", png}, {path, writeSave(w, std::to_string(p.hp))}});
    char line[64];
    int n = std::snprintf(line, sizeof line, "%s %d\n", ok ? "saved" : "failed", p.hp);
    if (::write(1, line, size_t(n)) != n) return 4;
  }
  return 0;
}
