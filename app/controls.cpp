#include "app/controls.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace {

struct ActionInfo {
  std::string_view name;        // in controls.ini (and the settings screen's action.<name> text)
  std::array<int, 2> defaults;  // the first is the action's own key; 0 for none
  const char* comment;
};

constexpr int VK_BACK = 8, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_F1 = 112, VK_F11 = 122;

constexpr ActionInfo ACTIONS[] = {
    {"left", {VK_LEFT, 'A'}, "walk left (and turn pages left)"},
    {"up", {VK_UP, 'W'}, "walk up"},
    {"right", {VK_RIGHT, 'D'}, "walk right (and turn pages right)"},
    {"down", {VK_DOWN, 'S'}, "walk down"},
    {"manual", {'X'}, "the monster manual"},
    {"tools", {'T'}, "the tool menu"},
    {"weapons", {'Q'}, "the weapon menu"},
    {"accessories", {'E'}, "the accessory menu"},
    {"teleport", {'G'}, "the teleporter"},
    {"turn", {'Z'}, "turn a quarter clockwise"},
    {"merchant", {'V'}, "call the soul merchant"},
    {"pickaxe", {'1'}, "use the pickaxe"},
    {"metal", {'2'}, "use a Magic Metal"},
    {"crystal", {'3'}, "use a Magic Crystal"},
    {"potion", {'4'}, "drink a Great Potion"},
    {"holy_water", {'5'}, "drink a Holy Water"},
    {"undo", {VK_BACK}, "take back the last move (hold to rewind)"},
    {"redo", {KEY_SHIFT | VK_BACK, KEY_CTRL | 'Y'}, "give back what undo took, until the next move (hold to go on)"},
    {"mute", {'M'}, "sound on and off"},
    {"hint", {'H'}, "ask for a hint"},
    {"settings", {VK_F1}, "the settings screen"},
    {"fullscreen", {VK_F11}, "full screen on and off (Alt+Enter too)"},
};
static_assert(std::size(ACTIONS) == size_t(Action::Count));

const ActionInfo& info(Action a) { return ACTIONS[int(a)]; }

// Whether vk is one of the action's default keys.
bool byDefault(Action a, int vk) {
  const auto& d = info(a).defaults;
  return vk != 0 && (d[0] == vk || d[1] == vk);
}

struct Named {
  std::string_view name;
  std::string_view caps;  // the same in capitals, for names given in any case
  int vk;
};
constexpr Named NAMED[] = {{"Left", "LEFT", VK_LEFT},
                           {"Up", "UP", VK_UP},
                           {"Right", "RIGHT", VK_RIGHT},
                           {"Down", "DOWN", VK_DOWN},
                           {"Backspace", "BACKSPACE", VK_BACK},
                           {"Tab", "TAB", 9},
                           {"Minus", "MINUS", 189},
                           {"Equals", "EQUALS", 187},
                           {"F1", "F1", VK_F1},
                           {"F11", "F11", VK_F11},
                           {"Space", "SPACE", 32},
                           {"Enter", "ENTER", 13},
                           {"Esc", "ESC", 27}};
constexpr bool capitals(const Named& n) {
  if (n.name.size() != n.caps.size()) return false;
  for (size_t i = 0; i < n.name.size(); ++i)
    if ((n.name[i] >= 'a' && n.name[i] <= 'z' ? n.name[i] - 'a' + 'A' : n.name[i]) != n.caps[i]) return false;
  return true;
}
static_assert(std::all_of(std::begin(NAMED), std::end(NAMED), capitals));

// Key numbers, with Shift and Ctrl, are below this.
constexpr int KEY_LIMIT = KEY_CODES;

