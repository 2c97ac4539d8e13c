#pragma once
// The keys the player can change, kept in controls.ini in the player's folder. Every action has a
// key of its own in the game's code (its first default key); the player's keys are turned into it
// as they arrive. Space, Esc, Enter and the Ctrl chords are fixed.
#include <string>
#include <vector>

#include "rules/text.h"

enum class Action {
  Left, Up, Right, Down,
  Manual, Tools, Weapons, Accessories, Teleport, Turn, Merchant,
  Pickaxe, Metal, Crystal, Potion, HolyWater,
  Undo, Mute, Hint, Settings, Fullscreen,
  Count
};

struct Controls {
  // The keys of each action, as virtual-key numbers.
  std::vector<std::vector<int>> keys;
  // The key the game's code knows an action by.
  static int own(Action a);
  // The action's name in controls.ini ("left", "manual", ...).
  static const char* name(Action a);
  // Its name on the settings screen.
  static const dstring& label(Action a);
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
// A key's name as controls.ini writes it ("W", "Left", "F1"); empty for a key it cannot name.
std::string keyName(int vk);
// The key of a name (any case); 0 when none.
int keyOfName(const std::string& name);
// The keys of an action as the settings screen lists them ("W / Up").
std::string keysText(const Controls& c, Action a);
