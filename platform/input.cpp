/*
 * Routes key polling and time through whichever KeySource and Clock are installed, falling back to
 * no key held and a steady wall clock. ScriptedInput is both: each key sample moves its virtual
 * clock one millisecond and steps past elapsed steps, so test time advances with how often the
 * game polls keys. Scope installs one for its lifetime.
 */
#include "platform/input.h"

#include <chrono>
#include <ctime>
#include <map>
#include <thread>

namespace platform {
namespace {

class WallClock : public Clock {
 public:
  uint64_t nowMs() override {
    using namespace std::chrono;
    // steady_clock never goes backwards when the system time is changed, so differences of nowMs
    // stay valid.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
  void sleepMs(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

WallClock wallClock;
KeySource* keySource = nullptr;
Clock* activeClock = nullptr;

}  // namespace

void setKeySource(KeySource* source) { keySource = source; }
void setClock(Clock* c) { activeClock = c; }

bool keyHeld(int vk) { return keySource ? keySource->held(vk) : false; }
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
  // localtime_r fills a caller-owned tm; tm_year counts from 1900 and tm_mon from 0, hence the
  // adjustments.
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// ---- scripted input ----

void ScriptedInput::tap(std::vector<int> keys, int times) {
  for (int i = 0; i < times; ++i) {
    // Each press is 40 ms down then 30 ms up: times = 3 appends six steps, 210 ms in all.
    add(keys, 40);
    add({}, 30);
  }
}

void ScriptedInput::advance() {
  // stepStart_ is when the current step began; one call can pass several steps after sleepMs jumps
  // now_. Steps 40 and 30 with now_ at 75 end with stepStart_ 70 and index_ 2.
  while (index_ < steps_.size() && now_ - stepStart_ >= steps_[index_].ms) {
    stepStart_ += steps_[index_].ms;
    ++index_;
  }
}

bool ScriptedInput::held(int vk) {
  now_ += 1;
  advance();
  // onExhausted may add steps that are already over (or of zero length), so it is called again
  // until a step is current.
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
      {"Up", VK_UP}, {"Right", VK_RIGHT}, {"Down", VK_DOWN}, {"Mouse", VK_LBUTTON}, {"Backspace", VK_BACK}};
  auto it = named.find(name);
  if (it != named.end()) return it->second;
  if (name.size() == 1) {
    char c = name[0];
    // Single letters are folded to upper case, whose character code is the virtual-key number: "w"
    // gives 87.
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
  }
  return -1;
}

}  // namespace platform
