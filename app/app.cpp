#include "app/app.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/saves.h"
#include "app/towers.h"
#include "platform/files.h"
#include "platform/settings_folder.h"
#include "playerfiles/playerfiles.h"
#include "platform/display.h"
#include "rules/monsters.h"
#include "rules/tower.h"
#include "rules/path.h"
#include "solver/solver.h"
#include "rules/printable.h"

using platform::InputEvent;

namespace {

constexpr int VK_F1 = 112, VK_F11 = 122;
constexpr int VK_BACK = 8, VK_RETURN = 13, VK_CONTROL = 17, VK_ESCAPE = 27, VK_SPACE = 32, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40;
constexpr uint64_t REPEAT_MS = 150;  // a held direction steps again after this long
constexpr uint64_t DOOR_FRAME_MS = 50;
constexpr uint64_t TICK_MS = 300;    // the monsters' animation
constexpr int PER_PAGE = 5;
// The player's keys, kept with the other settings.
std::string controlsFile() { return platform::settingsFile("controls.ini"); }

// The direction of a walking key: 0 left, 1 up, 2 right, 3 down; -1 for other keys.
int direction(int vk) {
  switch (vk) {
    case 'A': case VK_LEFT: return 0;
    case 'W': case VK_UP: return 1;
    case 'D': case VK_RIGHT: return 2;
    case 'S': case VK_DOWN: return 3;
    default: return -1;
  }
}

// Moves the highlight of a menu of n entries, five to a page: left and right turn pages, up and
// down step. The same rule for the equipment, tool and slot menus.
void menuMove(int d, int n, int& page, int& sel) {
  const int pages = (n - 1) / PER_PAGE + 1;
  switch (d) {
    case 0:
      if (page > 0) --page, sel -= PER_PAGE;
      break;
    case 2:
      if (page < pages - 1) ++page, sel = std::min(sel + PER_PAGE, n - 1);
      break;
    case 1:
      if (sel > 0 && --sel % PER_PAGE == PER_PAGE - 1) --page;
      break;
    case 3:
      if (sel < n - 1 && ++sel % PER_PAGE == 0) ++page;
      break;
  }
}

// The command of a tool key (1-5) or of V, which calls the merchant.
Cmd toolKey(int vk) {
  switch (vk) {
    case '1': return Cmd::Pickaxe;
    case '2': return Cmd::Metal;
    case '3': return Cmd::Crystal;
    case '4': return Cmd::Potion;
    case '5': return Cmd::HolyWater;
    default: return Cmd::CallMerchant;
  }
}

// Why a tool or the merchant cannot be used now, for the message line.
dstring whyNot(const World& w, Cmd c) {
  switch (c) {
    case Cmd::Pickaxe: return dstring("You don't have a pickaxe.", "你没有镐子");
    case Cmd::Metal: return dstring("You don't have any Magic Metal.", "你没有魔法金属");
    case Cmd::Crystal: return dstring("You don't have a Magic Crystal.", "你没有魔法水晶");
    case Cmd::Potion: return dstring("You don't have a Great Potion.", "你没有万能解药");
    case Cmd::HolyWater: return dstring("You don't have any Holy Water.", "你没有圣水");
    default:
      return !shopOpen(w) ? dstring("No merchant trades with you yet.", "还没有商人与你交易")
                                       : dstring("The merchant isn't at her shop.", "商人不在她的店里");
  }
}

}  // namespace

// The state of one mode of the stack.
struct App::ModeState {
  Mode kind = Mode::Walk;
  // Scene
  Scene scene;
  int next = 0;  // the next line to show (0-based)
  bool fast = false, fromRules = false;
  // Doors: the doors of one group swing one after another
  struct Door {
    int f, x, y, kind;
    bool opening, vanish;
  };
  std::vector<Door> doors;
  int door = 0, frame = 0;
  uint64_t due = 0;
  // Menu, Manual, Slots, Teleport
  Ui::Panel panel = Ui::Panel::None;
  int own = 0;  // the key that opened it (and closes it)
  int pages = 1, n = 0;
  int floor = 0;
  // Teleport
  std::vector<int> list;
  int now = 0;
  bool browsing = false, moved = false;
  std::string hint;  // the message line while it is open
  // Slots
  bool saving = false;
  bool atStart = false;  // the load menu the game started in (no game behind it)
  bool continuing = false;  // it was opened to continue the last game: Esc continues it too
  std::vector<SlotInfo> slots;
  std::vector<std::string> paths;
  // Shop
  bool canPay = false;
};

App::App(const AppConfig& config, platform::EventSource& events)
    : assets(config.rate, config.font), view(assets), config_(config), events_(events) {
  ui.language = config.language;
}

App::~App() { sound.stop(); }

App::Mode App::mode() const { return modes_.empty() ? Mode::Walk : modes_.back()->kind; }
App::ModeState& App::top() { return *modes_.back(); }
void App::push(ModeState m) {
  modes_.push_back(std::make_unique<ModeState>(std::move(m)));
  dirty_ = true;
}
void App::pop() {
  if (modes_.size() > 1) modes_.pop_back();
  dirty_ = true;
}

void App::start() {
  assets.load();
  sound.start(config_.sound);
  // A save interrupted last time (a crash, a kill) may have left its temporary files behind.
  platform::removeStaleTemporaries("./save");
  // The tower is opened before the window by the start; a test may leave it to the app.
  if (!tower) tower = openTower(".", ".", config_.language, std::cerr);
  // Without its tower nothing can be played: the problems were said above.
  if (!tower) std::exit(1);
  towerId_ = tower->identity;
  // The player's keys: controls.ini, written with the defaults and how to change them at first.
  std::string text;
  std::vector<std::string> problems;
  bool controlsUnwritten = false;
  if (readFile(controlsFile(), text)) {
    controls_ = readControls(text, problems);
  } else {
    controls_ = defaultControls();
    controlsUnwritten = !platform::writeFileAtomic(controlsFile(), controlsText(controls_));
    if (controlsUnwritten) std::cerr << "gloamreach: could not write " << shownPath(controlsFile()) << std::endl;
  }
  for (const std::string& p : problems) std::cerr << "gloamreach: " << shownPath(".") << "/" << printable(p) << std::endl;
  for (const std::string& p : problems) controlsProblems_.push_back(printable(p));
  world = newGame(tower, config_.language);
  history_.begin(world, towerId_, world.language, "");
  modes_.clear();
  push(ModeState{});
  setbkcolor(WHITE);
  lastTick_ = events_.now();
  if (!config_.replayPath.empty() && startReplay(config_.replayPath)) {
    ui.visible = 1;
  } else if (!config_.savePath.empty() && load(config_.savePath)) {
    ui.visible = 1;
  } else if (!config_.savePath.empty()) {
    // A save named on the command line that cannot be loaded: the load menu, with the reason,
    // instead of a new game that the player did not ask for.
    const std::string why = ui.info;
    ui.visible = 1;
    openSlots(false, true);
    ui.info = why + dstring(" N starts a new game.", "按 N 开始新游戏").in(ui.language);
  } else if (config_.loadGame) {
    ui.visible = 1;
    openSlots(false, true);
  } else if (config_.continueGame && std::filesystem::exists(QUICK_PATH)) {
    ui.visible = 1;
    openSlots(false, true);
    top().continuing = true;
    if (!ui.slots.empty() && !ui.slots[0].damaged)
      ui.slots[0].label = dstring("Continue the last game", "继续上一局").in(ui.language);
    ui.info = dstring("Space: continue the last game. N: new game.", "空格：继续上一局　N：新游戏").in(ui.language);
  } else {
    newGameOpening();
  }
  if (controlsUnwritten) writeFailed("controls.ini");
  // The keys the game could not use are said in the game too, not only on the terminal: at once,
  // or, when the start menu's own words are on the message line, once the game is loaded.
  if (!controlsProblems_.empty())
    keysNotice_ = dstring("controls.ini has lines the game can't use: F1, Keys shows them.",
                          "controls.ini 中有无法使用的行：按 F1 在按键页查看")
                      .in(ui.language);
  if (ui.info.empty()) ui.info = keysNotice_, keysNotice_.clear();
  redraw();
}

