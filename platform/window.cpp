#include "platform/window.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/display.h"
#include "platform/graphics.h"
#include "platform/icon.h"

namespace platform::window {
namespace {
bool headlessMode = false;
SDL_Window* win = nullptr;
int pageW = 0, pageH = 0;
Fit fit;
int surfaceW = 0, surfaceH = 0;  // the window surface's size when the border was last drawn

constexpr Uint8 BORDER = 12;  // the dark border around a scaled page

// The window's first size: the page itself, twice it on a dense screen where that fits, and
// smaller (aspect kept) where the page would not fit the desktop.
void startSize(int& w, int& h) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
  float dpi = 0;
  if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) == 0 && dpi >= 160 && 2 * w <= usable.w && 2 * h <= usable.h) {
    w *= 2, h *= 2;
    return;
  }
  if (w > usable.w || h > usable.h) {
    const Fit f = fitPage(w, h, usable.w, usable.h);
    if (f.w > 0) w = f.w, h = f.h;
  }
}

void clearBorder(SDL_Surface* s) {
  const Uint32 dark = SDL_MapRGB(s->format, BORDER, BORDER, BORDER);
  const SDL_Rect bands[4] = {{0, 0, s->w, fit.y},
                             {0, fit.y + fit.h, s->w, s->h - fit.y - fit.h},
                             {0, fit.y, fit.x, fit.h},
                             {fit.x + fit.w, fit.y, s->w - fit.x - fit.w, fit.h}};
  for (const SDL_Rect& r : bands)
    if (r.w > 0 && r.h > 0) SDL_FillRect(s, &r, dark);
}

// SDL's stand-in drivers draw nowhere: without a real display the player would see nothing.
bool realDriver() {
  const char* d = SDL_GetCurrentVideoDriver();
  return d && std::strcmp(d, "offscreen") && std::strcmp(d, "dummy");
}

}  // namespace

void setHeadless(bool h) { headlessMode = h; }
bool headless() { return headlessMode; }

bool available() {
  // Looked at in a child process: SDL cannot start its X11 video again in a process that has
  // stopped it once, and the game's own SDL starts only with the window. The display libraries
  // SDL tries in turn complain on the error stream when they find no display of their kind
  // (Wayland's without XDG_RUNTIME_DIR): the child's complaints go nowhere, and the game says it
  // in its own line.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return true;  // cannot tell: opening the window will
  if (pid == 0) {
    if (const int quiet = ::open("/dev/null", O_WRONLY); quiet >= 0) dup2(quiet, STDERR_FILENO), dup2(quiet, STDOUT_FILENO);
    _exit(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && realDriver() ? 0 : 1);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return true;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool open(int width, int height, const std::string& title) {
  if (headlessMode) return false;
  if (win) return true;
  // Plain 2D frames are copied to the window; no GPU renderer is loaded for them.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !realDriver()) {
    std::fprintf(stderr, "gloamreach: %s\n", NO_DISPLAY);
    return false;
  }
  int w = width, h = height;
  startSize(w, h);
#ifdef __EMSCRIPTEN__
  // In a browser page the page's layout sizes the canvas, and SDL follows that size (now and when
  // the browser window changes) only if the window it creates differs from it: one pixel less
  // makes sure, and SDL then sizes the window to the canvas at once.
  w -= 1;
#endif
  win = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_RESIZABLE);
  if (!win) {
    std::fprintf(stderr, "gloamreach: cannot open the game window: %s\n", SDL_GetError());
    return false;
  }
  // Never smaller than a quarter of the page: below that nothing can be read.
  SDL_SetWindowMinimumSize(win, std::max(160, width / 4), std::max(120, height / 4));
  setIcon(win, "icon/gloamreach-64.png");
  // The page is copied into the window's own surface: a plain 2D picture needs no GPU renderer,
  // which keeps the game small in memory.
  if (!SDL_GetWindowSurface(win)) {
    std::fprintf(stderr, "gloamreach: cannot draw in the game window: %s\n", SDL_GetError());
    return false;
  }
  pageW = width;
  pageH = height;
  return true;
}

