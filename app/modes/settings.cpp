// The settings screen (F1): language, window size, full screen, volumes, debug mode, the
// player's keys on a second page, and the tower to climb. Changes apply at once and are
// remembered; another tower is climbed from the next start.
#include <algorithm>
#include <filesystem>
#include <iostream>

#include "app/app.h"
#include "app/keys.h"
#include "app/modes/modes.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/settings_folder.h"
#include "rules/printable.h"

namespace modes {
namespace {

enum SettingRow {
  S_LANGUAGE,
  S_SIZE,
  S_FULLSCREEN,
  S_MUSIC,
  S_EFFECTS,
  S_REPEAT,
  S_DEBUG,
  S_KEYS,
  S_TOWER,
  S_BACK,
  S_COUNT
};
constexpr int ACTIONS = int(Action::Count);

using text::Arg;
using text::msg;

// An action's name on the keys page and in the messages about it.
text::Message actionName(Action a) { return msg(std::string("action.") + Controls::name(a)); }

std::string keyWord(int vk) {
  switch (vk) {
    case VK_SPACE: return "Space";
    case VK_ESCAPE: return "Esc";
    case VK_RETURN: return "Enter";
    case 16: return "Shift";
    case 17: return "Ctrl";
    default: return keyName(vk);
  }
}

// The keys page: every action with its keys, what controls.ini holds that could not be used.
void fillKeysPage(Host& host) {
  Ui::Settings& s = host.ui().settings;
  s.keyRows.clear();
  for (int a = 0; a < ACTIONS; ++a)
    s.keyRows.push_back({actionName(Action(a)), text::Message(keysText(host.controls(), Action(a)))});
  s.problems = host.controlsProblems();
  if (s.keys && s.about.empty()) s.about = msg(s.capturing ? "settings.about.keys_press" : "settings.about.keys_how");
}

// A key on the keys page: choosing an action and giving it a key by pressing it. Every change is
// written to controls.ini at once.
void keysPageKey(Host& host, int vk) {
  Ui::Settings& s = host.ui().settings;
  Controls& controls = host.playerControls();
  s.about = text::Message();
  if (s.capturing) {
    s.capturing = false;
    if (vk == VK_ESCAPE) return;
    const Action a = Action(s.keySel);
    if (!bindable(vk)) {
      s.capturing = true;
      s.about = keyWord(vk).empty() ? msg("settings.about.key_unnamed") : msg("settings.about.key_fixed", keyWord(vk));
      return;
    }
    const Action from = bindKey(controls, a, vk);
    if (from != Action::Count && from != a)
      s.about = msg(controls.keys[int(from)].empty() ? "settings.about.key_moved_none" : "settings.about.key_moved",
                    keyName(vk), actionName(from));
  } else if (vk == VK_ESCAPE || vk == VK_F1) {
    s.keys = false;
    return;
  } else if (vk == VK_UP || vk == VK_DOWN) {
    s.keySel = (s.keySel + (vk == VK_UP ? ACTIONS - 1 : 1)) % ACTIONS;
    return;
  } else if (vk == VK_LEFT || vk == VK_RIGHT) {
    // The two columns of the page.
    const int perColumn = (ACTIONS + 1) / 2;
    s.keySel = s.keySel < perColumn ? std::min(s.keySel + perColumn, ACTIONS - 1) : s.keySel - perColumn;
    return;
  } else if (vk == VK_SPACE || vk == VK_RETURN) {
    s.capturing = true;
    return;
  } else if (vk == VK_DELETE) {
    resetKeys(controls, Action(s.keySel));
  } else {
    return;
  }
  // Messages name the new keys at once.
  host.ui().keys = keyNames(controls);
  // The whole file is replaced in one step.
  if (!platform::writeFileAtomic(platform::settingsFile("controls.ini"), controlsText(controls)))
    s.about = msg("line.write_failed", "controls.ini");
}

// Whether two tower folders are the same (empty: the game's own).
bool sameTower(const std::string& a, const std::string& b) {
  std::error_code ec;
  return a == b || (!a.empty() && !b.empty() && std::filesystem::equivalent(a, b, ec));
}

// The towers offered, found when the screen first opens; the one played is always among them.
const std::vector<TowerChoice>& towers(Host& host) {
  AppConfig& config = host.config();
  if (config.towers.empty() && config.findTowers) config.towers = config.findTowers();
  const bool listed = std::any_of(config.towers.begin(), config.towers.end(),
                                  [&](const TowerChoice& t) { return sameTower(t.dir, config.towerDir); });
  if (!listed && host.tower()) config.towers.push_back({config.towerDir, host.tower()->name});
  return config.towers;
}

// The tower chosen for the next start, as an index of towers().
int nextTower(Host& host) {
  const std::vector<TowerChoice>& list = towers(host);
  for (size_t i = 0; i < list.size(); ++i)
    if (sameTower(list[i].dir, host.config().nextTowerDir.value_or(host.config().towerDir))) return int(i);
  return 0;
}

// The tower row's value and the line about it: another tower than the one played is for the
// next start, and the line says so.
std::pair<text::Message, text::Message> towerRow(Host& host) {
  const std::vector<TowerChoice>& list = towers(host);
  if (list.empty()) return {text::Message(), msg("settings.about.tower")};
  const TowerChoice& next = list[size_t(nextTower(host))];
  const text::Message name = text::Message::both(next.name.en, next.name.cn);
  if (sameTower(next.dir, host.config().towerDir)) return {name, msg("settings.about.tower")};
  return {name, msg("settings.about.tower_next", name)};
}

void fill(Host& host) {
  const AppConfig& config = host.config();
  Sound& sound = host.sound();
  Ui::Settings& s = host.ui().settings;
  auto onOff = [](bool on) { return msg(on ? "settings.on" : "settings.off"); };
  std::string size = "-";
  if (config.size >= 0 && config.size < int(config.sizes.size()))
    size = std::to_string(config.sizes[size_t(config.size)].first) + " x " +
           std::to_string(config.sizes[size_t(config.size)].second);
  s.rows = {
      {msg("settings.language"), msg("language.name")},
      {msg("settings.window_size"), text::Message(size)},
      {msg("settings.fullscreen"), onOff(platform::fullscreen())},
      {msg("settings.music"), text::Message(std::to_string(sound.musicVolume() / 10) + "/10")},
      {msg("settings.effects"), text::Message(std::to_string(sound.effectVolume() / 10) + "/10")},
      {msg("settings.repeat"), msg("settings.ms", config.repeatDelay)},
      {msg("settings.debug"), onOff(config.debug)},
      {msg("settings.keys"), text::Message()},
      {msg("settings.tower"), towerRow(host).first},
      {msg("settings.back"), text::Message()},
  };
  const text::Message about[S_COUNT] = {
      msg("settings.about.language"),
      msg("settings.about.window_size"),
      msg("settings.about.fullscreen", Arg::key(Action::Fullscreen)),
      msg("settings.about.volume", Arg::key(Action::Mute)),
      msg("settings.about.volume", Arg::key(Action::Mute)),
      msg("settings.about.repeat"),
      msg("settings.about.debug"),
      msg("settings.about.keys", Arg::key(text::Fixed::Confirm)),
      towerRow(host).second,
      msg("settings.about.back", Arg::key(text::Fixed::Cancel), Arg::key(Action::Settings)),
  };
  if (!s.keys) s.about = about[std::clamp(s.sel, 0, S_COUNT - 1)];
  fillKeysPage(host);
}

class Settings : public Mode {
 public:
  ModeKind kind() const override { return ModeKind::Settings; }
  int menuKey() const override { return VK_ESCAPE; }

