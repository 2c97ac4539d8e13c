#pragma once
// The game as it plays: one frame loop and a stack of modes (app/modes/). Input events go to the
// mode on top; the commands it gives go to the rules, and the events they return are played over
// time. The app keeps the loop, the queue of rule events, the stack, the history and the recording.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/controls.h"
#include "app/hint.h"
#include "app/modes/mode.h"
#include "app/session.h"
#include "app/sound.h"
#include "platform/events.h"
#include "recording/recording.h"
#include "rules/files.h"
#include "rules/step.h"
#include "rules/text.h"
#include "rules/world.h"
#include "view/view.h"

// A tower the settings screen offers: its folder (empty for the game's own) and its name.
struct TowerChoice {
  std::string dir;
  dstring name;
};

// The range of the delay before a held key repeats, in ms.
constexpr int MIN_REPEAT_DELAY = 150, MAX_REPEAT_DELAY = 1000;

struct AppConfig {
  double rate = 1.0;  // window height / 480
  std::string font;
  int language = 0;      // 0 English, 1 Chinese, 2 and up another catalogue (text::languageCode)
  bool debug = false;    // scenes play without waiting for keys
  bool loadGame = false; // start in the load menu instead of the opening
  // Started from the desktop: with a last game to go back to, the load menu opens with Continue
  // first; a new game (and the last game's autosave set aside) only when the player asks (N).
  bool continueGame = false;
  bool sound = false;    // play sound (the real game; tests stay silent)
  std::string savePath;  // a save to start from instead (the command line's --load)
  std::string replayPath;  // a recording to play in the window (--replay)
  // The window sizes the settings screen offers (width, height), and the one the game started at.
  std::vector<std::pair<int, int>> sizes;
  int size = 0;
  // Remembers what the settings screen changed (setting.ini); false when it could not be written.
  std::function<bool(int language, int size, bool debug)> rememberSettings;
  // How long a held direction (or Backspace) waits before it repeats, in ms; then it repeats
  // every 150 ms. A tap shorter than this is one step.
  int repeatDelay = 300;  // MIN_REPEAT_DELAY .. MAX_REPEAT_DELAY
  // Remembers a new repeat delay from the settings screen (setting.ini); false when not written.
  std::function<bool(int repeatDelay)> rememberRepeatDelay;
  // The tower played (its folder; empty for the game's own) and the one chosen on the settings
  // screen for the next start.
  std::string towerDir;
  std::optional<std::string> nextTowerDir;
  // Finds the towers the settings screen offers, the game's own first (asked when it first opens);
  // what it found.
  std::function<std::vector<TowerChoice>()> findTowers;
  std::vector<TowerChoice> towers;
  // Remembers the tower chosen for the next start (setting.ini); false when it could not be written.
  std::function<bool(const std::string& dir)> rememberTower;
  // Searches a hint on a worker thread (the page without threads searches between frames).
  bool hintThread = true;
};

class App : private Host {
 public:
  App(const AppConfig& config, platform::EventSource& events);
  ~App() override;
  // The tower to play, opened before the window; without it start() opens the one in ".".
  void setTower(TowerPtr tower) { tower_ = std::move(tower); }
  // Loads the pictures and the tower and starts a game: the opening, or the load menu.
  void start();
  // Plays until the window is closed.
  void run();
  // Plays until the event script is used up and nothing that is under way (a door swinging, a
  // held key, a hint being looked for) remains; for tests and replays.
  void runUntilIdle();
  // The game in play, for tests and tools.
  Session& session() { return *this; }
  // The player has asked to quit (the window closed, or Esc on the score card).
  bool quitting() const { return quit_; }

 private:
  // Session
  World& world() override { return world_; }
  Ui& ui() override { return ui_; }
  View& view() override { return view_; }
  Assets& assets() override { return assets_; }
  ModeKind mode() const override;
  void command(const Command& c) override;
  bool load(const std::string& path) override;
  bool save(const std::string& path) override;
  bool undo() override;
  bool redo() override;
  const History& history() const override { return history_; }
  bool hintSearching() const override { return hint_.running(); }
  // Host
  const TowerPtr& tower() const override { return tower_; }
  Sound& sound() override { return sound_; }
  AppConfig& config() override { return config_; }
  const Controls& controls() const override { return controls_; }
  Controls& playerControls() override { return controls_; }
  const std::vector<std::string>& controlsProblems() const override { return controlsProblems_; }
  text::Message takeKeysNotice() override { return std::exchange(keysNotice_, text::Message()); }
  void quit() override { quit_ = true; }
  History& history() override { return history_; }
  uint64_t now() override { return events_.now(); }
  bool held(int vk) const override { return vk > 0 && vk < 256 && held_[vk]; }
  Events stepRecorded(const Command& c) override;
  void push(std::unique_ptr<Mode> m) override;
  void pop() override;
  Mode& top() override { return *modes_.back(); }
  size_t depth() const override { return modes_.size(); }
  void tap(int vk) override;
  void show() override;
  void captureBoard() override;
  void freshGame() override;
  void writeFailed(const std::string& file) override;
  void toggleFullscreen() override;
  void hint() override;

  void readControls();
  bool turn(bool stopWhenIdle);
  void handle(const platform::InputEvent& e);
  void key(const platform::InputEvent& e, bool own);
  void pad(const platform::InputEvent& e);
  uint64_t nextDeadline();
  bool busy();
  void drain();
  // Draws what changed; whole: the page is drawn whole; exposed: and shown whole.
  void redraw(bool whole = false, bool exposed = false);
  void hintDone();
  // When the world changed only where the hero stands (a step, a turn), draws the page around
  // him and adds the rectangles drawn; false (perhaps half drawn) otherwise.
  bool heroMovedOnly(std::vector<PageRect>& rects);

  AppConfig config_;
  platform::EventSource& events_;
  World world_;
  Ui ui_;
  TowerPtr tower_;
  Assets assets_;
  View view_;
  IMAGE thumb_;  // the board as last captured, for the next save's thumbnail
  Sound sound_;
  Controls controls_;
  std::vector<std::string> controlsProblems_;  // what controls.ini holds that could not be used
  text::Message keysNotice_;                   // that notice, while it waits for the message line
  std::vector<std::unique_ptr<Mode>> modes_;
  std::deque<Event> pending_;  // rule events not yet played
  std::deque<platform::InputEvent> deferred_;  // input that came while a door swung
  bool held_[256] = {};
  int downAs_[256] = {};  // the key each held key went down as (after the player's controls)
  int padAs_[platform::PAD_COUNT] = {};  // the key each held gamepad button went down as
  bool quit_ = false;
  History history_;
  std::string towerId_;
  HintSearch hint_;
  text::Message hintLine_;  // the message line the hint last wrote while looking
  // What the page shows now: it is drawn again when the world or the interface differs.
  World shownWorld_;
  Ui shownUi_;
  bool shown_ = false;
};
