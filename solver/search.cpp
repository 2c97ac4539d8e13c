// The search: reach-and-take moves found by a flood fill over the floors, free things taken at once,
// a beam of states per depth pruned by dominance, expanded on every core.
#include <algorithm>
#include <cstring>
#include <chrono>
#include <cmath>
#include <memory>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "rules/floor_rules.h"
#include "rules/monsters.h"
#include "solver/solver.h"

namespace solver {

namespace {

using Clock = std::chrono::steady_clock;

const int DX[4] = {0, -1, 0, 1};
const int DY[4] = {-1, 0, 1, 0};
constexpr int CELLS = MAX_FLOORS * 169;

inline int cellOf(int f, int x, int y) { return f * 169 + x * 13 + y; }
inline int floorOf(int c) { return c / 169; }
inline int rowOf(int c) { return c % 169 / 13; }
inline int colOf(int c) { return c % 13; }

// ---- the floor rules by cell ----

struct CellRules {
  const Rule* link = nullptr;
  std::vector<const Rule*> triggers;  // rules that fire when the hero stands here
};

using CellTable = std::vector<std::array<std::array<CellRules, 13>, 13>>;

// A link that does more than carry the hero (the way back down to the last fight changes the
// hall it lands in) is a commitment, not a stair.
bool plainLink(const Rule& r) { return r.kind == RuleKind::Link && r.actions.empty(); }

CellTable buildRuleCells(const Tower& tw) {
  CellTable t(size_t(tw.floorCount));
  for (const Rule& r : tw.rules) {
    if (r.floor < 0 || r.floor >= tw.floorCount) continue;
    for (const RuleCell& at : r.at) {
      if (!onBoard(at.x, at.y)) continue;
      CellRules& c = t[size_t(r.floor)][at.x][at.y];
      if (plainLink(r)) {
        if (!c.link) c.link = &r;
      } else if (r.kind == RuleKind::Story || r.kind == RuleKind::Seal || r.kind == RuleKind::Button ||
                 r.kind == RuleKind::Link) {
        c.triggers.push_back(&r);
      }
    }
  }
  return t;
}

// The rules by cell of a world's tower, made once per tower and thread.
const CellTable& ruleCells(const World& w) {
  thread_local TowerPtr tower;
  thread_local CellTable table;
  if (tower != w.tower) {
    tower = w.tower;
    table = buildRuleCells(*tower);
  }
  return table;
}

enum class Trig { None, Free, Decide };

// What standing on a cell sets off: nothing, something that only helps (a scene, a button), or a
// commitment the search must choose (a sealed room shutting, the way back to the last fight).
Trig triggerAt(const World& w, int f, int x, int y) {
  Trig t = Trig::None;
  for (const Rule* r : ruleCells(w)[size_t(f)][x][y].triggers) {
    if (r->kind == RuleKind::Link) return Trig::Decide;
    if (w.flags[r->flag] != 0) continue;
    if (r->kind == RuleKind::Seal) return Trig::Decide;
    t = Trig::Free;
  }
  return t;
}

// The merchant still has a meeting (a scene) to give before she trades.
bool meetingDue(const World& w) {
  for (const auto& m : w.tower->merchant.meetings)
    if (w.flags[size_t(m.first)] == 0) return true;
  return false;
}

bool walkable(const Tile& t) {
  return t.kind == T_FLOOR || t.kind == T_STAIR || t.kind == T_ARROW || t.kind == T_BUTTON;
}

bool harmfulFoe(const World& w, int variant) {
  return (w.tower->monster(variant).spc & (A_WEAKENING | A_FRAILTY | A_POISON | A_SELF_DESTRUCT)) != 0;
}

// ---- what the floor rules still watch ----
//
// A gate waits for its guard cells to be empty; a place rule waits for its guard cells to be empty
// while its full cells are not. While such a rule has not fired, what stands on the cells it
// watches decides what it will do: taking it is a choice of the search, never a free thing. A gate
// whose every opening is a door or a wall only clears the way when it fires, whenever that is: its
// guards may still go free.

// The gate and place rules that watch each cell (guards and full cells), built once per tower and
// thread.
const std::vector<std::vector<const Rule*>>& watchersByCell(const World& w) {
  thread_local TowerPtr tower;
  thread_local std::vector<std::vector<const Rule*>> table;
  if (tower != w.tower) {
    tower = w.tower;
    table.assign(CELLS, {});
    for (const Rule& r : tower->rules) {
      if (r.floor < 0 || r.floor >= tower->floorCount) continue;
      if (r.kind != RuleKind::Gate && r.kind != RuleKind::GateEach && r.kind != RuleKind::Place) continue;
      for (const auto* cells : {&r.guards, &r.full})
        for (const RuleCell& c : *cells)
          if (onBoard(c.x, c.y)) table[size_t(cellOf(r.floor, c.x, c.y))].push_back(&r);
    }
  }
  return table;
}

bool pendingRule(const World& w, const Rule& r) { return r.flag >= 0 && r.flag < int(w.flags.size()) && w.flags[r.flag] == 0; }

// A pending gate that, fired at any time, only opens doors and walls that no place rule watches.
bool clearsTheWayOnly(const World& w, const Rule& r) {
  if (r.kind != RuleKind::Gate && r.kind != RuleKind::GateEach) return false;
  for (const RuleCell& c : r.opens) {
    if (!onBoard(c.x, c.y)) continue;
    const Tile& t = w.at(r.floor, c.x, c.y);
    if (!t.isDoor() && t.kind != T_WALL) return false;
    for (const Rule* o : watchersByCell(w)[size_t(cellOf(r.floor, c.x, c.y))])
      if (o->kind == RuleKind::Place && pendingRule(w, *o)) return false;
  }
  return true;
}

// Whether a pending rule whose firing matters watches the cell.
bool watchedCell(const World& w, int cell) {
  for (const Rule* r : watchersByCell(w)[size_t(cell)])
    if (pendingRule(w, *r) && !clearsTheWayOnly(w, *r)) return true;
  return false;
}

// The rules whose firing matters, pending in w.
std::vector<const Rule*> watchingRules(const World& w) {
  std::vector<const Rule*> out;
  for (const Rule& r : w.tower->rules)
    if ((r.kind == RuleKind::Gate || r.kind == RuleKind::GateEach || r.kind == RuleKind::Place) && r.floor >= 0 &&
        r.floor < w.tower->floorCount && pendingRule(w, r) && !clearsTheWayOnly(w, r))
      out.push_back(&r);
  return out;
}

// What those rules can still do: whether each has fired, and which of its cells are empty.
std::vector<uint8_t> watchState(const World& w, const std::vector<const Rule*>& rules) {
  std::vector<uint8_t> s;
  for (const Rule* r : rules) {
    s.push_back(pendingRule(w, *r) ? 1 : 0);
    for (const auto* cells : {&r->guards, &r->full})
      for (const RuleCell& c : *cells)
        s.push_back(onBoard(c.x, c.y) && w.at(r->floor, c.x, c.y).id() == 0 ? 1 : 0);
  }
  return s;
}

// ---- the flood fill ----

struct Target {
  int cell;  // the cell taken
  int from;  // the reached cell it is entered from
  int dir;
  Step::Kind kind;
  bool free;
  int cost;
};

struct Blocked {
  int cell;
  int cost;  // the fight's cost; -1 when the hero cannot hurt it; -2 a door without its key
};

struct Reach {
  std::vector<int> prev = std::vector<int>(CELLS, -2);
  std::vector<Command> via = std::vector<Command>(CELLS);
  std::vector<uint8_t> marked = std::vector<uint8_t>(CELLS, 0);
  std::vector<int> seen;
  std::vector<Target> targets;
  std::vector<Blocked> blocked;
  std::array<HazardGrid, MAX_FLOORS> haz{};
  std::array<bool, MAX_FLOORS> hazDone{};
  bool teleport = false;  // the hero can teleport from where he stands
  // Things found to change what a floor rule can still do when taken: choices from now on, never
  // free (kept across reset(); closeUp starts them afresh for each state).
  std::vector<int> held;
  bool holds(int cell) const { return std::find(held.begin(), held.end(), cell) != held.end(); }

