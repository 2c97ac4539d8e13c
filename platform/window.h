#pragma once
// The game window behind the graphics calls. Only the platform layer uses this header.
#include <cstdint>
#include <string>

namespace platform::window {

// Drawing without a window: initgraph then only creates the page (tests, benchmarks).
void setHeadless(bool headless);
bool headless();
// Opens the window of the given size; false (with the reason on the error stream) when no display.
bool open(int width, int height, const std::string& title);
// True while a window is open.
bool isOpen();
// Shows the page's pixels (0x00RRGGBB, width x height) in the window.
void present(const uint32_t* pixels, int width, int height);

}  // namespace platform::window