// Keys that always mean the same: confirm, cancel, Shift and Ctrl themselves, and the Ctrl chords
// of the game (Ctrl+S save, Ctrl+L load, Ctrl+Z quick load, Ctrl+A screenshot, Ctrl+P pause,
// Ctrl+G browse, Ctrl+X damage tags).
bool fixedKey(int code) {
  const int vk = code & 0xFF;
  if (vk == 13 || vk == 27 || vk == 32 || vk == 17 || vk == 16) return true;
  return (code & KEY_CTRL) != 0 && std::string_view("SLZAPGX").find(char(vk)) != std::string_view::npos;
}

// A key's name without Shift or Ctrl, from tables that live as long as the program; empty for a
// key it cannot name.
std::string_view baseName(int vk) {
  static constexpr char LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (const Named& n : NAMED)
    if (n.vk == vk) return n.name;
  if (vk >= 'A' && vk <= 'Z') return std::string_view(LETTERS + (vk - 'A'), 1);
  if (vk >= '0' && vk <= '9') return std::string_view(LETTERS + 26 + (vk - '0'), 1);
  return {};
}

// A key's name with Shift or Ctrl before it ("Ctrl+Y"); empty for a key it cannot name.
std::string nameOf(int code) {
  if (code <= 0 || code >= KEY_LIMIT) return {};
  const std::string_view base = baseName(code & 0xFF);
  if (base.empty()) return {};
  std::string name;
  if (code & KEY_CTRL) name += "Ctrl+";
  if (code & KEY_SHIFT) name += "Shift+";
  return name.append(base);
}

std::string_view trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return s.substr(a, b - a);
}

// The key of a name without Shift or Ctrl (any case); 0 when none.
int baseKeyOf(std::string_view name) {
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
    return std::toupper(static_cast<unsigned char>(name[0]));
  // The name in capitals, compared whole with each name in capitals.
  char upper[16];
  if (name.size() > sizeof upper) return 0;
  for (size_t i = 0; i < name.size(); ++i) upper[i] = char(std::toupper(static_cast<unsigned char>(name[i])));
  const std::string_view wanted(upper, name.size());
  for (const Named& k : NAMED)
    if (k.caps == wanted) return k.vk;
  return 0;
}

// Whether a word is the lower-case word given, in any case.
bool sameLetters(std::string_view word, std::string_view lower) {
  if (word.size() != lower.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(word[i])) != lower[i]) return false;
  return true;
}

// The key of a name (any case), with "Shift+" and "Ctrl+" before it where held with them; 0 when none.
int keyOf(std::string_view name) {
  int mods = 0;
  for (size_t plus = name.find('+'); plus != std::string_view::npos && plus > 0 && plus + 1 < name.size();
       plus = name.find('+')) {
    const std::string_view mod = trim(name.substr(0, plus));
    if (sameLetters(mod, "ctrl"))
      mods |= KEY_CTRL;
    else if (sameLetters(mod, "shift"))
      mods |= KEY_SHIFT;
    else
      return 0;
    name = trim(name.substr(plus + 1));
  }
  const int vk = baseKeyOf(name);
  return vk ? vk | mods : 0;
}

}  // namespace

int Controls::own(Action a) { return a == Action::Redo ? VK_REDO : info(a).defaults[0]; }
const char* Controls::name(Action a) { return info(a).name.data(); }
int Controls::translate(int vk) const {
  for (int a = 0; a < int(keys.size()); ++a)
    if (keys[a].contains(vk)) return own(Action(a));
  for (int a = 0; a < int(Action::Count); ++a)
    if (byDefault(Action(a), vk)) return 0;
  return vk;
}

std::string keyName(int vk) { return nameOf(vk); }

Controls defaultControls() {
  Controls c;
  for (int a = 0; a < int(Action::Count); ++a)
    for (int vk : info(Action(a)).defaults)
      if (vk) c.keys[a].push_back(vk);
  return c;
}