  int hazard(const World& w, int f, int x, int y) {
    if (!hazDone[f]) {
      // Most floors hold no monster that hurts its neighbours: no need to ask the rules.
      bool any = false;
      for (int i = 1; i <= 11 && !any; ++i)
        for (int j = 1; j <= 11 && !any; ++j) {
          const Tile& t = w.at(f, i, j);
          const MonsterKind* m = t.kind == T_MONSTER ? w.tower->monsterOr(t.variant) : nullptr;
          any = m && (m->spc & (A_PINCER | A_FIELD));
        }
      if (any) haz[f] = calcHazards(w, f);
      else haz[f] = HazardGrid{};
      hazDone[f] = true;
    }
    return haz[f][x][y];
  }
  void reset() {
    for (int c : seen) prev[c] = -2;
    for (const Target& t : targets) marked[t.cell] = 0;
    for (const Blocked& b : blocked) marked[b.cell] = 0;
    seen.clear(), targets.clear(), blocked.clear();
    hazDone.fill(false);
  }
  int region() const {
    if (teleport) return -1;
    int m = CELLS;
    for (int c : seen) m = std::min(m, c);
    return m;
  }
};

// A landing cell the hero can stand on without setting anything off.
bool quietCell(const World& w, Reach& r, int f, int x, int y) {
  return onBoard(x, y) && walkable(w.at(f, x, y)) && triggerAt(w, f, x, y) == Trig::None &&
         !ruleCells(w)[size_t(f)][x][y].link && r.hazard(w, f, x, y) == 0;
}

void addTarget(Reach& r, int cell, int from, int dir, Step::Kind kind, bool free, int cost) {
  r.marked[cell] = 1;
  r.targets.push_back(Target{cell, from, dir, kind, free, cost});
}

// What a floor rule watches, or what was found to change a rule, is a choice: never free.
void keepRuleChoices(const World& w, Reach& r) {
  for (Target& t : r.targets)
    if (t.free && (r.holds(t.cell) || watchedCell(w, t.cell))) t.free = false;
}

// Everything the hero can walk to without a fight, a key or a hazard, from where he stands: on his
// floor only, or (allFloors) over the links and teleport too; and what lies at its edge.
void reach(const World& w, Reach& r, bool allFloors) {
  r.reset();
  const Player& p = w.hero;
  if (!onBoard(p.nowx, p.nowy) || p.nowf < 0 || p.nowf >= int(w.floors.size())) return;
  const int src = cellOf(p.nowf, p.nowx, p.nowy);
  r.prev[src] = -1;
  r.seen.push_back(src);
  const bool tele = allFloors && canUseTele(w);
  r.teleport = tele && w.tower->floorInfo[size_t(p.nowf)].canTele;
  bool teleDone = false;
  for (size_t i = 0; i < r.seen.size(); ++i) {
    const int c = r.seen[i];
    const int f = floorOf(c), x = rowOf(c), y = colOf(c);
    if (tele && !teleDone && w.tower->floorInfo[size_t(f)].canTele) {
      teleDone = true;
      for (int g = 0; g < int(w.floors.size()); ++g) {
        if (g == f || !w.tower->floorInfo[size_t(g)].canTele || !w.floors[g].explored) continue;
        const int land = cellOf(g, w.tower->floorInfo[size_t(g)].spx, w.tower->floorInfo[size_t(g)].spy);
        if (r.prev[land] != -2 || !quietCell(w, r, g, w.tower->floorInfo[size_t(g)].spx, w.tower->floorInfo[size_t(g)].spy)) continue;
        r.prev[land] = c;
        r.via[land] = Command{Cmd::Teleport, g};
        r.seen.push_back(land);
      }
    }
    const Tile& here = w.at(f, x, y);
    for (int d = 0; d < 4; ++d) {
      if (here.kind == T_ARROW && here.variant != d) continue;
      const int nx = x + DX[d], ny = y + DY[d];
      if (!onBoard(nx, ny)) continue;
      const int n = cellOf(f, nx, ny);
      if (r.prev[n] != -2 || r.marked[n]) continue;
      const Tile& t = w.at(f, nx, ny);
      if (walkable(t)) {
        const Trig tg = triggerAt(w, f, nx, ny);
        const int hz = r.hazard(w, f, nx, ny);
        const Rule* link = ruleCells(w)[size_t(f)][nx][ny].link;
        if (tg == Trig::None && link) {
          const int tf = link->tf, tx = link->tx, ty = link->ty;
          if (hz != 0 || tf < 0 || tf >= int(w.floors.size()) || !onBoard(tx, ty)) continue;
          // A floor never seen is a thing to take: arriving runs its rules (its gates may open).
          if (!w.floors[tf].explored) {
            addTarget(r, n, c, d, Step::Kind::Cell, true, 0);
            continue;
          }
          if (!allFloors) continue;
          const Trig lt = triggerAt(w, tf, tx, ty);
          if (lt != Trig::None) {
            addTarget(r, n, c, d, Step::Kind::Cell, lt == Trig::Free, 0);
            continue;
          }
          const int land = cellOf(tf, tx, ty);
          if (r.prev[land] != -2 || !quietCell(w, r, tf, tx, ty)) continue;
          r.prev[land] = c;
          r.via[land] = Command{Cmd::Move, d};
          r.seen.push_back(land);
          continue;
        }
        if (tg != Trig::None) {
          addTarget(r, n, c, d, Step::Kind::Cell, tg == Trig::Free && hz == 0, hz);
        } else if (hz > 0) {
          addTarget(r, n, c, d, Step::Kind::Cross, false, hz);
        } else {
          r.prev[n] = c;
          r.via[n] = Command{Cmd::Move, d};
          r.seen.push_back(n);
        }
        continue;
      }
      switch (t.kind) {
        case T_WALL:
          if (breakableWall(t) && p.pickaxe > 0) addTarget(r, n, c, d, Step::Kind::Wall, false, 0);
          break;
        case T_GEM: case T_POTION: case T_KEY: case T_ITEM: {
          const int hz = r.hazard(w, f, nx, ny);
          addTarget(r, n, c, d, Step::Kind::Take, hz == 0, hz);
          break;
        }
        case T_MONSTER: {
          const std::optional<int> cost = calcDamage(p, foeOf(w, t));
          if (!cost || *cost >= p.hp) {
            r.marked[n] = 1;
            r.blocked.push_back(Blocked{n, cost ? *cost : -1});
            break;
          }
          const Tower& tw = *w.tower;
          const bool first = tw.firstFightFlag >= 0 && w.flags[size_t(tw.firstFightFlag)] == 0;
          const bool story = first || (t.variant == tw.lastFightMonster && w.flags[size_t(tw.lastFightFlag)] == 0);
          const int hz = r.hazard(w, f, nx, ny);
          const bool free = *cost == 0 && hz == 0 && !harmfulFoe(w, t.variant) && (!story || first);
          addTarget(r, n, c, d, Step::Kind::Fight, free, *cost + hz);
          break;
        }
        case T_DOOR_YELLOW: case T_DOOR_BLUE: case T_DOOR_RED: case T_DOOR_GREEN: {
          const int keys = t.kind == T_DOOR_YELLOW ? p.ykey : t.kind == T_DOOR_BLUE ? p.bkey
                         : t.kind == T_DOOR_RED ? p.rkey : p.gkey;
          if (keys > 0) {
            addTarget(r, n, c, d, Step::Kind::Door, false, 0);
          } else {
            r.marked[n] = 1;
            r.blocked.push_back(Blocked{n, -2});
          }
          break;
        }
        case T_PERSON:
          if (t.variant == w.tower->merchant.person && meetingDue(w))
            addTarget(r, n, c, d, Step::Kind::Cell, true, 0);
          break;
        default: break;
      }
    }
  }
  keepRuleChoices(w, r);
}

// ---- playing commands ----

struct Play {
  std::vector<Command>* out;
  std::vector<Step>* steps;
  const SceneLengths* scenes;
  bool scoreCard = false;
};

int sceneLines(const SceneLengths* scenes, const std::string& stem) {
  int n = scenes && *scenes ? (*scenes)(stem) : -1;
  return n < 0 ? 7 : std::min(n, 200);
}

bool sawDefeat(const Events& ev, Play& pl) {
  bool lost = false;
  for (const Event& e : ev) {
    if (e.kind == Ev::Defeated) lost = true;
    if (e.kind == Ev::ScoreCard) pl.scoreCard = true;
  }
  return lost;
}

// Plays the scene under way to its end (and any scene that its end starts).
bool finishScenes(World& w, Play& pl) {
  for (int guard = 0; !w.scene.empty() && guard < 64; ++guard) {
    const int n = sceneLines(pl.scenes, w.scene);
    for (int i = 1; i <= n + 1; ++i) {
      const Command c{Cmd::SceneLine, i};
      pl.out->push_back(c);
      if (sawDefeat(step(w, c), pl)) return false;
    }
    const Command end{Cmd::SceneEnd};
    pl.out->push_back(end);
    if (sawDefeat(step(w, end), pl)) return false;
  }
  return w.scene.empty();
}

// One command through the rules, and the scenes it starts; false when the rules refuse it or the
// hero falls.
bool play(World& w, const Command& c, Play& pl, Events* seen = nullptr) {
  if (!allowed(w, c)) return false;
  Events ev = step(w, c);
  pl.out->push_back(c);
  if (sawDefeat(ev, pl) || w.hero.hp < 0) return false;
  if (seen) *seen = std::move(ev);
  return finishScenes(w, pl);
}

bool has(const Events& ev, Ev kind) {
  for (const Event& e : ev)
    if (e.kind == kind) return true;
  return false;
}

void logStep(Play& pl, Step::Kind kind, int cell, int code, int hpBefore, bool decision, size_t first,
             const World& w) {
  if (!pl.steps) return;
  Step s;
  s.kind = kind;
  if (cell >= 0) s.f = floorOf(cell), s.x = rowOf(cell), s.y = colOf(cell);
  s.code = code;
  s.hpBefore = hpBefore;
  s.cost = std::max(0, hpBefore - w.hero.hp);
  s.decision = decision;
  s.firstCommand = first;
  s.endCommand = pl.out->size();
  s.hero = w.hero;
  s.floor = w.floor;
  pl.steps->push_back(std::move(s));
}

// Walks the flood fill's path to a target and takes it.
bool take(World& w, const Reach& r, const Target& t, Play& pl) {
  const size_t first = pl.out->size();
  const int hp0 = w.hero.hp;
  const Tile tile = w.at(floorOf(t.cell), rowOf(t.cell), colOf(t.cell));
  int path[CELLS > 4096 ? 4096 : CELLS];
  int n = 0;
  for (int c = t.from; r.prev[c] != -1 && n < 4096; c = r.prev[c]) path[n++] = c;
  for (int i = n - 1; i >= 0; --i) {
    const int c = path[i];
    if (!play(w, r.via[c], pl)) return false;
    const Player& p = w.hero;
    if (p.nowf != floorOf(c) || p.nowx != rowOf(c) || p.nowy != colOf(c)) return false;
  }
  Events ev;
  if (!play(w, Command{Cmd::Move, t.dir}, pl, &ev)) return false;
  switch (t.kind) {
    case Step::Kind::Wall: {
      // The bump turned the hero to face the wall; the pickaxe breaks it.
      const int picks = w.hero.pickaxe;
      if (!play(w, Command{Cmd::Pickaxe}, pl) || w.hero.pickaxe == picks) return false;
      break;
    }
    case Step::Kind::Fight:
      if (!has(ev, Ev::Fought)) return false;
      break;
    case Step::Kind::Door:
      if (!has(ev, Ev::DoorOpened)) return false;
      break;
    case Step::Kind::Take:
      if (!has(ev, Ev::PickedUp)) return false;
      break;
    default: break;
  }
  logStep(pl, t.kind, t.cell, tile.code(), hp0, !t.free, first, w);
  return true;
}

// What the hero does at once whenever he can: wear his best weapon and accessory, and spend Magic
// Metal and Crystal on the final ones.
bool tidy(World& w, Play& pl) {
  for (int kind = 0; kind < 2; ++kind) {
    const Player& p = w.hero;
    const std::vector<Equip>& bag = kind == 0 ? p.wBag : p.aBag;
    int best = kind == 0 ? p.weapon : p.accessory;
    for (int i = 0; i < int(bag.size()); ++i)
      if (bag[i].id > bag[best].id || (bag[i].id == bag[best].id && bag[i].lvl > bag[best].lvl)) best = i;
    if (best != (kind == 0 ? p.weapon : p.accessory) && !play(w, Command{Cmd::Wear, kind, best}, pl)) return false;
  }
  while (w.hero.worn().id == 5 && w.hero.worn().lvl < 5 && w.hero.metal > 0)
    if (!play(w, Command{Cmd::Metal}, pl)) return false;
  while (w.hero.wornAccessory().id == 5 && w.hero.wornAccessory().lvl < 5 && w.hero.crystal > 0)
    if (!play(w, Command{Cmd::Crystal}, pl)) return false;
  return true;
}

// Takes every free thing in reach, nearest first, until none is left. A free thing that turns out
// to change what a floor rule can still do (a scene or a button that fires one or touches its
// cells) is put back and held as a choice.
bool closeUp(World& w, Reach& r, bool allFloors, Play& pl) {
  r.held.clear();
  if (!tidy(w, pl)) return false;
  for (int guard = 0; guard < 2000; ++guard) {
    if (w.gameEnd || !w.scene.empty()) return true;
    reach(w, r, allFloors);
    const Target* next = nullptr;
    for (const Target& t : r.targets)
      if (t.free) {
        next = &t;
        break;
      }
    if (!next) return true;
    const Target t = *next;
    const std::vector<const Rule*> rules = watchingRules(w);
    const std::vector<uint8_t> before = watchState(w, rules);
    const World was = w;
    const size_t commands = pl.out->size(), steps = pl.steps ? pl.steps->size() : 0;
    const bool scoreCard = pl.scoreCard;
    if (!take(w, r, t, pl)) return false;
    if (watchState(w, rules) != before) {
      w = was;
      pl.out->resize(commands);
      if (pl.steps) pl.steps->resize(steps);
      pl.scoreCard = scoreCard;
      r.held.push_back(t.cell);
      continue;
    }
    if (!tidy(w, pl)) return false;
  }
  return true;
}

// ---- the states ----

struct Trail {
  mutable std::shared_ptr<const Trail> prev;
  std::vector<Command> commands;
  std::vector<Step> steps;
  Trail() = default;
  Trail(const Trail&) = delete;
  Trail& operator=(const Trail&) = delete;
  // A climb may be hundreds of thousands of moves long: the chain is let go link by link, never by
  // one destructor calling the next.
  ~Trail() {
    std::shared_ptr<const Trail> p = std::move(prev);
    while (p && p.use_count() == 1) {
      std::shared_ptr<const Trail> next = std::move(p->prev);
      p = std::move(next);
    }
  }
};

// The resources compared for dominance: more is better for every one.
constexpr int RES = 19;
using Resources = std::array<int, RES>;

Resources resourcesOf(const Player& p) {
  return {p.hp,    p.atk,    p.def,     p.mag,     p.ykey,  p.bkey,    p.rkey,     p.gkey,    p.soul,     p.pickaxe,
          p.saint, p.potion, p.metal,   p.crystal, p.immune, p.gold,   -p.poison, -p.fragile, -p.weakness};
}

struct Node {
  World w;
  std::shared_ptr<const Trail> trail;
  double value = 0;
  uint64_t key = 0;
  uint64_t tiles = 0;  // the tiles' part of the key
  Resources res{};
  size_t moves = 0;  // commands so far, scene cues left out
  int depth = 0;
  int furthest = 0;  // floors explored
};

struct Hash {
  uint64_t h = 1469598103934665603ull;
  void add(uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h *= 1099511628211ull;
  }
};

// Everything of a state but the resources: the tiles, the flags, the floors seen, the area the
// hero can walk in, the equipment.
// The tiles' part of the key: a sum of one random-looking value per cell and tile, so that a
// successor's is its parent's plus what changed.
inline uint64_t cellHash(int cell, const Tile& t) {
  uint64_t v = uint64_t(cell) << 20 ^ uint64_t(uint16_t(t.code() * 2 + (t.beaten ? 1 : 0))) ^ uint64_t(t.beaten) << 19;
  v ^= v >> 33;
  v *= 0xff51afd7ed558ccdull;
  v ^= v >> 33;
  v *= 0xc4ceb9fe1a85ec53ull;
  v ^= v >> 33;
  return v;
}

uint64_t tilesHash(const World& w) {
  uint64_t h = 0;
  for (int f = 0; f < int(w.floors.size()); ++f)
    for (int x = 0; x < 13; ++x)
      for (int y = 0; y < 13; ++y) h += cellHash(cellOf(f, x, y), w.at(f, x, y));
  return h;
}

uint64_t tilesHashAfter(uint64_t h, const World& was, const World& now) {
  for (size_t f = 0; f < now.floors.size(); ++f) {
    const auto& a = was.floors[f].cell;
    const auto& b = now.floors[f].cell;
    if (std::memcmp(&a, &b, sizeof a) == 0) continue;  // equal bytes: equal tiles (the reverse need not hold)
    for (int x = 0; x < 13; ++x)
      for (int y = 0; y < 13; ++y)
        if (!(a[x][y] == b[x][y])) h += cellHash(cellOf(f, x, y), b[x][y]) - cellHash(cellOf(f, x, y), a[x][y]);
  }
  return h;
}

uint64_t keyOf(const World& w, uint64_t tiles, int region) {
  Hash k;
  k.add(tiles);
  uint64_t seen = 0;
  for (size_t f = 0; f < w.floors.size() && f < 64; ++f) seen |= uint64_t(w.floors[f].explored) << f;
  k.add(seen);
  if (w.floors.size() > 64) {
    uint64_t more = 0;
    for (size_t f = 64; f < w.floors.size(); ++f) more |= uint64_t(w.floors[f].explored) << (f - 64);
    k.add(more);
  }
  for (int v : w.flags) k.add(uint64_t(v));
  k.add(uint64_t(w.floor));
  k.add(uint64_t(int64_t(region)));
  k.add(uint64_t(w.shopCost));
  const Player& p = w.hero;
  for (const auto* bag : {&p.wBag, &p.aBag})
    for (const Equip& e : *bag) k.add(uint64_t(e.id * 16 + e.lvl));
  k.add(uint64_t(p.weapon * 1000 + p.accessory));
  return k.h;
}

int explored(const World& w) {
  int n = 0;
  for (const Floor& f : w.floors) n += f.explored;
  return n;
}

int topFloor(const World& w) {
  int top = 0;
  for (int f = 1; f < int(w.floors.size()); ++f)
    if (w.floors[size_t(f)].explored) top = f;
  return top;
}

// How much the fights ahead would cost a hero: every monster standing on the floors up to the
// horizon (and the hall of floor 0 once the top is near), counted by kind. A monster he cannot hurt
// costs as if he could just scratch it, and then some.
// A monster the hero cannot hurt yet costs as if he could just scratch it, and this much more for
// every point of attack he lacks.
constexpr double UNHURT_PER_ATTACK = 50;
// The share of the saving on every fight ahead that a point of a statistic is credited with: not
// every monster ahead will be fought.
constexpr double STAT_SHARE = 0.5;
// A yellow key is worth as much as this many points of attack or defence (blue 3, red 8, green 5 times that).
constexpr double KEY_POINTS = 3;

struct Ahead {
  const World* w = nullptr;
  std::array<int, MAX_MONSTERS> count{};
  double cost(const Player& p) const {
    double total = 0;
    for (int v = 0; v < w->tower->monsterCount(); ++v) {
      if (count[v] == 0) continue;
      const Foe m = foeOf(*w, Tile{T_MONSTER, int16_t(v), false});
      std::optional<int> c = calcDamage(p, m);
      double each;
      if (c) {
        each = *c;
      } else {
        std::optional<int> scratch = calcDamage(p, m, (long long)m.def + 1);
        each = (scratch ? *scratch : 1e6) + UNHURT_PER_ATTACK * (m.def + 1 - p.calcAtk());
      }
      total += count[v] * std::min(each, 1e6);
    }
    return total;
  }
};

Ahead aheadOf(const World& w, int horizon) {
  Ahead a;
  a.w = &w;
  const int floors = int(w.floors.size());
  for (int f = horizon >= floors - 1 ? 0 : 1; f <= horizon; ++f)
    for (const auto& row : w.floors[size_t(f)].cell)
      for (const Tile& t : row)
        if (t.kind == T_MONSTER && !t.beaten && w.tower->hasMonster(t.variant)) ++a.count[size_t(t.variant)];
  return a;
}

// What a point of each resource is worth in hit points at one depth of the search: attack, defence
// and magic defence by what they would save on the fights ahead of the leading state; keys and souls
// by what they buy. The same weights judge every state of the depth.
struct Weights {
  double atk = 10, def = 10, mag = 1, key[4] = {30, 90, 240, 150}, soul = 100, shopBase = 1;
};

Weights weightsFor(const World& w, int horizon) {
  Weights k;
  const Ahead ahead = aheadOf(w, horizon);
  const Player& p = w.hero;
  const double now = ahead.cost(p);
  Player a = p, d = p, m = p;
  a.atk = addSat(a.atk, 5);
  d.def = addSat(d.def, 5);
  m.mag = addSat(m.mag, 20);
  k.atk = std::max(1.0, STAT_SHARE * (now - ahead.cost(a)) / 5);
  k.def = std::max(1.0, STAT_SHARE * (now - ahead.cost(d)) / 5);
  k.mag = std::max(0.1, STAT_SHARE * (now - ahead.cost(m)) / 20);
  // A key is worth a gem's gain (a +3 gem for a yellow one).
  const double gem = KEY_POINTS * std::max(k.atk, k.def);
  k.key[0] = gem;
  k.key[1] = 3 * gem;
  k.key[2] = 8 * gem;
  k.key[3] = 5 * gem;
  k.soul = std::max({3 * k.atk, 3 * k.def, 1200.0});
  return k;
}

// How good a state looks: its hit points and what its resources are worth, all doubled by each Holy
// Water it carries, since it will be drunk before the last fight.
double valueOf(const World& w, const Weights& k) {
  const Player& p = w.hero;
  const double mult = std::ldexp(1.0, std::min(p.saint, 16));
  double v = double(p.hp) + k.atk * p.calcAtk() + k.def * p.calcDef() + k.mag * p.calcMag();
  v += k.key[0] * p.ykey + k.key[1] * p.bkey + k.key[2] * p.rkey + k.key[3] * p.gkey;
  v += k.soul * p.soul / std::max(1, w.shopCost);
  v += 2 * k.atk * (p.pickaxe + p.potion) - 400.0 * p.poison;
  return v * mult;
}

// A successor as the pool weighs it, without its world: which choice of which expanded state
// makes it. The few kept are made again in full, so the many dropped cost no memory.
struct Cand {
  double value = 0;
  uint64_t key = 0;
  Resources res{};
  size_t moves = 0;
  int parent = 0;  // index of the expanded state in its depth
  int choice = 0;  // index of the choice in choicesOf()
};

// a is at least as good as b.
template <class T>
bool covers(const T& a, const T& b) {
  for (int i = 0; i < RES; ++i)
    if (a.res[i] < b.res[i]) return false;
  return a.res != b.res || a.moves <= b.moves;
}

// The same order for successors, down to which state and choice made them, so that the kept ones do
// not depend on how the work was shared among the threads.
bool before(const Cand& a, const Cand& b) {
  if (a.value != b.value) return a.value > b.value;
  if (a.moves != b.moves) return a.moves < b.moves;
  if (a.key != b.key) return a.key < b.key;
  if (a.parent != b.parent) return a.parent < b.parent;
  return a.choice < b.choice;
}

using NodePtr = std::unique_ptr<Node>;

// Fills in what the search compares of a state whose world is in place.
void finish(Node& n, uint64_t tiles, std::shared_ptr<const Trail> trail, size_t moves, int depth, int region,
            const Weights& k) {
  n.value = valueOf(n.w, k);
  n.tiles = tiles;
  n.key = keyOf(n.w, tiles, region);
  n.res = resourcesOf(n.w.hero);
  n.furthest = explored(n.w);
  n.trail = std::move(trail);
  n.moves = moves;
  n.depth = depth;
}

// The successors of one depth: dominated ones go at once, and past the width the worst go.
struct Pool {
  explicit Pool(size_t width) : width(width) {}
  size_t width;
  std::vector<Cand> nodes;
  std::vector<bool> dead;
  std::unordered_multimap<uint64_t, size_t> byKey;
  size_t live = 0;
  bool truncated = false;

