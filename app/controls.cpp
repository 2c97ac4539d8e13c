#include "app/controls.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

namespace {

struct ActionInfo {
  const char* name;
  dstring label;  // as the settings screen shows it
  std::vector<int> defaults;  // the first is the action's own key
  const char* comment;
};

constexpr int VK_BACK = 8, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_F1 = 112, VK_F11 = 122;

const ActionInfo& info(Action a) {
  static const ActionInfo table[] = {
      {"left", dstring("Left", "左"), {VK_LEFT, 'A'}, "walk left (and turn pages left)"},
      {"up", dstring("Up", "上"), {VK_UP, 'W'}, "walk up"},
      {"right", dstring("Right", "右"), {VK_RIGHT, 'D'}, "walk right (and turn pages right)"},
      {"down", dstring("Down", "下"), {VK_DOWN, 'S'}, "walk down"},
      {"manual", dstring("Manual", "怪物手册"), {'X'}, "the monster manual"},
      {"tools", dstring("Tools", "道具"), {'T'}, "the tool menu"},
      {"weapons", dstring("Weapons", "武器"), {'Q'}, "the weapon menu"},
      {"accessories", dstring("Accessories", "饰品"), {'E'}, "the accessory menu"},
      {"teleport", dstring("Teleport", "传送"), {'G'}, "the teleporter"},
      {"turn", dstring("Turn", "转身"), {'Z'}, "turn a quarter clockwise"},
      {"merchant", dstring("Merchant", "商人"), {'V'}, "call the soul merchant"},
      {"pickaxe", dstring("Pickaxe", "破墙镐"), {'1'}, "use the pickaxe"},
      {"metal", dstring("Magic Metal", "魔法金属"), {'2'}, "use a Magic Metal"},
      {"crystal", dstring("Magic Crystal", "魔法水晶"), {'3'}, "use a Magic Crystal"},
      {"potion", dstring("Great Potion", "万能解药"), {'4'}, "drink a Great Potion"},
      {"holy_water", dstring("Holy Water", "圣水"), {'5'}, "drink a Holy Water"},
      {"undo", dstring("Undo", "撤销"), {VK_BACK}, "take back the last move (hold to rewind)"},
      {"mute", dstring("Mute", "静音"), {'M'}, "sound on and off"},
      {"hint", dstring("Hint", "提示"), {'H'}, "ask for a hint"},
      {"settings", dstring("Settings", "设置"), {VK_F1}, "the settings screen"},
      {"fullscreen", dstring("Full screen", "全屏"), {VK_F11}, "full screen on and off (Alt+Enter too)"},
  };
  return table[int(a)];
}

const struct {
  const char* name;
  int vk;
} NAMED[] = {{"Left", VK_LEFT}, {"Up", VK_UP},   {"Right", VK_RIGHT}, {"Down", VK_DOWN},  {"Backspace", VK_BACK},
             {"Tab", 9},        {"Minus", 189}, {"Equals", 187},     {"F1", VK_F1},      {"F11", VK_F11},
             {"Space", 32},     {"Enter", 13},  {"Esc", 27}};

// Keys that always mean the same: confirm, cancel, and the Ctrl key of the chords.
bool fixedKey(int vk) { return vk == 13 || vk == 27 || vk == 32 || vk == 17 || vk == 16; }

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

}  // namespace

int Controls::own(Action a) { return info(a).defaults.front(); }
const char* Controls::name(Action a) { return info(a).name; }
const dstring& Controls::label(Action a) { return info(a).label; }

int Controls::translate(int vk) const {
  for (int a = 0; a < int(keys.size()); ++a)
    if (std::find(keys[a].begin(), keys[a].end(), vk) != keys[a].end()) return own(Action(a));
  for (int a = 0; a < int(Action::Count); ++a) {
    const std::vector<int>& d = info(Action(a)).defaults;
    if (std::find(d.begin(), d.end(), vk) != d.end()) return 0;
  }
  return vk;
}

std::string keyName(int vk) {
  for (const auto& n : NAMED)
    if (n.vk == vk) return n.name;
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return std::string(1, char(vk));
  return "";
}

int keyOfName(const std::string& name) {
  for (const auto& k : NAMED)
    if (strcasecmp(k.name, name.c_str()) == 0) return k.vk;
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) return std::toupper(static_cast<unsigned char>(name[0]));
  return 0;
}