namespace {

// The keys a line names, each once (there are fewer names than room here), or what is wrong with
// the line, told as item (the key's name) and why.
struct LineKeys {
  std::array<int, KEY_LIMIT> keys;
  enum Wrong { Fine, Unknown, Fixed } wrong = Fine;
  std::string_view item;
  size_t count = 0;
};

LineKeys lineKeys(std::string_view list) {
  LineKeys out;
  std::array<bool, KEY_LIMIT> named{};
  for (size_t from = 0; from <= list.size() && out.wrong == LineKeys::Fine;) {
    const size_t comma = std::min(list.find(',', from), list.size());
    out.item = trim(list.substr(from, comma - from));
    from = comma + 1;
    if (out.item.empty()) continue;
    const int vk = keyOf(out.item);
    if (vk == 0)
      out.wrong = LineKeys::Unknown;
    else if (fixedKey(vk))
      out.wrong = LineKeys::Fixed;
    else if (!named[vk])
      named[vk] = true, out.keys[out.count++] = vk;
  }
  return out;
}

// No action has the key yet.
constexpr int NONE = -1;
// A file of nothing but mistakes is told in its first lines, not in thousands: the text of a
// problem is made only while it is still to be told.
constexpr size_t MOST = 20;

// Gives action a the keys its line names (line number), taking them from the actions that had
// them (owner: the action of each key so far; wasSet: an earlier line named a).
void claimKeys(Controls& c, std::array<int, KEY_LIMIT>& owner, bool wasSet, int a, LineKeys& named, int number,
               std::vector<std::string>& problems) {
  std::array<int, KEY_LIMIT>& keys = named.keys;
  size_t count = named.count;
  // A later line for the same action replaces the earlier one's keys.
  if (wasSet)
    for (int vk : c.keys[a]) owner[vk] = NONE;
  // A key does one thing only. Named on two lines, it goes where the player moved it: away from
  // the action it has by default, whichever line comes first. Two actions that are both the
  // player's own choice for it: the later line takes it, and that is told.
  size_t kept = 0;
  for (size_t k = 0; k < count; ++k) {
    const int vk = keys[k], b = owner[vk];
    if (b != NONE && b != a) {
      if (byDefault(Action(a), vk)) continue;  // moved away earlier in the file: it stays there
      if (!byDefault(Action(b), vk) && problems.size() < MOST)
        problems.push_back("controls.ini line " + std::to_string(number) + ": " + keyName(vk) +
                           " was also the key of " + Controls::name(Action(b)) + "; it is now the key of " +
                           Controls::name(Action(a)) + " only");
      c.keys[b].keepIf([vk](int other) { return other != vk; });
    }
    keys[kept++] = vk;
  }
  count = kept;
  for (size_t k = 0; k < count; ++k) owner[keys[k]] = a;
  c.keys[a].clear();
  for (size_t k = 0; k < count; ++k) c.keys[a].push_back(keys[k]);
}

}  // namespace

Controls readControls(const std::string& text, std::vector<std::string>& problems) {
  Controls c = defaultControls();
  // The action each key serves among the lines read so far (key numbers are below 256).
  std::array<int, KEY_LIMIT> owner;
  owner.fill(NONE);
  std::array<bool, size_t(Action::Count)> set{};
  int number = 0;
  auto problem = [&](auto&& why) {
    if (problems.size() < MOST) {
      std::string& told = problems.emplace_back();
      told.reserve(128);
      told.append("controls.ini line ")
          .append(std::to_string(number))
          .append(": ")
          .append(why())
          .append("; its default keys are kept");
    } else if (problems.size() == MOST) {
      problems.push_back("controls.ini: more lines could not be used; their default keys are kept");
    }
  };
  const std::string_view all = text;
  for (size_t at = 0; at < all.size();) {
    const size_t end = std::min(all.find('\n', at), all.size());
    const std::string_view line = all.substr(at, end - at);
    at = end + 1;
    ++number;
    const std::string_view l = trim(line.substr(0, line.find('#')));
    if (l.empty() || l[0] == '[') continue;
    const size_t eq = l.find('=');
    if (eq == std::string_view::npos) {
      problem([&] { return "\"" + std::string(l) + "\" is not \"action = keys\""; });
      continue;
    }
    const std::string_view what = trim(l.substr(0, eq));
    int a = 0;
    while (a < int(Action::Count) && what != info(Action(a)).name) ++a;
    if (a == int(Action::Count)) {
      problem([&] { return "no action is called \"" + std::string(what) + "\""; });
      continue;
    }
    LineKeys named = lineKeys(l.substr(eq + 1));
    // (An action left without keys, "weapons =", is the player's choice: it has none.)
    if (named.wrong != LineKeys::Fine) {
      problem([&] {
        return named.wrong == LineKeys::Unknown ? "no key is called \"" + std::string(named.item) + "\""
                                                : std::string(named.item) + " cannot be changed";
      });
      continue;
    }
    claimKeys(c, owner, set[a], a, named, number, problems);
    set[a] = true;
  }
  // A default key left on an action the file did not mention, but taken by one it did, goes to
  // the action that names it.
  for (int a = 0; a < int(c.keys.size()); ++a) {
    if (set[a]) continue;
    c.keys[a].keepIf([&](int vk) { return owner[vk] == NONE; });
  }
  return c;
}