  void add(const Cand& n) {
    auto [b, e] = byKey.equal_range(n.key);
    for (auto it = b; it != e; ++it) {
      const size_t i = it->second;
      if (dead[i]) continue;
      if (covers(nodes[i], n)) return;
      if (covers(n, nodes[i])) dead[i] = true, --live;
    }
    byKey.emplace(n.key, nodes.size());
    nodes.push_back(n);
    dead.push_back(false);
    ++live;
    if (nodes.size() >= 2 * live + 1024) compact();
  }

  // Drops the dominated, and past the width the worst.
  void compact() {
    std::vector<Cand> kept;
    kept.reserve(live);
    for (size_t i = 0; i < nodes.size(); ++i)
      if (!dead[i]) kept.push_back(nodes[i]);
    std::sort(kept.begin(), kept.end(), [](const Cand& a, const Cand& b) { return before(a, b); });
    if (kept.size() > width) {
      truncated = true;
      kept.resize(width);
    }
    nodes = std::move(kept);
    dead.assign(nodes.size(), false);
    live = nodes.size();
    byKey.clear();
    for (size_t i = 0; i < nodes.size(); ++i) byKey.emplace(nodes[i].key, i);
  }
};

struct Shared {
  const SceneLengths* scenes;
  Weights weights;
};

// The furthest state that could go no further, for the report of where the search got stuck.
struct DeadEnd {
  bool any = false;
  int furthest = -1;
  double value = -INFINITY;
  World w;
  std::vector<Blocked> blocked;
};

struct Worker {
  Reach r, r2;
  std::vector<NodePtr> finished;
  DeadEnd dead;
  size_t generated = 0, expanded = 0;
};

size_t countMoves(const std::vector<Command>& cmds) {
  size_t n = 0;
  for (const Command& c : cmds) n += c.kind != Cmd::SceneLine && c.kind != Cmd::SceneEnd;
  return n;
}

bool finalFightInReach(const World& w, const Reach& r) {
  for (const Target& t : r.targets)
    if (t.kind == Step::Kind::Fight) {
      const Tile& m = w.at(floorOf(t.cell), rowOf(t.cell), colOf(t.cell));
      if (m.variant == w.tower->lastFightMonster && w.flags[size_t(w.tower->lastFightFlag)] == 0) return true;
    }
  return false;
}

// A choice of an expanded state: a thing in reach to take, or commands that need no walking (the
// merchant's wares, a Holy Water, a Great Potion).
struct Choice {
  const Target* target = nullptr;
  std::vector<Command> commands;
  Step::Kind kind = Step::Kind::Take;
};

std::vector<Choice> choicesOf(const World& w, const Reach& r) {
  std::vector<Choice> out;
  for (const Target& t : r.targets)
    if (!t.free) out.push_back(Choice{&t, {}, t.kind});
  const Player& p = w.hero;
  if (allowed(w, Command{Cmd::CallMerchant}))
    for (int k = 1; k <= 3; ++k)
      if (allowed(w, Command{Cmd::Buy, k})) out.push_back(Choice{nullptr, {Command{Cmd::CallMerchant}, Command{Cmd::Buy, k}}, Step::Kind::Buy});
  // Once the hit points are at their ceiling, another Holy Water only spends itself.
  if (p.saint > 0 && addSat(p.hp, p.hp) != p.hp) {
    // A Holy Water is worth most at the end: drink one only for a fight that needs it, or for the last.
    bool needed = finalFightInReach(w, r);
    for (const Blocked& b : r.blocked) needed = needed || (b.cost >= 0 && b.cost < 2LL * p.hp);
    if (needed) out.push_back(Choice{nullptr, {Command{Cmd::HolyWater}}, Step::Kind::Drink});
  }
  if (p.potion > 0 && (p.poison || p.fragile || p.weakness))
    out.push_back(Choice{nullptr, {Command{Cmd::Potion}}, Step::Kind::Cure});
  return out;
}

// A state ready to be expanded: its free things taken, its reach known.
struct Expanded {
  World w;
  std::shared_ptr<const Trail> from;
  size_t moves0 = 0;
  uint64_t tiles0 = 0;
  int depth = 0;
  bool ok = false;
  std::vector<int> held;  // free things held as choices (see closeUp)
};

// Plays a choice from an expanded state into n->w; false when the rules do not take it.
bool playChoice(const Expanded& e, const Reach& r, const Choice& ch, Node& n, Reach& local, const Shared& sh,
                bool& scoreCard) {
  n.w = e.w;
  auto tr = std::make_shared<Trail>();
  Play cp{&tr->commands, &tr->steps, sh.scenes};
  bool ok;
  if (ch.target) {
    ok = take(n.w, r, *ch.target, cp);
  } else {
    const int hp0 = n.w.hero.hp;
    ok = true;
    for (const Command& cmd : ch.commands) ok = ok && play(n.w, cmd, cp);
    if (ok) logStep(cp, ch.kind, -1, ch.commands.back().kind == Cmd::Buy ? ch.commands.back().a : 0, hp0, true, 0, n.w);
  }
  if (!ok || !closeUp(n.w, local, false, cp)) return false;
  scoreCard = cp.scoreCard;
  const size_t moves = e.moves0 + countMoves(tr->commands);
  tr->prev = e.from;
  if (scoreCard || n.w.gameEnd) {
    finish(n, 0, tr, moves, e.depth + 1, 0, sh.weights);
    return true;
  }
  reach(n.w, local, false);
  local.teleport = canUseTele(n.w) && n.w.tower->floorInfo[size_t(n.w.hero.nowf)].canTele;
  finish(n, tilesHashAfter(e.tiles0, e.w, n.w), tr, moves, e.depth + 1, local.region(), sh.weights);
  return true;
}

// Expands one state: takes what is free, then weighs one successor per choice.
void expand(const Node& parent, int index, Expanded& e, Pool& pool, Worker& wk, const Shared& sh) {
  ++wk.expanded;
  e.w = parent.w;
  auto base = std::make_shared<Trail>();
  base->prev = parent.trail;
  Play pl{&base->commands, &base->steps, sh.scenes};
  if (!closeUp(e.w, wk.r, true, pl)) return;
  e.ok = true;
  e.held = wk.r.held;
  e.moves0 = parent.moves + countMoves(base->commands);
  e.tiles0 = tilesHashAfter(parent.tiles, parent.w, e.w);
  e.depth = parent.depth;
  e.from = base->commands.empty() ? parent.trail : std::shared_ptr<const Trail>(base);
  if (pl.scoreCard || e.w.gameEnd) {
    auto done = std::make_unique<Node>();
    done->w = e.w;
    finish(*done, e.tiles0, e.from, e.moves0, parent.depth, 0, sh.weights);
    wk.finished.push_back(std::move(done));
    e.ok = false;
    return;
  }
  reach(e.w, wk.r, true);
  const std::vector<Choice> choices = choicesOf(e.w, wk.r);
  size_t made = 0;
  Node n;
  for (size_t i = 0; i < choices.size(); ++i) {
    bool scoreCard = false;
    if (!playChoice(e, wk.r, choices[i], n, wk.r2, sh, scoreCard)) continue;
    ++wk.generated;
    ++made;
    if (scoreCard || n.w.gameEnd) {
      wk.finished.push_back(std::make_unique<Node>(std::move(n)));
      n = Node{};
      continue;
    }
    pool.add(Cand{n.value, n.key, n.res, n.moves, index, int(i)});
  }
  if (made == 0) {
    const int far = explored(e.w);
    const double v = parent.value;
    if (!wk.dead.any || far > wk.dead.furthest || (far == wk.dead.furthest && v > wk.dead.value)) {
      wk.dead.any = true;
      wk.dead.furthest = far;
      wk.dead.value = v;
      wk.dead.w = e.w;
      wk.dead.blocked = wk.r.blocked;
    }
  }
}

// The climb of a finished state, its commands and steps in order.
void unwind(const Node& n, Result& out) {
  std::vector<const Trail*> chain;
  for (const Trail* t = n.trail.get(); t; t = t->prev.get()) chain.push_back(t);
  std::reverse(chain.begin(), chain.end());
  out.commands.clear();
  out.steps.clear();
  for (const Trail* t : chain) {
    const size_t base = out.commands.size();
    out.commands.insert(out.commands.end(), t->commands.begin(), t->commands.end());
    for (Step s : t->steps) {
      s.firstCommand += base;
      s.endCommand += base;
      out.steps.push_back(std::move(s));
    }
  }
}

bool better(const Node& a, const Node& b) {
  if (a.w.hero.hp != b.w.hero.hp) return a.w.hero.hp > b.w.hero.hp;
  if (a.moves != b.moves) return a.moves < b.moves;
  return a.key < b.key;
}

std::string cellText(int f, int x, int y) {
  return "floor " + std::to_string(f) + " (" + std::to_string(x) + "," + std::to_string(y) + ")";
}

// Why the climb can go no higher: the ways on to floors not yet seen that lie out of reach (a stair
// walled in, behind a door or a guard), or none at all.
std::string wayOnStuck(const DeadEnd& d) {
  int top = 0;
  for (int f = 0; f < int(d.w.floors.size()); ++f)
    if (d.w.floors[size_t(f)].explored) top = f;
  std::string ways;
  int n = 0;
  const int floors = d.w.tower->floorCount;
  for (const Rule& r : d.w.tower->rules) {
    if (r.kind != RuleKind::Link || r.floor < 0 || r.floor >= floors || r.tf < 0 || r.tf >= floors) continue;
    if (!d.w.floors[r.floor].explored || d.w.floors[r.tf].explored || r.at.empty()) continue;
    if (++n > 4) continue;
    ways += (n > 1 ? "; " : "") + std::string("the stair to floor ") + std::to_string(r.tf) + " at " +
            cellText(r.floor, r.at[0].x, r.at[0].y);
  }
  if (n == 0) return " no way up from floor " + std::to_string(top) + ": no stair leads to a floor not yet seen";
  return " no way up from floor " + std::to_string(top) + ": out of reach, " + ways + (n > 4 ? "; ..." : "");
}

std::string describeStuck(const DeadEnd& d) {
  const Player& p = d.w.hero;
  std::string s = "the furthest climb stops on " + cellText(p.nowf, p.nowx, p.nowy) + " with " + std::to_string(p.hp) +
                  " hp, attack " + std::to_string(p.calcAtk()) + ", defence " + std::to_string(p.calcDef()) +
                  ", keys yellow " + std::to_string(p.ykey) + ", blue " + std::to_string(p.bkey) + ", red " +
                  std::to_string(p.rkey) + ", green " + std::to_string(p.gkey) + "; floors seen:";
  for (size_t f = 0; f < d.w.floors.size(); ++f)
    if (d.w.floors[f].explored) s += " " + std::to_string(f);
  s += "; in its way:";
  if (d.blocked.empty()) s += " nothing left to take;";
  int shown = 0;
  for (const Blocked& b : d.blocked) {
    if (++shown > 8) {
      s += " ...";
      break;
    }
    const Tile& t = d.w.at(floorOf(b.cell), rowOf(b.cell), colOf(b.cell));
    s += " " + tileName(d.w, t) + " at " + cellText(floorOf(b.cell), rowOf(b.cell), colOf(b.cell));
    if (b.cost == -2) s += " (no key)";
    else if (b.cost == -1) s += " (cannot be hurt)";
    else s += " (costs " + std::to_string(b.cost) + ")";
    s += ";";
  }
  return s + wayOnStuck(d);
}

size_t stateBytes(const Node& n) {
  size_t b = sizeof(Node);
  for (const Equip& e : n.w.hero.wBag) b += sizeof e + e.name.capacity();
  for (const Equip& e : n.w.hero.aBag) b += sizeof e + e.name.capacity();
  return b + 96;  // the pool's bookkeeping
}

// One beam search at a fixed width.
struct Run {
  bool complete = false;   // ran until no state was left
  bool truncated = false;  // some state was dropped for width, not dominance
  bool found = false;
  NodePtr best;
  DeadEnd dead;
  size_t expanded = 0, generated = 0, peak = 0, bytes = 0;
  int depth = 0;
  std::string stopped;
};

Run beam(const World& start, int width, int threads, const SceneLengths& scenes, Clock::time_point deadline,
         size_t memoryBytes, bool firstClimb, const std::atomic<bool>* cancel,
         const std::function<void(const std::string&)>& progress, size_t maxStates = 0,
         const std::function<void()>& tick = nullptr) {
  size_t budgetLeft = maxStates;
  Run run;
  Shared sh{&scenes, Weights{}};
  std::vector<NodePtr> layer;
  {
    auto n = std::make_unique<Node>();
    n->w = start;
    auto t = std::make_shared<Trail>();
    Play pl{&t->commands, &t->steps, &scenes};
    if (!finishScenes(n->w, pl)) {
      run.complete = true;
      return run;
    }
    finish(*n, tilesHash(n->w), t, countMoves(t->commands), 0, 0, sh.weights);
    layer.push_back(std::move(n));
  }
  std::vector<Worker> workers(size_t(std::max(1, threads)));
  int depth = 0;
  while (!layer.empty()) {
    if (tick) tick();
    if (cancel && cancel->load()) {
      run.stopped = "cancelled";
      break;
    }
    if (Clock::now() > deadline) {
      run.stopped = "time";
      break;
    }
    if (maxStates > 0) {
      if (budgetLeft == 0) {
        run.stopped = "states";
        break;
      }
      if (layer.size() > budgetLeft) layer.resize(budgetLeft), run.truncated = true;
      budgetLeft -= layer.size();
    }
    // The weights of this depth come from its leading state, the fights ahead from the highest floor seen.
    int top = 0;
    for (const NodePtr& n : layer) top = std::max(top, topFloor(n->w));
    sh.weights = weightsFor(layer.front()->w, std::min(int(layer.front()->w.floors.size()) - 1, top + 1));
    // Every thread keeps every successor it weighs that nothing dominates (they are small); the
    // merge keeps the width, and only those are made again in full.
    std::vector<Pool> pools;
    for (size_t t = 0; t < workers.size(); ++t) pools.emplace_back(SIZE_MAX);
    std::vector<Expanded> expanded(layer.size());
    std::atomic<bool> late{false};
    auto parallel = [&](auto&& job) {
      if (workers.size() == 1 || layer.size() == 1) {
        for (size_t t = 0; t < workers.size(); ++t) job(t);
      } else {
        // Where a thread cannot be started (no threads in a browser page), this one does its share.
        std::vector<std::thread> ts;
        std::vector<size_t> here{0};
        for (size_t t = 1; t < workers.size(); ++t) {
          try {
            ts.emplace_back(job, t);
          } catch (const std::system_error&) {
            here.push_back(t);
          }
        }
        for (size_t t : here) job(t);
        for (std::thread& th : ts) th.join();
      }
    };
    parallel([&](size_t t) {
      for (size_t i = t; i < layer.size(); i += workers.size()) {
        if (cancel && cancel->load()) return;
        if (Clock::now() > deadline) {
          late = true;
          return;
        }
        expand(*layer[i], int(i), expanded[i], pools[t], workers[t], sh);
      }
    });
    if (late) {
      run.stopped = "time";
      break;
    }
    Pool merged{size_t(width)};
    std::vector<Cand> all;
    for (Pool& p : pools)
      for (size_t i = 0; i < p.nodes.size(); ++i)
        if (!p.dead[i]) all.push_back(p.nodes[i]);
    std::sort(all.begin(), all.end(), [](const Cand& a, const Cand& b) { return before(a, b); });
    for (const Cand& c : all) merged.add(c);
    merged.compact();
    run.truncated = run.truncated || merged.truncated;
    for (Worker& wk : workers) {
      for (NodePtr& f : wk.finished)
        if (!run.found || better(*f, *run.best)) run.best = std::move(f), run.found = true;
      wk.finished.clear();
    }
    // The kept successors, made again from their expanded states.
    const std::vector<Cand>& kept = merged.nodes;
    std::vector<NodePtr> next(kept.size());
    parallel([&](size_t t) {
      Worker& wk = workers[t];
      for (size_t i = 0; i < kept.size(); ++i) {
        const int pi = kept[i].parent;
        if (size_t(pi) % workers.size() != t) continue;
        const Expanded& e = expanded[size_t(pi)];
        wk.r.held = e.held;
        reach(e.w, wk.r, true);
        const std::vector<Choice> choices = choicesOf(e.w, wk.r);
        auto n = std::make_unique<Node>();
        bool scoreCard = false;
        if (size_t(kept[i].choice) < choices.size() &&
            playChoice(e, wk.r, choices[size_t(kept[i].choice)], *n, wk.r2, sh, scoreCard))
          next[i] = std::move(n);
      }
    });
    layer.clear();
    for (NodePtr& n : next)
      if (n) layer.push_back(std::move(n));
    ++depth;
    if (firstClimb && run.found) {
      run.stopped = "first climb";
      break;
    }
    size_t bytes = 0;
    for (const NodePtr& n : layer) bytes = std::max(bytes, stateBytes(*n));
    run.bytes = std::max(run.bytes, bytes);
    run.peak = std::max(run.peak, layer.size() + expanded.size());
    if (progress && depth % 25 == 0 && !layer.empty()) {
      const Player& h = layer.front()->w.hero;
      progress("width " + std::to_string(width) + ", depth " + std::to_string(depth) + ": " +
               std::to_string(layer.size()) + " states, best on floor " + std::to_string(h.nowf) + " with " +
               std::to_string(h.hp) + " hp");
    }
    if (run.bytes * (2 * size_t(width) + 16) + all.size() * sizeof(Cand) > memoryBytes) {
      run.stopped = "memory";
      break;
    }
  }
  if (layer.empty() && run.stopped.empty()) run.complete = true;
  run.depth = depth;
  for (Worker& wk : workers) {
    run.expanded += wk.expanded;
    run.generated += wk.generated;
    const DeadEnd& d = wk.dead;
    if (d.any && (!run.dead.any || d.furthest > run.dead.furthest ||
                  (d.furthest == run.dead.furthest && d.value > run.dead.value)))
      run.dead = d;
  }
  // Stopped by the budget: the state still on the beam that got furthest tells where the search was.
  if (!run.found && !layer.empty()) {
    const Node* far = layer.front().get();
    for (const NodePtr& n : layer)
      if (n->furthest > far->furthest) far = n.get();
    if (!run.dead.any || far->furthest >= run.dead.furthest) {
      Reach r;
      reach(far->w, r, true);
      run.dead.any = true;
      run.dead.furthest = far->furthest;
      run.dead.w = far->w;
      run.dead.blocked = r.blocked;
    }
  }
  return run;
}

}  // namespace

void playScene(World& w, const SceneLengths& scenes, std::vector<Command>* out) {
  std::vector<Command> sink;
  Play pl{out ? out : &sink, nullptr, &scenes};
  finishScenes(w, pl);
}

Result solve(const World& start, const Budget& budget, const SceneLengths& scenes,
             const std::function<void(const std::string&)>& progress, const std::atomic<bool>* cancel) {
  const auto t0 = Clock::now();
  const auto deadline = t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budget.seconds));
  int threads = budget.threads > 0 ? budget.threads : int(std::thread::hardware_concurrency());
  threads = std::clamp(threads, 1, 64);
  Result res;
  res.end = start;
  Run best;
  bool haveBest = false;
  bool proved = false;
  // Widen until a run meets every state it can reach without dropping one for width (its result is
  // then exact), or the budget ends.
  for (int width = budget.width > 0 ? budget.width : 1;; width *= 4) {
    Run run = beam(start, width, threads, scenes, deadline, budget.memoryBytes, budget.firstClimb, cancel, progress,
                   budget.maxStates, budget.tick);
    res.expanded += run.expanded;
    res.generated += run.generated;
    res.peakStates = std::max(res.peakStates, run.peak);
    res.bytesPerState = std::max(res.bytesPerState, run.bytes);
    const bool exact = run.complete && !run.truncated;
    const std::string stopped = run.stopped;
    if (run.complete) res.width = width;
    if (run.found) {
      if (!haveBest || !best.found || better(*run.best, *best.best)) best = std::move(run), haveBest = true;
    } else if (!haveBest || (!best.found && run.complete)) {
      // No climb yet: the widest complete run tells best where the search gets stuck.
      best = std::move(run), haveBest = true;
    }
    if (exact) {
      proved = true;
      break;
    }
    if (!stopped.empty()) {
      if (stopped != "first climb") res.stopped = stopped;
      break;
    }
    if (budget.width > 0 || width >= budget.maxWidth || (budget.firstClimb && haveBest && best.found)) break;
  }
  res.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  if (haveBest && best.found) {
    res.verdict = Result::Verdict::Won;
    res.proved = proved;
    unwind(*best.best, res);
    res.end = best.best->w;
    res.finalHp = res.end.hero.hp;
    res.moves = best.best->moves;
    res.depth = best.best->depth;
    return res;
  }
  res.verdict = proved ? Result::Verdict::Unfinishable : Result::Verdict::NotFound;
  res.proved = proved;
  if (haveBest) {
    res.depth = best.depth;
    if (best.dead.any) {
      res.stuck = describeStuck(best.dead);
      res.stuckWorld = best.dead.w;
    }
  }
  return res;
}

