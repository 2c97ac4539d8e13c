/*
 * Runs the tower editor: it holds a Draft with undo and redo, draws palette, board, panel and
 * footer into the working image, turns input events into edits, and checks the tower in the
 * background. Every edit goes through changed(), which marks what to redraw, schedules an autosave
 * and restarts the check after a short pause. The check first runs the tower reader; if it finds
 * nothing, a Job owns a worker thread that runs beams of growing width through the solver and
 * hands progress and better climbs back under the job's mutex. run() polls collect(), starts due
 * checks and autosaves, redraws and waits for the next event with a deadline; open() must succeed
 * before run().
 */
#include "editor/editor.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>

#include "app/towers.h"
#include "editor/testplay.h"
#include "editor/words.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "rules/files.h"
#include "rules/monsters.h"
#include "rules/tower_write.h"
#include "solver/solver.h"

namespace editor {

using platform::InputEvent;

namespace {

// Colours are packed 0xRRGGBB, written straight into page pixels by fill and frame; text unpacks
// them.
constexpr uint32_t BACK = 0x1c1c24, PANEL = 0x2a2a36, HIGHLIGHT = 0x4a4a70, GREY = 0xb0b0c0;
// The check waits 400 ms after the latest edit, a running one is polled every 100 ms, and an
// autosave follows 3 s after the first unsaved edit; the check's delay restarts with each edit,
// the autosave's does not.
constexpr uint64_t CHECK_DELAY_MS = 400, CHECK_POLL_MS = 100, AUTOSAVE_DELAY_MS = 3000;

// The colour each rule kind is outlined in.
uint32_t ruleColour(RuleKind k) {
  // Gate and GateEach share a colour; kinds without a case are grey.
  switch (k) {
    case RuleKind::Link: return 0x40d0ff;
    case RuleKind::Story: return 0xff60ff;
    case RuleKind::Gate:
    case RuleKind::GateEach: return 0xffa030;
    case RuleKind::Seal: return 0xff4040;
    case RuleKind::Button: return 0xffff50;
    case RuleKind::Place: return 0x6080ff;
    default: return 0xc0c0c0;
  }
}

}  // namespace

// Shared by the editor and one worker thread: the atomics are read without a lock for the progress
// line, while result and better are touched only under m. The editor sets cancel; the worker sets
// done last.
struct Editor::Job {
  std::thread thread;
  std::atomic<bool> cancel{false};
  std::atomic<bool> done{false};
  // Where the search is: the beam's width, its pass (1 for width 1, 2 for 4, ...), the depth
  // reached in this pass and the depth the last climb took (what the bar fills towards).
  std::atomic<int> width{0}, pass{0}, depth{0}, expectedDepth{0};
  std::mutex m;
  World start;
  solver::Result result;  // the best climb so far, then the answer
  bool better = false;    // a better climb was found since the editor last looked
};

Editor::Editor(const EditorConfig& config, platform::EventSource& events, Assets& assets)
    : config_(config), events_(events), assets_(assets), view_(assets) {}

Editor::~Editor() {
  // The current check is cancelled and joined with the retired ones, so the destructor waits until
  // every worker has stopped.
  if (job_) job_->cancel = true, retired_.push_back(job_);
  for (auto& j : retired_)
    if (j->thread.joinable()) j->thread.join();
}

bool Editor::open() {
  std::vector<TowerProblem> problems;
  std::error_code ec;
  // A folder without tower.txt gets a template built over the game's data folder, read as a tower.
  if (!std::filesystem::exists(std::filesystem::path(config_.towerDir) / "tower.txt", ec)) {
    // A folder with no tower yet: a new one, saved there.
    std::vector<TowerProblem> none;
    Draft base;
    // If even the game's data cannot be read, the editor does not open.
    if (!loadDraft(config_.assets, config_.assets, base, none)) return false;
    draft = templateDraft(base.tower);
    unsaved = true;
    message = say(config_.language, "editor.line.new_tower");
  } else if (!loadDraft(config_.towerDir, config_.assets, draft, problems)) {
    for (const TowerProblem& p : problems) std::cerr << "gloamreach: " << problemLine(p, config_.language) << "\n";
    return false;
  }
  // The board opens on the hero's start floor, clamped for a start outside the floors.
  floor = std::clamp(draft.tower.hero.nowf, 0, int(draft.tower.floors.size()) - 1);
  // Schedules the first check and autosave like any edit.
  changed();
  // message is set only by the new-tower branch, so a freshly loaded tower counts as saved while a
  // new one stays unsaved.
  unsaved = !message.empty();
  // Edits a session before left unsaved (a crash, a kill, a power cut) come back.
  const std::string kept = autosavePath();
  const std::filesystem::path keptTower = std::filesystem::path(kept) / "tower.txt";
  const std::filesystem::path savedTower = std::filesystem::path(config_.towerDir) / "tower.txt";
  Draft recovered;
  std::vector<TowerProblem> ignored;
  // The autosave is taken only when its tower.txt is newer than the saved one, or nothing is
  // saved, and it reads cleanly.
  if (!kept.empty() && std::filesystem::exists(keptTower, ec) &&
      (!std::filesystem::exists(savedTower, ec) ||
       std::filesystem::last_write_time(keptTower, ec) > std::filesystem::last_write_time(savedTower, ec)) &&
      loadDraft(kept, config_.assets, recovered, ignored)) {
    // The snapshot lets one undo go back to the tower as it was saved.
    snapshot();
    draft.tower = recovered.tower;
    // Scenes already in the draft win; recovered ones fill in only missing stems.
    for (auto& [stem, bytes] : recovered.scenes) draft.scenes.try_emplace(stem, bytes);
    changed();
    message = say(config_.language, "editor.line.recovered");
  }
  return true;
}

std::string Editor::autosavePath() const {
  // An empty autosave folder turns autosaving off.
  if (config_.autosaveDir.empty()) return "";
  // One folder per tower folder, named by a check of its full path.
  std::error_code ec;
  // The key is the absolute, normalized path, so the same folder named relatively or absolutely
  // maps to the same autosave.
  const std::string key = std::filesystem::absolute(config_.towerDir, ec).lexically_normal().string();
  uint64_t h = 1469598103934665603ull;
  // A 64-bit multiply-and-xor hash over the path's bytes, printed as 16 hex digits for the folder
  // name.
  for (unsigned char c : key) h = (h ^ c) * 1099511628211ull;
  char name[24];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(h));
  return (std::filesystem::path(config_.autosaveDir) / name).string();
}

bool Editor::autosave() {
  // Cleared first, so a failed save waits for the next edit to be tried again.
  autosaveDue_ = 0;
  const std::string path = autosavePath();
  if (path.empty() || !unsaved) return false;
  std::string error;
  // The autosave is a full tower folder written by saveDraft; its error text is dropped.
  return saveDraft(draft, path, error);
}

void Editor::dropAutosave() {
  const std::string path = autosavePath();
  std::error_code ec;
  if (!path.empty()) std::filesystem::remove_all(path, ec);
}

// ---- edits ----

void Editor::snapshot() {
  // Each snapshot is a whole copy of the tower; scenes are not part of undo.
  Change c;
  c.whole = true;
  c.tower = draft.tower;
  undo_.push_back(std::move(c));
  // A new edit ends the redo history.
  redo_.clear();
}

void Editor::setCell(int x, int y, const Tile& t) {
  // floor, x and y must be in range; callers check with onBoard.
  Tile& cell = draft.tower.floors[size_t(floor)].cell[size_t(x)][size_t(y)];
  if (cell == t) return;
  // A drag of paint is one undo step; each other edit of cells is its own.
  if (!(stroke_ && strokeOpen_) || undo_.empty() || undo_.back().whole || undo_.back().f != floor) {
    Change c;
    c.f = floor;
    undo_.push_back(std::move(c));
    redo_.clear();
    strokeOpen_ = stroke_;
  }
  // Keeps both the old and new tile, for undo and redo.
  undo_.back().cells.push_back({x, y, cell, t});
  cell = t;
}

void Editor::changed(bool boardOnly) {
  // Painting changes only the board and the lines under it; the panels stay as drawn.
  if (!boardOnly || !unsaved) dirty_ = true;
  boardDirty_ = true;
  unsaved = true;
  if (!config_.autosaveDir.empty() && autosaveDue_ == 0) autosaveDue_ = events_.now() + AUTOSAVE_DELAY_MS;
  // Keeps floor valid after a floor is removed or an undo drops one.
  floor = std::clamp(floor, 0, int(draft.tower.floors.size()) - 1);
  // A rule index past the end, after a removal or undo, means nothing is selected.
  if (selectedRule >= int(draft.tower.rules.size())) selectedRule = -1;
  // The hover line is rebuilt because the cell under the pointer may have just changed.
  if (onBoard(hoverX_, hoverY_)) hover_ = describeCell(floor, hoverX_, hoverY_);
  if (config_.autoCheck) {
    // An edit makes the running check's answer stale: it stops now and starts again shortly.
    if (job_ && !job_->done) {
      job_->cancel = true;
      retired_.push_back(job_);
      job_.reset();
      ++checksCancelled_;
      checkState = say(config_.language, "editor.check.waiting");
      dirty_ = true;
    }
    // Every edit pushes the check 400 ms further, so typing or painting never starts one midway.
    checkDue_ = events_.now() + CHECK_DELAY_MS;
  }
}

void Editor::paint(int x, int y, int code) {
  if (!onBoard(x, y)) return;
  Tile t;
  // Codes that are no tile for this tower's monster count are ignored.
  if (!tileOf(code, t, draft.tower.monsterCount())) return;
  // An unchanged cell makes no undo step, redraw or new check.
  if (draft.tower.floors[size_t(floor)].cell[size_t(x)][size_t(y)] == t) return;
  setCell(x, y, t);
  changed(true);
}

// Corners may come in any order; cells off the board are skipped.
void Editor::fillRect(int x0, int y0, int x1, int y1, int code) {
  Tile t;
  if (!tileOf(code, t, draft.tower.monsterCount())) return;
  // The whole rectangle is one undo step.
  stroke_ = true, strokeOpen_ = false;
  for (int i = std::min(x0, x1); i <= std::max(x0, x1); ++i)
    for (int j = std::min(y0, y1); j <= std::max(y0, y1); ++j)
      if (onBoard(i, j)) setCell(i, j, t);
  stroke_ = false;
  changed(true);
}

