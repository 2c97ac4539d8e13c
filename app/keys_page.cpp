// The key page of the settings screen: every action with its keys, and a key given to an action
// by pressing it. Changes are written to controls.ini at once.
#include <algorithm>

#include "app/app.h"
#include "platform/files.h"
#include "platform/settings_folder.h"

namespace {

constexpr int VK_RETURN = 13, VK_ESCAPE = 27, VK_SPACE = 32, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40,
              VK_DELETE = 46, VK_F1 = 112;
// The number of actions, which the selection wraps around and splits into two columns.
constexpr int ACTIONS = int(Action::Count);

// The page's words.
const dstring HOW("Up/Down: action. Space: press its new key. Delete: its defaults. Esc: back.",
                  "上下：选择动作　空格：按下新按键　Delete：恢复默认　Esc：返回");
const dstring PRESS("Press the new key (Esc: keep the old one).", "请按下新按键（Esc：保留原按键）");
const dstring CANNOT(" can't be changed; press another key.", " 不能更改，请按其他按键");
const dstring UNNAMED("That key can't be used; press another.", "这个按键不能使用，请按其他按键");
const dstring UNWRITTEN("Couldn't write controls.ini (disk full?): not remembered.",
                        "无法写入 controls.ini（磁盘已满？）：未能保存");

// Gives a word even to the fixed keys and to Shift and Ctrl alone, so the page can say which key
// cannot be changed.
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

}  // namespace

// Rebuilds the rows from the current controls on each call; the about line is only filled when
// empty, so a message left by keysPageKey outlives the refill.
void App::fillKeysPage() {
  const int L = ui.language;
  Ui::Settings& s = ui.settings;
  s.keyRows.clear();
  for (int a = 0; a < ACTIONS; ++a)
    s.keyRows.push_back({Controls::label(Action(a)).in(L), keysText(controls_, Action(a))});
  s.problems = controlsProblems_;
  if (s.keys && s.about.empty()) s.about = (s.capturing ? PRESS : HOW).in(L);
}

void App::keysPageKey(int vk) {
  const int L = ui.language;
  Ui::Settings& s = ui.settings;
  s.about.clear();
  // Capture is cleared first, so Esc keeps the old keys; only a key that cannot be bound turns it
  // back on.
  if (s.capturing) {
    s.capturing = false;
    if (vk == VK_ESCAPE) return;
    const Action a = Action(s.keySel);
    if (!bindable(vk)) {
      s.capturing = true;
      s.about = keyWord(vk).empty() ? UNNAMED.in(L) : keyWord(vk) + CANNOT.in(L);
      return;
    }
    // bindKey names the action that held the key before; nothing is said when none did or it was
    // this one.
    const Action from = bindKey(controls_, a, vk);
    if (from != Action::Count && from != a) {
      const std::string was = Controls::label(from).in(L);
      s.about = controls_.keys[int(from)].empty()
                    ? dstring(keyName(vk) + " left " + was + ", which has no key now.",
                              keyName(vk) + " 已从“" + was + "”移走，该动作现在没有按键")
                          .in(L)
                    : dstring(keyName(vk) + " left " + was + ".", keyName(vk) + " 已从“" + was + "”移走").in(L);
    }
  } else if (vk == VK_ESCAPE || vk == VK_F1) {
    s.keys = false;
    return;
  } else if (vk == VK_UP || vk == VK_DOWN) {
    // Adding ACTIONS - 1 steps back by one modulo ACTIONS: Up from row 0 goes to the last row.
    s.keySel = (s.keySel + (vk == VK_UP ? ACTIONS - 1 : 1)) % ACTIONS;
    return;
  } else if (vk == VK_LEFT || vk == VK_RIGHT) {
    // The two columns of the page.
    const int perColumn = (ACTIONS + 1) / 2;
    // With 13 actions, perColumn is 7: row 6 goes to min(13, 12) = 12 and row 12 back to 5.
    s.keySel = s.keySel < perColumn ? std::min(s.keySel + perColumn, ACTIONS - 1) : s.keySel - perColumn;
    return;
  } else if (vk == VK_SPACE || vk == VK_RETURN) {
    s.capturing = true;
    return;
  } else if (vk == VK_DELETE) {
    // Falls through to the write below, as a new binding does.
    resetKeys(controls_, Action(s.keySel));
  } else {
    // Any other key changes nothing and writes nothing.
    return;
  }
  // Every change is kept at once, the whole file replaced in one step.
  if (!platform::writeFileAtomic(platform::settingsFile("controls.ini"), controlsText(controls_)))
    s.about = UNWRITTEN.in(L);
}
