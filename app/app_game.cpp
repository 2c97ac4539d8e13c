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
    if (problem.kind == SaveProblem::OtherTower) nameOtherTower(problem, tower_);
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

namespace {

// What one command did, in a few words, from the events it brought: the fight, what was picked
// up, the door, the floor it led to; else what the command was.
text::Message whatItDid(const World& before, const Command& c, const Events& events) {
  using text::Arg;
  using text::msg;
  const Tower& tower = *before.tower;
  auto floorName = [&](int f) {
    if (f < 0 || f >= int(before.floors.size())) return Arg(msg("sidebar.floor", f));
    const Floor& fl = before.floors[size_t(f)];
    return fl.en.empty() && fl.cn.empty() ? Arg(msg("sidebar.floor", f)) : Arg::both(fl.en, fl.cn);
  };
  for (const Event& e : events) {
    switch (e.kind) {
      case Ev::Fought:
        if (tower.hasMonster(e.a)) {
          const dstring& name = tower.monster(e.a).name;
          return msg("undone.fight", Arg::both(name.en, name.cn));
        }
        break;
      case Ev::PickedUp: {
        Tile t;
        if (!tileOf(e.a, t, tower.monsterCount())) break;
        if (t.kind == T_KEY) return msg("undone.key", msg("colour." + std::to_string(std::min<int>(t.variant, 3))));
        if (t.kind == T_GEM) return msg("undone.gem");
        if (t.kind == T_POTION) return msg("undone.potion_found");
        if (t.kind == T_ITEM && t.variant >= 0 && t.variant < int(tower.items.size())) {
          const ItemDef& item = tower.items[size_t(t.variant)];
          const std::vector<EquipDef>& bag = item.kind == ItemKind::Weapon ? tower.weapons : tower.accessories;
          if ((item.kind == ItemKind::Weapon || item.kind == ItemKind::Accessory) && item.n >= 1 &&
              item.n <= int(bag.size()))
            return msg("undone.found", Arg::both(bag[size_t(item.n - 1)].name.en, bag[size_t(item.n - 1)].name.cn));
        }
        return msg("undone.item");
      }
      case Ev::DoorOpened:
        if (e.a >= T_DOOR_YELLOW && e.a <= T_DOOR_GREEN)
          return msg("undone.door", msg("colour." + std::to_string(e.a - T_DOOR_YELLOW)));
        return msg("undone.gate");
      case Ev::Linked: return msg("undone.floor", floorName(e.f));
      case Ev::Teleported: return msg("undone.teleport_to", floorName(e.a));
      case Ev::Button: return msg("undone.button");
      default: break;
    }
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
  for (const auto& w : WHAT)
    if (w.cmd == c.kind) return msg(w.id);
  return msg("undone.move");
}

}  // namespace

bool App::undo() {
  Command undone;
  hint_.cancel();
  if (!history_.undo(world_, &undone)) {
    ui_.info = text::msg("line.nothing_to_undo");
    return false;
  }
  // The words come from the events the command brought, played again on a copy of the world as
  // it was before it.
  World again = world_;
  const Events events = step(again, undone);
  ui_.info = text::msg("line.undone", whatItDid(world_, undone, events), text::Arg::key(Action::Undo));
  ui_.doors.clear();
  return true;
}

bool App::redo() {
  Command redone;
  Events events;
  hint_.cancel();
  const World before = world_;
  if (!history_.redo(world_, &redone, &events)) {
    ui_.info = text::msg("line.nothing_to_redo");
    return false;
  }
  ui_.info = text::msg("line.redone", whatItDid(before, redone, events));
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
  hint_.knowClimbs(
      [this](solver::HintMemory& m) { loadKnownClimbs(world_.tower, text::towerLanguage(ui_.language), m); });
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
  if (h.known && h.f >= 0)
    ui_.hintF = h.f, ui_.hintX = h.x, ui_.hintY = h.y, ui_.hintCode = world_.at(h.f, h.x, h.y).code();
  ui_.info = hintLine(h, world_);
}
