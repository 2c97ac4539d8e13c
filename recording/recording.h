#pragma once
// Every game is recorded as the commands the rules received, with a check of the world after each,
// so that a recording replays to exactly the same game, and proves it. The same record gives undo.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rules/step.h"
#include "rules/world.h"

struct Recording {
  std::string tower;      // the identity of the data it was played on (maps and scenes)
  int language = 0;
  std::string startSave;  // the save the game was loaded from; empty: New Game
  struct Step {
    Command command;
    uint32_t check = 0;   // the world's hash after the command
  };
  std::vector<Step> steps;
};

// A recording as text: a header, the starting save (if any), then one command a line.
std::string writeRecording(const Recording& r);
// Reads a recording; an empty string on success, otherwise what is wrong and on which line.
std::string readRecording(const std::string& text, Recording& out);

// The short name of a command in recordings ("Move 1", "SceneEnd", ...) and back.
std::string commandText(const Command& c);
bool commandFromText(std::string_view text, Command& out);

// The world a recording starts from; false (with why) when its starting save cannot be read.
bool startOf(const Recording& r, const TowerPtr& tower, World& w, std::string& why);

// Replays a recording on the rules alone, as fast as they go.
struct Verdict {
  bool ok = false;
  size_t failedStep = 0;  // 1-based; 0 when the start itself failed
  std::string why;
  World world;            // where the replay stopped
  bool scoreCard = false; // the game reached the score card
};
Verdict verify(const Recording& r, const TowerPtr& tower, const std::string& towerId);

// A game's recording with checkpoints, for undo: the world can be rebuilt after any command.
class History {
 public:
  // Starts afresh from a world (New Game or a load), recorded as such.
  void begin(const World& start, const std::string& tower, int language, const std::string& startSave);
  // Notes a command the rules took, with the world after it.
  void add(const Command& c, const World& after);
  // Takes back the last command the player gave (with the scene cues that followed it); the world
  // as it was before it, or false when nothing is left to take back.
  bool undo(World& w, Command* undone = nullptr);
  const Recording& recording() const { return rec_; }
  size_t bytes() const;  // memory held by the checkpoints and the steps

 private:
  Recording rec_;
  World start_;
  struct Checkpoint {
    size_t at;  // after this many steps
    World world;
  };
  std::vector<Checkpoint> checkpoints_;
  size_t every_ = 64;  // steps between checkpoints; doubles when there are too many
};