// The new floor, empty with walls or a copy of the current one, is put right after the current
// floor and shown.
void Editor::addFloor(bool duplicate) {
  Tower& t = draft.tower;
  if (int(t.floors.size()) >= MAX_FLOORS) {
    message = say(config_.language, "editor.line.max_floors");
    return;
  }
  snapshot();
  const int n = int(t.floors.size());
  Floor fresh;
  if (duplicate) {
    // A duplicate keeps the current floor's names too.
    fresh = t.floors[size_t(floor)];
  } else {
    for (int i = 0; i < 13; ++i)
      for (int j = 0; j < 13; ++j)
        if (i == 0 || j == 0 || i == 12 || j == 12) fresh.cell[size_t(i)][size_t(j)] = Tile{T_WALL, 2};
    // The new floor's name gives its number counted from 1 at its new place.
    fresh.en = "Floor " + std::to_string(floor + 2);
    fresh.cn = "第" + std::to_string(floor + 2) + "层";
  }
  t.floors.push_back(fresh);
  t.floorInfo.resize(t.floors.size());
  // The new floor takes the current floor's teleport settings.
  t.floorInfo.back() = t.floorInfo[size_t(floor)];
  std::vector<int> order(size_t(n + 1));
  // Three floors with floor 1 give {0, 1, 3, 2}: the appended floor lands at 2 and the old floor 2
  // moves to 3, with links following.
  for (int i = 0; i < n; ++i) order[size_t(i)] = i <= floor ? i : i + 1;
  order[size_t(n)] = floor + 1;
  moveFloors(t, order);
  ++floor;
  changed();
}

void Editor::removeFloor() {
  Tower& t = draft.tower;
  // The last floor cannot be removed.
  if (t.floors.size() <= 1) {
    message = say(config_.language, "editor.line.min_floors");
    return;
  }
  snapshot();
  const int n = int(t.floors.size());
  std::vector<int> order(static_cast<size_t>(n));
  // Four floors with floor 1 give {0, -1, 1, 2}.
  for (int i = 0; i < n; ++i) order[size_t(i)] = i == floor ? -1 : i < floor ? i : i - 1;
  const int dangling = moveFloors(t, order);
  // The message says how many rules or actions now point at no floor.
  message = dangling ? say(config_.language, "editor.line.dangling", dangling)
                     : say(config_.language, "editor.line.floor_removed");
  changed();
}

void Editor::moveFloor(int by) {
  Tower& t = draft.tower;
  const int to = floor + by, n = int(t.floors.size());
  // A move past either end does nothing, not even an undo step.
  if (to < 0 || to >= n) return;
  snapshot();
  std::vector<int> order(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) order[size_t(i)] = i;
  std::swap(order[size_t(floor)], order[size_t(to)]);
  moveFloors(t, order);
  floor = to;
  changed();
}

int Editor::freeFlag() const { return freeFlagIn(draft.tower); }

// Gathers every flag a rule, fight, merchant meeting or set-flag action uses, and returns the
// lowest unused one from 1 up; 0 is never returned, and when all are used the last flag is shared.
int freeFlagIn(const Tower& t) {
  std::set<int> used;
  // -1 and other unused values may be inserted too; they are below 1 and never matched.
  for (const Rule& r : t.rules) used.insert({r.flag, r.until, r.needs});
  used.insert({t.firstFightFlag, t.lastFightFlag, t.merchant.shopFlag});
  for (const auto& m : t.merchant.meetings) used.insert(m.first);
  auto setBy = [&](const std::vector<RuleAction>& as) {
    for (const RuleAction& a : as)
      if (a.kind == RuleAction::SetFlag) used.insert(a.code);
  };
  for (const Rule& r : t.rules) setBy(r.actions);
  for (const SceneEffect& e : t.sceneEffects) setBy(e.actions);
  for (int f = 1; f < FLAG_COUNT; ++f)
    if (!used.count(f)) return f;
  return FLAG_COUNT - 1;
}

// The link's cell is on floor f and its target on tf, which may differ from both the shown floor
// and f.
void Editor::addLink(int f, int x, int y, int tf, int tx, int ty) {
  snapshot();
  Tower& t = draft.tower;
  // One link a cell: a new one replaces the old.
  std::erase_if(t.rules, [&](const Rule& r) {
    return r.kind == RuleKind::Link && r.floor == f && !r.at.empty() && r.at[0] == RuleCell{x, y};
  });
  Rule r;
  r.kind = RuleKind::Link, r.floor = f, r.at = {{x, y}}, r.tf = tf, r.tx = tx, r.ty = ty;
  // Going up faces 1, going down 3; a link on the same floor keeps the hero's facing.
  r.dir = tf > f ? 1 : tf < f ? 3 : t.hero.dir;
  // Inserting before the first rule of a later floor keeps rules grouped by floor, the order
  // moveFloors writes.
  auto at = std::find_if(t.rules.begin(), t.rules.end(), [&](const Rule& o) { return o.floor > f; });
  // Taken before the insert, the index is exactly where the new rule lands.
  selectedRule = int(at - t.rules.begin());
  t.rules.insert(at, r);
  message = say(config_.language, "editor.line.link_placed", f, cellText(x, y), tf, cellText(tx, ty));
  changed();
}

void Editor::addGate(const std::vector<RuleCell>& guards, const std::vector<RuleCell>& opens) {
  // A gate needs at least one guard and one cell to open.
  if (guards.empty() || opens.empty()) return;
  Rule r;
  // The rule's floor is set by addRule to the shown floor.
  r.kind = RuleKind::Gate, r.flag = freeFlag(), r.guards = guards, r.opens = opens;
  addRule(r);
  message = say(config_.language, "editor.line.gate_placed", r.flag);
}

void Editor::removeRule(size_t index) {
  if (index >= draft.tower.rules.size()) return;
  snapshot();
  draft.tower.rules.erase(draft.tower.rules.begin() + long(index));
  selectedRule = -1;
  changed();
}

void Editor::addRule(Rule r) {
  snapshot();
  // The rule always goes on the shown floor; callers wanting another floor change floor first.
  r.floor = floor;
  auto& rules = draft.tower.rules;
  auto at = std::find_if(rules.begin(), rules.end(), [&](const Rule& o) { return o.floor > floor; });
  selectedRule = int(at - rules.begin());
  rules.insert(at, std::move(r));
  changed();
}

bool Editor::editSelected(const std::function<void(Rule&)>& change) {
  if (selectedRule < 0 || selectedRule >= int(draft.tower.rules.size())) return false;
  // Every call is an undo step, even when change leaves the rule as it was.
  snapshot();
  change(draft.tower.rules[size_t(selectedRule)]);
  changed();
  return true;
}

std::string Editor::formTitle() const {
  // Brush codes are kind times 100 plus variant: monster 3 is 9903 in the palette.
  const int L = config_.language, kind = brush / 100, v = brush % 100;
  const Tower& t = draft.tower;
  if (kind == T_MONSTER && t.hasMonster(v)) {
    std::string abilities;
    // Each ability is listed as its bit number and name, the digit key that toggles it.
    for (int b = 0; b < ABILITY_COUNT; ++b)
      if (t.monsters[size_t(v)].spc & (1 << b)) abilities += std::to_string(b) + ":" + ABILITY_NAMES[b] + " ";
    return say(L, "editor.form.title_monster", tileName(brush), abilities);
  }
  if (kind == T_GEM || kind == T_POTION || (kind == T_PERSON && v == t.merchant.person)) return tileName(brush);
  if (kind == T_ITEM && v < int(t.items.size()) &&
      (t.items[size_t(v)].kind == ItemKind::Weapon || t.items[size_t(v)].kind == ItemKind::Accessory))
    return tileName(brush);
  return say(L, "editor.form.title_hero");
}

// Each field has a label, an accessor to an int inside a Tower, and its bounds; the accessors take
// the Tower so they apply to the draft after a snapshot.
std::vector<Editor::Field> Editor::formFields() const {
  const int kind = brush / 100, v = brush % 100;
  const Tower& t = draft.tower;
  const int L = config_.language;
  const std::string hp = say(L, "editor.form.hp"), atk = say(L, "editor.form.atk"), def = say(L, "editor.form.def");
  if (kind == T_MONSTER && t.hasMonster(v))
    return {{hp, [v](Tower& x) -> int& { return x.monsters[size_t(v)].hp; }, 1, STAT_MAX},
            {atk, [v](Tower& x) -> int& { return x.monsters[size_t(v)].atk; }, 0, STAT_MAX},
            {def, [v](Tower& x) -> int& { return x.monsters[size_t(v)].def; }, 0, STAT_MAX}};
  if ((kind == T_GEM && !t.gems.empty()) || (kind == T_POTION && !t.potions.empty())) {
    const bool gem = kind == T_GEM;
    // A variant past the table uses its last entry.
    const size_t i = size_t(std::min<int>(v, int((gem ? t.gems : t.potions).size()) - 1));
    return {{say(L, "editor.form.gives"),
             [gem, i](Tower& x) -> int& { return (gem ? x.gems : x.potions)[i].gain.amount; }, 0, STAT_MAX}};
  }
  if (kind == T_ITEM && v < int(t.items.size())) {
    const ItemDef& it = t.items[size_t(v)];
    const bool weapon = it.kind == ItemKind::Weapon;
    // An item's n counts its weapon or accessory from 1.
    const size_t n = size_t(it.n - 1);
    if ((weapon || it.kind == ItemKind::Accessory) && it.n >= 1 && n < (weapon ? t.weapons : t.accessories).size())
      return {{atk, [weapon, n](Tower& x) -> int& { return (weapon ? x.weapons : x.accessories)[n].atk; }, 0, STAT_MAX},
              {def, [weapon, n](Tower& x) -> int& { return (weapon ? x.weapons : x.accessories)[n].def; }, 0, STAT_MAX},
              {say(L, "editor.form.mdef"),
               [weapon, n](Tower& x) -> int& { return (weapon ? x.weapons : x.accessories)[n].mag; }, 0, STAT_MAX}};
  }
  if (kind == T_PERSON && v == t.merchant.person)
    return {{say(L, "editor.form.price"), [](Tower& x) -> int& { return x.merchant.priceStart; }, 0, STAT_MAX},
            {say(L, "editor.form.step"), [](Tower& x) -> int& { return x.merchant.priceStep; }, 0, STAT_MAX}};
  // Any other brush edits the hero's start stats.
  return {{hp, [](Tower& x) -> int& { return x.hero.hp; }, 1, STAT_MAX},
          {atk, [](Tower& x) -> int& { return x.hero.atk; }, 0, STAT_MAX},
          {def, [](Tower& x) -> int& { return x.hero.def; }, 0, STAT_MAX}};
}

void Editor::stepField(int k, int by) {
  const std::vector<Field> fields = formFields();
  if (k < 0 || k >= int(fields.size())) return;
  // Each press is its own undo step.
  snapshot();
  int& v = fields[size_t(k)].ref(draft.tower);
  // The step grows with the value: 250 moves by 25, 5 moves by 1; the result is clamped to the
  // field's bounds.
  v = std::clamp(v + by * std::max(1, v / 10), fields[size_t(k)].lo, fields[size_t(k)].hi);
  // Worn equipment copies its table values, so they are refreshed after a change.
  tablesChanged();
  changed();
}

void Editor::tablesChanged() {
  // What the hero wears is kept in his bags as it was when the tower was read: the tables follow.
  Player& h = draft.tower.hero;
  // ids count from 1; an id outside its table is left alone.
  for (auto* bag : {&h.wBag, &h.aBag})
    for (Equip& e : *bag) {
      const auto& list = bag == &h.wBag ? draft.tower.weapons : draft.tower.accessories;
      if (e.id >= 1 && e.id <= int(list.size())) {
        const EquipDef& d = list[size_t(e.id - 1)];
        e.atk = d.atk, e.def = d.def, e.mag = d.mag, e.name = d.name.en;
      }
    }
}

