#pragma once
// The hint's search, beside play: the solver looks for the way to the end on a worker thread while
// the game goes on drawing and answering keys. Play that changes the world cancels it.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "rules/world.h"
#include "solver/solver.h"
#include "text/message.h"

// The message line of a hint's answer for the game w it answers: the next thing to take in the
// player's words and where it lies, with the hit points the climb ends with; or that the game is
// lost, or that no way was found. Said in the language of the moment wherever it shows.
text::Message hintLine(const solver::Hint& h, const World& w);
// The hint's next thing alone, in the player's words.
text::Message hintThing(const solver::Words& what);

class HintSearch {
 public:
  HintSearch() = default;
  HintSearch(const HintSearch&) = delete;
  HintSearch& operator=(const HintSearch&) = delete;
  ~HintSearch() { cancel(); }
  // Starts looking from w (an earlier search still under way is cancelled first). found is called
  // from the worker when the answer is ready. Without a thread (the browser page) the search runs
  // here and now, budget.tick handing the page control now and then.
  void start(const World& w, const solver::Budget& budget, const solver::SceneLengths& scenes, bool thread,
             std::function<void()> found);
  // Stops the search under way, if any, and forgets it.
  void cancel();
  // Lets load fill the memory with the climbs the tower ships, once, before the first search.
  void knowClimbs(const std::function<void(solver::HintMemory&)>& load);
  bool running() const { return running_; }
  // Waits up to a while for the answer; true once it is there.
  bool waitFor(std::chrono::milliseconds most);
  // The answer once the search is over (true once per search), with the world it answers.
  bool take(solver::Hint& out, World& from);
  // How far the search has gone: the depths it has searched so far.
  int passes() const { return passes_; }

 private:
  void finish(const solver::Hint& h);

  std::thread worker_;
  std::atomic<bool> cancel_{false};
  std::atomic<int> passes_{0};
  bool running_ = false;  // a search was started and its answer not yet taken
  std::mutex lock_;
  std::condition_variable doneCv_;
  bool done_ = false;
  solver::Hint answer_;
  World from_;
  solver::HintMemory memory_;  // the last climb found, for the next hint
};
