// The hint on real games of the shipped tower: a game sealed in a room the hero cannot clear is
// known to be lost, and a game that can still be won gets the next thing of a winning climb.
#include <gtest/gtest.h>

#include "rules/files.h"
#include "sim.h"
#include "solver/solver.h"
#include "tests/support/files.h"
#include "tests/support/tower.h"
#include "tower.h"

namespace {

const std::string RUN = TOWER_RUN_DIR;

// A search bounded by its work (the states a depth keeps, widening up to maxWidth) and never by
// the clock, so that a slower or busier machine reaches the same answer, only later. Both games
// below are answered at the narrowest beam; the bound leaves room for the tower to change.
constexpr int HINT_WIDTH = 64;
solver::Budget byWork(int maxWidth) {
  solver::Budget b;
  b.seconds = 1e9;
  b.maxWidth = maxWidth;
  return b;
}

TEST(Hint, AGameSealedInARoomItCannotClearIsLost) {
  // The careless start of the weak route: shut into the cage of floor 2 with one guard too many.
  tower::Sim sim(tower::loadTower(RUN), RUN + "/text");
  std::ostringstream log;
  std::string plan = testfiles::slurp(WEAK_PLAN);
  plan.erase(plan.rfind(" state"), 6);  // the walker's word for its closing note
  ASSERT_TRUE(sim.run(plan, log)) << log.str();
  ASSERT_FALSE(canUseTele(sim.world));
  const solver::Hint h = solver::hint(sim.world, byWork(HINT_WIDTH), solver::sceneFiles(RUN));
  EXPECT_TRUE(h.lost);
  EXPECT_FALSE(h.known);
  EXPECT_EQ(h.f, -1);
}

TEST(Hint, AGameThatCanBeWonGetsTheNextThingToTake) {
  // The golden save of floor 27, with the upper tower still to climb.
  World w = newGame(loadTower(RUN), 0);
  ASSERT_EQ(readSave(testfiles::slurp(SAVE_DIR "/late.sav"), loadTower(RUN), w), "");
  const solver::Hint h = solver::hint(w, byWork(HINT_WIDTH), solver::sceneFiles(RUN));
  ASSERT_TRUE(h.known);
  EXPECT_FALSE(h.lost);
  EXPECT_GT(h.finalHp, 0);
  // The target is a thing on the board, not an empty cell, and its name says what it is.
  ASSERT_GE(h.f, 0);
  ASSERT_TRUE(onBoard(h.x, h.y));
  EXPECT_NE(w.at(h.f, h.x, h.y).kind, T_FLOOR);
  EXPECT_EQ(h.what, solver::tileWords(w, w.at(h.f, h.x, h.y)));
}

TEST(Hint, AGameThatFollowsTheLastClimbIsAnsweredFromIt) {
  World w = newGame(loadTower(RUN), 0);
  ASSERT_EQ(readSave(testfiles::slurp(SAVE_DIR "/late.sav"), loadTower(RUN), w), "");
  solver::Budget budget;
  budget.seconds = 300;
  solver::HintMemory memory;
  const solver::Hint first = solver::hint(w, budget, solver::sceneFiles(RUN), nullptr, &memory);
  ASSERT_TRUE(first.known);
  ASSERT_TRUE(memory.any);
  ASSERT_GE(memory.steps.size(), 2u);
  const std::vector<Command> climb = memory.commands;
  // The player takes what the hint showed, as the climb does: the next hint comes from the same
  // climb, even with no budget left for a search of its own.
  World w2 = w;
  for (size_t i = 0; i < memory.steps.front().endCommand; ++i) step(w2, memory.commands[i]);
  solver::Budget none = budget;
  none.maxStates = 1;
  none.width = 1;
  const solver::Hint next = solver::hint(w2, none, solver::sceneFiles(RUN), nullptr, &memory);
  ASSERT_TRUE(next.known);
  EXPECT_EQ(next.finalHp, first.finalHp);
  if (next.f >= 0) EXPECT_NE(w2.at(next.f, next.x, next.y).kind, T_FLOOR) << "the next thing is on the board";
  // A world off the climb (a Holy Water drunk that the climb keeps) is searched afresh.
  World off = w2;
  if (off.hero.saint > 0) {
    step(off, Command{Cmd::HolyWater});
    const solver::Hint fresh = solver::hint(off, budget, solver::sceneFiles(RUN), nullptr, &memory);
    EXPECT_TRUE(fresh.known);
  }

  // The same climb kept as one the tower comes with: every world along it is answered at once,
  // with no search at all, and names the same thing as the climb that was found.
  solver::HintMemory shipped;
  ASSERT_TRUE(solver::rememberClimb(w, climb, shipped));
  ASSERT_EQ(shipped.known.size(), 1u);
  EXPECT_EQ(shipped.known[0].finalHp, first.finalHp);
  const size_t half = climb.size() / 2;
  World along = w;
  for (size_t i = 0; i < half; ++i) step(along, climb[i]);
  for (const World& on : {w, w2, along}) {
    const solver::Hint h = solver::hint(on, none, solver::sceneFiles(RUN), nullptr, &shipped);
    ASSERT_TRUE(h.known);
    EXPECT_EQ(h.finalHp, first.finalHp);
    if (h.f >= 0) EXPECT_NE(on.at(h.f, h.x, h.y).kind, T_FLOOR) << "the next thing is on the board";
  }
  EXPECT_FALSE(shipped.any) << "answered from the known climb, not by a search";

  // The hashes a recording holds may stand in for working them out; wrong ones only hide the
  // places they name, and no answer comes from them.
  std::vector<uint32_t> checks;
  World replay = w;
  for (const Command& c : climb) step(replay, c), checks.push_back(hashWorld(replay));
  solver::HintMemory recorded, tampered;
  ASSERT_TRUE(solver::rememberClimb(w, climb, recorded, &checks));
  EXPECT_EQ(recorded.known[0].hashes, shipped.known[0].hashes);
  std::vector<uint32_t> wrong(checks.size(), 0);
  ASSERT_TRUE(solver::rememberClimb(w, climb, tampered, &wrong));
  EXPECT_FALSE(solver::hint(along, none, solver::sceneFiles(RUN), nullptr, &tampered).known);

  // A climb that stops short of the end is not kept.
  const std::vector<Command> cut(climb.begin(), climb.begin() + long(half));
  EXPECT_FALSE(solver::rememberClimb(w, cut, shipped));
  EXPECT_EQ(shipped.known.size(), 1u);
}

}  // namespace
