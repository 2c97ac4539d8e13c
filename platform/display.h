#pragma once
// What the game may ask of its window: full screen, a size. Safe to call without a window.
namespace platform {

bool fullscreen();
void setFullscreen(bool on);
// Resizes the window (leaving full screen); the page is scaled to the new size.
void resizeWindow(int width, int height);

}  // namespace platform
