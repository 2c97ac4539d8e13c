#pragma once
// Keyboard, mouse button and time, as the game polls them.
// Keys are named by their Windows virtual-key numbers (A = 65, Left = 37, Ctrl = 17, ...).
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Virtual-key numbers the game uses.
enum VirtualKey : int {
  VK_LBUTTON = 1,
  VK_BACK = 8,
  VK_TAB = 9,
  VK_RETURN = 13,
  VK_SHIFT = 16,
  VK_CONTROL = 17,
  VK_ESCAPE = 27,
  VK_SPACE = 32,
  VK_LEFT = 37,
  VK_UP = 38,
  VK_RIGHT = 39,
  VK_DOWN = 40,
  VK_END = 35,
  VK_HOME = 36,
  VK_DELETE = 46,
  VK_F2 = 113,
};

// Where key states come from: the terminal (while the launcher runs) or a test script. The game
// window's keys arrive as events instead (platform/events.h).
class KeySource {
 public:
  virtual ~KeySource() = default;
  // True while the key with virtual-key number vk is held.
  virtual bool held(int vk) = 0;
};

// Where time comes from: the wall clock (default) or a test's virtual clock.
class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary fixed start.
  virtual uint64_t nowMs() = 0;
  // Waits ms milliseconds.
  virtual void sleepMs(uint32_t ms) = 0;
};

// Installs a key source; nullptr: no key is held. Not owned.
void setKeySource(KeySource* source);
// Installs a clock; nullptr restores the wall clock. Not owned.
void setClock(Clock* clock);

// True while key vk is held (the high bit of the key state, in the game's terms).
bool keyHeld(int vk);
// Milliseconds of elapsed (wall or virtual) time; never processor time.
uint64_t nowMs();
// Sleeps for ms milliseconds of (wall or virtual) time.
void Sleep(uint32_t ms);

// Local calendar time of now.
struct CalendarTime {
  int year, month, day, hour, minute, second;
};
CalendarTime localTime();

// A scripted keyboard with a virtual clock, for tests and replays.
// Each step holds a set of keys for a duration of virtual time. Every key sample advances
// the virtual clock by one millisecond; when the script is used up, sampling a key calls
// onExhausted, which throws ScriptEnd (only the test harness catches it) unless a subclass
// supplies more steps.
struct ScriptEnd {};

class ScriptedInput : public KeySource, public Clock {
 public:
  struct Step {
    std::vector<int> keys;
    uint32_t ms;
  };
  ScriptedInput() = default;
  explicit ScriptedInput(std::vector<Step> steps) : steps_(std::move(steps)) {}
  // Appends a step holding keys for ms milliseconds.
  void add(std::vector<int> keys, uint32_t ms) { steps_.push_back({std::move(keys), ms}); }
  // Appends a press of keys (held 40 ms) followed by a release (30 ms).
  void tap(std::vector<int> keys, int times = 1);
  bool held(int vk) override;
  // The steps played so far and to come.
  const std::vector<Step>& steps() const { return steps_; }
  uint64_t nowMs() override { return now_; }
  void sleepMs(uint32_t ms) override { now_ += ms; }
  // True when every step has been played.
  bool finished() const { return index_ >= steps_.size(); }
  size_t stepIndex() const { return index_; }
  // Installs this object as both key source and clock, and removes it when destroyed.
  class Scope {
   public:
    explicit Scope(ScriptedInput& in);
    ~Scope();
  };

 protected:
  // Called when a key is sampled after the last step; must add steps or throw.
  virtual void onExhausted() { throw ScriptEnd{}; }

 private:
  void advance();
  std::vector<Step> steps_;
  size_t index_ = 0;
  uint64_t stepStart_ = 0;
  uint64_t now_ = 0;
};

// Parses a key name as written in route files ("W", "Up", "Ctrl", "Space", "Esc", "1", ...);
// returns -1 for an unknown name.
int keyFromName(const std::string& name);

}  // namespace platform