void App::writeFailed(const std::string& file) {
  ui.info = dstring("Couldn't write " + file + " (disk full?): not remembered.",
                    "无法写入 " + file + "（磁盘已满？）：未能保存")
                .in(ui.language);
  dirty_ = true;
}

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

bool App::busy() const {
  return mode() == Mode::Doors || ((repeatKey_ != 0 || !walking_.empty()) && mode() == Mode::Walk) || !deferred_.empty() ||
         (mode() == Mode::Replay && !replayPaused_);
}

uint64_t App::nextDeadline() const {
  uint64_t d = platform::NO_DEADLINE;
  if (mode() == Mode::Doors) d = std::min(d, modes_.back()->due);
  if (mode() == Mode::Replay && !replayPaused_) d = std::min(d, replayDue_);
  if (mode() == Mode::Walk) {
    if (repeatKey_ != 0) d = std::min(d, repeatDue_);
    if (!walking_.empty()) d = std::min(d, walkDue_);
    d = std::min(d, lastTick_ + TICK_MS + 1);
  }
  return d;
}

bool App::turn(bool stopWhenIdle) {
  sound.follow(world, ui.visible == 2, mode() == Mode::Shop);
  // The monsters' rhythm starts with play itself, once the opening or the first load menu is over.
  if (!playing_ && modes_.size() == 1) {
    playing_ = true;
    lastTick_ = events_.now();
  }
  drain();
  // A walk by the mouse stops at once when anything but walking takes over (a scene, the shop).
  if (mode() != Mode::Walk) walking_.clear();
  redraw();
  if (quit_) return false;
  if (!deferred_.empty() && mode() != Mode::Doors) {
    InputEvent e = deferred_.front();
    deferred_.pop_front();
    handle(e);
    return true;
  }
  // Rule events left after drain() wait for a mode that waits for a key (a scene line, the shop):
  // nothing is under way then.
  if (stopWhenIdle && events_.exhausted() && !busy()) return false;
  InputEvent e;
  if (events_.wait(e, nextDeadline())) {
    if (e.type == InputEvent::Quit) {
      quit_ = true;
      return false;
    }
    handle(e);
  } else {
    onDeadlines(events_.now());
  }
  return !quit_;
}

void App::redraw() {
  if (!dirty_ && !tickDirty_ && !infoDirty_) return;
  // The monsters' animation and the message line while walking are drawn and shown in part.
  std::vector<PageRect> rects;
  if (!dirty_ && view.composeParts(world, ui, tickDirty_, infoDirty_, rects)) {
    FlushBatchDrawRects(rects);
  } else {
    view.compose(world, ui);
    FlushBatchDraw();
  }
  dirty_ = tickDirty_ = infoDirty_ = false;
}

void App::captureBoard() {
  dirty_ = true;
  redraw();
  getimage(&thumb, assets.px(170), assets.px(20), assets.px(412), assets.px(412));
}

void App::onDeadlines(uint64_t now) {
  if (mode() == Mode::Doors) {
    if (now >= top().due) doorFrame(now);
    return;
  }
  if (mode() == Mode::Replay) {
    if (!replayPaused_ && now >= replayDue_) {
      replayDue_ = now + replayMs_;
      replayStep();
    }
    return;
  }
  if (mode() != Mode::Walk) return;
  if (repeatKey_ != 0 && now >= repeatDue_) {
    repeatDue_ = now + REPEAT_MS;
    if (!held_[repeatKey_]) repeatKey_ = 0;
    else if (repeatKey_ == VK_BACK) undo();  // held, Backspace rewinds
    else move(direction(repeatKey_));
  }
  if (!walking_.empty() && now >= walkDue_) {
    walkDue_ = now + REPEAT_MS;
    const int d = walking_.front();
    walking_.pop_front();
    move(d);
  }
  if (now > lastTick_ + TICK_MS) {
    lastTick_ = now;
    ui.frame ^= 1;
    tickDirty_ = true;
  }
}

// ---- commands and the events they bring ----

Events App::stepRecorded(const Command& c) {
  const uint32_t before = hashWorld(world);
  Events ev = step(world, c);
  // Every command that changed the world is recorded, with a check of the world after it.
  if (hashWorld(world) != before) history_.add(c, world);
  return ev;
}

void App::command(const Command& c) {
  const bool teleport = c.kind == Cmd::Teleport && allowed(world, c);
  Events ev = stepRecorded(c);
  sound.play(ev, world);
  if (teleport) sound.effect("teleport");
  pending_.insert(pending_.end(), ev.begin(), ev.end());
  dirty_ = true;
}

void App::drain() {
  while (!pending_.empty() && (mode() == Mode::Walk || mode() == Mode::Menu || mode() == Mode::Teleport)) {
    const Event e = pending_.front();
    switch (e.kind) {
      case Ev::Message: ui.info = e.msg.in(ui.language); break;
      case Ev::HideBoard: ui.visible = e.b ? 1 : 0; break;
      case Ev::Linked:
        // Every floor link writes the quick save, with the board as it now shows.
        pending_.pop_front();
        captureBoard();
        save(QUICK_PATH);
        continue;
      case Ev::DoorOpened:
      case Ev::DoorClosed: startDoors(); continue;
      case Ev::Scene:
        pending_.pop_front();
        startScene(e.text, true);
        continue;
      case Ev::Shop: {
        pending_.pop_front();
        ModeState m;
        m.kind = Mode::Shop;
        m.canPay = e.a == 0;
        push(m);
        const std::string cost = std::to_string(world.shopCost);
        ui.dialog.visible = true;
        ui.dialog.character = 2;
        if (m.canPay) {
          std::string en = cost + " souls buys:", cn = cost + "灵魂=";
          const auto& wares = tower->merchant.wares;
          for (size_t i = 0; i < wares.size(); ++i) {
            en += " [" + std::to_string(i + 1) + "] " + wares[i].name.en;
            cn += "[" + std::to_string(i + 1) + "]" + wares[i].name.cn + " ";
          }
          ui.dialog.text = dstring(en + " [0] No", cn + "[0]取消");
          ui.dialog.emotion = 18;
        } else {
          ui.dialog.text = dstring("Bring me " + cost + " souls and I'll make you stronger.", "我需要" + cost + "点灵魂才能为你提升能力");
          ui.dialog.emotion = 17;
        }
        continue;
      }
      case Ev::Defeated:
        pending_.pop_front();
        defeat();
        continue;
      case Ev::ScoreCard: {
        pending_.pop_front();
        ModeState m;
        m.kind = Mode::Score;
        push(m);
        ui.score = true;
        finishClimb();
        continue;
      }
      default: break;
    }
    pending_.pop_front();
    dirty_ = true;
  }
}

void App::startDoors() {
  ModeState m;
  m.kind = Mode::Doors;
  // One group: the doors that the same step opened or shut, in order.
  while (!pending_.empty() && (pending_.front().kind == Ev::DoorOpened || pending_.front().kind == Ev::DoorClosed)) {
    const Event& e = pending_.front();
    m.doors.push_back({e.f, e.x, e.y, e.a, e.kind == Ev::DoorOpened, e.kind == Ev::DoorClosed || e.b == 1});
    pending_.pop_front();
  }
  push(m);
  doorFrame(events_.now());
}

