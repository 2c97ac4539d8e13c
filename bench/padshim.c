// For bench/frameloop.sh: plugs a virtual game controller into the game as SDL starts its
// controller support (loaded with LD_PRELOAD), so the frame loop's bars can be measured with a
// controller connected on a machine that has none.
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>

int SDL_InitSubSystem(Uint32 flags) {
  static int (*real)(Uint32) = 0;
  static int attached = 0;
  if (!real) real = (int (*)(Uint32))dlsym(RTLD_NEXT, "SDL_InitSubSystem");
  const int r = real(flags);
  if (r == 0 && (flags & SDL_INIT_GAMECONTROLLER) && !attached) {
    SDL_VirtualJoystickDesc d;
    SDL_zero(d);
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    attached = SDL_JoystickAttachVirtualEx(&d) >= 0;
  }
  return r;
}
