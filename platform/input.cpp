#include "platform/input.h"

#include <SDL.h>

#include <chrono>
#include <ctime>
#include <map>
#include <thread>

#include "platform/window.h"

namespace platform {
namespace {

class WallClock : public Clock {
 public:
  uint64_t nowMs() override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
  void sleepMs(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

// Virtual-key number to SDL scancode, for the keys the game polls.
SDL_Scancode scancodeOf(int vk) {
  if (vk >= 'A' && vk <= 'Z') return SDL_Scancode(SDL_SCANCODE_A + (vk - 'A'));
  if (vk >= '1' && vk <= '9') return SDL_Scancode(SDL_SCANCODE_1 + (vk - '1'));
  switch (vk) {
    case '0': return SDL_SCANCODE_0;
    case VK_BACK: return SDL_SCANCODE_BACKSPACE;
    case VK_TAB: return SDL_SCANCODE_TAB;
    case VK_RETURN: return SDL_SCANCODE_RETURN;
    case VK_ESCAPE: return SDL_SCANCODE_ESCAPE;
    case VK_SPACE: return SDL_SCANCODE_SPACE;
    case VK_LEFT: return SDL_SCANCODE_LEFT;
    case VK_UP: return SDL_SCANCODE_UP;
    case VK_RIGHT: return SDL_SCANCODE_RIGHT;
    case VK_DOWN: return SDL_SCANCODE_DOWN;
    default: return SDL_SCANCODE_UNKNOWN;
  }
}

// The game window's keyboard. Events are pumped at most once a millisecond. A pump that brings
// nothing new yields the processor: for a millisecond at first, and for longer once nothing has
// happened for a while, so a game waiting for a key costs almost nothing, and the first key
// after a long pause is seen within a few milliseconds.
class WindowKeys : public KeySource {
 public:
  bool held(int vk) override {
    Clock& c = clock();
    uint64_t t = c.nowMs();
    if (t != lastPump_) {
      lastPump_ = t;
      if (window::pumpEvents()) {
        lastEvent_ = t;
      } else {
        c.sleepMs(t - lastEvent_ > 250 ? 8 : 1);
      }
    }
    const Uint8* state = SDL_GetKeyboardState(nullptr);
    if (!state) return false;
    if (vk == VK_CONTROL) return state[SDL_SCANCODE_LCTRL] || state[SDL_SCANCODE_RCTRL];
    if (vk == VK_SHIFT) return state[SDL_SCANCODE_LSHIFT] || state[SDL_SCANCODE_RSHIFT];
    if (vk == VK_LBUTTON) return SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK;
    SDL_Scancode sc = scancodeOf(vk);
    return sc != SDL_SCANCODE_UNKNOWN && state[sc];
  }
  Clock& clock();

 private:
  uint64_t lastPump_ = 0;
  uint64_t lastEvent_ = 0;
};

WallClock wallClock;
WindowKeys windowKeys;
KeySource* keySource = nullptr;
Clock* activeClock = nullptr;

Clock& WindowKeys::clock() { return activeClock ? *activeClock : wallClock; }

}  // namespace

void setKeySource(KeySource* source) { keySource = source; }
void setClock(Clock* c) { activeClock = c; }

bool keyHeld(int vk) { return keySource ? keySource->held(vk) : windowKeys.held(vk); }
uint64_t nowMs() { return activeClock ? activeClock->nowMs() : wallClock.nowMs(); }
void Sleep(uint32_t ms) {
  if (activeClock)
    activeClock->sleepMs(ms);
  else
    wallClock.sleepMs(ms);
}

CalendarTime localTime() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// ---- scripted input ----

void ScriptedInput::tap(std::vector<int> keys, int times) {
  for (int i = 0; i < times; ++i) {
    add(keys, 40);
    add({}, 30);
  }
}

void ScriptedInput::advance() {
  while (index_ < steps_.size() && now_ - stepStart_ >= steps_[index_].ms) {
    stepStart_ += steps_[index_].ms;
    ++index_;
  }
}

bool ScriptedInput::held(int vk) {
  now_ += 1;
  advance();
  while (index_ >= steps_.size()) {
    onExhausted();
    advance();
  }
  for (int k : steps_[index_].keys)
    if (k == vk) return true;
  return false;
}

ScriptedInput::Scope::Scope(ScriptedInput& in) {
  setKeySource(&in);
  setClock(&in);
}
ScriptedInput::Scope::~Scope() {
  setKeySource(nullptr);
  setClock(nullptr);
}

int keyFromName(const std::string& name) {
  static const std::map<std::string, int> named = {
      {"Ctrl", VK_CONTROL}, {"Shift", VK_SHIFT}, {"Space", VK_SPACE}, {"Esc", VK_ESCAPE},
      {"Escape", VK_ESCAPE}, {"Enter", VK_RETURN}, {"Tab", VK_TAB}, {"Left", VK_LEFT},
      {"Up", VK_UP}, {"Right", VK_RIGHT}, {"Down", VK_DOWN}, {"Mouse", VK_LBUTTON}};
  auto it = named.find(name);
  if (it != named.end()) return it->second;
  if (name.size() == 1) {
    char c = name[0];
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
  }
  return -1;
}

}  // namespace platform
