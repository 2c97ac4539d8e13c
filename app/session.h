#pragma once
// The game in play as tests and tools reach it: its world, what the interface shows, the mode on
// top, and the player's own operations on files and history.
#include <string>

#include "app/mode_kind.h"
#include "recording/recording.h"
#include "rules/world.h"

struct Ui;
class View;
class Assets;

class Session {
 public:
  virtual ~Session() = default;
  virtual World& world() = 0;
  virtual Ui& ui() = 0;
  virtual View& view() = 0;
  virtual Assets& assets() = 0;
  // The mode on top of the stack.
  virtual ModeKind mode() const = 0;
  // Gives one command to the rules and plays what it returns; the one way play changes the world.
  virtual void command(const Command& c) = 0;
  // Loads a save into the running game; false (game unchanged) when it cannot be read.
  virtual bool load(const std::string& path) = 0;
  // Writes a save with the board as last drawn for its thumbnail, and the game's recording beside
  // it (path + ".rec"); "Saved" only when it worked.
  virtual bool save(const std::string& path) = 0;
  // Takes back the player's last command (Backspace); false when there is nothing to take back.
  virtual bool undo() = 0;
  // Gives back what the last undo took (Shift+Backspace, Ctrl+Y), until the next new command;
  // false when there is nothing to give back.
  virtual bool redo() = 0;
  // The game's recording so far (from New Game or the last load).
  virtual const History& history() const = 0;
  // True while a hint is being looked for.
  virtual bool hintSearching() const = 0;
};
