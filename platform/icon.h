#pragma once
// The game window's icon. Only the platform layer uses this header.
struct SDL_Window;

namespace platform::window {
// Shows the PNG picture at path as the window's icon; a missing or unreadable file leaves the default icon.
void setIcon(SDL_Window* window, const char* path);
}  // namespace platform::window