  void key(Host& host, int vk, bool) override {
    Ui::Settings& s = host.ui().settings;
    if (s.keys) {
      keysPageKey(host, vk);
      return fill(host);
    }
    if (vk == VK_ESCAPE || vk == VK_F1 || ((vk == VK_SPACE || vk == VK_RETURN) && s.sel == S_BACK)) {
      host.ui().settings = Ui::Settings{};
      return host.pop();
    }
    if (vk == VK_UP) s.sel = (s.sel + S_COUNT - 1) % S_COUNT;
    if (vk == VK_DOWN) s.sel = (s.sel + 1) % S_COUNT;
    const int step = vk == VK_LEFT ? -1 : (vk == VK_RIGHT || vk == VK_SPACE || vk == VK_RETURN) ? 1 : 0;
    if (step != 0) change(host, vk, step);
    fill(host);
  }

  void click(Host& host, bool left, int x, int y) override {
    if (!left || host.ui().settings.keys) return host.tap(VK_ESCAPE);
    const int row = View::settingsRowAt(host.config().rate, x, y);
    if (row >= 0 && row < int(host.ui().settings.rows.size())) {
      host.ui().settings.sel = row;
      key(host, VK_SPACE, false);
    }
  }
  void wheel(Host& host, bool up) override { host.tap(up ? VK_UP : VK_DOWN); }

