#include "platform/events.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/window.h"
#ifdef __EMSCRIPTEN__
#include "platform/web.h"
#endif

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
    case SDLK_F1: return 112;
    case SDLK_F11: return 122;
    case SDLK_DELETE: return 46;
    case SDLK_HOME: return 36;
    case SDLK_END: return 35;
    case SDLK_F2: return 113;
    default: return 0;
  }
}

// Window pixels to page pixels, through the fit of the page in the window.
void toPagePoint(int wx, int wy, InputEvent& out) {
  const Fit f = window::currentFit();
  int px, py;
  if (toPage(f, window::pageWidth(), window::pageHeight(), wx, wy, px, py)) out.x = px, out.y = py;
  else out.x = out.y = -1;
}

// Gamepads are read by the game itself, not by SDL's event queue: with a controller's events in
// the queue SDL would wake every millisecond to poll it, and an idle game would never sleep.
class Pads {
 public:
  // Reads every open controller and queues what changed; opens controllers plugged in since.
  void poll(std::deque<InputEvent>& out) {
    SDL_GameControllerUpdate();
    const int n = SDL_NumJoysticks();
    if (n != known_) {
      known_ = n;
      for (int i = 0; i < n; ++i)
        if (SDL_IsGameController(i) && !openAlready(SDL_JoystickGetDeviceInstanceID(i))) {
          if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
            pads_.push_back({c, {}});
            InputEvent e;
            e.type = InputEvent::PadAdded;
            out.push_back(e);
          }
        }
    }
    for (auto it = pads_.begin(); it != pads_.end();) {
      if (!SDL_GameControllerGetAttached(it->c)) {
        // Unplugged: whatever it held is let go.
        for (int b = 0; b < PAD_COUNT; ++b)
          if (it->held[b]) changed(out, b, false);
        SDL_GameControllerClose(it->c);
        it = pads_.erase(it);
        continue;
      }
      bool now[PAD_COUNT] = {};
      for (int b = 0; b <= PAD_RIGHT; ++b) now[b] = SDL_GameControllerGetButton(it->c, SDL_GameControllerButton(b)) != 0;
      // The left stick walks as the d-pad does: pressed past two fifths of its travel, let go
      // under one fifth, so that a resting stick never flickers.
      const int x = SDL_GameControllerGetAxis(it->c, SDL_CONTROLLER_AXIS_LEFTX);
      const int y = SDL_GameControllerGetAxis(it->c, SDL_CONTROLLER_AXIS_LEFTY);
      auto stick = [&](int b, int v) { now[b] = now[b] || v > (it->stick[b] ? 6500 : 13000); };
      stick(PAD_LEFT, -x), stick(PAD_RIGHT, x), stick(PAD_UP, -y), stick(PAD_DOWN, y);
      for (int b : {PAD_LEFT, PAD_RIGHT, PAD_UP, PAD_DOWN})
        it->stick[b] = (b == PAD_LEFT ? -x : b == PAD_RIGHT ? x : b == PAD_UP ? -y : y) > (it->stick[b] ? 6500 : 13000);
      now[PAD_LT] = SDL_GameControllerGetAxis(it->c, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > 20000;
      now[PAD_RT] = SDL_GameControllerGetAxis(it->c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > 20000;
      for (int b = 0; b < PAD_COUNT; ++b)
        if (now[b] != it->held[b]) {
          it->held[b] = now[b];
          changed(out, b, now[b]);
          lastChange_ = SDL_GetTicks64();
        }
      ++it;
    }
  }
  bool any() const { return !pads_.empty(); }
  // Whether a button or the stick is held, or was let go a moment ago.
  bool active(uint64_t now) const {
    for (const Open& o : pads_)
      for (bool h : o.held)
        if (h) return true;
    return now < lastChange_ + 1000;
  }
  uint64_t lastChange_ = 0;

 private:
  struct Open {
    SDL_GameController* c;
    bool held[PAD_COUNT];
    bool stick[PAD_COUNT] = {};
  };
  bool openAlready(SDL_JoystickID id) const {
    for (const Open& o : pads_)
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(o.c)) == id) return true;
    return false;
  }
  static void changed(std::deque<InputEvent>& out, int b, bool down) {
    InputEvent e;
    e.type = down ? InputEvent::PadDown : InputEvent::PadUp;
    e.button = b;
    out.push_back(e);
  }
  std::vector<Open> pads_;
  int known_ = -1;
};

