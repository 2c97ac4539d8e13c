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
    ui_.info = loadFailedText(problem).in(ui_.language);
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
  ui_.info = dstring("Game loaded.", "成功读档").in(ui_.language);
  if (!keysNotice_.empty()) ui_.info = takeKeysNotice();
  // Loaded from the score card: the card goes, the loaded game plays.
  if (mode() == ModeKind::Score) ui_.score = false, pop();
  return true;
}

bool App::save(const std::string& path) {
  if (thumb_.getwidth() == 0) captureBoard();
  const bool ok = writeSaveFiles(world_, path, thumb_, writeRecording(history_.recording()));
  if (path != QUICK_PATH) sound_.effect(ok ? "save_done" : "save_failed");
  ui_.info = ok ? dstring("Game saved.", "已存档").in(ui_.language)
                : dstring("Save failed: the game couldn't be written.", "存档失败：无法写入文件").in(ui_.language);
  return ok;
}

bool App::undo() {
  Command undone;
  hint_.cancel();
  if (!history_.undo(world_, &undone)) {
    ui_.info = dstring("Nothing to undo: this is where the game began.", "没有可以撤销的了：这里是这局的开头")
                   .in(ui_.language);
    return false;
  }
  static const struct {
    Cmd cmd;
    const char *en, *cn;
  } WHAT[] = {
      {Cmd::Move, "a step", "一步"},
      {Cmd::Turn, "a turn", "转身"},
      {Cmd::Pickaxe, "the pickaxe", "镐子"},
      {Cmd::Metal, "a Magic Metal", "魔法金属"},
      {Cmd::Crystal, "a Magic Crystal", "魔法水晶"},
      {Cmd::Potion, "a Great Potion", "万能解药"},
      {Cmd::HolyWater, "a Holy Water", "圣水"},
      {Cmd::CallMerchant, "a talk with the merchant", "与商人的交谈"},
      {Cmd::Buy, "a purchase", "一次购买"},
      {Cmd::Wear, "a change of equipment", "一次换装"},
      {Cmd::Teleport, "a teleport", "一次传送"},
  };
  dstring what("a move", "一个动作");
  for (const auto& w : WHAT)
    if (w.cmd == undone.kind) what = dstring(w.en, w.cn);
  ui_.info = dstring("Undone: " + what.en + " (Backspace again goes further back).",
                     "已撤销：" + what.cn + "（再按退格继续后退）")
                 .in(ui_.language);
  ui_.doors.clear();
  return true;
}

// H: the solver, from the game as it stands and for a few seconds, looks for a climb to the end
// while play goes on; its next thing to take is framed on the board, and the message line says
// whether the game can still be won. Play that changes the world cancels it.
void App::hint() {
  ui_.hintF = -1;
  ui_.info = hintLine_ = dstring("Looking for the way to the end...", "正在寻找通关之路……").in(ui_.language);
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
    const std::string n = std::to_string(hint_.passes());
    if (ui_.info == hintLine_)
      ui_.info = hintLine_ =
          dstring("Looking for the way to the end... (" + n + ")", "正在寻找通关之路……（" + n + "）").in(ui_.language);
    return;
  }
  // An answer to a game that has changed since (a load, an undo) is no answer.
  if (!(from == world_)) return;
  if (h.known) {
    const std::string fin = std::to_string(h.finalHp);
    if (h.f >= 0) {
      // The thing is framed on the board; the words name its floor by the floor's own name.
      ui_.hintF = h.f, ui_.hintX = h.x, ui_.hintY = h.y, ui_.hintCode = world_.at(h.f, h.x, h.y).code();
      const Floor& fl = world_.floors[size_t(h.f)];
      const std::string en = h.f == world_.floor ? "here, on " + fl.en : "on " + fl.en;
      const std::string cn = h.f == world_.floor ? "就在本层（" + fl.cn + "）" : "在" + fl.cn;
      ui_.info = dstring("Next: " + h.what + ", " + en + ". Still winnable (" + fin + " hp).",
                         "下一步：" + cn + "（已在地图上框出）。本局仍可通关（" + fin + " 生命）。")
                     .in(ui_.language);
    } else {
      ui_.info = dstring("Next: " + h.what + ". Still winnable (" + fin + " hp).",
                         "下一步：使用道具或购买。本局仍可通关（" + fin + " 生命）。")
                     .in(ui_.language);
    }
  } else if (h.lost) {
    ui_.info = dstring("This game can no longer be won.", "本局已无法通关。").in(ui_.language);
  } else {
    ui_.info =
        dstring("No way to the end was found in the time; it may still exist.", "限时内未找到通关之路，但未必不存在。")
            .in(ui_.language);
  }
}
