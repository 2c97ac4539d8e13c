#include "app/app.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/keys.h"
#include "app/modes/modes.h"
#include "app/saves.h"
#include "app/towers.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/settings_folder.h"
#include "rules/printable.h"

using platform::InputEvent;
namespace {
// The player's keys, kept with the other settings.
std::string controlsFile() { return platform::settingsFile("controls.ini"); }
}  // namespace

int Mode::menuKey() const { return VK_F1; }

App::App(const AppConfig& config, platform::EventSource& events)
    : config_(config), events_(events), assets_(config.rate, config.font), view_(assets_) {
  ui_.language = config.language;
}

App::~App() {
  hint_.cancel();
  sound_.stop();
}

ModeKind App::mode() const { return modes_.empty() ? ModeKind::Walk : modes_.back()->kind(); }

void App::push(std::unique_ptr<Mode> m) {
  if (!modes_.empty()) modes_.back()->covered(*this);
  modes_.push_back(std::move(m));
}

void App::pop() {
  if (modes_.size() > 1) modes_.pop_back();
}

void App::readControls() {
  // The player's keys: controls.ini, written with the defaults and how to change them at first.
  std::string text;
  std::vector<std::string> problems;
  bool unwritten = false;
  if (readFile(controlsFile(), text)) {
    controls_ = ::readControls(text, problems);
  } else {
    controls_ = defaultControls();
    unwritten = !platform::writeFileAtomic(controlsFile(), controlsText(controls_));
    if (unwritten) std::cerr << "gloamreach: could not write " << shownPath(controlsFile()) << std::endl;
  }
  controlsProblems_.clear();
  for (const std::string& p : problems) {
    std::cerr << "gloamreach: " << shownPath(".") << "/" << printable(p) << std::endl;
    controlsProblems_.push_back(printable(p));
  }
  // Messages that name a key name the player's own.
  ui_.keys = keyNames(controls_);
  if (unwritten) writeFailed("controls.ini");
}

void App::start() {
  assets_.load();
  sound_.start(config_.sound);
  // A save interrupted last time (a crash, a kill) may have left its temporary files behind.
  platform::removeStaleTemporaries("./save");
  // The tower is opened before the window by the start; a test may leave it to the app.
  if (!tower_) tower_ = openTower(".", ".", config_.language, std::cerr);
  // Without its tower nothing can be played: the problems were said above.
  if (!tower_) std::exit(1);
  towerId_ = tower_->identity;
  readControls();
  text::Message controlsProblem = std::move(ui_.info);
  ui_.info = text::Message();
  world_ = newGame(tower_, text::towerLanguage(config_.language));
  history_.begin(world_, towerId_, world_.language, "");
  modes_.clear();
  push(modes::walk());
  setbkcolor(WHITE);
  if (!config_.replayPath.empty() && modes::startReplay(*this, config_.replayPath)) {
    ui_.visible = 1;
  } else if (!config_.savePath.empty() && load(config_.savePath)) {
    ui_.visible = 1;
  } else if (!config_.savePath.empty()) {
    // A save named on the command line that cannot be loaded: the load menu, with the reason,
    // instead of a new game that the player did not ask for.
    const text::Message why = ui_.info;
    ui_.visible = 1;
    modes::openSlots(*this, false, true);
    ui_.info = text::msg("line.new_game_offer", why);
  } else if (config_.loadGame) {
    ui_.visible = 1;
    modes::openSlots(*this, false, true);
  } else if (config_.continueGame && std::filesystem::exists(QUICK_PATH)) {
    ui_.visible = 1;
    modes::openContinue(*this);
  } else {
    modes::newGameOpening(*this);
  }
  if (!controlsProblem.empty()) ui_.info = controlsProblem;
  // The keys the game could not use are said in the game too, not only on the terminal: at once,
  // or, when the start menu's own words are on the message line, once the game is loaded.
  if (!controlsProblems_.empty()) keysNotice_ = text::msg("line.controls_problems", text::Arg::key(Action::Settings));
  if (ui_.info.empty()) ui_.info = takeKeysNotice();
  redraw(true, true);
}

void App::writeFailed(const std::string& file) { ui_.info = text::msg("line.write_failed", file); }

// ---- the loop ----

void App::run() {
  while (turn(false)) {
  }
}

void App::runUntilIdle() {
  while (turn(true)) {
  }
  redraw();
}

bool App::busy() { return hint_.running() || !deferred_.empty() || top().busy(*this); }

uint64_t App::nextDeadline() {
  uint64_t d = top().deadline(*this);
  // While the hint looks, its progress is shown now and then.
  if (hint_.running()) d = std::min(d, events_.now() + 250);
  return d;
}