void App::doorFrame(uint64_t now) {
  ModeState& m = top();
  if (m.frame == 3) {
    m.frame = 0;
    ++m.door;
  }
  if (m.door >= int(m.doors.size())) {
    ui.doors.clear();
    pop();
    return;
  }
  ++m.frame;
  ui.doors.clear();
  for (int k = 0; k < int(m.doors.size()); ++k) {
    const ModeState::Door& d = m.doors[k];
    if (k < m.door) {
      // A gate that has swung open stays drawn open until the whole gate is gone.
      if (!d.vanish) ui.doors.push_back({d.f, d.x, d.y, d.kind, 3});
    } else if (k == m.door) {
      ui.doors.push_back({d.f, d.x, d.y, d.kind, d.opening ? m.frame : 3 - m.frame});
    } else if (d.opening) {
      ui.doors.push_back({d.f, d.x, d.y, d.kind, 0});
    }
  }
  m.due = now + DOOR_FRAME_MS;
  dirty_ = true;
}

// ---- input ----

void App::handle(const InputEvent& e) {
  switch (e.type) {
    case InputEvent::Exposed: dirty_ = true; return;
    case InputEvent::MouseMove: hover(e); return;
    case InputEvent::PadAdded:
      ui.pad = true;
      dirty_ = true;
      return;
    default: break;
  }
  // Input that comes while a door swings is played after it.
  if (mode() == Mode::Doors) {
    deferred_.push_back(e);
    return;
  }
  switch (e.type) {
    case InputEvent::KeyDown:
    case InputEvent::KeyUp: key(e, false); return;
    case InputEvent::PadDown:
    case InputEvent::PadUp: pad(e); return;
    case InputEvent::MouseDown: click(e); return;
    case InputEvent::Wheel: wheel(e); return;
    default: return;
  }
}

void App::key(const InputEvent& e, bool own) {
  const int raw = e.key;
  if (raw <= 0 || raw >= 256) return;
  const bool down = e.type == InputEvent::KeyDown;
  const bool ctrl = e.ctrl || held_[VK_CONTROL];
  // The player's keys become the game's own; the chords, the shop's numbers and the replay's keys
  // stay as they are. A key goes up as what it went down as.
  int vk = raw;
  if (down) {
    if (!own && !ctrl && mode() != Mode::Replay && mode() != Mode::Shop && mode() != Mode::Score &&
        !ui.settings.capturing)
      vk = controls_.translate(raw);
    downAs_[raw] = vk;
  } else if (downAs_[raw] != 0) {
    vk = downAs_[raw];
    downAs_[raw] = 0;
  }
  if (vk <= 0 || vk >= 256) return;
  held_[vk] = down;
  if (!down) {
    if (vk == repeatKey_) repeatKey_ = 0;
    return;
  }
  // Any key stops a walk by the mouse; the keyboard hides the gamepad's legend.
  walking_.clear();
  if (!own && ui.pad) ui.pad = false, dirty_ = true;
  if (vk == VK_F11 || (vk == VK_RETURN && e.alt)) {
    toggleFullscreen();
    return;
  }
  const int d = direction(vk);
  switch (mode()) {
    case Mode::Walk:
      if (vk == VK_F1 && !ctrl) openSettings();
      else walkKey(vk, ctrl);
      break;
    case Mode::Settings: settingsKey(vk); break;
    case Mode::Replay: replayKey(vk); break;
    case Mode::Scene:
      if (vk == VK_SPACE || vk == VK_ESCAPE) {
        if (vk == VK_ESCAPE) top().fast = true;
        sound.effect("scene_next");
        sceneNext();
      }
      break;
    case Mode::Menu: {
      ModeState& m = top();
      if (d >= 0) {
        if (m.panel == Ui::Panel::Tools) {
          menuMove(d, m.n, ui.page, ui.sel);
        } else {
          const bool weapons = m.panel == Ui::Panel::Weapons;
          int sel = weapons ? world.hero.weapon : world.hero.accessory, page = sel / PER_PAGE;
          menuMove(d, m.n, page, sel);
          // Every move wears the highlighted item at once.
          command(Command{Cmd::Wear, weapons ? 0 : 1, sel});
        }
        sound.effect("menu_move");
        dirty_ = true;
      } else if (vk == VK_ESCAPE || vk == VK_SPACE || vk == m.own) {
        // The menu's hint goes with the menu.
        ui.panel = Ui::Panel::None;
        ui.info = "";
        sound.effect("menu_confirm");
        pop();
      }
      break;
    }
    case Mode::Manual: {
      ModeState& m = top();
      if ((vk == 'A' || vk == VK_LEFT) && ui.page > 0) --ui.page, dirty_ = true;
      if ((vk == 'D' || vk == VK_RIGHT) && ui.page < m.pages - 1) ++ui.page, dirty_ = true;
      if (vk == 'X' && ctrl) {
        ui.showTag = !ui.showTag;
        dirty_ = true;
      } else if (vk == 'X' || vk == VK_ESCAPE || vk == VK_SPACE) {
        ui.panel = Ui::Panel::None;
        ui.info = "";
        pop();
        // Back in the teleport or map view: its own hint again.
        if (mode() == Mode::Teleport) ui.info = top().hint;
      }
      break;
    }
    case Mode::Teleport: {
      ModeState& m = top();
      const int n = int(m.list.size());
      if (vk == 'W' || vk == VK_UP || vk == 'S' || vk == VK_DOWN) {
        const bool up = vk == 'W' || vk == VK_UP;
        if (up ? m.now == n - 1 : m.now == 0) break;
        m.now += up ? 1 : -1;
        m.moved = true;
        ui.viewFloor = m.list[m.now];
        if (!m.browsing)
          ui.viewX = tower->floorInfo[size_t(ui.viewFloor)].spx, ui.viewY = tower->floorInfo[size_t(ui.viewFloor)].spy;
        dirty_ = true;
      } else if (vk == 'G' || vk == VK_ESCAPE || vk == VK_SPACE) {
        const bool go = !m.browsing && vk == VK_SPACE && m.moved;
        const int to = m.list[m.now];
        ui.tele = 0;
        ui.info = "";
        ui.viewFloor = ui.viewX = ui.viewY = -1;
        pop();
        if (go) command(Command{Cmd::Teleport, to});
      } else if (vk == 'X' && ctrl) {
        ui.showTag = !ui.showTag;
        dirty_ = true;
      } else if (vk == 'X') {
        openManual(ui.viewFloor >= 0 ? ui.viewFloor : world.floor);
      }
      break;
    }
    case Mode::Shop: {
      ModeState& m = top();
      if (m.canPay && vk >= '1' && vk <= '3') {
        closeDialog();
        pop();
        command(Command{Cmd::Buy, vk - '0'});
      } else if (vk == VK_SPACE || (m.canPay && (vk == '0' || vk == VK_ESCAPE))) {
        closeDialog();
        pop();
      }
      break;
    }
    case Mode::Slots: {
      ModeState& m = top();
      if (d >= 0) {
        menuMove(d, int(m.slots.size()), ui.page, ui.sel);
        sound.effect("menu_move");
        dirty_ = true;
      } else if (vk == 'N' && m.atStart) {
        // The load menu the game starts in offers a new game too (said after a failed load).
        ui.slotMenu = false;
        view.dropThumbnails();
        pop();
        newGameOpening();
      } else if (vk == VK_ESCAPE || vk == VK_SPACE) {
        // Leaving the Continue menu goes on with the last game, never into a new one.
        if (vk == VK_ESCAPE && m.continuing) ui.sel = ui.page = 0, vk = VK_SPACE;
        const int sel = ui.sel;
        ui.slotMenu = false;
        view.dropThumbnails();
        ModeState chosen = m;
        pop();
        if (vk == VK_ESCAPE) {
          // Leaving the load menu the game started in plays the starting hero as she is, once the
          // last game's autosave is safe from her first one.
          if (chosen.atStart && !setAsideLastGame())
            refuseNewGame();
          else if (chosen.atStart)
            ui.info = "";
          break;
        }
        if (chosen.saving) {
          const std::string path = chosen.slots[sel].path;
          if (!save(path)) break;
          std::vector<std::string> list{QUICK_PATH};
          if (sel == 0) list.push_back(path);
          list.insert(list.end(), chosen.paths.begin() + 1, chosen.paths.end());
          if (!playerfiles::writeSaveList(list)) {
            std::cerr << "gloamreach: could not write the list of saves in " << shownPath("save") << std::endl;
            ui.info = dstring("Saved, but the list of saves couldn't be updated.", "已存档，但存档列表无法写入").in(ui.language);
          }
        } else if (!chosen.slots[sel].exists || !load(chosen.slots[sel].path)) {
          const std::string why = chosen.slots[sel].exists
                                      ? ui.info
                                      : dstring("There's no save in this slot.", "这个存档位没有存档").in(ui.language);
          // From the start there is no game to go back to: the menu stays, with the reason.
          if (chosen.atStart) {
            openSlots(false, true);
            ui.sel = sel, ui.page = sel / PER_PAGE;
            ui.info = why + dstring(" N starts a new game.", "按 N 开始新游戏").in(ui.language);
          } else {
            ui.info = why;
          }
        }
      }
      break;
    }
    case Mode::Score: scoreKey(vk); break;
    case Mode::Pause:
      if (vk == 'P' && ctrl) {
        ui.info = "";
        pop();
      }
      break;
    case Mode::Defeat:
      if (vk == VK_SPACE) {
        closeDialog();
        ui.visible = 1;
        pop();
        if (!load(QUICK_PATH)) {
          // Without a quick save to go back to, a fallen hero starts again with a new recording;
          // she never plays on, and Backspace never rewinds into the fallen game.
          world = newGame(tower, world.language);
          history_.begin(world, towerId_, world.language, "");
          ui.info = dstring("The autosave couldn't be read, so a new game begins.", "无法读取快速存档：开始新游戏").in(ui.language);
          // A damaged autosave is still the last game's: it is set aside before the new game's
          // first autosave could replace it.
          if (!setAsideLastGame()) refuseNewGame();
        }
      }
      break;
    default: break;
  }
}

