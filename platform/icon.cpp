#include "platform/icon.h"

#include <SDL.h>
#include <SDL_image.h>

namespace platform::window {

void setIcon(SDL_Window* window, const char* path) {
  if (!window) return;
  // A data folder without the icon (a tower designer's, say) simply keeps the default one.
  SDL_Surface* icon = IMG_Load(path);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace platform::window
