// The app's own operations on the game: loading and saving, undo, a fresh game, and the hint.
#include <filesystem>
#include <iostream>

#include "app/app.h"
#include "app/known_climbs.h"
#include "app/saves.h"
#include "rules/printable.h"

void App::freshGame() {
  hint_.cancel();
  world_ = newGame(tower_, world_.language);
  history_.begin(world_, towerId_, world_.language, "");
}

bool App::load(const std::string& path) {
  std::string bytes;
  SaveProblem problem;
  std::error_code ec;
  World loaded = world_;
  if (!std::filesystem::exists(path, ec)) {
    problem.kind = SaveProblem::Missing;
    problem.detail = "no such file";
  } else if (!readFile(path, bytes)) {
    problem.kind = SaveProblem::Damaged;
    problem.detail = "cannot be opened";
  } else {
    problem = loadSave(bytes, tower_, loaded);
  }
  if (!problem.ok()) {
    std::cerr << "gloamreach: could not load " << shownPath(path) << ": " << printable(problem.detail) << std::endl;
    ui_.info = loadFailedText(problem);
    return false;
  }
  hint_.cancel();
  world_ = std::move(loaded);
  // The save's recording goes on when it replays (as --verify replays it) to this very save;
  // otherwise a new recording starts from the save.
  std::string text;
  Recording rec;
  History replayed;
  bool continued = false;
  if (readFile(path + ".rec", text) && readRecording(text, rec).empty()) {
    const Verdict v = verify(rec, tower_, towerId_, &replayed);
    continued = v.ok && hashWorld(v.world) == hashWorld(world_);
  }
  if (continued)
    history_ = std::move(replayed);
  else
    history_.begin(world_, towerId_, world_.language, bytes);
  world_.here().explored = true;
  ui_.frame = 0;
  ui_.info = text::msg("line.loaded");
  if (!keysNotice_.empty()) ui_.info = takeKeysNotice();
  // Loaded from the score card: the card goes, the loaded game plays.
  if (mode() == ModeKind::Score) ui_.score = false, pop();
  return true;
}

bool App::save(const std::string& path) {
  if (thumb_.getwidth() == 0) captureBoard();
  const bool ok = writeSaveFiles(world_, path, thumb_, writeRecording(history_.recording()));
  if (path != QUICK_PATH) sound_.effect(ok ? "save_done" : "save_failed");
  ui_.info = text::msg(ok ? "line.saved" : "line.save_failed");
  return ok;
}

bool App::undo() {
  Command undone;
  hint_.cancel();
  if (!history_.undo(world_, &undone)) {
    ui_.info = text::msg("line.nothing_to_undo");
    return false;
  }
  static const struct {
    Cmd cmd;
    const char* id;
  } WHAT[] = {
      {Cmd::Move, "undone.step"},
      {Cmd::Turn, "undone.turn"},
      {Cmd::Pickaxe, "undone.pickaxe"},
      {Cmd::Metal, "undone.metal"},
      {Cmd::Crystal, "undone.crystal"},
      {Cmd::Potion, "undone.potion"},
      {Cmd::HolyWater, "undone.holy_water"},
      {Cmd::CallMerchant, "undone.merchant"},
      {Cmd::Buy, "undone.buy"},
      {Cmd::Wear, "undone.wear"},
      {Cmd::Teleport, "undone.teleport"},
  };
  const char* what = "undone.move";
  for (const auto& w : WHAT)
    if (w.cmd == undone.kind) what = w.id;
  ui_.info = text::msg("line.undone", text::msg(what), text::Arg::key(Action::Undo));
  ui_.doors.clear();
  return true;
}

// H: the solver, from the game as it stands and for a few seconds, looks for a climb to the end
// while play goes on; its next thing to take is framed on the board, and the message line says
// whether the game can still be won. Play that changes the world cancels it.
void App::hint() {
  ui_.hintF = -1;
  ui_.info = hintLine_ = text::msg("line.hint_looking");
  solver::Budget budget;
  budget.seconds = 5;
  if (!config_.hintThread) {
    // Without threads the page is drawn and handed control between the search's depths.
    show();
    budget.tick = [this] { events_.breathe(); };
  }
  hint_.knowClimbs([this](solver::HintMemory& m) { loadKnownClimbs(world_.tower, ui_.language, m); });
  hint_.start(world_, budget, solver::sceneFiles("."), config_.hintThread, [this] { events_.wake(); });
  if (!config_.hintThread) hintDone();
}

void App::hintDone() {
  solver::Hint h;
  World from;
  if (!hint_.take(h, from)) {
    // Still looking: how far it has gone, while the message line is the hint's.
    if (ui_.info == hintLine_) ui_.info = hintLine_ = text::msg("line.hint_looking_passes", hint_.passes());
    return;
  }
  // An answer to a game that has changed since (a load, an undo) is no answer.
  if (!(from == world_)) return;
  if (h.known) {
    if (h.f >= 0) {
      // The thing is framed on the board; the words name its floor by the floor's own name.
      ui_.hintF = h.f, ui_.hintX = h.x, ui_.hintY = h.y, ui_.hintCode = world_.at(h.f, h.x, h.y).code();
      const Floor& fl = world_.floors[size_t(h.f)];
      ui_.info = text::msg(h.f == world_.floor ? "line.hint_next_here" : "line.hint_next_there", h.what,
                           text::Arg::both(fl.en, fl.cn), h.finalHp);
    } else {
      ui_.info = text::msg("line.hint_next_item", h.what, h.finalHp);
    }
  } else {
    ui_.info = text::msg(h.lost ? "line.hint_lost" : "line.hint_unknown");
  }
}