void App::tap(int vk) {
  InputEvent e;
  e.type = InputEvent::KeyDown;
  e.key = vk;
  key(e, true);
  e.type = InputEvent::KeyUp;
  key(e, true);
}

void App::pad(const InputEvent& e) {
  const int b = e.button;
  if (b < 0 || b >= platform::PAD_COUNT) return;
  InputEvent k;
  if (e.type == InputEvent::PadUp) {
    if (padAs_[b] == 0) return;
    k.type = InputEvent::KeyUp;
    k.key = padAs_[b] & 0xFF;
    k.ctrl = (padAs_[b] & 0x100) != 0;
    padAs_[b] = 0;
    key(k, true);
    return;
  }
  ui.pad = true;
  dirty_ = true;
  // The merchant's offer: the d-pad moves along it, A takes the one on the message line.
  if (mode() == Mode::Shop && top().canPay) {
    static const dstring OFFER[4] = {dstring("Leave", "离开"), dstring("3 Attack", "3攻击"), dstring("3 Defence", "3防御"),
                                     dstring("1200 Hit Points", "1200生命")};
    if (b == platform::PAD_LEFT || b == platform::PAD_RIGHT) {
      shopChoice_ = (shopChoice_ + (b == platform::PAD_RIGHT ? 1 : 3)) % 4;
    } else if (b == platform::PAD_A) {
      tap('0' + shopChoice_);
      return;
    } else if (b == platform::PAD_B) {
      tap(VK_ESCAPE);
      return;
    }
    ui.info = dstring("A: ", "A：").in(ui.language) + OFFER[shopChoice_].in(ui.language) +
              dstring("  (Left/Right to choose, B to leave)", "（左右选择，B 离开）").in(ui.language);
    return;
  }
  int vk = 0;
  bool ctrl = false;
  const bool paging = mode() == Mode::Menu || mode() == Mode::Manual || mode() == Mode::Slots;
  switch (b) {
    case platform::PAD_UP: vk = VK_UP; break;
    case platform::PAD_DOWN: vk = VK_DOWN; break;
    case platform::PAD_LEFT: vk = VK_LEFT; break;
    case platform::PAD_RIGHT: vk = VK_RIGHT; break;
    case platform::PAD_A: vk = VK_SPACE; break;
    case platform::PAD_B: vk = VK_ESCAPE; break;
    case platform::PAD_X: vk = 'X'; break;
    case platform::PAD_Y: vk = 'T'; break;
    // The shoulders open the weapon and accessory menus, and turn the pages of any menu.
    case platform::PAD_LB: vk = paging ? VK_LEFT : 'Q'; break;
    case platform::PAD_RB: vk = paging ? VK_RIGHT : 'E'; break;
    case platform::PAD_START: vk = 'P', ctrl = true; break;
    case platform::PAD_BACK: vk = 'S', ctrl = true; break;
    case platform::PAD_GUIDE:
    case platform::PAD_RSTICK: vk = mode() == Mode::Settings ? VK_ESCAPE : VK_F1; break;
    case platform::PAD_LSTICK: vk = 'G'; break;
    case platform::PAD_LT: vk = VK_BACK; break;
    case platform::PAD_RT: vk = 'H'; break;
    default: return;
  }
  padAs_[b] = vk | (ctrl ? 0x100 : 0);
  k.type = InputEvent::KeyDown;
  k.key = vk;
  k.ctrl = ctrl;
  key(k, true);
}

void App::click(const InputEvent& e) {
  walking_.clear();
  const bool left = e.button == 1, right = e.button == 3;
  if ((!left && !right) || e.x < 0) return;
  const double rate = config_.rate;
  switch (mode()) {
    case Mode::Walk: {
      if (right) {
        openManual(world.floor);
        return;
      }
      int x, y;
      if (ui.visible == 1 && View::cellAt(rate, e.x, e.y, x, y)) walkToCell(x, y);
      return;
    }
    case Mode::Scene: tap(right ? VK_ESCAPE : VK_SPACE); return;
    case Mode::Menu: {
      if (right) return tap(VK_ESCAPE);
      const int k = View::entryAt(rate, e.x, e.y);
      ModeState& m = top();
      if (k < 0) return;
      if (m.panel == Ui::Panel::Tools) {
        if (ui.page * PER_PAGE + k < m.n) ui.sel = ui.page * PER_PAGE + k, dirty_ = true;
      } else {
        const bool weapons = m.panel == Ui::Panel::Weapons;
        const int i = (weapons ? world.hero.weapon : world.hero.accessory) / PER_PAGE * PER_PAGE + k;
        if (i < m.n) command(Command{Cmd::Wear, weapons ? 0 : 1, i});
      }
      return;
    }
    case Mode::Manual: tap(right || ui.page >= top().pages - 1 ? VK_ESCAPE : VK_RIGHT); return;
    case Mode::Teleport: tap(right ? VK_ESCAPE : VK_SPACE); return;
    case Mode::Shop: {
      if (right || !top().canPay) return tap(VK_SPACE);
      const int c = view.shopChoiceAt(ui, e.x, e.y);
      if (c >= 0) tap('0' + c);
      return;
    }
    case Mode::Slots: {
      if (right) return tap(VK_ESCAPE);
      const int k = View::entryAt(rate, e.x, e.y);
      if (k >= 0 && ui.page * PER_PAGE + k < int(top().slots.size())) {
        ui.sel = ui.page * PER_PAGE + k;
        tap(VK_SPACE);
      }
      return;
    }
    case Mode::Pause:
      ui.info = "";
      pop();
      return;
    case Mode::Defeat:
    case Mode::Replay:
      if (left) tap(VK_SPACE);
      return;
    case Mode::Settings: {
      if (right) return tap(VK_ESCAPE);
      const int row = View::settingsRowAt(rate, e.x, e.y);
      if (ui.settings.keys) return tap(VK_ESCAPE);
      if (row >= 0 && row < int(ui.settings.rows.size())) {
        ui.settings.sel = row;
        settingsKey(VK_SPACE);
      }
      return;
    }
    default: return;
  }
}

