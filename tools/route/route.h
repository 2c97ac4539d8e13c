#pragma once
// Routes: the key presses of a game, one action per line, readable and editable.
//
//   # a comment                 blank lines are ignored too
//   W                           tap W once: held 40 ms, then 30 ms with no key
//   D*5                         tap D five times
//   Ctrl+S                      tap Ctrl and S together
//   wait 200                    200 ms with no key held
//   expect hp=1234 atk=56       what the hero must have when the route is done
//
// Comments after an action or on a line of their own are kept by the writer (the walker notes
// the plan word each action belongs to and the hero's state on each new floor); the reader
// skips them.
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/input.h"

namespace route {

constexpr uint32_t TAP_MS = 40;
constexpr uint32_t GAP_MS = 30;

struct Action {
  std::vector<int> keys;  // empty for a wait
  int times = 1;          // taps
  uint32_t ms = 0;        // for a wait
  std::string note;       // a comment written after the action; with no keys and no wait, a comment line
};

struct Route {
  std::vector<Action> actions;
  std::map<std::string, long long> expect;
};

// Reads a route; false with "line N: what" in error on a bad line.
bool parse(std::istream& in, Route& out, std::string& error);
// Writes a route in the same form (taps of the same keys in a row are joined with *N, up to the
// next action with a note).
void write(std::ostream& out, const Route& r);
// Adds the route's key events to a script, in the timing the replay plays them: each tap held
// TAP_MS and then GAP_MS with no key, each wait as quiet time.
void script(const Route& r, platform::ScriptedEvents& events);
// The name of a virtual key as routes write it.
std::string keyName(int vk);

}  // namespace route