void Editor::setMonster(int kind, int hp, int atk, int def) {
  if (!draft.tower.hasMonster(kind)) return;
  snapshot();
  MonsterKind& m = draft.tower.monsters[size_t(kind)];
  // hp is at least 1, atk and def at least 0, all at most STAT_MAX.
  m.hp = std::clamp(hp, 1, STAT_MAX), m.atk = std::clamp(atk, 0, STAT_MAX), m.def = std::clamp(def, 0, STAT_MAX);
  changed();
}

bool Editor::undo() {
  if (undo_.empty()) return false;
  Change c = std::move(undo_.back());
  undo_.pop_back();
  if (c.whole) {
    // The swap leaves the edited tower in c, which becomes the redo step.
    std::swap(c.tower, draft.tower);
  } else {
    // Cells are restored last first, so a cell painted twice in one drag returns to its first
    // state.
    for (auto it = c.cells.rbegin(); it != c.cells.rend(); ++it)
      draft.tower.floors[size_t(c.f)].cell[size_t(it->x)][size_t(it->y)] = it->before;
    // The board jumps to the floor the step changed.
    floor = c.f;
  }
  redo_.push_back(std::move(c));
  changed();
  return true;
}

bool Editor::redo() {
  if (redo_.empty()) return false;
  Change c = std::move(redo_.back());
  redo_.pop_back();
  if (c.whole) {
    std::swap(c.tower, draft.tower);
  } else {
    // Redo replays cells first to last, ending on each cell's final tile.
    for (const CellChange& k : c.cells) draft.tower.floors[size_t(c.f)].cell[size_t(k.x)][size_t(k.y)] = k.after;
    floor = c.f;
  }
  undo_.push_back(std::move(c));
  changed();
  return true;
}

bool Editor::save(bool draftOk) {
  const std::vector<TowerProblem> problems = checkDraft(draft, config_.towerDir, config_.assets);
  // With problems the draft is saved only when draftOk; otherwise the problems become the
  // findings.
  if (!problems.empty() && !draftOk) {
    findings.clear();
    for (const TowerProblem& p : problems) findings.push_back({problemLine(p, config_.language)});
    message = say(config_.language, "editor.line.not_saved", problems.size());
    dirty_ = true;
    return false;
  }
  std::string error;
  if (!saveDraft(draft, config_.towerDir, error)) {
    message = error;
    dirty_ = true;
    return false;
  }
  // A saved tower needs no autosave; it is dropped.
  unsaved = false;
  autosaveDue_ = 0;
  dropAutosave();
  message = problems.empty() ? say(config_.language, "editor.line.saved", config_.towerDir)
                             : say(config_.language, "editor.line.saved_draft", problems.size());
  if (!problems.empty()) {
    findings.clear();
    for (const TowerProblem& p : problems) findings.push_back({problemLine(p, config_.language)});
  }
  dirty_ = true;
  return true;
}

bool Editor::play(bool fromPointer) {
  TestPlay how;
  how.rate = assets_.rate, how.font = config_.font, how.language = config_.language, how.assets = config_.assets;
  // From the pointer, test play starts at the hovered cell of the shown floor, which must be on
  // the board.
  if (fromPointer) {
    if (!onBoard(hoverX_, hoverY_)) {
      message = say(config_.language, "editor.line.point_first");
      return false;
    }
    how.f = floor, how.x = hoverX_, how.y = hoverY_;
  }
  std::string error;
  // lastPlay receives what the test play reports.
  const bool ok = testPlay(draft, how, events_, error, &lastPlay);
  message = ok ? say(config_.language, "editor.line.played") : say(config_.language, "editor.line.cannot_play", error);
  dirty_ = true;
  return ok;
}

void Editor::newTower() {
  snapshot();
  const std::vector<std::pair<std::string, std::string>> keep(draft.scenes.begin(), draft.scenes.end());
  // The current tower serves as the vocabulary, so its monsters and tables stay.
  Draft fresh = templateDraft(draft.tower);
  draft.tower = fresh.tower;
  // Existing scenes are kept; the template's are added only where the stem is free.
  for (const auto& [stem, bytes] : fresh.scenes) draft.scenes.try_emplace(stem, bytes);
  floor = 0;
  selectedRule = -1;
  message = say(config_.language, "editor.line.from_template");
  changed();
}

// ---- the check ----

bool Editor::checkRunning() const { return job_ && !job_->done; }

void Editor::startCheck() {
  checkDue_ = 0;
  // A running check is cancelled and retired, to be joined once it ends.
  if (job_ && !job_->done) {
    job_->cancel = true;
    retired_.push_back(job_);
    ++checksCancelled_;
  }
  job_.reset();
  ++checksStarted_;
  findings.clear();
  bestSoFar_.clear();
  // The game's reader runs first; with problems the solver never starts.
  const std::vector<TowerProblem> problems = checkDraft(draft, config_.towerDir, config_.assets);
  if (!problems.empty()) {
    checkState = say(config_.language, "editor.check.problems", problems.size());
    for (const TowerProblem& p : problems) {
      Finding f{problemLine(p, config_.language)};
      const std::string name = std::filesystem::path(p.file).filename().string();
      // A problem in a map file points at its floor: "map/3.map" gives atoi("3.map") = 3.
      if (p.file.find("/map/") != std::string::npos || p.file.rfind("map/", 0) == 0) f.f = std::atoi(name.c_str());
      findings.push_back(f);
    }
    dirty_ = true;
    return;
  }
  auto job = std::make_shared<Job>();
  // The worker gets its start world and scene line counts through the job and the lambda, not
  // through the draft.
  job->start = newGame(playable(draft), config_.language);
  std::map<std::string, int> lengths;
  for (const auto& [stem, bytes] : draft.scenes) lengths[stem] = int(readScene(bytes).lines.size());
  solver::Budget budget;
  budget.seconds = config_.checkSeconds;
  // Every core but one: the editor itself stays quick.
  budget.threads = int(std::max(1u, std::thread::hardware_concurrency()) - 1);
  // With one core the subtraction leaves 0, so the search still gets one thread.
  if (budget.threads < 1) budget.threads = 1;
  // The search may use up to 512 MiB.
  budget.memoryBytes = size_t(512) << 20;
  Job* j = job.get();
  // budget and lengths are captured by value; the raw job pointer stays valid because job_ or
  // retired_ holds the job until its thread is joined.
  job->thread = std::thread([j, budget, lengths] { searchBest(*j, budget, lengths); });
  job_ = job;
  checkState = say(config_.language, "editor.check.climbing");
  dirty_ = true;
}

void Editor::waitForCheck() {
  // Blocks until the worker ends, then takes its answer.
  if (job_ && job_->thread.joinable()) job_->thread.join();
  collect();
}

// The check's search: beams of widths 1, 4, 16, ... one after another, each from the start, until
// one meets every state it can reach (its climb is then the best there is), time or memory runs
// out, or an edit cancels it. Each pass's climb that ends with more hit points than the best so far
// is shown at once; the answer is the best of them, not the first found.
void Editor::searchBest(Job& j, const solver::Budget& budget, const std::map<std::string, int>& lengths) {
  // A scene the draft lacks counts as zero lines.
  auto scenes = [lengths](const std::string& stem) {
    const auto it = lengths.find(stem);
    return it == lengths.end() ? 0 : it->second;
  };
  const auto t0 = std::chrono::steady_clock::now();
  solver::Result best;
  bool won = false;
  // Widths run 1, 4, 16, 64, ... with pass counting from 1.
  for (int width = 1, pass = 1;; width *= 4, ++pass) {
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    solver::Budget b = budget;
    b.width = width;
    // Each pass gets only the time left of the whole budget.
    b.seconds = budget.seconds - spent;
    if (b.seconds <= 0) {
      best.stopped = "time";
      break;
    }
    j.width = width, j.pass = pass, j.depth = 0;
    // The solver calls tick once per depth step; the progress bar reads the count.
    b.tick = [&j] { ++j.depth; };
    solver::Result r = solver::solve(j.start, b, scenes, nullptr, &j.cancel);
    // The next pass's bar fills towards the depth this one reached.
    if (r.depth > 0) j.expectedDepth = r.depth;
    if (r.verdict == solver::Result::Verdict::Won) {
      // A wider pass replaces the best only with more hit points at the end.
      if (!won || r.finalHp > best.finalHp) {
        best = std::move(r);
        won = true;
        std::lock_guard<std::mutex> lock(j.m);
        j.result = best;
        j.better = true;
      } else if (r.proved) {
        best.proved = true;
      }
      // A proved best cannot be bettered, and a best that stopped on time or memory leaves no
      // budget for a wider pass.
      if (best.proved || !best.stopped.empty()) break;
      // A worse climb that ran out of budget still ends the search and records why.
      if (!r.stopped.empty()) {
        best.stopped = r.stopped;
        break;
      }
    } else {
      // No climb at this width: the widest pass tells where the search gets stuck.
      if (!won) best = std::move(r);
      if (best.proved || !best.stopped.empty()) break;
    }
    if (width >= budget.maxWidth) break;
  }
  best.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::lock_guard<std::mutex> lock(j.m);
  // done is set last, under the lock, so collect never sees done before the answer.
  j.result = std::move(best);
  j.done = true;
}

// Takes the check's progress and its better climbs as they come, then its answer; joins the
// workers of checks that were cancelled.
void Editor::collect() {
  // Only finished retired jobs are joined, so collect never blocks on a cancelled search.
  std::erase_if(retired_, [](const std::shared_ptr<Job>& j) {
    if (!j->done) return false;
    if (j->thread.joinable()) j->thread.join();
    return true;
  });
  if (!job_) return;
  if (!job_->done) {
    {
      // finishCheck reads the job's result while holding the lock the worker writes under.
      std::lock_guard<std::mutex> lock(job_->m);
      if (job_->better) {
        job_->better = false;
        // An interim climb updates the findings at once, not as the final answer.
        finishCheck(job_->result, false);
      }
    }
    const int L = config_.language;
    // Progress comes from the atomics without the lock; the four values may come from slightly
    // different moments.
    checkProgress = {job_->pass, job_->width, job_->depth, job_->expectedDepth};
    std::string line = say(L, "editor.check.progress", checkProgress.pass, checkProgress.width, checkProgress.depth);
    // The " / ~expected" part shows only while this pass has not gone deeper than the last climb.
    if (checkProgress.expected > 0 && checkProgress.depth <= checkProgress.expected)
      line += " / ~" + std::to_string(checkProgress.expected);
    if (!bestSoFar_.empty()) line += "  " + bestSoFar_;
    // Redraws only when the line actually changed.
    if (line != checkState) checkState = line, dirty_ = true;
    return;
  }
  // The worker has finished, so the join does not wait.
  if (job_->thread.joinable()) job_->thread.join();
  checkProgress = {};
  finishCheck(job_->result, true);
  job_.reset();
}

