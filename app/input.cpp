// Input as the game takes it: the player's keys made the game's own, gamepad buttons made keys,
// and each event given to the mode on top.
#include "app/app.h"
#include "app/keys.h"

using platform::InputEvent;

void App::handle(const InputEvent& e) {
  switch (e.type) {
    case InputEvent::Exposed: redraw(true, true); return;
    case InputEvent::MouseMove: top().hover(*this, e.x, e.y); return;
    case InputEvent::PadAdded: ui_.pad = true; return;
    default: break;
  }
  // Input that comes while a door swings is played after it.
  if (top().holdsInput()) {
    deferred_.push_back(e);
    return;
  }
  switch (e.type) {
    case InputEvent::KeyDown:
    case InputEvent::KeyUp: key(e, false); return;
    case InputEvent::PadDown:
    case InputEvent::PadUp: pad(e); return;
    case InputEvent::MouseDown:
      if ((e.button == 1 || e.button == 3) && e.x >= 0)
        top().click(*this, e.button == 1, e.x, e.y);
      else if (mode() == ModeKind::Walk)
        top().click(*this, false, -1, -1);  // any click stops a walk by the mouse, and does no more
      return;
    case InputEvent::Wheel:
      if (e.wheel != 0) top().wheel(*this, e.wheel > 0);
      return;
    default: return;
  }
}

void App::key(const InputEvent& e, bool own) {
  const int raw = e.key;
  if (raw <= 0 || raw >= 256) return;
  const bool down = e.type == InputEvent::KeyDown;
  bool ctrl = e.ctrl || held_[VK_CONTROL];
  // A key held with Shift or Ctrl is a key of its own where the player's keys give it an action
  // (Shift+Backspace, Ctrl+Y); otherwise Shift changes nothing and Ctrl makes the game's chords.
  const int held = (ctrl ? KEY_CTRL : 0) | (e.shift || held_[VK_SHIFT] ? KEY_SHIFT : 0);
  // The player's keys become the game's own; the chords, the shop's numbers and the replay's keys
  // stay as they are. A key goes up as what it went down as.
  int vk = raw;
  if (down) {
    // A key being given to an action on the keys page comes as it is, with Shift and Ctrl.
    if (!own && ui_.settings.capturing && mode() == ModeKind::Settings && raw != VK_F11) {
      held_[raw] = true;
      downAs_[raw] = raw;
      // Shift or Ctrl alone is only on its way to the key it is held with.
      if (raw != VK_SHIFT && raw != VK_CONTROL) top().key(*this, raw | held, false);
      return;
    }
    if (!own && !top().rawKeys()) {
      const int bound = held ? controls_.translate(raw | held) : 0;
      if (bound != 0 && bound != (raw | held))
        vk = bound, ctrl = false;
      else if (!ctrl)
        vk = controls_.translate(raw);
    }
    downAs_[raw] = vk;
  } else if (downAs_[raw] != 0) {
    vk = downAs_[raw];
    downAs_[raw] = 0;
  }
  if (vk <= 0 || vk >= 256) return;
  held_[vk] = down;
  if (!down) return;
  // The keyboard hides the gamepad's legend.
  if (!own && ui_.pad) ui_.pad = false;
  if (vk == VK_F11 || (vk == VK_RETURN && e.alt)) {
    toggleFullscreen();
    return;
  }
  top().key(*this, vk, ctrl);
}

void App::tap(int vk) {
  InputEvent e;
  e.type = InputEvent::KeyDown;
  e.key = vk;
  key(e, true);
  e.type = InputEvent::KeyUp;
  key(e, true);
}

void App::pad(const InputEvent& e) {
  const int b = e.button;
  if (b < 0 || b >= platform::PAD_COUNT) return;
  InputEvent k;
  if (e.type == InputEvent::PadUp) {
    if (padAs_[b] == 0) return;
    k.type = InputEvent::KeyUp;
    k.key = padAs_[b] & 0xFF;
    k.ctrl = (padAs_[b] & 0x100) != 0;
    padAs_[b] = 0;
    key(k, true);
    return;
  }
  ui_.pad = true;
  if (top().pad(*this, b)) return;
  int vk = 0;
  bool ctrl = false;
  const bool paging = top().pages();
  switch (b) {
    case platform::PAD_UP: vk = VK_UP; break;
    case platform::PAD_DOWN: vk = VK_DOWN; break;
    case platform::PAD_LEFT: vk = VK_LEFT; break;
    case platform::PAD_RIGHT: vk = VK_RIGHT; break;
    case platform::PAD_A: vk = VK_SPACE; break;
    case platform::PAD_B: vk = VK_ESCAPE; break;
    case platform::PAD_X: vk = 'X'; break;
    case platform::PAD_Y: vk = 'T'; break;
    // The shoulders open the weapon and accessory menus, and turn the pages of any menu.
    case platform::PAD_LB: vk = paging ? VK_LEFT : 'Q'; break;
    case platform::PAD_RB: vk = paging ? VK_RIGHT : 'E'; break;
    case platform::PAD_START: vk = 'P', ctrl = true; break;
    case platform::PAD_BACK: vk = 'S', ctrl = true; break;
    case platform::PAD_GUIDE:
    case platform::PAD_RSTICK: vk = top().menuKey(); break;
    case platform::PAD_LSTICK: vk = 'G'; break;
    case platform::PAD_LT: vk = VK_BACK; break;
    case platform::PAD_RT: vk = 'H'; break;
    default: return;
  }
  padAs_[b] = vk | (ctrl ? 0x100 : 0);
  k.type = InputEvent::KeyDown;
  k.key = vk;
  k.ctrl = ctrl;
  key(k, true);
}

