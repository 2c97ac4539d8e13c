#include "platform/window.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace platform::window {
namespace {
bool headlessMode = false;
SDL_Window* win = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
int texW = 0, texH = 0;
const uint32_t* lastPixels = nullptr;

void redraw() {
  if (!renderer || !texture) return;
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}
}  // namespace

void setHeadless(bool h) { headlessMode = h; }
bool headless() { return headlessMode; }

bool open(int width, int height, const std::string& title) {
  if (headlessMode) return false;
  if (win) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "Cannot open the game window: %s\n", SDL_GetError());
    return false;
  }
  win = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
  if (!win) {
    std::fprintf(stderr, "Cannot open the game window: %s\n", SDL_GetError());
    return false;
  }
  renderer = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer) renderer = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    std::fprintf(stderr, "Cannot draw in the game window: %s\n", SDL_GetError());
    return false;
  }
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
  texW = width;
  texH = height;
  return texture != nullptr;
}

bool isOpen() { return win != nullptr; }

void present(const uint32_t* pixels, int width, int height) {
  if (!texture || width != texW || height != texH) return;
  SDL_UpdateTexture(texture, nullptr, pixels, width * 4);
  lastPixels = pixels;
  redraw();
}

bool pumpEvents() {
  if (!win) return false;
  bool any = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    any = true;
    if (e.type == SDL_QUIT) {
      // Closing the window ends the game; exit handlers restore the terminal.
      std::exit(0);
    }
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
      redraw();
  }
  return any;
}

}  // namespace platform::window
