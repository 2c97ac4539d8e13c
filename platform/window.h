#pragma once
// The game window behind the graphics calls. Only the platform layer uses this header.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/fit.h"

namespace platform::window {

// Drawing without a window: initgraph then only creates the page (tests, benchmarks).
void setHeadless(bool headless);
bool headless();
// Whether a window could be opened: SDL's video starts on a real display. Prints nothing and
// leaves SDL untouched in this process.
bool available();
// Opens the window for a page of the given size; false (with the reason on the error stream) when
// no display. The window can be resized; on a screen too small (or too dense) for the page it
// starts at a size that fits.
bool open(int width, int height, const std::string& title);
// True while a window is open.
bool isOpen();
// Shows the page's pixels (0x00RRGGBB, width x height) in the window, scaled to fit it.
void present(const uint32_t* pixels, int width, int height);
// Shows only these rectangles of the page (page pixels); the whole page when it is scaled.
struct Rect {
  int x, y, w, h;
};
void presentRects(const uint32_t* pixels, int width, int height, const std::vector<Rect>& rects);
// Where the page sits in the window now, and the page's size.
Fit currentFit();
int pageWidth();
int pageHeight();

}  // namespace platform::window