namespace {

// The hint of a climb whose steps from `first` on are still to come: of the free things it starts
// with, one on the floor in view.
void nextOf(const World& w, const std::vector<Step>& steps, size_t first, Hint& h) {
  const Step* next = first < steps.size() ? &steps[first] : nullptr;
  for (size_t i = first; i < steps.size(); ++i) {
    const Step& s = steps[i];
    if (s.decision) break;
    if (s.f == w.floor) {
      next = &s;
      break;
    }
  }
  if (!next) return;
  const Step& s = *next;
  h.f = s.f, h.x = s.x, h.y = s.y;
  Tile t;
  if (s.f >= 0 && tileOf(s.code, t, w.tower->monsterCount())) {
    h.what = tileWords(w, t);
  } else if (s.kind == Step::Kind::Buy) {
    h.what = wareWords(*w.tower, s.code);
  } else if (s.kind == Step::Kind::Drink) {
    h.what = Words{"hint.use.holy_water", {}};
  } else if (s.kind == Step::Kind::Cure) {
    h.what = Words{"hint.use.great_potion", {}};
  }
}

// Where w lies on the remembered climb: the number of its commands played to reach w, or -1.
long placeOnClimb(const World& w, const HintMemory& m) {
  const uint32_t want = hashWorld(w);
  World at = m.start;
  for (size_t i = 0;; ++i) {
    if (hashWorld(at) == want && at == w) return long(i);
    if (i == m.commands.size() || !allowed(at, m.commands[i])) return -1;
    step(at, m.commands[i]);
  }
}

// Where w lies on a known climb: the number of its commands played to reach w, or -1. Only the
// places whose hash matches are replayed, each from the copy of the world before it.
long placeOnKnown(const World& w, const KnownClimb& c) {
  const uint32_t want = hashWorld(w);
  for (size_t i = 0; i < c.hashes.size(); ++i) {
    if (c.hashes[i] != want) continue;
    const size_t k = std::min(i / KnownClimb::CHECKPOINT_EVERY, c.checkpoints.size() - 1);
    World at = c.checkpoints[k];
    for (size_t j = k * KnownClimb::CHECKPOINT_EVERY; j < i; ++j) step(at, c.commands[j]);
    if (at == w) return long(i);
  }
  return -1;
}

// The first thing of steps still to take after `at` commands.
size_t firstAfter(const std::vector<Step>& steps, long at) {
  size_t first = 0;
  while (first < steps.size() && steps[first].endCommand <= size_t(at)) ++first;
  return first;
}

}  // namespace

