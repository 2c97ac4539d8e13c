// The settings screen (F1): language, window size, full screen, volumes, debug mode, and the
// player's keys on a second page. Changes apply at once and are remembered.
#include <algorithm>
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

enum SettingRow { S_LANGUAGE, S_SIZE, S_FULLSCREEN, S_MUSIC, S_EFFECTS, S_REPEAT, S_DEBUG, S_KEYS, S_BACK, S_COUNT };
constexpr int ACTIONS = int(Action::Count);

// The keys page's words.
const dstring HOW("Up/Down: action. Space: press its new key. Delete: its defaults. Esc: back.",
                  "上下：选择动作　空格：按下新按键　Delete：恢复默认　Esc：返回");
const dstring PRESS("Press the new key (Esc: keep the old one).", "请按下新按键（Esc：保留原按键）");
const dstring CANNOT(" can't be changed; press another key.", " 不能更改，请按其他按键");
const dstring UNNAMED("That key can't be used; press another.", "这个按键不能使用，请按其他按键");
const dstring UNWRITTEN("Couldn't write controls.ini (disk full?): not remembered.",
                        "无法写入 controls.ini（磁盘已满？）：未能保存");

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
  const int L = host.ui().language;
  Ui::Settings& s = host.ui().settings;
  s.keyRows.clear();
  for (int a = 0; a < ACTIONS; ++a)
    s.keyRows.push_back({Controls::label(Action(a)).in(L), keysText(host.controls(), Action(a))});
  s.problems = host.controlsProblems();
  if (s.keys && s.about.empty()) s.about = (s.capturing ? PRESS : HOW).in(L);
}

// A key on the keys page: choosing an action and giving it a key by pressing it. Every change is
// written to controls.ini at once.
void keysPageKey(Host& host, int vk) {
  const int L = host.ui().language;
  Ui::Settings& s = host.ui().settings;
  Controls& controls = host.playerControls();
  s.about = text::Message();
  if (s.capturing) {
    s.capturing = false;
    if (vk == VK_ESCAPE) return;
    const Action a = Action(s.keySel);
    if (!bindable(vk)) {
      s.capturing = true;
      s.about = keyWord(vk).empty() ? UNNAMED.in(L) : keyWord(vk) + CANNOT.in(L);
      return;
    }
    const Action from = bindKey(controls, a, vk);
    if (from != Action::Count && from != a) {
      const std::string was = Controls::label(from).in(L);
      s.about = controls.keys[int(from)].empty()
                    ? dstring(keyName(vk) + " left " + was + ", which has no key now.",
                              keyName(vk) + " 已从“" + was + "”移走，该动作现在没有按键")
                          .in(L)
                    : dstring(keyName(vk) + " left " + was + ".", keyName(vk) + " 已从“" + was + "”移走").in(L);
    }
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
  // The whole file is replaced in one step.
  if (!platform::writeFileAtomic(platform::settingsFile("controls.ini"), controlsText(controls)))
    s.about = UNWRITTEN.in(L);
}

void fill(Host& host) {
  const int L = host.ui().language;
  const AppConfig& config = host.config();
  Sound& sound = host.sound();
  Ui::Settings& s = host.ui().settings;
  auto onOff = [&](bool on) { return on ? dstring("On", "开").in(L) : dstring("Off", "关").in(L); };
  std::string size = "-";
  if (config.size >= 0 && config.size < int(config.sizes.size()))
    size = std::to_string(config.sizes[size_t(config.size)].first) + " x " +
           std::to_string(config.sizes[size_t(config.size)].second);
  s.rows = {
      {dstring("Language", "语言").in(L), L == 0 ? "English" : "中文"},
      {dstring("Window size", "窗口大小").in(L), size},
      {dstring("Full screen", "全屏").in(L), onOff(platform::fullscreen())},
      {dstring("Music volume", "音乐音量").in(L), std::to_string(sound.musicVolume() / 10) + "/10"},
      {dstring("Effects volume", "音效音量").in(L), std::to_string(sound.effectVolume() / 10) + "/10"},
      {dstring("Key repeat after", "按住重复延迟").in(L), std::to_string(config.repeatDelay) + " ms"},
      {dstring("Debug Mode", "调试模式").in(L), onOff(config.debug)},
      {dstring("Keys", "按键").in(L), ""},
      {dstring("Back to the game", "返回游戏").in(L), ""},
  };
  static const dstring ABOUT[S_COUNT] = {
      dstring("Left/Right: English or Chinese, at once", "左右键：英文或中文，立即生效"),
      dstring("Resizes the window; drag its edges for any size", "改变窗口大小；也可拖动窗口边缘"),
      dstring("Full screen: also F11 or Alt+Enter", "全屏：也可按 F11 或 Alt+回车"),
      dstring("Left/Right: louder or softer; M mutes all sound", "左右键：调节音量；M 键静音"),
      dstring("Left/Right: louder or softer; M mutes all sound", "左右键：调节音量；M 键静音"),
      dstring("How long a held key waits before it repeats; a shorter tap is one step",
              "按住按键多久后开始连续移动；更短的轻按只走一步"),
      dstring("Story scenes play through without waiting for keys", "剧情对话自动播放，无需按键"),
      dstring("Space shows the keys and changes them", "空格查看并更改按键"),
      dstring("Esc or F1 also closes the settings", "Esc 或 F1 也可关闭设置"),
  };
  if (!s.keys) s.about = ABOUT[std::clamp(s.sel, 0, S_COUNT - 1)].in(L);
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

void Settings::change(Host& host, int vk, int step) {
  Ui& ui = host.ui();
  AppConfig& config = host.config();
  Sound& sound = host.sound();
  bool remember = false;
  switch (ui.settings.sel) {
    case S_LANGUAGE:
      ui.language = 1 - ui.language;
      remember = true;
      break;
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
