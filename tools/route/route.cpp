/*
 * Converts between route text and Route values, and turns a Route into timed key events. parse
 * reads one action per line and merges every expect line into one map. write prints the actions
 * back, joining runs of taps on the same keys. script hands each tap and wait to ScriptedEvents.
 * An action with no keys and no wait only carries a comment: parse never makes one, write prints
 * it as a comment line, and script skips it.
 */
#include "tools/route/route.h"

#include <istream>
#include <ostream>
#include <sstream>

namespace route {

// Keys not listed here are written as the single character with that code.
std::string keyName(int vk) {
  switch (vk) {
    case platform::VK_CONTROL: return "Ctrl";
    case platform::VK_SHIFT: return "Shift";
    case platform::VK_SPACE: return "Space";
    case platform::VK_ESCAPE: return "Esc";
    case platform::VK_RETURN: return "Enter";
    case platform::VK_TAB: return "Tab";
    case platform::VK_LEFT: return "Left";
    case platform::VK_UP: return "Up";
    case platform::VK_RIGHT: return "Right";
    case platform::VK_DOWN: return "Down";
    default: return std::string(1, char(vk));
  }
}

bool parse(std::istream& in, Route& out, std::string& error) {
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    // A '#' anywhere cuts the rest of the line, so the notes that write adds are dropped on
    // reading.
    if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string first;
    if (!(words >> first)) continue;
    auto fail = [&](const std::string& what) {
      error = "line " + std::to_string(n) + ": " + what;
      return false;
    };
    if (first == "wait") {
      long ms;
      if (!(words >> ms) || ms <= 0) return fail("wait needs a number of milliseconds");
      out.actions.push_back({{}, 1, uint32_t(ms), {}});
    } else if (first == "expect") {
      std::string kv;
      while (words >> kv) {
        size_t eq = kv.find('=');
        if (eq == std::string::npos) return fail("expect wants name=value");
        try {
          // Later values for the same name win; stoll reads only the leading number, so "hp=12x"
          // stores 12.
          out.expect[kv.substr(0, eq)] = std::stoll(kv.substr(eq + 1));
        } catch (...) {
          return fail("expect wants a number in " + kv);
        }
      }
    } else {
      Action a;
      std::string keys = first;
      // "D*5" gives 5 taps of D; a count of zero or less fails.
      if (size_t star = keys.find('*'); star != std::string::npos) {
        try {
          a.times = std::stoi(keys.substr(star + 1));
        } catch (...) {
          return fail("bad repeat count in " + first);
        }
        if (a.times <= 0) return fail("bad repeat count in " + first);
        keys.resize(star);
      }
      std::istringstream parts(keys);
      std::string part;
      while (std::getline(parts, part, '+')) {
        int vk = platform::keyFromName(part);
        if (vk < 0) return fail("unknown key " + part);
        a.keys.push_back(vk);
      }
      if (a.keys.empty()) return fail("no key in " + first);
      std::string extra;
      // Any further word fails, so each line holds one action.
      if (words >> extra) return fail("one action per line");
      out.actions.push_back(a);
    }
  }
  return true;
}

void write(std::ostream& out, const Route& r) {
  auto note = [&](const Action& a) {
    if (!a.note.empty()) out << "   # " << a.note;
    out << "\n";
  };
  for (size_t i = 0; i < r.actions.size();) {
    const Action& a = r.actions[i];
    if (a.keys.empty() && a.ms == 0) {
      if (!a.note.empty()) out << "# " << a.note << "\n";
      ++i;
      continue;
    }
    if (a.keys.empty()) {
      out << "wait " << a.ms;
      note(a);
      ++i;
      continue;
    }
    int times = a.times;
    size_t j = i + 1;
    while (j < r.actions.size() && r.actions[j].keys == a.keys && r.actions[j].note.empty()) times += r.actions[j++].times;
    for (size_t k = 0; k < a.keys.size(); ++k) out << (k ? "+" : "") << keyName(a.keys[k]);
    if (times > 1) out << "*" << times;
    note(a);
    i = j;
  }
  if (!r.expect.empty()) {
    out << "expect";
    for (auto& [k, v] : r.expect) out << " " << k << "=" << v;
    out << "\n";
  }
}

void script(const Route& r, platform::ScriptedEvents& events) {
  for (const Action& a : r.actions) {
    if (a.keys.empty()) {
      if (a.ms > 0) events.pause(a.ms);
      continue;
    }
    // Each tap is scripted as its own press, held TAP_MS and followed by GAP_MS with no key, so
    // "D*3" gives three presses.
    for (int t = 0; t < a.times; ++t) events.press(a.keys, TAP_MS, GAP_MS);
  }
}

}  // namespace route