std::string controlsText(const Controls& c) {
  std::string s;
  s.reserve(2048);  // the whole file, in one piece
  s += "# Gloamreach keys. One action a line: action = key, key, ...\n"
       "# Keys: A-Z, 0-9, Left, Up, Right, Down, Backspace, Tab, Minus, Equals, F1, F11, and any of\n"
       "# them held with Shift or Ctrl (Shift+Backspace, Ctrl+Y).\n"
       "# Space (confirm), Esc (cancel), Enter and the Ctrl chords (Ctrl+S save, Ctrl+L load,\n"
       "# Ctrl+Z quick load, Ctrl+A screenshot, Ctrl+P pause, Ctrl+G browse, Ctrl+X damage tags)\n"
       "# cannot be changed. A line the game cannot use is reported at start and its default kept.\n";
  for (int a = 0; a < int(c.keys.size()); ++a) {
    s.append("\n# ").append(info(Action(a)).comment).append("\n").append(info(Action(a)).name).append(" =");
    for (size_t k = 0; k < c.keys[a].size(); ++k) s.append(k ? ", " : " ").append(nameOf(c.keys[a][k]));
    s += '\n';
  }
  return s;
}

std::string keysText(const Controls& c, Action a) {
  std::string s;
  for (int vk : c.keys[int(a)]) s.append(s.empty() ? "" : " / ").append(nameOf(vk));
  return s.empty() ? "-" : s;
}

text::Keys keyNames(const Controls& c) {
  text::Keys k = text::Keys::defaults();
  for (size_t a = 0; a < size_t(Action::Count); ++a) {
    k.keyboard[a].clear();
    for (int vk : c.keys[a])
      if (!nameOf(vk).empty()) k.keyboard[a].emplace_back(nameOf(vk));
  }
  return k;
}

bool bindable(int vk) { return !fixedKey(vk) && !nameOf(vk).empty(); }

Action bindKey(Controls& c, Action a, int vk) {
  Action from = Action::Count;
  for (int b = 0; b < int(Action::Count); ++b)
    if (b != int(a) && c.keys[b].contains(vk)) {
      from = Action(b);
      c.keys[b].keepIf([vk](int other) { return other != vk; });
    }
  KeyList& keys = c.keys[int(a)];
  const int arrow = a <= Action::Down ? Controls::own(a) : 0;
  const bool keepArrow = arrow != 0 && arrow != vk && keys.contains(arrow);
  keys.clear();
  keys.push_back(vk);
  if (keepArrow) keys.push_back(arrow);
  return from;
}

void resetKeys(Controls& c, Action a) {
  const Controls d = defaultControls();
  for (int vk : d.keys[int(a)])
    for (int b = 0; b < int(Action::Count); ++b)
      if (b != int(a)) c.keys[b].keepIf([vk](int other) { return other != vk; });
  c.keys[int(a)] = d.keys[int(a)];
}