void App::wheel(const InputEvent& e) {
  if (e.wheel == 0) return;
  const bool up = e.wheel > 0;
  switch (mode()) {
    case Mode::Menu:
    case Mode::Slots:
    case Mode::Manual: tap(up ? VK_LEFT : VK_RIGHT); return;
    case Mode::Teleport:
    case Mode::Settings: tap(up ? VK_UP : VK_DOWN); return;
    default: return;
  }
}

void App::hover(const InputEvent& e) {
  int x = -1, y = -1, cell = -1;
  if (mode() == Mode::Walk && ui.visible == 1 && e.x >= 0 && View::cellAt(config_.rate, e.x, e.y, x, y)) cell = x * 13 + y;
  if (cell == hovered_) return;
  hovered_ = cell;
  // Over a monster the message line tells what fighting it costs now and the attack that would
  // make it cheaper.
  std::string text;
  if (cell >= 0) {
    const Tile& t = world.here().cell[x][y];
    if (t.kind == T_MONSTER && tower->hasMonster(t.variant)) {
      const Foe foe = foeOf(world, t);
      const std::optional<int> cost = calcDamage(world.hero, foe), next = calcNextAtk(world.hero, foe);
      const std::string c = cost ? std::to_string(*cost) : "?", n = next ? std::to_string(*next) : "?";
      dstring what = !cost      ? dstring(": you can't win this fight", "：无法战胜")
                     : *cost == 0 ? dstring(": costs you nothing", "：无损失")
                                  : dstring(": costs " + c + " HP", "：损失 " + c + " 生命");
      if (cost && *cost > 0 && next && *next > 0)
        what = dstring(what.en + ", " + n + " more attack lowers it", what.cn + "，再加 " + n + " 攻击可减少");
      text = tower->monster(t.variant).name.in(ui.language) + what.in(ui.language);
    }
  }
  if (!text.empty()) {
    if (ui.info != text) ui.info = text, infoDirty_ = true;
    hoverInfo_ = true;
  } else if (hoverInfo_) {
    ui.info = "";
    hoverInfo_ = false;
    infoDirty_ = true;
  }
}

void App::walkToCell(int x, int y) {
  const std::optional<std::vector<int>> way = ::walkTo(world, x, y);
  if (!way) {
    ui.info = dstring("You can't walk there from here", "无法从这里走到那里").in(ui.language);
    hoverInfo_ = false;
    dirty_ = true;
    return;
  }
  if (way->empty()) return;
  walking_.assign(way->begin(), way->end());
  // The first step is taken at once, the rest at the pace of a held key.
  walkDue_ = events_.now() + REPEAT_MS;
  const int d = walking_.front();
  walking_.pop_front();
  move(d);
}

void App::openManual(int floor) {
  ModeState m;
  m.kind = Mode::Manual;
  m.floor = floor;
  m.pages = View::manualPages(world, floor);
  ui.panel = Ui::Panel::Manual;
  ui.page = 0;
  ui.info = dstring("Monster manual: X, Esc or Space closes it.", "你打开了怪物手册。按 X/ESC/空格 返回").in(ui.language);
  hoverInfo_ = false;
  dirty_ = true;
  push(m);
}

void App::toggleFullscreen() {
  platform::setFullscreen(!platform::fullscreen());
  if (mode() == Mode::Settings) fillSettings();
  dirty_ = true;
}

// ---- the settings screen ----

namespace {
enum SettingRow { S_LANGUAGE, S_SIZE, S_FULLSCREEN, S_MUSIC, S_EFFECTS, S_REPEAT, S_DEBUG, S_KEYS, S_BACK, S_COUNT };
}

void App::openSettings() {
  ModeState m;
  m.kind = Mode::Settings;
  push(m);
  ui.settings = Ui::Settings{};
  ui.settings.open = true;
  fillSettings();
}

void App::fillSettings() {
  const int L = ui.language;
  Ui::Settings& s = ui.settings;
  auto onOff = [&](bool on) { return on ? dstring("On", "开").in(L) : dstring("Off", "关").in(L); };
  std::string size = "-";
  if (config_.size >= 0 && config_.size < int(config_.sizes.size()))
    size = std::to_string(config_.sizes[config_.size].first) + " x " + std::to_string(config_.sizes[config_.size].second);
  s.rows = {
      {dstring("Language", "语言").in(L), L == 0 ? "English" : "中文"},
      {dstring("Window size", "窗口大小").in(L), size},
      {dstring("Full screen", "全屏").in(L), onOff(platform::fullscreen())},
      {dstring("Music volume", "音乐音量").in(L), std::to_string(sound.musicVolume() / 10) + "/10"},
      {dstring("Effects volume", "音效音量").in(L), std::to_string(sound.effectVolume() / 10) + "/10"},
      {dstring("Key repeat after", "按住重复延迟").in(L), std::to_string(config_.repeatDelay) + " ms"},
      {dstring("Debug Mode", "调试模式").in(L), onOff(config_.debug)},
      {dstring("Keys", "按键").in(L), ""},
      {dstring("Back to the game", "返回游戏").in(L), ""},
  };
  static const dstring ABOUT[S_COUNT] = {
      dstring("Left/Right: English or Chinese, at once", "左右键：英文或中文，立即生效"),
      dstring("Resizes the window; drag its edges for any size", "改变窗口大小；也可拖动窗口边缘"),
      dstring("Full screen: also F11 or Alt+Enter", "全屏：也可按 F11 或 Alt+回车"),
      dstring("Left/Right: louder or softer; M mutes all sound", "左右键：调节音量；M 键静音"),
      dstring("Left/Right: louder or softer; M mutes all sound", "左右键：调节音量；M 键静音"),
      dstring("How long a held key waits before it repeats; a shorter tap is one step",
              "按住按键多久后开始连续移动；更短的轻按只走一步"),
      dstring("Story scenes play through without waiting for keys", "剧情对话自动播放，无需按键"),
      dstring("Space shows the keys and changes them", "空格查看并更改按键"),
      dstring("Esc or F1 also closes the settings", "Esc 或 F1 也可关闭设置"),
  };
  if (!s.keys) s.about = ABOUT[std::clamp(s.sel, 0, S_COUNT - 1)].in(L);
  fillKeysPage();
  dirty_ = true;
}

