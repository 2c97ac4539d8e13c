// A gamepad, played with SDL's virtual controller: plugged in, its buttons and its stick arrive as
// the game's pad events.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/events.h"

namespace {

using platform::InputEvent;

// The events that arrive within ms.
std::vector<InputEvent> drain(platform::EventSource& src, int ms) {
  std::vector<InputEvent> got;
  const uint64_t until = src.now() + ms;
  InputEvent e;
  while (src.wait(e, until)) got.push_back(e);
  return got;
}

bool has(const std::vector<InputEvent>& v, InputEvent::Type type, int button = -1) {
  for (const InputEvent& e : v)
    if (e.type == type && (button < 0 || e.button == button)) return true;
  return false;
}

TEST(Pad, AVirtualControllerIsSeenPressedAndUnplugged) {
  platform::EventSource& src = platform::windowEvents();
  SDL_VirtualJoystickDesc d;
  SDL_zero(d);
  d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  d.naxes = SDL_CONTROLLER_AXIS_MAX;
  d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  const int index = SDL_JoystickAttachVirtualEx(&d);
  ASSERT_GE(index, 0) << SDL_GetError();
  if (!SDL_IsGameController(index)) GTEST_SKIP() << "this SDL gives virtual joysticks no controller mapping";
  SDL_Joystick* j = SDL_JoystickOpen(index);
  ASSERT_NE(j, nullptr);
  // Plugging in is noticed within the second the game waits between looks.
  EXPECT_TRUE(has(drain(src, 1200), InputEvent::PadAdded));

  struct Case {
    const char* what;
    int button, axis, value;  // a button pressed, or an axis moved
    int pad;                  // the pad event expected
  };
  const Case cases[] = {
      {"A", SDL_CONTROLLER_BUTTON_A, -1, 0, platform::PAD_A},
      {"Start", SDL_CONTROLLER_BUTTON_START, -1, 0, platform::PAD_START},
      {"left shoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, -1, 0, platform::PAD_LB},
      {"d-pad up", SDL_CONTROLLER_BUTTON_DPAD_UP, -1, 0, platform::PAD_UP},
      {"stick left", -1, SDL_CONTROLLER_AXIS_LEFTX, -30000, platform::PAD_LEFT},
      {"stick down", -1, SDL_CONTROLLER_AXIS_LEFTY, 30000, platform::PAD_DOWN},
      {"right trigger", -1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000, platform::PAD_RT},
  };
  for (const Case& c : cases) {
    if (c.button >= 0) SDL_JoystickSetVirtualButton(j, c.button, 1);
    else SDL_JoystickSetVirtualAxis(j, c.axis, Sint16(c.value));
    EXPECT_TRUE(has(drain(src, 60), InputEvent::PadDown, c.pad)) << c.what;
    if (c.button >= 0) SDL_JoystickSetVirtualButton(j, c.button, 0);
    // A trigger at rest is at the bottom of its travel, a stick in the middle.
    else SDL_JoystickSetVirtualAxis(j, c.axis, c.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT ? -32768 : 0);
    EXPECT_TRUE(has(drain(src, 60), InputEvent::PadUp, c.pad)) << c.what;
  }
  // A stick resting a little off centre presses nothing.
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, 5000);
  EXPECT_FALSE(has(drain(src, 60), InputEvent::PadDown));
  // Unplugged while a button is held: the button is let go.
  SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_B, 1);
  EXPECT_TRUE(has(drain(src, 60), InputEvent::PadDown, platform::PAD_B));
  SDL_JoystickClose(j);
  SDL_JoystickDetachVirtual(index);
  EXPECT_TRUE(has(drain(src, 60), InputEvent::PadUp, platform::PAD_B));
}

}  // namespace
