#include "app/hint.h"

void HintSearch::start(const World& w, const solver::Budget& budget, const solver::SceneLengths& scenes, bool thread,
                       std::function<void()> found) {
  cancel();
  cancel_ = false;
  passes_ = 0;
  done_ = false;
  running_ = true;
  from_ = w;
  solver::Budget b = budget;
  auto tick = budget.tick;
  b.tick = [this, tick] {
    ++passes_;
    if (tick) tick();
  };
  if (!thread) {
    finish(solver::hint(from_, b, scenes, &cancel_, &memory_));
    return;
  }
  // The worker has its own copy of the world; the memory of the last climb is only its own while
  // it runs (start and cancel join it first).
  worker_ = std::thread([this, b, scenes, found = std::move(found)] {
    finish(solver::hint(from_, b, scenes, &cancel_, &memory_));
    if (!cancel_ && found) found();
  });
}

void HintSearch::finish(const solver::Hint& h) {
  std::lock_guard<std::mutex> g(lock_);
  answer_ = h;
  done_ = true;
  doneCv_.notify_all();
}

void HintSearch::cancel() {
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
  running_ = false;
  done_ = false;
}

void HintSearch::knowClimbs(const std::function<void(solver::HintMemory&)>& load) {
  cancel();  // the memory is the worker's while it runs
  if (!memory_.knownLoaded) load(memory_);
}

bool HintSearch::waitFor(std::chrono::milliseconds most) {
  std::unique_lock<std::mutex> g(lock_);
  return doneCv_.wait_for(g, most, [this] { return done_; });
}

bool HintSearch::take(solver::Hint& out, World& from) {
  {
    std::lock_guard<std::mutex> g(lock_);
    if (!running_ || !done_) return false;
    out = answer_;
  }
  if (worker_.joinable()) worker_.join();
  from = from_;
  running_ = false;
  done_ = false;
  return true;
}

text::Message hintThing(const solver::Words& what) { return text::msgBoth(what.id, what.args); }

text::Message hintLine(const solver::Hint& h, const World& w) {
  if (!h.known) return text::msg(h.lost ? "line.hint_lost" : "line.hint_unknown");
  if (h.f < 0) return text::msg("line.hint_next_item", hintThing(h.what), h.finalHp);
  // The thing is framed on the board; the words name its floor by the floor's own name.
  const Floor& fl = w.floors[size_t(h.f)];
  return text::msg(h.f == w.floor ? "line.hint_next_here" : "line.hint_next_there", hintThing(h.what),
                   text::Arg::both(fl.en, fl.cn), h.finalHp);
}
