#include "platform/events.h"

#include <SDL.h>

#include <algorithm>

#include "platform/window.h"

namespace platform {
namespace {

int virtualKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
  switch (k) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_EQUALS: case SDLK_PLUS: return 187;
    case SDLK_MINUS: return 189;
    case SDLK_KP_PLUS: return 107;
    case SDLK_KP_MINUS: return 109;
    case SDLK_KP_ENTER: return 13;
    case SDLK_TAB: return 9;
    case SDLK_RETURN: return 13;
    case SDLK_ESCAPE: return 27;
    case SDLK_SPACE: return 32;
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_LCTRL: case SDLK_RCTRL: return 17;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return 16;
    default: return 0;
  }
}

class WindowEvents : public EventSource {
 public:
  uint64_t now() override { return SDL_GetTicks64(); }
  bool wait(InputEvent& out, uint64_t deadline) override {
    for (;;) {
      SDL_Event e;
      const uint64_t t = now();
      int got;
      if (deadline == NO_DEADLINE) {
        got = SDL_WaitEvent(&e);
      } else {
        if (t >= deadline) return false;
        got = SDL_WaitEventTimeout(&e, int(std::min<uint64_t>(deadline - t, 1u << 30)));
      }
      if (!got) {
        if (deadline != NO_DEADLINE && now() >= deadline) return false;
        continue;
      }
      if (translate(e, out)) return true;
    }
  }

 private:
  static bool translate(const SDL_Event& e, InputEvent& out) {
    out = InputEvent{};
    switch (e.type) {
      case SDL_QUIT: out.type = InputEvent::Quit; return true;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // Held keys repeat by the game's own rhythm, not the desktop's.
        if (e.key.repeat) return false;
        out.type = e.type == SDL_KEYDOWN ? InputEvent::KeyDown : InputEvent::KeyUp;
        out.key = virtualKey(e.key.keysym.sym);
        out.ctrl = (SDL_GetModState() & KMOD_CTRL) != 0;
        return out.key != 0;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        out.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::MouseDown : InputEvent::MouseUp;
        out.x = e.button.x, out.y = e.button.y, out.button = e.button.button;
        return true;
      case SDL_MOUSEWHEEL: out.type = InputEvent::Wheel, out.wheel = e.wheel.y; return true;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          out.type = InputEvent::Exposed;
          return true;
        }
        return false;
      default: return false;
    }
  }
};

}  // namespace

EventSource& windowEvents() {
  static WindowEvents w;
  static bool quiet = false;
  if (!quiet) {
    // Pointer motion would wake the game for nothing at every pixel the pointer crosses.
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    SDL_EventState(SDL_TEXTINPUT, SDL_IGNORE);
    SDL_EventState(SDL_KEYMAPCHANGED, SDL_IGNORE);
    quiet = true;
  }
  return w;
}

void ScriptedEvents::push(const InputEvent& e, uint64_t at) {
  auto it = std::upper_bound(queue_.begin(), queue_.end(), at, [](uint64_t t, const Timed& x) { return t < x.at; });
  queue_.insert(it, Timed{at, e});
  end_ = std::max(end_, at);
}

void ScriptedEvents::press(const std::vector<int>& keys, uint32_t ms, uint32_t gap) {
  const uint64_t down = std::max(end_, now_);
  bool ctrl = false;
  for (int k : keys) ctrl = ctrl || k == 17;
  for (int k : keys) {
    InputEvent e;
    e.type = InputEvent::KeyDown, e.key = k, e.ctrl = ctrl;
    push(e, down);
  }
  for (int k : keys) {
    InputEvent e;
    e.type = InputEvent::KeyUp, e.key = k, e.ctrl = ctrl;
    push(e, down + ms);
  }
  end_ = down + ms + gap;
}

bool ScriptedEvents::wait(InputEvent& e, uint64_t deadline) {
  if (!queue_.empty() && queue_.front().at <= deadline) {
    now_ = std::max(now_, queue_.front().at);
    e = queue_.front().e;
    queue_.pop_front();
    return true;
  }
  if (deadline != NO_DEADLINE) now_ = std::max(now_, deadline);
  return false;
}

}  // namespace platform