 private:
  void change(Host& host, int vk, int step);
};

// Another tower for the next start, remembered at once (setting.ini).
void chooseTower(Host& host, int step) {
  const std::vector<TowerChoice>& list = towers(host);
  if (list.size() < 2) return;
  const int n = int(list.size());
  AppConfig& config = host.config();
  config.nextTowerDir = list[size_t(((nextTower(host) + step) % n + n) % n)].dir;
  if (config.rememberTower && !config.rememberTower(*config.nextTowerDir)) host.writeFailed("setting.ini");
}

void Settings::change(Host& host, int vk, int step) {
  Ui& ui = host.ui();
  AppConfig& config = host.config();
  Sound& sound = host.sound();
  bool remember = false;
  switch (ui.settings.sel) {
    case S_LANGUAGE: {
      // Every catalogue found is a language: English and Chinese first, then the others.
      const int n = std::max(1, text::languageCount());
      ui.language = ((ui.language + step) % n + n) % n;
      remember = true;
      break;
    }
    case S_SIZE: {
      const int n = int(config.sizes.size());
      if (n == 0) break;
      config.size = ((config.size + step) % n + n) % n;
      platform::resizeWindow(config.sizes[size_t(config.size)].first, config.sizes[size_t(config.size)].second);
      remember = true;
      break;
    }
    case S_FULLSCREEN: platform::setFullscreen(!platform::fullscreen()); break;
    case S_MUSIC:
      if (!sound.setVolumes(sound.musicVolume() + 10 * step, sound.effectVolume())) host.writeFailed("sound.ini");
      break;
    case S_EFFECTS:
      if (!sound.setVolumes(sound.musicVolume(), sound.effectVolume() + 10 * step)) host.writeFailed("sound.ini");
      sound.effect("menu_move");
      break;
    case S_REPEAT:
      config.repeatDelay = std::clamp(config.repeatDelay + 50 * step, MIN_REPEAT_DELAY, MAX_REPEAT_DELAY);
      if (config.rememberRepeatDelay && !config.rememberRepeatDelay(config.repeatDelay))
        host.writeFailed("setting.ini");
      break;
    case S_DEBUG:
      config.debug = !config.debug;
      remember = true;
      break;
    case S_KEYS:
      if (vk == VK_SPACE || vk == VK_RETURN || vk == VK_RIGHT)
        ui.settings.keys = true, ui.settings.about = text::Message();
      break;
    case S_TOWER: chooseTower(host, step); break;
    default: break;
  }
  if (remember && config.rememberSettings && !config.rememberSettings(ui.language, config.size, config.debug)) {
    std::cerr << "gloamreach: could not write the settings in " << shownPath(".") << std::endl;
    host.writeFailed("setting.ini");
  }
}

}  // namespace

void openSettings(Host& host) {
  open<Settings>(host);
  host.ui().settings = Ui::Settings{};
  host.ui().settings.open = true;
  fill(host);
}

void refreshSettings(Host& host) { fill(host); }

}  // namespace modes
