#pragma once
// The game as it plays: one frame loop and a stack of modes. Input events become commands for the
// rules; the events the rules return are played over time (a door's frames, a scene's lines).
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/events.h"
#include "rules/files.h"
#include "rules/step.h"
#include "rules/world.h"
#include "app/controls.h"
#include "recording/recording.h"
#include "solver/solver.h"
#include "app/sound.h"
#include "view/view.h"

// The range of the delay before a held key repeats, in ms.
constexpr int MIN_REPEAT_DELAY = 150, MAX_REPEAT_DELAY = 1000;

struct AppConfig {
  double rate = 1.0;  // window height / 480
  std::string font;
  int language = 0;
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
};

class App {
 public:
  App(const AppConfig& config, platform::EventSource& events);
  ~App();
  // Loads the pictures and the tower and starts a game: the opening, or the load menu.
  void start();
  // Plays until the window is closed.
  void run();
  // Plays until the event script is used up and nothing that is under way (a door swinging, a
  // held key) remains; for tests and replays.
  void runUntilIdle();

  World world;
  Ui ui;
  TowerPtr tower;  // the tower being played, as built
  Assets assets;
  View view;
  IMAGE thumb;  // the board as last captured, for the next save's thumbnail
  Sound sound;

  enum class Mode { Walk, Scene, Doors, Menu, Manual, Teleport, Shop, Slots, Pause, Defeat, Score, Replay, Settings };
  // The mode on top of the stack.
  Mode mode() const;

  // Gives one command to the rules and plays what it returns; the one way play changes the world.
  void command(const Command& c);
  // Loads a save into the running game; false (game unchanged) when it cannot be read.
  bool load(const std::string& path);
  // Writes a save with the board as last drawn for its thumbnail, and the game's recording beside
  // it (path + ".rec"); "Saved" only when it worked.
  bool save(const std::string& path);
  // Takes back the player's last command (Backspace); false when there is nothing to take back.
  bool undo();
  // The game's recording so far (from New Game or the last load).
  const History& history() const { return history_; }
  // The player has asked to quit (the window closed, or Esc on the score card).
  bool quitting() const { return quit_; }
  // Starts playing a recording in the window; false (with the reason on the message line and the
  // error stream) when it cannot be played here.
  bool startReplay(const std::string& path);

 private:
  struct ModeState;
  bool turn(bool stopWhenIdle);
  void handle(const platform::InputEvent& e);
  void onDeadlines(uint64_t now);
  uint64_t nextDeadline() const;
  bool busy() const;
  void drain();
  void redraw();
  void captureBoard();
  ModeState& top();
  void push(ModeState m);
  void pop();

  void key(const platform::InputEvent& e, bool own);
  void pad(const platform::InputEvent& e);
  void click(const platform::InputEvent& e);
  void wheel(const platform::InputEvent& e);
  void hover(const platform::InputEvent& e);
  void tap(int vk);
  void walkKey(int vk, bool ctrl);
  void walkToCell(int x, int y);
  void openManual(int floor);
  void openSettings();
  void settingsKey(int vk);
  void fillSettings();
  // The key page of the settings screen: choosing an action and giving it a key by pressing it.
  void keysPageKey(int vk);
  void fillKeysPage();
  void toggleFullscreen();
  // Says on the message line that a file of the player's could not be written.
  void writeFailed(const std::string& file);
  void hint();
  void move(int d);
  void openTeleport(bool browsing);
  void openSlots(bool saving, bool atStart = false);
  void newGameOpening();
  // Sets the last game's autosave aside before a new game can replace it; false (said on the
  // message line) when it could not be kept.
  bool setAsideLastGame();
  // After setAsideLastGame failed: the starting load menu, with the reason.
  void refuseNewGame();
  void startScene(const std::string& file, bool fromRules);
  void sceneNext();
  void sceneFinish();
  void startDoors();
  void doorFrame(uint64_t now);
  void defeat();
  // The score card: its record of the climb, and its keys (new game, load, quit).
  void finishClimb();
  void scoreKey(int vk);
  void closeDialog();
  Events stepRecorded(const Command& c);
  void replayStep();
  void replayKey(int vk);

  AppConfig config_;
  platform::EventSource& events_;
  std::vector<std::unique_ptr<ModeState>> modes_;
  std::deque<Event> pending_;  // rule events not yet played
  std::deque<platform::InputEvent> deferred_;  // input that came while a door swung
  bool held_[256] = {};
  int downAs_[256] = {};  // the key each held key went down as (after the player's controls)
  int padAs_[platform::PAD_COUNT] = {};  // the key each held gamepad button went down as
  Controls controls_;
  std::vector<std::string> controlsProblems_;  // what controls.ini holds that could not be used
  std::string keysNotice_;                     // that notice, while it waits for the message line
  std::deque<int> walking_;  // the steps left of a walk by the mouse
  uint64_t walkDue_ = 0;
  int hovered_ = -1;  // the board cell under the pointer (x * 13 + y), -1 none
  bool hoverInfo_ = false;  // the message line shows what the pointer is over
  int shopChoice_ = 1;  // the merchant's offer a gamepad has highlighted
  int repeatKey_ = 0;
  uint64_t repeatDue_ = 0;
  uint64_t lastTick_ = 0;
  bool dirty_ = true;       // the page is drawn whole next
  bool tickDirty_ = false;  // the monsters' frame changed
  bool infoDirty_ = false;  // the message line changed
  bool quit_ = false;
  bool playing_ = false;
  History history_;
  solver::HintMemory hintMemory_;  // the last climb a hint found, for the next hint
  std::string towerId_;
  Recording replay_;     // the recording being played (Replay mode)
  size_t replayAt_ = 0;  // its next step
  bool replayPaused_ = false;
  uint64_t replayMs_ = 150, replayDue_ = 0;
  Scene replayScene_;    // the scene the replay is in, for its lines
};
