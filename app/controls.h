#pragma once
// The keys the player can change, kept in controls.ini in the player's folder. Every action has a
// key of its own in the game's code (its first default key); the player's keys are turned into it
// as they arrive. Space, Esc, Enter and the Ctrl chords are fixed.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "rules/text.h"
#include "text/message.h"

// The actions (the messages name their keys by them).
using text::Action;

// A key held with Shift or Ctrl is a key of its own for the actions ("Shift+Backspace", "Ctrl+Y"):
// its number has these bits added. Key numbers with them stay below KEY_CODES.
constexpr int KEY_SHIFT = 0x100, KEY_CTRL = 0x200, KEY_CODES = 0x400;
// The key the game's code knows redo by (no key of a keyboard has this number).
constexpr int VK_REDO = 0xE8;

// The keys of one action as virtual-key numbers, in the player's order. There are fewer keys with
// names than room here, so a set of controls is made without the heap.
class KeyList {
 public:
  static constexpr size_t ROOM = 48;
  KeyList() = default;
  KeyList(std::initializer_list<int> keys) {
    for (int vk : keys) push_back(vk);
  }
  const int* begin() const { return keys_.data(); }
  const int* end() const { return keys_.data() + n_; }
  size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  int operator[](size_t i) const { return keys_[i]; }
  bool contains(int vk) const { return std::find(begin(), end(), vk) != end(); }
  // A key past the room is dropped (no name is left for it).
  void push_back(int vk) {
    if (n_ < ROOM) keys_[n_++] = vk;
  }
  void clear() { n_ = 0; }
  // Keeps the keys for which keep(vk) holds, in their order.
  template <class Keep>
  void keepIf(Keep keep) {
    size_t kept = 0;
    for (size_t i = 0; i < n_; ++i)
      if (keep(keys_[i])) keys_[kept++] = keys_[i];
    n_ = kept;
  }
  bool operator==(const KeyList& o) const { return std::equal(begin(), end(), o.begin(), o.end()); }

 private:
  std::array<int, ROOM> keys_{};
  size_t n_ = 0;
};

struct Controls {
  // The keys of each action.
  std::array<KeyList, size_t(Action::Count)> keys;
  // The key the game's code knows an action by.
  static int own(Action a);
  // The action's name in controls.ini ("left", "manual", ...).
  static const char* name(Action a);
  // The key as the game's code knows it, for a key the player pressed: the own key of the action
  // it is bound to; 0 for a default key the player has moved to another action or removed; the
  // key itself otherwise.
  int translate(int vk) const;
};

Controls defaultControls();
// Reads controls.ini. A line that cannot be used (an unknown action or key, a fixed key, a key
// already taken) is reported in problems, one line each, and its action keeps its default keys.
// A line with no keys leaves its action without any.
Controls readControls(const std::string& text, std::vector<std::string>& problems);
// The file as written on first start: every action with its keys, and comments saying how.
std::string controlsText(const Controls& c);
// A key's name as controls.ini writes it ("W", "Left", "F1", "Ctrl+Y"); empty for a key it cannot name.
std::string keyName(int vk);
// The keys of an action as the settings screen lists them ("W / Up").
std::string keysText(const Controls& c, Action a);
// The player's keys for the messages that name them (the gamepad's buttons are fixed).
text::Keys keyNames(const Controls& c);
// Whether the player can give the key to an action (it has a name and is not fixed).
bool bindable(int vk);
// Makes vk the action's key, as pressing it on the keys page does: it replaces the action's keys
// (a walking action keeps its arrow, so menus still turn with the arrows) and leaves any other
// action that had it. Returns that action, or Action::Count when none had it.
Action bindKey(Controls& c, Action a, int vk);
// Gives the action its default keys back, taking them from any other action.
void resetKeys(Controls& c, Action a);
