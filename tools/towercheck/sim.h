#pragma once
// The climb simulator: plays a plan of target cells through the tower with the game's own rules
// (rules/: the same step the game takes) and reports the hero's state after each target and per
// floor. Used to balance the tower and to prove it can be finished.
#include <optional>
#include <ostream>
#include <string>

#include "rules/step.h"
#include "rules/world.h"
#include "tower.h"

namespace tower {

// The floors of the tower as the rules hold them.
std::vector<Floor> floorsOf(const Tower& t);

class Sim {
 public:
  // A new game on the tower; scenes are counted from the text files of textDir when given.
  explicit Sim(const Tower& t, const std::string& textDir = "");
  // Runs a plan (see the header of tests/tower/climb.plan); true when it ran without a refused
  // step and, if it asks for it, the game reached its ending.
  bool run(const std::string& planText, std::ostream& log);
  // Cost of fighting monster index idx with the hero's present statistics; nothing when he cannot win.
  std::optional<int> cost(int idx) const;
  // The hero's state in one line.
  std::string heroLine() const;

  World world;
  std::string error;  // first failure

  // Gives one command to the rules and plays whatever scenes it starts to their end; false when
  // the hero fell.
  bool command(const Command& c);
  // Walks next to cell (x, y) of the current floor along a safe shortest path and into it.
  bool walkTo(int x, int y);

 private:
  std::string textDir_;
  std::vector<std::string> notes_;
  void note(const Events& ev);
};

}  // namespace tower
