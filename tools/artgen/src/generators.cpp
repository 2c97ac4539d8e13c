#include "generators.h"

#include "compose.h"
#include "draw.h"

namespace art {

void registerGenerators() {
  static bool done = false;
  if (done) return;
  done = true;
  // fill COLOUR: the whole frame in one colour.
  generators()["fill"] = [](Canvas& c, const GenContext& g) { c.fill(g.col(g.str(0, "000000"))); };
  registerTileGenerators();
  registerUiGenerators();
  registerSceneGenerators();
  registerItemGenerators();
}

}  // namespace art