bool rememberClimb(const World& start, const std::vector<Command>& commands, HintMemory& memory,
                   const std::vector<uint32_t>* checks) {
  if (checks && checks->size() != commands.size()) checks = nullptr;
  static const int DX[4] = {0, -1, 0, 1}, DY[4] = {-1, 0, 1, 0};
  KnownClimb c;
  c.start = start;
  c.commands = commands;
  c.hashes.reserve(commands.size() + 1);
  World w = start;
  bool end = false;
  size_t from = 0;  // the first command of the thing being walked to
  for (size_t i = 0; i <= commands.size(); ++i) {
    if (i % KnownClimb::CHECKPOINT_EVERY == 0) c.checkpoints.push_back(w);
    c.hashes.push_back(checks && i > 0 ? (*checks)[i - 1] : hashWorld(w));
    if (i == commands.size()) break;
    const Command& cmd = commands[i];
    if (!allowed(w, cmd)) return false;
    // What the command reaches: the cell walked into, and what stood there.
    const Player before = w.hero;
    int f = -1, x = -1, y = -1, code = 0;
    if (cmd.kind == Cmd::Move && cmd.a >= 0 && cmd.a < 4 && onBoard(before.nowx + DX[cmd.a], before.nowy + DY[cmd.a])) {
      f = before.nowf, x = before.nowx + DX[cmd.a], y = before.nowy + DY[cmd.a];
      code = w.at(f, x, y).code();
    }
    bool took = false;  // a fight, a pick-up or a door: even one whose cell stays as it was
    for (const Event& e : step(w, cmd)) {
      if (e.kind == Ev::Defeated) return false;
      if (e.kind == Ev::ScoreCard) end = true;
      took = took || e.kind == Ev::Fought || e.kind == Ev::PickedUp || e.kind == Ev::DoorOpened;
    }
    Step s;
    s.kind = Step::Kind::Take;
    if (f >= 0 && (took || w.at(f, x, y).code() != code))
      s.f = f, s.x = x, s.y = y, s.code = code;
    else if (cmd.kind == Cmd::Buy)
      s.kind = Step::Kind::Buy, s.code = cmd.a;
    else if (cmd.kind == Cmd::HolyWater)
      s.kind = Step::Kind::Drink;
    else if (cmd.kind == Cmd::Potion)
      s.kind = Step::Kind::Cure;
    else
      continue;
    s.hpBefore = before.hp;
    s.cost = std::max(0, before.hp - w.hero.hp);
    s.decision = true;
    s.firstCommand = from;
    s.endCommand = from = i + 1;
    s.hero = w.hero;
    s.floor = w.floor;
    c.steps.push_back(std::move(s));
  }
  if (!end && !w.gameEnd) return false;
  c.finalHp = w.hero.hp;
  memory.known.push_back(std::move(c));
  return true;
}