// Called only from collect while job_ is set, since it reads job_->start.
void Editor::finishCheck(const solver::Result& r, bool final) {
  const World& start = job_->start;
  const int L = config_.language;
  findings.clear();
  char secs[32];
  std::snprintf(secs, sizeof secs, "%.1f s", r.seconds);
  if (r.verdict == solver::Result::Verdict::Won) {
    bestSoFar_ = say(L, "editor.check.best_so_far", r.finalHp);
    checkState = say(L, r.proved ? "editor.check.finishable_best" : "editor.check.finishable", r.finalHp, r.moves,
                     std::string(secs));
    // An interim climb shows only the best-so-far line as the check's state.
    if (!final) checkState = bestSoFar_;
    // The tightest fights, and the floors where fighting costs nothing.
    std::vector<const solver::Step*> fights;
    std::map<int, int> costOnFloor;
    // Fights are collected with their cost, and the cost is summed per floor.
    for (const solver::Step& s : r.steps)
      if (s.kind == solver::Step::Kind::Fight) {
        fights.push_back(&s);
        costOnFloor[s.f] += s.cost;
      }
    // Fights rank by cost over the hit points before them: 80 of 100 (0.8) comes before 300 of
    // 1000 (0.3).
    std::sort(fights.begin(), fights.end(), [](auto* a, auto* b) {
      return double(a->cost) / std::max(1, a->hpBefore) > double(b->cost) / std::max(1, b->hpBefore);
    });
    for (size_t i = 0; i < fights.size() && i < 3; ++i) {
      const solver::Step& s = *fights[i];
      Tile t;
      tileOf(s.code, t, start.tower->monsterCount());
      findings.push_back({say(L, "editor.finding.tight", s.f, cellText(s.x, s.y), tileName(s.code), s.cost, s.hpBefore),
                          s.f, s.x, s.y});
    }
    std::string free;
    // A floor is listed when it had fights and all of them cost nothing; floors without fights
    // never appear.
    for (const auto& [f, c] : costOnFloor)
      if (c == 0) free += (free.empty() ? "" : ", ") + std::to_string(f);
    if (!free.empty()) findings.push_back({say(L, "editor.finding.free", free)});
    // What the climb never took.
    std::set<std::tuple<int, int, int>> taken;
    // A cell counts as taken when any step of the climb was at it.
    for (const solver::Step& s : r.steps) taken.insert({s.f, s.x, s.y});
    int unused = 0;
    Finding first;
    // Walks the start world's floors, so pick-ups placed by rules later are not counted.
    for (size_t f = 0; f < start.floors.size(); ++f)
      for (int x = 0; x < 13; ++x)
        for (int y = 0; y < 13; ++y) {
          const Tile& t = start.floors[f].cell[size_t(x)][size_t(y)];
          if ((t.kind == T_GEM || t.kind == T_POTION || t.kind == T_KEY || t.kind == T_ITEM) &&
              !taken.count({int(f), x, y})) {
            // The first unused pick-up in floor, row, column order is the one located.
            if (unused++ == 0) first = {"", int(f), x, y};
          }
        }
    if (unused) {
      first.text = say(L, "editor.finding.unused", unused, first.f, cellText(first.x, first.y));
      findings.push_back(first);
    }
  } else {
    // The stop reason is added only to a search that found no climb yet did not prove the tower
    // unfinishable.
    checkState =
        r.verdict == solver::Result::Verdict::Unfinishable
            ? say(L, "editor.check.unfinishable", std::string(secs))
            : say(L, "editor.check.no_climb", std::string(secs)) + (r.stopped.empty() ? "" : " (" + r.stopped + ")");
    const Player& h = r.stuckWorld.hero;
    // An empty stuck world means the search gives no position.
    const bool where = !r.stuckWorld.floors.empty();
    if (where)
      findings.push_back(
          {say(L, "editor.finding.stuck", h.nowf, cellText(h.nowx, h.nowy), h.hp), h.nowf, h.nowx, h.nowy});
    // What barred the way, a line each.
    size_t from = 0;
    // The stuck text holds reasons separated by "; ", each becoming its own finding at the stuck
    // cell.
    while (from < r.stuck.size()) {
      size_t end = r.stuck.find("; ", from);
      if (end == std::string::npos) end = r.stuck.size();
      findings.push_back({r.stuck.substr(from, end - from), where ? h.nowf : -1, h.nowx, h.nowy});
      from = end + 2;
    }
  }
  dirty_ = true;
}

// ---- what tiles are ----

std::vector<int> Editor::paletteOf(Group g) const {
  // Counts the pictures in a tile strip: its width over rate times len, rounded and clamped to
  // 1..100; a 320-pixel strip at rate 1 with len 32 gives 10.
  auto frames = [&](int kind) {
    if (kind >= int(assets_.blockList.list.size())) return 1;
    const Picture& p = assets_.blockList.list[size_t(kind)];
    if (p.len <= 0) return 1;
    return std::clamp(int(p.img.getwidth() / (assets_.rate * p.len) + 0.5), 1, 100);
  };
  std::vector<int> out;
  switch (g) {
    case Group::Terrain:
      out.push_back(0);
      for (int v = 0; v < frames(T_WALL); ++v) out.push_back(100 + v);
      break;
    case Group::Doors:
      // Doors 400..403, then variant 0 of kinds 5 to 10.
      for (int v = 0; v < 4; ++v) out.push_back(400 + v);
      for (int k : {500, 600, 700, 800, 900, 1000}) out.push_back(k);
      break;
    case Group::Gems:
      for (int v = 0; v < frames(T_GEM); ++v) out.push_back(200 + v);
      for (int v = 0; v < frames(T_POTION); ++v) out.push_back(300 + v);
      break;
    case Group::Items:
      // At most 100 items, since the variant is two decimal digits of the code.
      for (int v = 0; v < int(assets_.itemList.list.size()) && v < 100; ++v) out.push_back(9800 + v);
      break;
    case Group::Monsters:
      for (int v = 0; v < draft.tower.monsterCount(); ++v) out.push_back(9900 + v);
      break;
    case Group::Persons:
      for (const Person& p : draft.tower.persons) out.push_back(9700 + p.n);
      break;
    case Group::Stairs:
      for (int v = 0; v < frames(T_STAIR); ++v) out.push_back(1100 + v);
      out.push_back(1200);
      for (int v = 0; v < 4; ++v) out.push_back(1300 + v);
      break;
    default: break;
  }
  return out;
}

std::string Editor::tileName(int code) const {
  const int L = config_.language, kind = code / 100, v = code % 100;
  const Tower& t = draft.tower;
  // Gains of a variant past the table use its last entry; an empty table gives no text.
  auto gain = [&](const std::vector<Pickup>& list) {
    if (list.empty()) return std::string();
    const Gain& g = list[size_t(std::min<int>(v, int(list.size()) - 1))].gain;
    return say(L, "editor.tile.gain", g.amount, statName(L, int(g.stat)));
  };
  switch (kind) {
    case T_FLOOR: return say(L, "editor.tile.floor");
    case T_WALL: return say(L, "editor.tile.wall", v);
    case T_GEM: return say(L, "editor.tile.gem", v, gain(t.gems));
    case T_POTION: return say(L, "editor.tile.potion", v, gain(t.potions));
    // Key variants above 3 use the colour of 3.
    case T_KEY: return say(L, "editor.tile.key", colourName(L, std::min(v, 3)));
    case T_DOOR_YELLOW:
    case T_DOOR_BLUE:
    case T_DOOR_RED:
    case T_DOOR_GREEN: return say(L, "editor.tile.door", colourName(L, kind - T_DOOR_YELLOW));
    case T_RUNE_DOOR: return say(L, "editor.tile.sealed_door");
    case T_RUNE_DOOR2: return say(L, "editor.tile.rune_door");
    case T_STAIR: return say(L, "editor.tile.stairs", v);
    case T_BUTTON: return say(L, "editor.tile.button");
    case T_ARROW: {
      // The arrow's direction is clamped to 0..3.
      const int d = v < 0 ? 0 : v > 3 ? 3 : v;
      return say(L, "editor.tile.arrow", say(L, "editor.dir." + std::to_string(d)));
    }
    case T_PERSON: return v == t.merchant.person ? say(L, "editor.tile.merchant") : say(L, "editor.tile.person", v);
    case T_ITEM: {
      std::string s = say(L, "editor.tile.item", v);
      if (v < int(t.items.size())) {
        const ItemDef& it = t.items[size_t(v)];
        s += std::string(": ") + ITEM_KIND_NAMES[int(it.kind)];
        const auto& list = it.kind == ItemKind::Weapon ? t.weapons : t.accessories;
        if ((it.kind == ItemKind::Weapon || it.kind == ItemKind::Accessory) && it.n >= 1 && it.n <= int(list.size()))
          s += " " + list[size_t(it.n - 1)].name.in(L);
      }
      return s;
    }
    case T_MONSTER: return t.hasMonster(v) ? t.monsters[size_t(v)].name.in(L) : say(L, "editor.tile.monster", v);
    default: return std::to_string(code);
  }
}

std::string Editor::describeCell(int f, int x, int y) const {
  const int L = config_.language;
  const Tile& t = draft.tower.floors[size_t(f)].cell[size_t(x)][size_t(y)];
  std::string s = cellText(x, y) + "  " + tileName(t.code());
  if (t.kind == T_MONSTER && draft.tower.hasMonster(t.variant)) {
    // The cost uses the draft's start hero against this monster, through the game's own fight
    // rule.
    World w = drawingWorld();
    const MonsterKind& m = draft.tower.monsters[size_t(t.variant)];
    s += say(L, "editor.hover.stats", m.hp, m.atk, m.def);
    for (int b = 0; b < ABILITY_COUNT; ++b)
      if (m.spc & (1 << b)) s += std::string(" ") + ABILITY_NAMES[b];
    // No value means the start hero cannot win the fight.
    const std::optional<int> cost = calcDamage(w.hero, foeOf(w, t));
    s += cost ? say(L, "editor.hover.costs", *cost) : say(L, "editor.hover.cannot_win");
  }
  // Every rule of this floor that uses the cell, as trigger, guard, opened cell or full cell, is
  // added in brackets.
  for (const Rule& r : draft.tower.rules) {
    if (r.floor != f) continue;
    auto has = [&](const std::vector<RuleCell>& cs) {
      return std::find(cs.begin(), cs.end(), RuleCell{x, y}) != cs.end();
    };
    if (has(r.at) || has(r.guards) || has(r.opens) || has(r.full)) {
      s += std::string("  [") + RULE_KIND_NAMES[int(r.kind)];
      if (r.kind == RuleKind::Link) s += " -> " + std::to_string(r.tf) + " " + cellText(r.tx, r.ty);
      if (!r.story.empty()) s += " " + r.story;
      s += "]";
    }
  }
  return s;
}

// ---- drawing ----

World Editor::drawingWorld() const {
  // Built straight from the draft: the start hero over the floors as edited, on the shown floor.
  World w;
  w.tower = playable(draft);
  w.hero = draft.tower.hero;
  w.floors = draft.tower.floors;
  w.floor = floor;
  w.language = config_.language;
  return w;
}