void App::settingsKey(int vk) {
  Ui::Settings& s = ui.settings;
  if (s.keys) {
    keysPageKey(vk);
    fillSettings();
    return;
  }
  const bool close = vk == VK_ESCAPE || vk == VK_F1 || ((vk == VK_SPACE || vk == VK_RETURN) && s.sel == S_BACK);
  if (close) {
    ui.settings = Ui::Settings{};
    pop();
    return;
  }
  if (vk == VK_UP) s.sel = (s.sel + S_COUNT - 1) % S_COUNT;
  if (vk == VK_DOWN) s.sel = (s.sel + 1) % S_COUNT;
  const int step = vk == VK_LEFT ? -1 : (vk == VK_RIGHT || vk == VK_SPACE || vk == VK_RETURN) ? 1 : 0;
  if (step != 0) {
    bool remember = false;
    switch (s.sel) {
      case S_LANGUAGE:
        ui.language = 1 - ui.language;
        remember = true;
        break;
      case S_SIZE: {
        const int n = int(config_.sizes.size());
        if (n == 0) break;
        config_.size = ((config_.size + step) % n + n) % n;
        platform::resizeWindow(config_.sizes[config_.size].first, config_.sizes[config_.size].second);
        remember = true;
        break;
      }
      case S_FULLSCREEN: platform::setFullscreen(!platform::fullscreen()); break;
      case S_MUSIC:
        if (!sound.setVolumes(sound.musicVolume() + 10 * step, sound.effectVolume())) writeFailed("sound.ini");
        break;
      case S_EFFECTS:
        if (!sound.setVolumes(sound.musicVolume(), sound.effectVolume() + 10 * step)) writeFailed("sound.ini");
        sound.effect("menu_move");
        break;
      case S_REPEAT:
        config_.repeatDelay = std::clamp(config_.repeatDelay + 50 * step, MIN_REPEAT_DELAY, MAX_REPEAT_DELAY);
        if (config_.rememberRepeatDelay && !config_.rememberRepeatDelay(config_.repeatDelay))
          writeFailed("setting.ini");
        break;
      case S_DEBUG:
        config_.debug = !config_.debug;
        remember = true;
        break;
      case S_KEYS:
        if (vk == VK_SPACE || vk == VK_RETURN || vk == VK_RIGHT) s.keys = true, s.about.clear();
        break;
      default: break;
    }
    if (remember && config_.rememberSettings && !config_.rememberSettings(ui.language, config_.size, config_.debug)) {
      std::cerr << "gloamreach: could not write the settings in " << shownPath(".") << std::endl;
      writeFailed("setting.ini");
    }
  }
  fillSettings();
}


void App::walkKey(int vk, bool ctrl) {
  Player& p = world.hero;
  auto say = [&](const dstring& m) {
    ui.info = m.in(ui.language);
    dirty_ = true;
  };
  if (ctrl) {
    switch (vk) {
      case 'Z': load(QUICK_PATH); return;
      case 'S': captureBoard(), openSlots(true); return;
      case 'L': openSlots(false); return;
      case 'A': {
        redraw();
        std::error_code ec;
        std::filesystem::create_directories("./screenshot", ec);
        // Two screenshots in one second get two names: none replaces another.
        const bool shot = saveimage(playerfiles::freshName("./screenshot/" + playerfiles::timeText(true), ".png"));
        sound.effect(shot ? "screenshot" : "save_failed");
        say(shot ? dstring("Screenshot saved.", "已截屏") : dstring("Couldn't save the screenshot.", "截屏保存失败"));
        return;
      }
      case 'G': openTeleport(true); return;
      case 'X': ui.showTag = !ui.showTag, dirty_ = true; return;
      case 'P': {
        ModeState m;
        m.kind = Mode::Pause;
        push(m);
        say(dstring("Paused. Press Ctrl+P to go on.", "已暂停，按 Ctrl-P 解除"));
        return;
      }
      default: return;
    }
  }
  const int d = direction(vk);
  if (d >= 0 || vk == VK_BACK) {
    if (d >= 0) move(d);
    else undo();
    // The first repeat waits longer than the rest: a tap is one step.
    repeatKey_ = vk;
    repeatDue_ = events_.now() + uint64_t(std::max(config_.repeatDelay, int(REPEAT_MS)));
    return;
  }
  auto openMenu = [&](Ui::Panel panel, int n, const dstring& how) {
    ModeState m;
    m.kind = Mode::Menu;
    m.panel = panel;
    m.own = vk;
    m.n = n;
    ui.panel = panel;
    ui.page = ui.sel = 0;
    say(how);
    push(m);
  };
  switch (vk) {
    case 'G': openTeleport(false); break;
    case 'X': openManual(world.floor); break;
    case '1': case '2': case '3': case '4': case '5': case 'V': {
      const Command c{toolKey(vk)};
      // A key that cannot do anything now says why instead of doing nothing.
      if (allowed(world, c)) command(c);
      else say(whyNot(world, c.kind));
      break;
    }
    case 'Z': command(Command{Cmd::Turn}); break;
    case 'H': hint(); break;
    case 'M':
      if (!sound.toggleMute()) {
        writeFailed("sound.ini");
        return;
      }
      say(sound.muted() ? dstring("Sound off (M turns it back on).", "已静音（按 M 恢复）") : dstring("Sound on.", "已开启声音"));
      break;
    case 'Q':
      openMenu(Ui::Panel::Weapons, int(p.wBag.size()),
               dstring("W/S or Up/Down picks a weapon; Q, Esc or Space closes.", "W/S 或 方向键 选择武器，按 Q/ESC/空格 返回"));
      break;
    case 'E':
      openMenu(Ui::Panel::Accessories, int(p.aBag.size()),
               dstring("W/S or Up/Down picks an accessory; E, Esc or Space closes.", "W/S 或 方向键 选择饰品，按 E/ESC/空格 返回"));
      break;
    case 'T': {
      const int n = int(toolEntries(p).size());
      if (n == 0) say(dstring("You don't have any tools yet.", "你没有任何道具"));
      else
        openMenu(Ui::Panel::Tools, n,
                 dstring("W/S or Up/Down browses your tools; T, Esc or Space closes.", "W/S 或 方向键 查看道具，按 T/ESC/空格 返回"));
      break;
    }
    default: break;
  }
}

// H: the solver, from the game as it stands and for a few seconds, looks for a climb to the end;
// its next thing to take is framed on the board, and the message line says whether the game can
// still be won.
void App::hint() {
  ui.info = dstring("Looking for the way to the end...", "正在寻找通关之路……").in(ui.language);
  infoDirty_ = true;
  redraw();
  solver::Budget budget;
  budget.seconds = 5;
  budget.tick = [this] { events_.breathe(); };
  const solver::Hint h = solver::hint(world, budget, solver::sceneFiles("."), nullptr, &hintMemory_);
  ui.hintF = -1;
  if (h.known) {
    const std::string fin = std::to_string(h.finalHp);
    if (h.f >= 0) {
      // The thing is framed on the board; the words name its floor by the floor's own name.
      ui.hintF = h.f, ui.hintX = h.x, ui.hintY = h.y, ui.hintCode = world.at(h.f, h.x, h.y).code();
      const Floor& fl = world.floors[size_t(h.f)];
      const std::string en = h.f == world.floor ? "here, on " + fl.en : "on " + fl.en;
      const std::string cn = h.f == world.floor ? "就在本层（" + fl.cn + "）" : "在" + fl.cn;
      ui.info = dstring("Next: " + h.what + ", " + en + ". Still winnable (" + fin + " hp).",
                        "下一步：" + cn + "（已在地图上框出）。本局仍可通关（" + fin + " 生命）。")
                    .in(ui.language);
    } else {
      ui.info = dstring("Next: " + h.what + ". Still winnable (" + fin + " hp).",
                        "下一步：使用道具或购买。本局仍可通关（" + fin + " 生命）。")
                    .in(ui.language);
    }
  } else if (h.lost) {
    ui.info = dstring("This game can no longer be won.", "本局已无法通关。").in(ui.language);
  } else {
    ui.info = dstring("No way to the end was found in the time; it may still exist.", "限时内未找到通关之路，但未必不存在。")
                  .in(ui.language);
  }
  dirty_ = true;
}

