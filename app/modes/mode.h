#pragma once
// One mode of the game's stack (walking, a scene, a menu, the shop, ...): its own state, what it
// does with keys, clicks, gamepad buttons, the wheel and its deadlines, and what it shows. The app
// gives input to the mode on top and asks it when it next needs the clock.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/mode_kind.h"
#include "app/session.h"
#include "platform/events.h"
#include "rules/step.h"
#include "rules/world.h"
#include "text/message.h"

class Host;

class Mode {
 public:
  virtual ~Mode() = default;
  virtual ModeKind kind() const = 0;
  // A key pressed (as the game knows it, after the player's controls).
  virtual void key(Host&, int /*vk*/, bool /*ctrl*/) {}
  // A mouse button pressed over the page (left or right), at page pixel (x, y).
  virtual void click(Host&, bool /*left*/, int /*x*/, int /*y*/) {}
  // A gamepad button pressed; false when the mode leaves it to the usual mapping onto keys.
  virtual bool pad(Host&, int /*button*/) { return false; }
  // The wheel turned, up or down.
  virtual void wheel(Host&, bool /*up*/) {}
  // The pointer moved to page pixel (x, y) (-1: off the page).
  virtual void hover(Host&, int /*x*/, int /*y*/) {}
  // The next time the mode needs the clock (platform::NO_DEADLINE: none), and what it does then.
  virtual uint64_t deadline(Host&) { return platform::NO_DEADLINE; }
  virtual void onDeadline(Host&, uint64_t /*now*/) {}
  // True while something is under way that plays on without input (a door, a held key).
  virtual bool busy(Host&) { return false; }
  // Another mode opened over this one.
  virtual void covered(Host&) {}

  // True when the rules' events are played while it is on top (else they wait for it to close).
  virtual bool playsRuleEvents() const { return false; }
  // True when keys reach it as pressed, not as the player's controls make them.
  virtual bool rawKeys() const { return false; }
  // True when input waits until it closes (a door swinging).
  virtual bool holdsInput() const { return false; }
  // True when the gamepad's shoulder buttons turn its pages.
  virtual bool pages() const { return false; }
  // The key the gamepad's menu buttons send while it is on top.
  virtual int menuKey() const;
};

// What a mode may ask of the game it runs in: the session, and the app's own parts.
class Host : public Session {
 public:
  using Session::history;
  virtual const TowerPtr& tower() const = 0;
  virtual class Sound& sound() = 0;
  virtual struct AppConfig& config() = 0;
  virtual const struct Controls& controls() const = 0;
  virtual History& history() = 0;
  // The player's keys, to change on the settings' keys page (which writes controls.ini).
  virtual struct Controls& playerControls() = 0;
  // What controls.ini holds that could not be used.
  virtual const std::vector<std::string>& controlsProblems() const = 0;
  // The notice about those lines while it waits for the message line (empty once said).
  virtual text::Message takeKeysNotice() = 0;
  // Ends the game (Esc on the score card).
  virtual void quit() = 0;
  virtual uint64_t now() = 0;
  virtual bool held(int vk) const = 0;

  // Gives a command to the rules and records it; the events are the caller's to play.
  virtual Events stepRecorded(const Command& c) = 0;
  // The mode stack.
  virtual void push(std::unique_ptr<Mode> m) = 0;
  virtual void pop() = 0;
  virtual Mode& top() = 0;
  virtual size_t depth() const = 0;
  // A key pressed and let go at once, as the game's own (a click that acts as a key).
  virtual void tap(int vk) = 0;
  // Draws and shows the page now.
  virtual void show() = 0;
  // Draws the board anew and keeps it as the next save's thumbnail.
  virtual void captureBoard() = 0;

  // A new game's world and recording (no scene).
  virtual void freshGame() = 0;
  // Says on the message line that a file of the player's could not be written.
  virtual void writeFailed(const std::string& file) = 0;
  virtual void toggleFullscreen() = 0;
  // H: looks for the way to the end without stopping play; the answer shows when found.
  virtual void hint() = 0;
};

template <class M, class... Args>
void open(Host& host, Args&&... args) {
  host.push(std::make_unique<M>(std::forward<Args>(args)...));
}