// Rows and columns are layout units, scaled by rate into pixels and clipped to the page; at rate
// 2, fill(10, 20, 5, 5) covers pixels x 40..49, y 20..29.
void Editor::fill(int row, int col, int h, int w, uint32_t rgb) {
  IMAGE* page = GetWorkingImage();
  const double r = assets_.rate;
  const int x0 = std::max(0, int(col * r)), y0 = std::max(0, int(row * r));
  const int x1 = std::min(page->getwidth(), int((col + w) * r)), y1 = std::min(page->getheight(), int((row + h) * r));
  uint32_t* px = page->pixels();
  for (int y = y0; y < y1; ++y)
    std::fill(px + size_t(y) * size_t(page->getwidth()) + x0, px + size_t(y) * size_t(page->getwidth()) + x1, rgb);
}

void Editor::frame(int row, int col, int h, int w, uint32_t rgb, int thick) {
  IMAGE* page = GetWorkingImage();
  const double r = assets_.rate;
  // Edges are inclusive; the frame's width grows inward.
  const int x0 = int(col * r), y0 = int(row * r), x1 = int((col + w) * r) - 1, y1 = int((row + h) * r) - 1;
  // thick is in half units: 1 at rate 2 gives one pixel, 4 at rate 2 gives four; never under one.
  const int t = std::max(1, int(thick * r / 2));
  uint32_t* px = page->pixels();
  const int pw = page->getwidth(), ph = page->getheight();
  auto put = [&](int x, int y) {
    // Each pixel is clipped on its own, so a frame partly off the page is cut off, not moved.
    if (x >= 0 && y >= 0 && x < pw && y < ph) px[size_t(y) * size_t(pw) + size_t(x)] = rgb;
  };
  for (int k = 0; k < t; ++k) {
    for (int x = x0; x <= x1; ++x) put(x, y0 + k), put(x, y1 - k);
    for (int y = y0; y <= y1; ++y) put(x0 + k, y), put(x1 - k, y);
  }
}