void App::move(int d) {
  // A step that an arrow refuses changes nothing, not even the message line.
  const Player& p = world.hero;
  if (onBoard(p.nowx, p.nowy)) {
    const Tile& under = world.here().cell[p.nowx][p.nowy];
    if (under.kind == T_ARROW && under.variant != d) return;
  }
  ui.info = "";
  command(Command{Cmd::Move, d});
}

void App::openTeleport(bool browsing) {
  if (!browsing && !tower->floorInfo[size_t(world.floor)].canTele) {
    ui.info = dstring("You can't teleport from this floor.", "本层无法使用传送器").in(ui.language);
    dirty_ = true;
    return;
  }
  if (!browsing && !canUseTele(world)) {
    ui.info = dstring("You can't teleport right now.", "你暂时无法使用传送器").in(ui.language);
    dirty_ = true;
    return;
  }
  ModeState m;
  m.kind = Mode::Teleport;
  m.browsing = browsing;
  for (int f = 0; f < tower->floorCount; ++f)
    if (browsing || (tower->floorInfo[size_t(f)].canTele && world.floors[size_t(f)].explored)) m.list.push_back(f);
  if (m.list.empty()) return;
  for (int k = 0; k < int(m.list.size()); ++k)
    if (m.list[k] == world.floor) m.now = k;
  ui.tele = browsing ? 2 : 1;
  ui.viewFloor = world.floor;
  ui.viewX = browsing ? -1 : world.hero.nowx;
  ui.viewY = browsing ? -1 : world.hero.nowy;
  // The hint is on the message line, where every hint is read, and only while it applies.
  m.hint = browsing ? dstring("Map: W/S change floors; Esc, G or Space closes it.", "浏览地图：W/S 切换楼层，按 ESC/G/空格 取消")
                          .in(ui.language)
                    : dstring("W/S choose a floor, Space teleports, Esc or G cancels.", "W/S 切换楼层，按 ESC/G 取消，空格 开始传送！")
                          .in(ui.language);
  ui.info = m.hint;
  push(m);
}

void App::openSlots(bool saving, bool atStart) {
  ModeState m;
  m.kind = Mode::Slots;
  m.saving = saving;
  m.atStart = atStart;
  m.paths = playerfiles::readSaveList();
  for (const std::string& p : m.paths) m.slots.push_back(readSlot(p));
  // The load menu also offers the autosaves of earlier games, newest first, after the saves.
  if (!saving)
    for (const std::string& p : playerfiles::earlierAutosaves()) m.slots.push_back(readSlot(p));
  // The first slot of the save menu makes a new save instead of showing the quick save.
  if (saving) {
    m.slots[0] = SlotInfo{};
    m.slots[0].path = newSavePath(m.paths);
  }
  ui.slotMenu = true;
  ui.saving = saving;
  ui.page = ui.sel = 0;
  ui.slots.clear();
  const int L = ui.language;
  for (size_t k = 0; k < m.slots.size(); ++k) {
    SlotInfo& s = m.slots[k];
    checkSlot(s, tower);
    Ui::Slot u;
    u.time = s.time;
    u.thumb = s.thumb ? s.path + ".png" : "";
    u.number = int(k);
    if (s.exists && s.problem.ok()) {
      u.place = slotFloor(s).in(L);
      u.stats = slotStats(s).in(L);
    }
    if (saving && k == 0) {
      u.label = dstring("Create a new save", "新建存档").in(L);
    } else if (s.exists && !s.problem.ok()) {
      // A file that cannot be loaded says so, instead of whatever its first bytes spell.
      u.damaged = true;
      u.time = dstring("Damaged save", "存档已损坏").in(L);
      u.label = saveProblemText(s.problem).in(L);
    } else if (k == 0) {
      u.label = dstring("Load autosave", "读取快速存档").in(L);
    } else if (playerfiles::isAutosavePath(s.path)) {
      u.label = dstring("Earlier game's autosave", "之前一局的自动存档").in(L);
    }
    ui.slots.push_back(u);
  }
  push(m);
}

bool App::setAsideLastGame() {
  if (playerfiles::setAsideAutosave()) return true;
  ui.info = dstring("No new game: the last autosave can't be kept (disk full?).",
                    "无法保留上一局的自动存档（磁盘已满？），新游戏未开始。")
                .in(ui.language);
  dirty_ = true;
  return false;
}

void App::refuseNewGame() {
  // The load menu the game starts in, with the reason kept on the message line: the player can
  // load the last game, or try again with N once there is room.
  const std::string why = ui.info;
  closeDialog();
  ui.visible = 1;
  while (modes_.size() > 1) pop();
  openSlots(false, true);
  ui.info = why + dstring(" N: try again.", "按 N 重试").in(ui.language);
}

void App::newGameOpening() {
  // A new game will write its own autosave: the last game's is set aside first, never lost; when
  // that fails, no new game begins.
  if (!setAsideLastGame()) {
    refuseNewGame();
    return;
  }
  world = newGame(tower, world.language);
  history_.begin(world, towerId_, world.language, "");
  ui.visible = 2;
  ui.info = keysNotice_;
  keysNotice_.clear();
  startScene(tower->dir + "/text/" + tower->opening + ".txt", false);
}

// ---- scenes ----

void App::startScene(const std::string& file, bool fromRules) {
  ModeState m;
  m.kind = Mode::Scene;
  m.fromRules = fromRules;
  std::string bytes;
  if (!readFile(file, bytes)) {
    std::cerr << "gloamreach: the story file " << shownPath(file) << " is missing or cannot be read" << std::endl;
  } else {
    m.scene = readScene(bytes);
    if (!m.scene.error.empty()) std::cerr << "gloamreach: " << shownPath(file) << ": " << printable(m.scene.error) << std::endl;
  }
  push(m);
  sceneNext();
}

void App::sceneNext() {
  for (;;) {
    ModeState& m = top();
    const int i = m.next++;
    if (m.fromRules) {
      // The scene's own effects happen before its line shows (the Chief rises, the board goes dark).
      for (const Event& e : stepRecorded(Command{Cmd::SceneLine, i + 1}))
        if (e.kind == Ev::HideBoard) ui.visible = e.b ? 1 : 0;
    }
    if (i >= int(m.scene.lines.size())) {
      sceneFinish();
      return;
    }
    const SceneLine& l = m.scene.lines[i];
    ui.dialog.visible = true;
    ui.dialog.text = l.text;
    ui.dialog.character = l.character;
    ui.dialog.emotion = l.emotion;
    dirty_ = true;
    if (!config_.debug && !m.fast) return;
    redraw();
  }
}

void App::sceneFinish() {
  const bool fromRules = top().fromRules;
  ui.visible = 1;
  closeDialog();
  pop();
  if (fromRules) command(Command{Cmd::SceneEnd});
}

void App::closeDialog() {
  ui.dialog.visible = false;
  dirty_ = true;
}

void App::defeat() {
  ModeState m;
  m.kind = Mode::Defeat;
  push(m);
  ui.visible = 3;
  ui.dialog.visible = true;
  ui.dialog.text = dstring("Press Space to load your autosave and try again.", "你输了。按空格读取快速存档");
  ui.dialog.character = ui.dialog.emotion = -1;
}

// ---- files ----

