#include "platform/window.h"

#include <SDL.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/icon.h"

namespace platform::window {
namespace {
bool headlessMode = false;
SDL_Window* win = nullptr;
int pageW = 0, pageH = 0;

}  // namespace

void setHeadless(bool h) { headlessMode = h; }
bool headless() { return headlessMode; }

bool open(int width, int height, const std::string& title) {
  if (headlessMode) return false;
  if (win) return true;
  // Plain 2D frames are copied to the window; no GPU renderer is loaded for them.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "Cannot open the game window: %s\n", SDL_GetError());
    return false;
  }
  // SDL's stand-in drivers draw nowhere: without a real display the player would see nothing.
  if (const char* d = SDL_GetCurrentVideoDriver(); !d || !std::strcmp(d, "offscreen") || !std::strcmp(d, "dummy")) {
    std::fprintf(stderr, "Cannot open the game window: no graphical display (video driver %s)\n", d ? d : "none");
    return false;
  }
  win = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
  if (!win) {
    std::fprintf(stderr, "Cannot open the game window: %s\n", SDL_GetError());
    return false;
  }
  setIcon(win, "icon/gloamreach-64.png");
  // The page is copied into the window's own surface: a plain 2D picture needs no GPU renderer,
  // which keeps the game small in memory.
  if (!SDL_GetWindowSurface(win)) {
    std::fprintf(stderr, "Cannot draw in the game window: %s\n", SDL_GetError());
    return false;
  }
  pageW = width;
  pageH = height;
  return true;
}

bool isOpen() { return win != nullptr; }

void present(const uint32_t* pixels, int width, int height) {
  if (!win || width != pageW || height != pageH) return;
  SDL_Surface* s = SDL_GetWindowSurface(win);
  if (!s) return;
  SDL_LockSurface(s);
  SDL_ConvertPixels(std::min(width, s->w), std::min(height, s->h), SDL_PIXELFORMAT_XRGB8888, pixels, width * 4,
                    s->format->format, s->pixels, s->pitch);
  SDL_UnlockSurface(s);
  SDL_UpdateWindowSurface(win);
}

}  // namespace platform::window