Hint hint(const World& w, const Budget& budget, const SceneLengths& scenes, const std::atomic<bool>* cancel,
          HintMemory* memory) {
  const auto t0 = Clock::now();
  Hint h;
  // A world along one of the tower's own climbs is answered from it.
  if (memory)
    for (const KnownClimb& c : memory->known) {
      const long at = placeOnKnown(w, c);
      if (at < 0) continue;
      h.known = true;
      h.finalHp = c.finalHp;
      nextOf(w, c.steps, firstAfter(c.steps, at), h);
      h.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
      return h;
    }
  if (memory && memory->any) {
    const long at = placeOnClimb(w, *memory);
    if (at >= 0) {
      // Half-way along the walk of a step, that step's thing is still the next.
      h.known = true;
      h.finalHp = memory->finalHp;
      nextOf(w, memory->steps, firstAfter(memory->steps, at), h);
      h.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
      return h;
    }
  }
  Budget b = budget;
  b.firstClimb = true;
  const Result r = solve(w, b, scenes, nullptr, cancel);
  h.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  h.lost = r.verdict == Result::Verdict::Unfinishable;
  if (r.verdict != Result::Verdict::Won) return h;
  h.known = true;
  h.finalHp = r.finalHp;
  nextOf(w, r.steps, 0, h);
  if (memory) {
    memory->any = true;
    memory->start = w;
    memory->commands = r.commands;
    memory->steps = r.steps;
    memory->finalHp = r.finalHp;
  }
  return h;
}

}  // namespace solver