bool App::load(const std::string& path) {
  std::string bytes;
  SaveProblem problem;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    problem.kind = SaveProblem::Missing;
    problem.detail = "no such file";
  } else if (!readFile(path, bytes)) {
    problem.kind = SaveProblem::Damaged;
    problem.detail = "cannot be opened";
  } else {
    problem = loadSave(bytes, tower, world);
  }
  if (problem.ok()) {
    // The save's recording goes on when it replays to this very save; otherwise a new recording
    // starts from the save.
    std::string text;
    Recording rec;
    bool continued = false;
    World replayed;
    std::string why;
    if (readFile(path + ".rec", text) && readRecording(text, rec).empty() && rec.tower == towerId_ &&
        startOf(rec, tower, replayed, why)) {
      // One pass: every step is checked as the history is built from it.
      history_.begin(replayed, rec.tower, rec.language, rec.startSave);
      continued = true;
      for (const Recording::Step& s : rec.steps) {
        if (!allowed(replayed, s.command)) continued = false;
        if (!continued) break;
        step(replayed, s.command);
        history_.add(s.command, replayed);
        continued = hashWorld(replayed) == s.check;
      }
      continued = continued && hashWorld(replayed) == hashWorld(world);
    }
    if (!continued) history_.begin(world, towerId_, world.language, bytes);
  }
  dirty_ = true;
  if (!problem.ok()) {
    std::cerr << "gloamreach: could not load " << shownPath(path) << ": " << printable(problem.detail) << std::endl;
    ui.info = loadFailedText(problem).in(ui.language);
    return false;
  }
  world.here().explored = true;
  ui.frame = 0;
  ui.info = dstring("Game loaded.", "成功读档").in(ui.language);
  if (!keysNotice_.empty()) ui.info = keysNotice_, keysNotice_.clear();
  // Loaded from the score card: the card goes, the loaded game plays.
  if (mode() == Mode::Score) ui.score = false, pop();
  return true;
}

bool App::save(const std::string& path) {
  if (thumb.getwidth() == 0) captureBoard();
  const bool ok = writeSaveFiles(world, path, thumb, writeRecording(history_.recording()));
  if (path != QUICK_PATH) sound.effect(ok ? "save_done" : "save_failed");
  ui.info = ok ? dstring("Game saved.", "已存档").in(ui.language)
               : dstring("Save failed: the game couldn't be written.", "存档失败：无法写入文件").in(ui.language);
  dirty_ = true;
  return ok;
}

// ---- undo ----

bool App::undo() {
  Command undone;
  if (!history_.undo(world, &undone)) {
    ui.info = dstring("Nothing to undo: this is where the game began.", "没有可以撤销的了：这里是这局的开头").in(ui.language);
    dirty_ = true;
    return false;
  }
  static const struct {
    Cmd cmd;
    const char *en, *cn;
  } WHAT[] = {
      {Cmd::Move, "a step", "一步"},          {Cmd::Turn, "a turn", "转身"},
      {Cmd::Pickaxe, "the pickaxe", "镐子"},   {Cmd::Metal, "a Magic Metal", "魔法金属"},
      {Cmd::Crystal, "a Magic Crystal", "魔法水晶"}, {Cmd::Potion, "a Great Potion", "万能解药"},
      {Cmd::HolyWater, "a Holy Water", "圣水"}, {Cmd::CallMerchant, "a talk with the merchant", "与商人的交谈"},
      {Cmd::Buy, "a purchase", "一次购买"},    {Cmd::Wear, "a change of equipment", "一次换装"},
      {Cmd::Teleport, "a teleport", "一次传送"},
  };
  dstring what("a move", "一个动作");
  for (const auto& w : WHAT)
    if (w.cmd == undone.kind) what = dstring(w.en, w.cn);
  ui.info = dstring("Undone: " + what.en + " (Backspace again goes further back).", "已撤销：" + what.cn + "（再按退格继续后退）")
                .in(ui.language);
  ui.doors.clear();
  dirty_ = true;
  return true;
}

// ---- replays ----

bool App::startReplay(const std::string& path) {
  std::string text, why;
  Recording rec;
  if (!readFile(path, text)) why = "cannot be read";
  else why = readRecording(text, rec);
  if (why.empty() && rec.tower != towerId_) why = "it was recorded on a different tower";
  World start;
  if (why.empty()) startOf(rec, tower, start, why);
  if (!why.empty()) {
    std::cerr << "gloamreach: " << shownPath(path) << ": " << printable(why) << std::endl;
    ui.info = dstring("This recording can't be replayed: " + why, "无法回放这段录像：" + why).in(ui.language);
    return false;
  }
  replay_ = std::move(rec);
  replayAt_ = 0;
  replayPaused_ = false;
  world = start;
  history_.begin(world, replay_.tower, replay_.language, replay_.startSave);
  ModeState m;
  m.kind = Mode::Replay;
  push(m);
  replayDue_ = events_.now() + replayMs_;
  ui.info = dstring("Replay: Space pauses, Right steps, +/- set the speed, Enter takes over.",
                    "回放：空格暂停，→ 单步，+/- 调速，回车接手").in(ui.language);
  return true;
}

void App::replayStep() {
  if (replayAt_ >= replay_.steps.size()) {
    replayPaused_ = true;
    ui.info = dstring("The replay is over: press Enter to take over.", "回放结束：按回车接手").in(ui.language);
    dirty_ = true;
    return;
  }
  const Recording::Step s = replay_.steps[replayAt_];
  if (!allowed(world, s.command)) {
    replayPaused_ = true;
    ui.info = dstring("The replay stops at step " + std::to_string(replayAt_ + 1) + ": the rules don't allow it.",
                      "回放在第 " + std::to_string(replayAt_ + 1) + " 步停止：规则不允许").in(ui.language);
    dirty_ = true;
    return;
  }
  ++replayAt_;
  if (s.command.kind == Cmd::Move) ui.info = "";
  // The replay never writes a file: the player's quick save stays as it was.
  Events ev = step(world, s.command);
  history_.add(s.command, world);
  sound.play(ev, world);
  for (const Event& e : ev) {
    if (e.kind == Ev::Message) ui.info = e.msg.in(ui.language);
    if (e.kind == Ev::HideBoard) ui.visible = e.b ? 1 : 0;
    if (e.kind == Ev::Scene) {
      std::string bytes;
      replayScene_ = readFile(e.text, bytes) ? readScene(bytes) : Scene{};
    }
    if (e.kind == Ev::ScoreCard) ui.score = true;
  }
  // A scene's lines show as the recording reaches them.
  if (s.command.kind == Cmd::SceneLine && s.command.a >= 1 && s.command.a <= int(replayScene_.lines.size())) {
    const SceneLine& l = replayScene_.lines[s.command.a - 1];
    ui.dialog.visible = true;
    ui.dialog.text = l.text;
    ui.dialog.character = l.character;
    ui.dialog.emotion = l.emotion;
  }
  if (s.command.kind == Cmd::SceneEnd) closeDialog();
  if (hashWorld(world) != s.check) {
    replayPaused_ = true;
    ui.info = dstring("The replay stops matching its recording at step " + std::to_string(replayAt_) + ".",
                      "回放在第 " + std::to_string(replayAt_) + " 步与录像不符").in(ui.language);
  }
  dirty_ = true;
}

void App::replayKey(int vk) {
  if (vk == VK_SPACE) {
    replayPaused_ = !replayPaused_;
    replayDue_ = events_.now() + replayMs_;
  } else if (vk == VK_RIGHT || vk == 'D') {
    replayPaused_ = true;
    replayStep();
  } else if (vk == 187 || vk == 107 || vk == 'F') {
    replayMs_ = std::max<uint64_t>(replayMs_ / 2, 10);
  } else if (vk == 189 || vk == 109 || vk == 'S') {
    replayMs_ = std::min<uint64_t>(replayMs_ * 2, 2000);
  } else if (vk == VK_RETURN) {
    // The player takes over once no scene is under way; the recording goes on from the replay.
    if (!world.scene.empty() || ui.score) return;
    pop();
    ui.info = dstring("It's your game now: the recording goes on from here.", "现在由你来玩：录像从这里继续").in(ui.language);
  }
  dirty_ = true;
}