bool isOpen() { return win != nullptr; }

Fit currentFit() { return fit; }
int pageWidth() { return pageW; }
int pageHeight() { return pageH; }

void present(const uint32_t* pixels, int width, int height) {
  if (!win || width != pageW || height != pageH) return;
  SDL_Surface* s = SDL_GetWindowSurface(win);
  if (!s) return;
  const Fit now = fitPage(width, height, s->w, s->h);
  // A new window surface (after a resize) starts undefined: its border is drawn once.
  const bool resized = s->w != surfaceW || s->h != surfaceH;
  surfaceW = s->w, surfaceH = s->h;
  fit = now;
  if (fit.w <= 0) return;
  if (resized) clearBorder(s);
  // The page as a surface over its own pixels (no copy).
  SDL_Surface* page = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32, width * 4,
                                                         SDL_PIXELFORMAT_XRGB8888);
  if (!page) return;
  SDL_Rect dst{fit.x, fit.y, fit.w, fit.h};
  if (fit.w == width && fit.h == height) {
    SDL_LockSurface(s);
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_XRGB8888, pixels, width * 4, s->format->format,
                      static_cast<Uint8*>(s->pixels) + fit.y * s->pitch + fit.x * s->format->BytesPerPixel, s->pitch);
    SDL_UnlockSurface(s);
  } else if (fit.whole || s->format->format != SDL_PIXELFORMAT_XRGB8888) {
    // Whole multiples keep every pixel sharp.
    SDL_BlitScaled(page, nullptr, s, &dst);
  } else {
    // Between whole multiples the page is smoothed, so that no column is drawn twice as wide as
    // its neighbour.
    SDL_SoftStretchLinear(page, nullptr, s, &dst);
  }
  SDL_FreeSurface(page);
  SDL_UpdateWindowSurface(win);
}

void presentRects(const uint32_t* pixels, int width, int height, const std::vector<Rect>& rects) {
  if (!win || width != pageW || height != pageH) return;
  SDL_Surface* s = SDL_GetWindowSurface(win);
  if (!s) return;
  // Only a page shown pixel for pixel, in a window that has not changed size, is updated in part.
  if (s->w != surfaceW || s->h != surfaceH || fit.w != width || fit.h != height) return present(pixels, width, height);
  std::vector<SDL_Rect> shown;
  SDL_LockSurface(s);
  for (const Rect& r : rects) {
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.w, width), y1 = std::min(r.y + r.h, height);
    if (x0 >= x1 || y0 >= y1) continue;
    SDL_ConvertPixels(x1 - x0, y1 - y0, SDL_PIXELFORMAT_XRGB8888, pixels + size_t(y0) * width + x0, width * 4,
                      s->format->format,
                      static_cast<Uint8*>(s->pixels) + (fit.y + y0) * s->pitch + (fit.x + x0) * s->format->BytesPerPixel,
                      s->pitch);
    shown.push_back({fit.x + x0, fit.y + y0, x1 - x0, y1 - y0});
  }
  SDL_UnlockSurface(s);
  if (!shown.empty()) SDL_UpdateWindowSurfaceRects(win, shown.data(), int(shown.size()));
}

}  // namespace platform::window

namespace platform {

bool fullscreen() {
  return window::win && (SDL_GetWindowFlags(window::win) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void setFullscreen(bool on) {
  if (!window::win || on == fullscreen()) return;
  // The window's size before full screen, to go back to.
  static int windowedW = 0, windowedH = 0;
  if (on) SDL_GetWindowSize(window::win, &windowedW, &windowedH);
  SDL_SetWindowFullscreen(window::win, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // Without a window manager nobody tells the game that the window has its old size again, and
  // the page would stay drawn for the whole screen, cropped: the size is set again, which makes
  // the window's surface anew at that size.
  if (!on && windowedW > 0 && windowedH > 0) SDL_SetWindowSize(window::win, windowedW, windowedH);
}

void resizeWindow(int width, int height) {
  if (!window::win) return;
  setFullscreen(false);
  SDL_SetWindowSize(window::win, width, height);
}

}  // namespace platform
