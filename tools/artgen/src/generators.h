// The drawing routines that "gen" layers of the art sources call: tiles, interface pieces and the
// two backdrops are drawn by code, in the colours the sources name.
#pragma once

namespace art {

void registerGenerators();
void registerTileGenerators();
void registerUiGenerators();
void registerSceneGenerators();
void registerItemGenerators();

}  // namespace art