void Editor::text(int row, int col, const std::string& s, int size, uint32_t colour, int weight, int width) {
  setStyle(assets_.px(size), assets_.font, weight);
  setbkmode(TRANSPARENT);
  settextcolor(RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
  std::string shown = s;
  // Text wider than width, in layout units, is cut to fit with "...".
  if (width > 0 && textwidth(shown) > assets_.px(width)) {
    // Whole characters come off the end (never half of a UTF-8 sequence) until it fits.
    while (!shown.empty() && textwidth(shown + "...") > assets_.px(width)) {
      // Each round drops a byte, then any continuation bytes before it, then their lead byte: "aé"
      // (61 C3 A9) loses A9 and then C3, leaving "a".
      shown.pop_back();
      while (!shown.empty() && (static_cast<unsigned char>(shown.back()) & 0xC0) == 0x80) shown.pop_back();
      if (!shown.empty() && static_cast<unsigned char>(shown.back()) >= 0xC0) shown.pop_back();
    }
    // The dots are added after the cut, so the shown text is at most width wide.
    shown += "...";
  }
  assets_.drawText(row, col, shown);
}

void Editor::compose() {
  // The palette shows the tower's own monsters and items.
  assets_.useTower(draft.tower);  // the palette shows the tower's own monsters and items
  fill(0, 0, 480, 2000, BACK);
  const int L = config_.language;
  text(2, 6, say(L, unsaved ? "editor.title_unsaved" : "editor.title", draft.tower.name.in(L), config_.towerDir), 13,
       0xffffff, 700);
  drawPalette();
  drawPanel();
  composeBoard();
  drawFooter();
  drawField();
  // Both redraw flags are cleared only after a whole redraw.
  dirty_ = boardDirty_ = false;
}

// Clears and redraws rows 438 to 480, the strip run() flushes with the board.
void Editor::drawFooter() {
  const int L = config_.language;
  // The hover line, the message line and the keys, under the board.
  fill(438, 0, 42, 2000, BACK);
  text(439, 6, hover_, 11, 0xffffc0);
  text(451, 6, message, 11, 0x9fe0ff);
  text(463, 6, say(L, "editor.keys.tools"), 9, GREY);
  text(471, 6, say(L, "editor.keys.rules"), 9, GREY);
}

void Editor::composeBoard() {
  World w = drawingWorld();
  Ui ui;
  ui.language = config_.language;
  view_.composeBoard(w, ui, floor);
  drawOverlays();
}

void Editor::drawOverlays() {
  const Tower& t = draft.tower;
  auto cellFrame = [&](int x, int y, uint32_t c, int thick) {
    frame(BOARD_ROW + x * CELL, BOARD_COL + y * CELL, CELL, CELL, c, thick);
  };
  auto label = [&](int x, int y, const std::string& s, uint32_t c) {
    text(BOARD_ROW + x * CELL + 1, BOARD_COL + y * CELL + 2, s, 9, c, 700);
  };
  // Only rules of the shown floor are outlined; the selected one is white and thicker.
  for (size_t i = 0; i < t.rules.size(); ++i) {
    const Rule& r = t.rules[i];
    if (r.floor != floor) continue;
    const uint32_t c = int(i) == selectedRule ? 0xffffff : ruleColour(r.kind);
    const int thick = int(i) == selectedRule ? 3 : 1;
    // A link's cell shows its target floor; other kinds show the first letter of their name.
    for (const RuleCell& a : r.at) {
      cellFrame(a.x, a.y, c, thick);
      if (r.kind == RuleKind::Link)
        label(a.x, a.y, "->" + std::to_string(r.tf), c);
      else
        label(a.x, a.y, std::string(1, char(std::toupper(RULE_KIND_NAMES[int(r.kind)][0]))), c);
    }
    // Guards show G, or E for a place rule's guards; F marks full cells, O opened cells, P the
    // place cell.
    for (const RuleCell& g : r.guards)
      cellFrame(g.x, g.y, c, thick), label(g.x, g.y, r.kind == RuleKind::Place ? "E" : "G", c);
    for (const RuleCell& g : r.full) cellFrame(g.x, g.y, c, thick), label(g.x, g.y, "F", c);
    for (const RuleCell& o : r.opens) cellFrame(o.x, o.y, c, thick), label(o.x, o.y, "O", c);
    // A button's target is marked only when it lies on the shown floor.
    if (r.kind == RuleKind::Button && r.tf == floor) cellFrame(r.tx, r.ty, c, thick), label(r.tx, r.ty, "O", c);
    if (r.kind == RuleKind::Place)
      cellFrame(r.placeCell.x, r.placeCell.y, c, thick), label(r.placeCell.x, r.placeCell.y, "P", c);
  }
  // Where links from other floors arrive.
  for (const Rule& r : t.rules)
    if (r.kind == RuleKind::Link && r.tf == floor && onBoard(r.tx, r.ty))
      label(r.tx, r.ty, std::to_string(r.floor) + "->", 0x80ffc0);
  // The hero's start is marked H in green.
  if (t.hero.nowf == floor)
    cellFrame(t.hero.nowx, t.hero.nowy, 0x80ff80, 2), label(t.hero.nowx, t.hero.nowy, "H", 0x80ff80);
  // The first cell of a link, seal or button in progress is outlined white while its second click
  // is awaited.
  if (linkF_ == floor) cellFrame(linkX_, linkY_, 0xffffff, 3);
  if (pendingF_ == floor) cellFrame(pendingX_, pendingY_, 0xffffff, 3);
  // The teleport landing cell shows whether teleport is allowed on this floor.
  if (t.floorInfo.size() > size_t(floor)) {
    const FloorInfo& info = t.floorInfo[size_t(floor)];
    text(BOARD_ROW + info.spx * CELL + 21, BOARD_COL + info.spy * CELL + 2,
         say(config_.language, info.canTele ? "editor.board.teleport" : "editor.board.no_teleport"), 8, 0xa0ffa0, 700);
  }
  // Cells picked for a gate in progress: guards orange, opened cells green.
  for (const RuleCell& g : gateGuards_) cellFrame(g.x, g.y, 0xffa030, 3);
  for (const RuleCell& o : gateOpens_) cellFrame(o.x, o.y, 0x50ff50, 3);
  // While a rectangle is dragged, its outline runs from the press cell to the hover cell.
  if (rectX_ >= 0 && hoverX_ >= 0) {
    const int x0 = std::min(rectX_, hoverX_), y0 = std::min(rectY_, hoverY_);
    frame(BOARD_ROW + x0 * CELL, BOARD_COL + y0 * CELL, (std::abs(hoverX_ - rectX_) + 1) * CELL,
          (std::abs(hoverY_ - rectY_) + 1) * CELL, 0xffffff, 2);
  } else if (hoverX_ >= 0) {
    cellFrame(hoverX_, hoverY_, 0xffffff, 1);
  }
  // The finding clicked last is marked in red.
  if (markF == floor && onBoard(markX, markY)) cellFrame(markX, markY, 0xff3030, 4);
}

std::optional<Editor::WordsPlace> Editor::placeOf(std::string_view id) {
  // The first kind the id begins with. The panel's forms are 252 units wide, in whole lines or in
  // half lines of 125; a value's name has the line's first half (less its - and + buttons' share).
  // The check's line and its findings are cut to the panel's width there, and a click on one shows
  // it whole on the message line: that is where their words must fit.
  constexpr int WHOLE = 252, HALF = 125, ACROSS = PAGE_WIDTH - 6;
  static const struct {
    std::string_view kind;
    WordsPlace place;
  } PLACES[] = {
      {"editor.title", {13, 700, ACROSS}},
      {"editor.line.", {11, 0, ACROSS}},
      {"editor.hover.", {11, 0, ACROSS}},
      {"editor.keys.", {9, 0, ACROSS}},
      {"editor.brush", {10, 0, BOARD_COL - 2 - 6}},
      {"editor.group.", {9, 0, 38}},
      {"editor.tool.", {10, 0, 78}},
      {"editor.page.", {11, 700, 118}},
      {"editor.floor_button.", {9, 0, 46}},
      {"editor.form.title", {10, 700, WHOLE}},
      {"editor.form.", {10, 0, 54}},
      {"editor.heading.check", {12, 700, 64}},
      {"editor.heading.", {12, 700, WHOLE}},
      {"editor.rule.", {10, 0, WHOLE - 2}},
      {"editor.check.", {11, 0, ACROSS}},
      {"editor.finding.", {11, 0, ACROSS}},
      {"editor.board.", {8, 700, CELL - 2}},
      {"editor.table.", {8, 0, 38}},
      {"editor.record.", {10, 700, 218}},
      {"editor.half.", {9, 0, HALF / 2 - 10}},
      {"editor.label.", {9, 0, WHOLE / 2 - 10}},
      {"editor.option.", {9, 0, WHOLE / 2 - 22}},
      {"editor.text.", {9, 0, 66}},
      {"editor.toggle_half.", {9, 0, HALF - 18}},
      {"editor.toggle.", {9, 0, WHOLE - 18}},
      {"editor.button.", {9, 0, HALF - 8}},
      {"editor.note.", {9, 0, WHOLE - 4}},
      {"editor.action.", {9, 0, WHOLE - 8 - 12}},  // after "x  " on a whole line's button
      {"editor.more", {8, 0, 116}},
  };
  // The first matching prefix wins, so longer ids such as "editor.heading.check" and
  // "editor.form.title" are listed before the prefixes they begin with.
  for (const auto& p : PLACES)
    if (id.substr(0, p.kind.size()) == p.kind) return p.place;
  // An id with no known kind has no place.
  return std::nullopt;
}

std::vector<std::string> Editor::toolNames() const {
  const int L = config_.language;
  // In the order of Tool.
  static const char* const ids[] = {"paint", "rect", "erase", "link", "gate", "story", "seal", "button", "place"};
  std::vector<std::string> out;
  for (const char* id : ids) out.push_back(say(L, std::string("editor.tool.") + id));
  return out;
}

void Editor::drawPalette() {
  const int L = config_.language;
  fill(20, 0, 420, 168, PANEL);
  // In the order of Group.
  static const char* const groups[] = {"terrain", "doors", "gems", "items", "monsters", "persons", "stairs"};
  for (int g = 0; g < int(Group::Count); ++g) {
    // Groups sit four to a row, 41 units apart and 19 high: group 5 is at row 41, column 45.
    const int row = 22 + (g / 4) * 19, col = 4 + (g % 4) * 41;
    if (g == int(group)) fill(row, col, 17, 40, HIGHLIGHT);
    frame(row, col, 17, 40, 0x6060a0);
    text(row + 3, col + 2, say(L, std::string("editor.group.") + groups[g]), 9, 0xffffff);
  }
  const std::vector<int> codes = paletteOf(group);
  // Five tiles a row, starting at the scrolled row.
  for (size_t i = size_t(paletteScroll_) * 5; i < codes.size(); ++i) {
    const int k = int(i) - paletteScroll_ * 5;
    const int row = PALETTE_ROW + (k / 5) * CELL, col = PALETTE_COL + (k % 5) * CELL;
    // Tiles that would run past row 436 are not drawn.
    if (row + CELL > 436) break;
    const int code = codes[i], kind = code / 100, v = code % 100;
    // Every tile is drawn over the plain floor picture.
    assets_.blockList.draw(0, row, col, 0, false);
    switch (kind) {
      case T_FLOOR: break;
      case T_PERSON:
        if (const int figure = assets_.personIndex(v); figure >= 0)
          assets_.personList.draw(figure, row, col, -1, false);
        break;
      case T_ITEM: assets_.itemList.draw(v, row, col, -1, false); break;
      case T_MONSTER:
        assets_.enemyList.draw(assets_.enemyIndex(draft.tower.monster(v).picture), row, col, 0, false);
        break;
      // Doors draw their first picture whatever the variant; other tiles draw the picture of their
      // variant.
      default: assets_.blockList.draw(kind, row, col, Tile{int16_t(kind), int16_t(v)}.isDoor() ? 0 : v, false);
    }
    if (code == brush) frame(row, col, CELL, CELL, 0xffff40, 3);
  }
  text(420, 6, say(L, "editor.brush", tileName(brush)), 10, 0xffff80);
}

void Editor::drawPanel() {
  const int L = config_.language;
  fill(20, PANEL_COL - 4, 420, 300, PANEL);
  const std::vector<std::string> tools = toolNames();
  for (int k = 0; k < int(tools.size()); ++k) {
    // Tools sit three to a row, 84 units apart, the layout clickPanel reads back.
    const int row = TOOLS_ROW + (k / 3) * TOOL_H, col = PANEL_COL + (k % 3) * 84;
    if (k == int(tool)) fill(row, col, 16, 82, HIGHLIGHT);
    frame(row, col, 16, 82, 0x6060a0);
    text(row + 2, col + 4, tools[size_t(k)], 10);
  }
  // The panel's two pages: the floors with their rules, and the tables.
  for (int k = 0; k < 2; ++k) {
    // The two page tabs sit 127 units apart; clickPanel picks the page by the same split.
    const int col = PANEL_COL + k * 127;
    if (int(tablesShown) == k) fill(FLOOR_ROW - 17, col, 15, 125, HIGHLIGHT);
    frame(FLOOR_ROW - 17, col, 15, 125, 0x6060a0);
    text(FLOOR_ROW - 15, col + 4, say(L, k == 0 ? "editor.page.floors" : "editor.page.tables"), 11, 0xffffff, 700, 118);
  }
  // The tables page replaces the floor list, form and rules.
  if (tablesShown) {
    drawTables();
  } else {
    drawFloorsAndRules();
  }
  text(CHECK_ROW - 16, PANEL_COL, say(L, "editor.heading.check"), 12, 0xffffff, 700);
  // (Past that depth the pass goes where none went before: only the count is left.)
  if (checkProgress.pass > 0 && checkProgress.expected > 0 && checkProgress.depth <= checkProgress.expected) {
    // How far this pass of the search is, against the depth the last climb took.
    const int w = 180 * std::min(checkProgress.depth, checkProgress.expected) / checkProgress.expected;
    // The bar fills 180 units times depth over expected: depth 30 of 120 fills 45.
    fill(CHECK_ROW - 13, PANEL_COL + 66, 8, 180, 0x202030);
    fill(CHECK_ROW - 13, PANEL_COL + 66, 8, std::max(1, w), 0x60c060);
    frame(CHECK_ROW - 13, PANEL_COL + 66, 8, 180, 0x6060a0);
  }
  text(CHECK_ROW, PANEL_COL, checkState, 10, 0xc0ffc0, 0, 252);
  // Findings that point at a floor are drawn amber, as a click on them shows that floor.
  for (int k = 0; k < int(findings.size()) && k < CHECK_LINES; ++k)
    text(CHECK_ROW + (k + 1) * FIND_LINE, PANEL_COL, findings[size_t(k)].text, 9,
         findings[size_t(k)].f >= 0 ? 0xffd080 : 0xe0e0e0, 0, 252);
}

void Editor::drawFloorsAndRules() {
  const int L = config_.language;
  const Tower& t = draft.tower;
  const int n = int(t.floors.size());
  // The list keeps the shown floor near its middle and never scrolls past the last floor.
  const int first = std::clamp(floor - FLOOR_LINES / 2, 0, std::max(0, n - FLOOR_LINES));
  for (int i = first; i < n && i < first + FLOOR_LINES; ++i) {
    const int row = FLOOR_ROW + (i - first) * LINE;
    if (i == floor) fill(row, PANEL_COL, LINE, 252, HIGHLIGHT);
    const Floor& fl = t.floors[size_t(i)];
    text(row + 1, PANEL_COL + 2, std::to_string(i) + "  " + (L == 1 ? fl.cn : fl.en), 11, 0xffffff, 0, 250);
  }
  static const char* const buttons[] = {"add", "dup", "del", "up", "down"};
  // Five floor buttons, 51 units apart: add, duplicate, remove, up, down.
  for (int k = 0; k < 5; ++k) {
    frame(FLOOR_ROW + FLOOR_LINES * LINE + 2, PANEL_COL + k * 51, 15, 49, 0x6060a0);
    text(FLOOR_ROW + FLOOR_LINES * LINE + 4, PANEL_COL + k * 51 + 3,
         say(L, std::string("editor.floor_button.") + buttons[k]), 9);
  }
  // The form of the brush's tile: its values, each with a - and + button.
  text(FORM_ROW - 13, PANEL_COL, formTitle(), 10, 0xffffff, 700, 252);
  const std::vector<Field> fields = formFields();
  for (size_t k = 0; k < fields.size(); ++k) {
    const int col = PANEL_COL + int(k) * 84;
    text(FORM_ROW, col, fields[k].label + " " + std::to_string(fields[k].ref(draft.tower)), 10, 0xffffff, 0, 54);
    // The - button sits 56 units into each field and + at 70, the offsets stepField's click uses.
    frame(FORM_ROW - 1, col + 56, 12, 12, 0x6060a0), text(FORM_ROW - 1, col + 59, "-", 10);
    frame(FORM_ROW - 1, col + 70, 12, 12, 0x6060a0), text(FORM_ROW - 1, col + 73, "+", 10);
  }
  text(RULE_ROW - 16, PANEL_COL, say(L, "editor.heading.rules"), 12, 0xffffff, 700);
  int shown = 0;
  // Lists at most RULE_LINES rules of the shown floor, in rule order, which is what the click on a
  // rule line counts.
  for (size_t i = 0; i < t.rules.size() && shown < RULE_LINES; ++i) {
    const Rule& r = t.rules[i];
    if (r.floor != floor) continue;
    const int row = RULE_ROW + shown * LINE;
    if (int(i) == selectedRule) fill(row, PANEL_COL, LINE, 252, HIGHLIGHT);
    std::string s = RULE_KIND_NAMES[int(r.kind)];
    if (r.flag >= 0) s += " #" + std::to_string(r.flag);
    if (!r.at.empty()) s += " " + cellText(r.at[0].x, r.at[0].y);
    if (r.kind == RuleKind::Link) s += " -> " + std::to_string(r.tf) + " " + cellText(r.tx, r.ty);
    if (!r.guards.empty()) s += say(L, "editor.rule.guards", r.guards.size());
    if (!r.story.empty()) {
      s += " " + r.story;
      const auto it = draft.scenes.find(r.story);
      // A story with no scene file shows no line.
      const Scene sc = it == draft.scenes.end() ? Scene{} : readScene(it->second);
      // Only the first 40 bytes of the scene's first line are shown.
      if (!sc.lines.empty()) s += ": " + sc.lines[0].text.in(L).substr(0, 40);
    }
    text(row + 1, PANEL_COL + 2, s, 10, ruleColour(r.kind), 0, 250);
    ++shown;
  }
}

// ---- input ----

bool Editor::boardCell(int lx, int ly, int& x, int& y) const {
  // The board's rows run downward and its columns across: x comes from the vertical position.
  x = (ly - BOARD_ROW) / CELL, y = (lx - BOARD_COL) / CELL;
  // Division rounds toward zero, so a point just above or left of the board would give cell 0; the
  // explicit tests keep it off the board.
  return ly >= BOARD_ROW && lx >= BOARD_COL && onBoard(x, y);
}

void Editor::handle(const InputEvent& e) {
  // Typed text goes to the open field.
  if (e.type == InputEvent::Text) return typeText(e.text);
  // An open field takes key presses first.
  if ((e.type == InputEvent::KeyDown || e.type == InputEvent::KeyUp) && fieldKey(e)) return;
  switch (e.type) {
    case InputEvent::Quit: askQuit(); break;
    case InputEvent::KeyDown: key(e); break;
    case InputEvent::MouseDown: mouseDown(e); break;
    case InputEvent::MouseUp: mouseUp(e); break;
    case InputEvent::MouseMove: mouseMove(e); break;
    // Tables scroll 0 to 40 steps; the palette has no upper bound and just shows nothing past its
    // last tile.
    case InputEvent::Wheel:
      // Over the tables the wheel scrolls their form, elsewhere the palette.
      if (tablesShown && pointerCol_ >= PANEL_COL)
        tableScroll_ = std::clamp(tableScroll_ - e.wheel, 0, 40);
      else
        paletteScroll_ = std::max(0, paletteScroll_ - e.wheel);
      dirty_ = true;
      break;
    case InputEvent::Exposed: dirty_ = true; break;
    default: break;
  }
}

void Editor::askQuit() {
  if (!unsaved) {
    quit = true;
    return;
  }
  // With unsaved edits the quit becomes a question answered by the next key.
  quitAsked = true;
  message = say(config_.language, "editor.line.quit_asked");
  dirty_ = true;
}

void Editor::key(const InputEvent& e) {
  dirty_ = true;
  const int k = e.key;
  if (quitAsked) {
    // S saves even with problems and quits only if saving worked; D quits and drops the autosave;
    // Escape keeps editing; any other key leaves the question open.
    if (k == 'S') {
      if (save(true)) quit = true;
    } else if (k == 'D') {
      quit = true;
      dropAutosave();
    } else if (k == platform::VK_ESCAPE) {
      message.clear();
    } else {
      return;
    }
    quitAsked = false;
    return;
  }
  // With Ctrl: Z undoes, Y redoes, S saves only a tower without problems, D saves anyway, P plays
  // from the start, H from the pointer.
  if (e.ctrl) {
    if (k == 'Z') message = undo() ? "" : say(config_.language, "editor.line.nothing_to_undo");
    if (k == 'Y') message = redo() ? "" : say(config_.language, "editor.line.nothing_to_redo");
    if (k == 'S') save(false);
    if (k == 'D') save(true);
    if (k == 'P' || k == 'H') play(k == 'H');
    return;
  }
  switch (k) {
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
      // The brush's monster gains or loses an ability (in the order the monster file names them).
      if (brush / 100 == T_MONSTER && draft.tower.hasMonster(brush % 100)) {
        snapshot();
        MonsterKind& m = draft.tower.monsters[size_t(brush % 100)];
        // Each digit toggles the ability bit of its number.
        m.spc ^= 1 << (k - '0');
        // A field ability switched on with no value gets atk / 10, at least 1: atk 45 gives 4.
        if ((m.spc & A_FIELD) && m.field == 0) m.field = std::max(1, m.atk / 10);
        changed();
      }
      break;
    case 'P': tool = Tool::Paint; break;
    case 'R': tool = Tool::Rect; break;
    case 'E': tool = Tool::Erase; break;
    // Choosing a tool drops its half-made rule.
    case 'L': tool = Tool::Link, linkF_ = -1; break;
    case 'G': tool = Tool::Gate, gateGuards_.clear(), gateOpens_.clear(), gateOpening_ = false; break;
    case 'Y': tool = Tool::Story; break;
    case 'X': tool = Tool::Seal, pendingF_ = -1; break;
    case 'B': tool = Tool::Button, pendingF_ = -1; break;
    // The place tool reuses the gate's guard list and stage.
    case 'V': tool = Tool::Place, gateGuards_.clear(), gateOpening_ = false; break;
    case 'S':
      // The selected rule's scene: the next of the tower's scenes.
      editSelected([&](Rule& r) {
        // Only story and button rules have a scene to cycle, and only when the tower has scenes.
        if (draft.scenes.empty() || (r.kind != RuleKind::Story && r.kind != RuleKind::Button)) return;
        auto it = draft.scenes.upper_bound(r.story);
        // The next scene in name order, wrapping to the first.
        r.story = (it == draft.scenes.end() ? draft.scenes.begin() : it)->first;
      });
      break;
    // Links cycle 0, 1, 2, 3 and back to 0; other kinds go from 3 to -1 and on up.
    case 'F':
      // The selected rule's facing: none (a story only), left, up, right, down.
      editSelected([](Rule& r) { r.dir = r.dir >= 3 ? (r.kind == RuleKind::Link ? 0 : -1) : r.dir + 1; });
      break;
    case 'T':
      // A seal locks teleport until the next gate of its floor opens, then not at all.
      editSelected([&](Rule& r) {
        if (r.kind != RuleKind::Seal) return;
        // The choices are -1 followed by the flags of this floor's gates, in rule order.
        std::vector<int> flags{-1};
        for (const Rule& g : draft.tower.rules)
          if ((g.kind == RuleKind::Gate || g.kind == RuleKind::GateEach) && g.floor == r.floor) flags.push_back(g.flag);
        const auto it = std::find(flags.begin(), flags.end(), r.until);
        const size_t at = it == flags.end() ? 0 : size_t(it - flags.begin());
        // Steps to the next choice, wrapping; an until not among them starts again from the first
        // gate.
        r.until = flags[(at + 1) % flags.size()];
      });
      break;
    case 'O': {
      // The floor keeps teleport away, or lets it in again.
      snapshot();
      // floorInfo must have an entry for the shown floor.
      FloorInfo& info = draft.tower.floorInfo[size_t(floor)];
      info.canTele = !info.canTele;
      changed();
      break;
    }
    case 'A':
      // Where teleport sets the hero down on this floor: the cell under the pointer.
      if (onBoard(hoverX_, hoverY_)) {
        // The teleport landing moves to the hovered cell.
        snapshot();
        draft.tower.floorInfo[size_t(floor)].spx = hoverX_, draft.tower.floorInfo[size_t(floor)].spy = hoverY_;
        changed();
      }
      break;
    case 'C': startCheck(); break;
    case platform::VK_F2: renameFloor(config_.language); break;
    case 'N': newTower(); break;
    // Changing floor is no edit: no undo step, no check.
    case platform::VK_UP: floor = std::min(floor + 1, int(draft.tower.floors.size()) - 1); break;
    case platform::VK_DOWN: floor = std::max(floor - 1, 0); break;
    // Backspace removes the selected rule.
    case platform::VK_BACK:
      if (selectedRule >= 0) removeRule(size_t(selectedRule));
      break;
    // Return moves a gate or place rule to its second stage; a second Return on a gate makes the
    // gate.
    case platform::VK_RETURN:
      if (tool == Tool::Place && !gateOpening_) {
        gateOpening_ = true;
        message = say(config_.language, "editor.line.place_where");
      } else if (tool == Tool::Gate && !gateOpening_ && !gateGuards_.empty()) {
        gateOpening_ = true;
        message = say(config_.language, "editor.line.gate_opens");
      } else if (tool == Tool::Gate && gateOpening_) {
        addGate(gateGuards_, gateOpens_);
        gateGuards_.clear(), gateOpens_.clear(), gateOpening_ = false;
      }
      break;
    case platform::VK_ESCAPE:
      // Escape first drops a half-made link, seal, button, gate, place, rectangle or pending
      // action; only with none of these does it ask to quit.
      if (linkF_ >= 0 || pendingF_ >= 0 || !gateGuards_.empty() || rectX_ >= 0 || pendingList_) {
        linkF_ = -1, pendingF_ = -1, gateGuards_.clear(), gateOpens_.clear(), gateOpening_ = false, rectX_ = -1;
        pendingList_ = nullptr;
        message.clear();
      } else {
        askQuit();
      }
      break;
    default: break;
  }
  // Naming the tool by its key also shows its hint.
  if (tool == Tool::Gate && k == 'G') message = say(config_.language, "editor.line.gate_tool");
  if (tool == Tool::Place && k == 'V') message = say(config_.language, "editor.line.place_tool");
  if (tool == Tool::Seal && k == 'X') message = say(config_.language, "editor.line.seal_tool");
  if (tool == Tool::Button && k == 'B') message = say(config_.language, "editor.line.button_tool");
  if (tool == Tool::Link && k == 'L') message = say(config_.language, "editor.line.link_tool");
}

void Editor::boardClick(int x, int y, int button) {
  // A right click picks the cell's tile as the brush and opens its palette group.
  if (button == 3) {
    brush = draft.tower.floors[size_t(floor)].cell[size_t(x)][size_t(y)].code();
    const int kind = brush / 100;
    group = kind == T_FLOOR || kind == T_WALL       ? Group::Terrain
            : kind == T_GEM || kind == T_POTION     ? Group::Gems
            : kind >= T_KEY && kind <= T_RUNE_DOOR2 ? Group::Doors
            : kind == T_ITEM                        ? Group::Items
            : kind == T_MONSTER                     ? Group::Monsters
            : kind == T_PERSON                      ? Group::Persons
                                                    : Group::Stairs;
    paletteScroll_ = 0;
    // Picking a tile while erasing switches to painting it.
    if (tool == Tool::Erase) tool = Tool::Paint;
    if (tablesShown) showTableOf(brush);
    return;
  }
  markF = -1;
  // An action waiting for a cell takes this click before any tool does.
  if (pendingList_) {
    // The cell of an action that waited for one (a scene's or a rule's).
    RuleAction a;
    a.kind = pendingAction_, a.f = floor, a.x = x, a.y = y;
    // A put action puts the brush's tile.
    if (a.kind == RuleAction::Put) a.code = brush;
    // The pending list is cleared before the edit runs.
    const ActionList list = std::move(pendingList_);
    pendingList_ = nullptr;
    editTower([&](Tower& t) { list(t).push_back(a); });
    message = say(config_.language, "editor.line.action_added", actionText(a));
    return;
  }
  switch (tool) {
    case Tool::Paint:
    case Tool::Erase:
      // Each press starts a drag; mouseMove paints the cells after the first.
      stroke_ = true, strokeOpen_ = false;
      paint(x, y, tool == Tool::Erase ? 0 : brush);
      break;
    case Tool::Rect: rectX_ = x, rectY_ = y; break;
    case Tool::Link:
      // The first click keeps the link's cell; the second, possibly after changing floor, gives
      // its target.
      if (linkF_ < 0) {
        linkF_ = floor, linkX_ = x, linkY_ = y;
        message = say(config_.language, "editor.line.link_target");
      } else {
        addLink(linkF_, linkX_, linkY_, floor, x, y);
        linkF_ = -1;
      }
      break;
    case Tool::Gate: {
      // Clicks toggle cells in the guard list, or after Return in the list of cells it opens.
      auto& list = gateOpening_ ? gateOpens_ : gateGuards_;
      const auto it = std::find(list.begin(), list.end(), RuleCell{x, y});
      if (it == list.end())
        list.push_back({x, y});
      else
        list.erase(it);
      break;
    }
    case Tool::Story: {
      Rule r;
      r.kind = RuleKind::Story, r.flag = freeFlag(), r.at = {{x, y}};
      // A new story shows the first scene by name, or the opening when there are no scenes.
      r.story = draft.scenes.empty() ? draft.tower.opening : draft.scenes.begin()->first;
      addRule(r);
      message = say(config_.language, "editor.line.story_placed", r.story);
      break;
    }
    case Tool::Seal:
    case Tool::Button:
      // The first click picks the rule's cell, the second its target.
      if (pendingF_ < 0) {
        pendingF_ = floor, pendingX_ = x, pendingY_ = y;
        message = say(config_.language, tool == Tool::Seal ? "editor.line.seal_target" : "editor.line.button_target");
      } else {
        Rule r;
        r.flag = freeFlag(), r.at = {{pendingX_, pendingY_}};
        if (tool == Tool::Seal) {
          r.kind = RuleKind::Seal, r.opens = {{x, y}};
        } else {
          r.kind = RuleKind::Button, r.tf = floor, r.tx = x, r.ty = y;
        }
        // The rule belongs to the floor of the first click: floor is switched there for addRule.
        const int here = floor;
        floor = pendingF_;
        addRule(r);
        // A button keeps the target floor in view, as its target names that floor; a seal leaves
        // the view on its own floor, as its opened cell has no floor of its own.
        if (tool == Tool::Button) floor = here;
        pendingF_ = -1;
        message = say(config_.language, tool == Tool::Seal ? "editor.line.seal_placed" : "editor.line.button_placed");
      }
      break;
    case Tool::Place:
      // Before Return clicks toggle guards; after it one click sets the cell that gets the brush's
      // tile.
      if (!gateOpening_) {
        const auto it = std::find(gateGuards_.begin(), gateGuards_.end(), RuleCell{x, y});
        if (it == gateGuards_.end())
          gateGuards_.push_back({x, y});
        else
          gateGuards_.erase(it);
      } else {
        Rule r;
        r.kind = RuleKind::Place, r.flag = freeFlag(), r.guards = gateGuards_, r.placeCell = {x, y};
        r.placeCode = brush;
        addRule(r);
        gateGuards_.clear(), gateOpening_ = false;
        message = say(config_.language, "editor.line.place_placed", tileName(brush));
      }
      break;
  }
}

void Editor::clickPanel(int row, int col) {
  // The palette's groups and tiles.
  if (col < 168) {
    // The group buttons span two rows from row 22.
    if (row >= 22 && row < 60) {
      const int g = ((row - 22) / 19) * 4 + (col - 4) / 41;
      if (g >= 0 && g < int(Group::Count)) group = Group(g), paletteScroll_ = 0;
      return;
    }
    if (row >= PALETTE_ROW && col >= PALETTE_COL && col < PALETTE_COL + 5 * CELL) {
      // Row and column within the palette, plus the scroll, pick the code: one row down and two
      // across with scroll 1 gives (1 + 1) * 5 + 2 = 12.
      const size_t i = size_t(((row - PALETTE_ROW) / CELL + paletteScroll_) * 5 + (col - PALETTE_COL) / CELL);
      const std::vector<int> codes = paletteOf(group);
      if (i < codes.size()) {
        brush = codes[i];
        // Picking a tile switches any tool but paint and rectangle to painting.
        if (tool != Tool::Paint && tool != Tool::Rect) tool = Tool::Paint;
        if (tablesShown) showTableOf(brush);
      }
    }
    return;
  }
  if (col < PANEL_COL) return;
  if (row >= TOOLS_ROW && row < TOOLS_ROW + 3 * TOOL_H) {
    // A click on a tool acts like pressing its key, so it shares the key's resets and hints.
    const int k = ((row - TOOLS_ROW) / TOOL_H) * 3 + (col - PANEL_COL) / 84;
    if (k >= 0 && k < TOOL_COUNT) {
      InputEvent e;
      e.type = InputEvent::KeyDown;
      e.key = TOOL_KEYS[k];
      key(e);
    }
    return;
  }
  const int n = int(draft.tower.floors.size());
  if (row >= FLOOR_ROW - 17 && row < FLOOR_ROW - 2) {
    // The right half of the tab row is the tables page.
    tablesShown = col >= PANEL_COL + 127;
    if (tablesShown) showTableOf(brush);
    return;
  }
  // On the tables page everything above the check belongs to the tables.
  if (tablesShown && row < CHECK_ROW - 16) return clickTables(row, col);
  if (row >= FLOOR_ROW && row < FLOOR_ROW + FLOOR_LINES * LINE) {
    const int first = std::clamp(floor - FLOOR_LINES / 2, 0, std::max(0, n - FLOOR_LINES));
    const int i = first + (row - FLOOR_ROW) / LINE;
    // A click on the floor shown names it anew.
    if (i == floor) renameFloor(config_.language);
    // A row past the last floor selects nothing.
    if (i < n) floor = i, selectedRule = -1;
    return;
  }
  if (row >= FLOOR_ROW + FLOOR_LINES * LINE && row < FLOOR_ROW + FLOOR_LINES * LINE + 18) {
    switch ((col - PANEL_COL) / 51) {
      case 0: addFloor(false); break;
      case 1: addFloor(true); break;
      case 2: removeFloor(); break;
      // "Up" moves the floor to the next higher number.
      case 3: moveFloor(1); break;
      case 4: moveFloor(-1); break;
      default: break;
    }
    return;
  }
  if (row >= FORM_ROW - 13 && row < FORM_ROW - 3) {
    // The brush monster's name: a click names it anew.
    if (brush / 100 == T_MONSTER) renameMonster(brush % 100, config_.language);
    return;
  }
  if (row >= FORM_ROW - 3 && row < FORM_ROW + 14) {
    // Fields are 84 units apart; 56 to 69 into one is its - button, 70 and on its + button.
    const int k = (col - PANEL_COL) / 84, at = (col - PANEL_COL) % 84;
    if (k >= 0 && k < 3 && at >= 56) stepField(k, at < 70 ? -1 : 1);
    return;
  }
  if (row >= RULE_ROW && row < RULE_ROW + RULE_LINES * LINE) {
    int want = (row - RULE_ROW) / LINE;
    for (size_t i = 0; i < draft.tower.rules.size(); ++i)
      if (draft.tower.rules[i].floor == floor && want-- == 0) selectedRule = int(i);
    return;
  }
  // The check's line and its findings are cut to the panel's width: a click shows one whole on the
  // message line.
  if (row >= CHECK_ROW && row < CHECK_ROW + FIND_LINE) message = checkState;
  if (row >= CHECK_ROW + FIND_LINE && row < CHECK_ROW + (CHECK_LINES + 1) * FIND_LINE) {
    // The first findings line is one below the check's line.
    const size_t k = size_t((row - CHECK_ROW) / FIND_LINE - 1);
    if (k < findings.size()) message = findings[k].text;
    // A finding with a floor shows that floor and marks its cell.
    if (k < findings.size() && findings[k].f >= 0 && findings[k].f < n) {
      floor = findings[k].f;
      markF = findings[k].f, markX = findings[k].x, markY = findings[k].y;
    }
  }
}

void Editor::mouseDown(const InputEvent& e) {
  // A negative x means the event has no position.
  if (e.x < 0) return;
  const int lx = int(e.x / assets_.rate), ly = int(e.y / assets_.rate);
  if (field_) {
    // A click on the field keeps it open; one elsewhere keeps what was typed, then does its own work.
    const FieldTarget& f = *field_;
    // The area of the field, with a unit of margin, keeps the field open.
    if (ly >= f.row - 1 && ly < f.row + 13 && lx >= f.col - 1 && lx <= f.col + f.width) return;
    // Whatever was typed is kept before the click does its own work.
    commitEdit();
  }
  int x, y;
  // A click on the board changes the board (the palette too, when it picks a tile).
  if (boardCell(lx, ly, x, y)) {
    boardDirty_ = true;
    // A left click while painting changes only the board; other clicks may change the palette or
    // the panel too.
    if (e.button != 1 || tool != Tool::Paint) dirty_ = true;
    boardClick(x, y, e.button);
  } else if (e.button == 1) {
    dirty_ = true;
    clickPanel(ly, lx);
  }
}

void Editor::mouseUp(const InputEvent& e) {
  // Releasing the button ends a paint drag.
  if (stroke_) stroke_ = false;
  if (rectX_ >= 0) {
    int x = hoverX_, y = hoverY_;
    // The rectangle ends at the release cell; the last hover cell is used only when the event has
    // no position.
    if (e.x >= 0) boardCell(int(e.x / assets_.rate), int(e.y / assets_.rate), x, y);
    if (onBoard(x, y)) fillRect(rectX_, rectY_, x, y, brush);
    rectX_ = -1;
  }
  boardDirty_ = true;
}

void Editor::mouseMove(const InputEvent& e) {
  // The pointer's column decides what the wheel scrolls.
  pointerCol_ = e.x < 0 ? -1 : int(e.x / assets_.rate);
  int x = -1, y = -1;
  if (e.x < 0 || !boardCell(int(e.x / assets_.rate), int(e.y / assets_.rate), x, y)) x = y = -1;
  // Staying in the same cell does nothing, so a drag paints each cell once.
  if (x == hoverX_ && y == hoverY_) return;
  hoverX_ = x, hoverY_ = y;
  hover_ = x >= 0 ? describeCell(floor, x, y) : "";
  // While a drag is held, each cell entered is painted as part of the same undo step.
  if (stroke_ && x >= 0) paint(x, y, tool == Tool::Erase ? 0 : brush);
  boardDirty_ = true;
}

// ---- the loop ----

void Editor::run() {
  while (!quit) {
    // Answers from the check are taken before anything is drawn.
    collect();
    if (checkDue_ && events_.now() >= checkDue_) startCheck();
    if (autosaveDue_ && events_.now() >= autosaveDue_) autosave();
    // A whole redraw flushes everything; board-only changes redraw and flush just the board square
    // and the footer strip.
    if (dirty_) {
      compose();
      FlushBatchDraw();
    } else if (boardDirty_) {
      composeBoard();
      drawFooter();
      boardDirty_ = false;
      const double r = assets_.rate;
      FlushBatchDrawRects(
          {{int(BOARD_COL * r), int(BOARD_ROW * r), int(13 * CELL * r) + 1, int(13 * CELL * r) + 1},
           {0, int(438 * r), GetWorkingImage()->getwidth(), GetWorkingImage()->getheight() - int(438 * r)}});
    }
    // The wait ends at the due check, the due autosave or the next poll of a running check,
    // whichever comes first.
    uint64_t deadline = platform::NO_DEADLINE;
    if (checkDue_) deadline = checkDue_;
    if (autosaveDue_) deadline = std::min(deadline, autosaveDue_);
    if (job_ || !retired_.empty()) deadline = std::min(deadline, events_.now() + CHECK_POLL_MS);
    InputEvent e;
    // Timing out with no event still goes round the loop, so due work runs.
    if (events_.wait(e, deadline)) handle(e);
  }
}

void Editor::runUntilIdle() {
  InputEvent e;
  // Handles events until the source has none, collecting after each; no check or autosave is
  // started here.
  while (!quit && events_.wait(e, platform::NO_DEADLINE)) {
    handle(e);
    collect();
  }
  // Draws once at the end if anything changed.
  if (dirty_) compose();
}

int runEditor(const EditorConfig& config) {
  // A tower that cannot be read stops here, before the window, with every problem by file and line.
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::path(config.towerDir) / "tower.txt", ec)) {
    std::vector<TowerProblem> problems;
    if (!readTower(config.towerDir, problems, config.assets)) {
      for (const TowerProblem& p : problems) std::cerr << "gloamreach: " << problemLine(p, config.language) << "\n";
      return 1;
    }
  }
  // The window opens only after the tower has read cleanly.
  initgraph(config.width, config.height, 0);
  BeginBatchDraw();
  Assets assets(config.rate, config.font);
  assets.load();
  // Assets are loaded before the editor, which draws with them from open() on.
  Editor ed(config, platform::windowEvents(), assets);
  if (!ed.open()) {
    closegraph();
    return 1;
  }
  ed.run();
  closegraph();
  return 0;
}

}  // namespace editor
