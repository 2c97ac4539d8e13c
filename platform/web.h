#pragma once
// What only the browser page needs of the platform (built into the page alone).

namespace platform::web {

// Copies the player's files to the browser's lasting storage (IndexedDB) and waits until it holds
// them; false when the browser refused (storage full or not allowed).
bool persistFiles();
// Hands the page back to the browser for a moment, so it can draw and take input during long work.
void yieldToPage();
// The size of the browser window's page area in CSS pixels (0, 0 when unknown).
void viewportSize(int& width, int& height);
// Tells the page that the game has drawn its first frame and is ready for the player.
void started();

}  // namespace platform::web