class WindowEvents : public EventSource {
 public:
  uint64_t now() override { return SDL_GetTicks64(); }
  bool wait(InputEvent& out, uint64_t deadline) override {
    for (;;) {
      if (!queued_.empty()) {
        out = queued_.front();
        queued_.pop_front();
        return true;
      }
      const uint64_t t = now();
      if (deadline != NO_DEADLINE && t >= deadline) return false;
      // A controller in use is read every 8 ms, one at rest every 32 ms (each look costs the wait
      // itself more than the reading); without one, plugging
      // one in is noticed within a second.
      if (t >= padDue_) {
        pads_.poll(queued_);
        padDue_ = now() + (!pads_.any() ? DETECT_MS : pads_.active(t) ? PAD_MS : RESTING_PAD_MS);
        if (!queued_.empty()) continue;
      }
      const uint64_t until = std::min(deadline, padDue_);
      SDL_Event e;
      const int got = SDL_WaitEventTimeout(&e, int(std::min<uint64_t>(until > t ? until - t : 0, 1u << 30)));
      if (got && translate(e, out)) return true;
    }
  }
#ifdef __EMSCRIPTEN__
  // The page shows nothing and takes no input until the game hands it control: every 40 ms of long
  // work, it does so for a moment.
  void breathe() override {
    if (now() - breathed_ < 40) return;
    web::yieldToPage();
    breathed_ = now();
  }
#endif
  void wake() override {
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
  }
  void textInput(bool on) override {
    SDL_EventState(SDL_TEXTINPUT, on ? SDL_ENABLE : SDL_IGNORE);
    if (on)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }

 private:
  static constexpr uint64_t PAD_MS = 8, RESTING_PAD_MS = 32, DETECT_MS = 1000;
#ifdef __EMSCRIPTEN__
  uint64_t breathed_ = 0;  // when the page last had control
#endif

  bool translate(const SDL_Event& e, InputEvent& out) {
    out = InputEvent{};
    switch (e.type) {
      case SDL_QUIT: out.type = InputEvent::Quit; return true;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // Held keys repeat by the game's own rhythm, not the desktop's.
        if (e.key.repeat) return false;
        out.type = e.type == SDL_KEYDOWN ? InputEvent::KeyDown : InputEvent::KeyUp;
        out.key = virtualKey(e.key.keysym.sym);
        // The modifiers held with this key, not those of the moment it is read: a quick Ctrl+S
        // may be let go before its events are taken from the queue.
        out.ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
        out.alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        out.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
        return out.key != 0;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        out.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::MouseDown : InputEvent::MouseUp;
        out.button = e.button.button;
        toPagePoint(e.button.x, e.button.y, out);
        return true;
      case SDL_MOUSEMOTION: {
        // Only a move to another page pixel row or column is worth waking the game for.
        out.type = InputEvent::MouseMove;
        toPagePoint(e.motion.x, e.motion.y, out);
        if (out.x == lastX_ && out.y == lastY_) return false;
        lastX_ = out.x, lastY_ = out.y;
        return true;
      }
      case SDL_MOUSEWHEEL: out.type = InputEvent::Wheel, out.wheel = e.wheel.y; return true;
      case SDL_TEXTINPUT:
        out.type = InputEvent::Text;
        out.text.assign(e.text.text, strnlen(e.text.text, sizeof e.text.text));
        return !out.text.empty();
      case SDL_USEREVENT: return true;  // woken: nothing but a look at the work beside the loop
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          out.type = InputEvent::Exposed;
          return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
          out.type = InputEvent::MouseMove;
          lastX_ = lastY_ = -1;
          return true;
        }
        return false;
      default: return false;
    }
  }
  Pads pads_;
  std::deque<InputEvent> queued_;
  uint64_t padDue_ = 0;
  int lastX_ = -1, lastY_ = -1;
};

}  // namespace

EventSource& windowEvents() {
  static WindowEvents w;
  static bool quiet = false;
  if (!quiet) {
    // Controllers are read by the game (see Pads); their events would make SDL poll.
    // The kernel's own drivers serve every common controller; SDL's USB-level drivers would be
    // asked for new devices at every look at the controllers.
    SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_JoystickEventState(SDL_IGNORE);
    SDL_GameControllerEventState(SDL_IGNORE);
    SDL_EventState(SDL_TEXTINPUT, SDL_IGNORE);
    SDL_StopTextInput();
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
  bool ctrl = false, shift = false;
  for (int k : keys) ctrl = ctrl || k == 17, shift = shift || k == 16;
  for (int k : keys) {
    InputEvent e;
    e.type = InputEvent::KeyDown, e.key = k, e.ctrl = ctrl, e.shift = shift;
    push(e, down);
  }
  for (int k : keys) {
    InputEvent e;
    e.type = InputEvent::KeyUp, e.key = k, e.ctrl = ctrl, e.shift = shift;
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