Controls defaultControls() {
  Controls c;
  for (int a = 0; a < int(Action::Count); ++a) c.keys.push_back(info(Action(a)).defaults);
  return c;
}

Controls readControls(const std::string& text, std::vector<std::string>& problems) {
  Controls c = defaultControls();
  std::vector<bool> set(c.keys.size(), false);
  int number = 0;
  // A file of nothing but mistakes is told in its first lines, not in thousands.
  constexpr size_t MOST = 20;
  auto problem = [&](const std::string& why) {
    if (problems.size() < MOST)
      problems.push_back("controls.ini line " + std::to_string(number) + ": " + why + "; its default keys are kept");
    else if (problems.size() == MOST)
      problems.push_back("controls.ini: more lines could not be used; their default keys are kept");
  };
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    ++number;
    const std::string l = trim(line.substr(0, line.find('#')));
    if (l.empty() || l[0] == '[') continue;
    const size_t eq = l.find('=');
    if (eq == std::string::npos) {
      problem("\"" + l + "\" is not \"action = keys\"");
      continue;
    }
    const std::string what = trim(l.substr(0, eq));
    int a = 0;
    while (a < int(Action::Count) && what != info(Action(a)).name) ++a;
    if (a == int(Action::Count)) {
      problem("no action is called \"" + what + "\"");
      continue;
    }
    std::vector<int> keys;
    std::string why;
    const std::string list = l.substr(eq + 1);
    for (size_t from = 0; from <= list.size();) {
      const size_t comma = std::min(list.find(',', from), list.size());
      const std::string item = trim(list.substr(from, comma - from));
      from = comma + 1;
      if (item.empty()) continue;
      const int vk = keyOfName(item);
      if (vk == 0) why = "no key is called \"" + item + "\"";
      else if (fixedKey(vk)) why = item + " cannot be changed";
      else if (std::find(keys.begin(), keys.end(), vk) == keys.end()) keys.push_back(vk);
      if (!why.empty()) break;
    }
    // (An action left without keys, "weapons =", is the player's choice: it has none.)
    // A key may do one thing only: the line that gives it a second job is refused.
    for (int b = 0; why.empty() && b < int(c.keys.size()); ++b)
      if (b != a && set[b])
        for (int vk : keys)
          if (std::find(c.keys[b].begin(), c.keys[b].end(), vk) != c.keys[b].end())
            why = keyName(vk) + " is already the key of " + info(Action(b)).name;
    if (!why.empty()) {
      problem(why);
      continue;
    }
    c.keys[a] = keys;
    set[a] = true;
  }
  // A default key left on an action the file did not mention, but taken by one it did, goes to
  // the action that names it.
  for (int a = 0; a < int(c.keys.size()); ++a) {
    if (set[a]) continue;
    std::vector<int>& mine = c.keys[a];
    mine.erase(std::remove_if(mine.begin(), mine.end(),
                              [&](int vk) {
                                for (int b = 0; b < int(c.keys.size()); ++b)
                                  if (set[b] && std::find(c.keys[b].begin(), c.keys[b].end(), vk) != c.keys[b].end())
                                    return true;
                                return false;
                              }),
               mine.end());
  }
  return c;
}

std::string controlsText(const Controls& c) {
  std::string s =
      "# Gloamreach keys. One action a line: action = key, key, ...\n"
      "# Keys: A-Z, 0-9, Left, Up, Right, Down, Backspace, Tab, Minus, Equals, F1, F11.\n"
      "# Space (confirm), Esc (cancel), Enter and the Ctrl chords (Ctrl+S save, Ctrl+L load,\n"
      "# Ctrl+Z quick load, Ctrl+A screenshot, Ctrl+P pause, Ctrl+G browse, Ctrl+X damage tags)\n"
      "# cannot be changed. A line the game cannot use is reported at start and its default kept.\n";
  for (int a = 0; a < int(c.keys.size()); ++a) {
    s += "\n# " + std::string(info(Action(a)).comment) + "\n" + info(Action(a)).name + " =";
    for (size_t k = 0; k < c.keys[a].size(); ++k) s += (k ? ", " : " ") + keyName(c.keys[a][k]);
    s += "\n";
  }
  return s;
}

std::string keysText(const Controls& c, Action a) {
  std::string s;
  for (int vk : c.keys[int(a)]) s += (s.empty() ? "" : " / ") + keyName(vk);
  return s.empty() ? "-" : s;
}