bool App::turn(bool stopWhenIdle) {
  sound_.follow(world_, ui_.visible == 2, mode() == ModeKind::Shop);
  drain();
  if (hint_.running()) hintDone();
  redraw();
  if (quit_) return false;
  if (!deferred_.empty() && !top().holdsInput()) {
    InputEvent e = deferred_.front();
    deferred_.pop_front();
    handle(e);
    return true;
  }
  // Rule events left after drain() wait for a mode that waits for a key (a scene line, the shop):
  // nothing is under way then.
  if (stopWhenIdle && events_.exhausted() && !busy()) return false;
  // A script played to its end has nothing to wait for but the hint: its clock waits for it.
  if (hint_.running() && events_.exhausted()) {
    hint_.waitFor(std::chrono::milliseconds(50));
    return true;
  }
  InputEvent e;
  if (events_.wait(e, nextDeadline())) {
    if (e.type == InputEvent::Quit) {
      quit_ = true;
      return false;
    }
    handle(e);
  } else {
    top().onDeadline(*this, events_.now());
  }
  return !quit_;
}

void App::redraw(bool whole, bool exposed) {
  // The page is drawn again from what changed since it was last shown: the world, or what the
  // interface shows. The monsters' frame and the message line alone are drawn in part.
  const bool world = !shown_ || !(world_ == shownWorld_);
  Ui rest = ui_;
  rest.frame = shownUi_.frame;
  rest.info = shownUi_.info;
  const bool others = world || !(rest == shownUi_);
  const bool tick = ui_.frame != shownUi_.frame, info = ui_.info != shownUi_.info;
  if (!whole && !others && !tick && !info) return;
  std::vector<PageRect> rects;
  // A step or a turn that changed nothing but where the hero stands is drawn around him.
  bool drawnInPart = false;
  if (!whole && rest == shownUi_)
    drawnInPart = world ? heroMovedOnly(rects) : view_.composeParts(world_, ui_, tick, info, rects);
  if (drawnInPart) {
    FlushBatchDrawRects(rects);
  } else {
    view_.compose(world_, ui_);
    // A window that lost its contents is shown whole; otherwise only what changed on the page.
    if (exposed)
      FlushBatchDrawAll();
    else
      FlushBatchDraw();
  }
  if (world) shownWorld_ = world_;
  shownUi_ = ui_;
  shown_ = true;
}

bool App::heroMovedOnly(std::vector<PageRect>& rects) {
  const Player &was = shownWorld_.hero, &is = world_.hero;
  World same = world_;
  same.hero.nowx = was.nowx, same.hero.nowy = was.nowy, same.hero.dir = was.dir;
  if (!(same == shownWorld_)) return false;
  const std::vector<std::pair<int, int>> cells{{was.nowx, was.nowy}, {is.nowx, is.nowy}};
  const bool tick = ui_.frame != shownUi_.frame, info = ui_.info != shownUi_.info;
  if ((tick || info) && !view_.composeParts(world_, ui_, tick, info, rects)) return false;
  return view_.composeCells(world_, ui_, cells, rects);
}

void App::show() { redraw(); }

void App::captureBoard() {
  redraw(true);
  getimage(&thumb_, assets_.px(170), assets_.px(20), assets_.px(412), assets_.px(412));
}

// ---- commands and the events they bring ----

Events App::stepRecorded(const Command& c) {
  const uint32_t before = hashWorld(world_);
  Events ev = step(world_, c);
  // Every command that changed the world is recorded, with a check of the world after it.
  if (hashWorld(world_) != before) history_.add(c, world_);
  return ev;
}

void App::command(const Command& c) {
  // Play goes on: a hint being looked for would answer a game that is no more.
  hint_.cancel();
  Events ev = stepRecorded(c);
  sound_.play(ev, world_);
  pending_.insert(pending_.end(), ev.begin(), ev.end());
}

void App::drain() {
  while (!pending_.empty() && top().playsRuleEvents()) {
    const Event e = pending_.front();
    if (e.kind == Ev::Linked) {
      // Every floor link writes the quick save, with the board as it now shows.
      pending_.pop_front();
      captureBoard();
      save(QUICK_PATH);
      continue;
    }
    if (modes::openForEvent(*this, pending_)) continue;
    if (e.kind == Ev::Message) ui_.info = modes::said(e);
    if (e.kind == Ev::HideBoard) ui_.visible = e.b ? 1 : 0;
    pending_.pop_front();
  }
}

void App::toggleFullscreen() {
  platform::setFullscreen(!platform::fullscreen());
  if (mode() == ModeKind::Settings) modes::refreshSettings(*this);
  redraw(true, true);
}
