#pragma once
// Input as a queue of events. The game's loop sleeps in the queue until the next event or its next
// deadline; nothing polls. Keys are named by the same virtual-key numbers as platform/input.h.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace platform {

struct InputEvent {
  enum Type {
    None,
    KeyDown,
    KeyUp,
    MouseDown,
    MouseUp,
    MouseMove,
    Wheel,
    PadDown,
    PadUp,
    PadAdded,
    Quit,
    Exposed,
    Text
  } type = None;
  int key = 0;        // virtual-key number (KeyDown, KeyUp)
  bool ctrl = false;  // either Ctrl key held when the key went down
  bool alt = false;   // either Alt key held
  bool shift = false;  // either Shift key held
  int x = -1, y = -1; // pointer position on the page, in page pixels (-1: on the border around it)
  int button = 0;     // mouse: 1 left, 2 middle, 3 right; gamepad: a Pad button
  int wheel = 0;      // wheel steps, up positive
  std::string text;   // Text: what was typed, UTF-8 (the keyboard's layout and input method applied)
};

// Gamepad buttons, named as on the usual controller layout. The left stick arrives as the d-pad.
enum Pad {
  PAD_A, PAD_B, PAD_X, PAD_Y, PAD_BACK, PAD_GUIDE, PAD_START, PAD_LSTICK, PAD_RSTICK, PAD_LB, PAD_RB,
  PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT, PAD_LT, PAD_RT, PAD_COUNT
};

constexpr uint64_t NO_DEADLINE = UINT64_MAX;

// Where events and time come from: the game window, or a test's script with a virtual clock.
class EventSource {
 public:
  virtual ~EventSource() = default;
  // Milliseconds of elapsed (wall or virtual) time.
  virtual uint64_t now() = 0;
  // Waits for the next event until deadline (NO_DEADLINE: for ever); false when the deadline came first.
  virtual bool wait(InputEvent& e, uint64_t deadline) = 0;
  // True when no event will ever come again (a script played to its end).
  virtual bool exhausted() { return false; }
  // Called often during long work (the hint's search): a browser page is handed back control for a
  // moment, so that it shows what was drawn and never freezes. Nothing elsewhere.
  virtual void breathe() {}
  // Makes a wait under way (or the next one) return at once, from any thread: work done beside the
  // loop (the hint's search) is answered without waiting for input.
  virtual void wake() {}
  // Typed text arrives as Text events while on (a field being edited); off, keys are only keys (an
  // input method never takes the game's letters). Off at first.
  virtual void textInput(bool on) {}
};

// The game window's events (SDL). Pointer motion is not delivered: nothing in the game follows it.
EventSource& windowEvents();

// A script of timed events on a virtual clock, for tests and replays.
class ScriptedEvents : public EventSource {
 public:
  // Holds keys together for ms of virtual time, then releases them and waits gap ms.
  void press(const std::vector<int>& keys, uint32_t ms = 40, uint32_t gap = 30);
  // Nothing for ms of virtual time.
  void pause(uint32_t ms) { end_ += ms; }
  void push(const InputEvent& e, uint64_t at);
  uint64_t now() override { return now_; }
  bool wait(InputEvent& e, uint64_t deadline) override;
  bool exhausted() override { return queue_.empty(); }
  // The virtual time at which the last scripted event happens.
  uint64_t end() const { return end_; }

 private:
  struct Timed {
    uint64_t at;
    InputEvent e;
  };
  std::deque<Timed> queue_;
  uint64_t now_ = 0;
  uint64_t end_ = 0;
};

}  // namespace platform
