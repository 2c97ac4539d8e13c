/*
 * Checks a loaded tower's maps against its tile-code table and its rules, collecting each mismatch
 * as an Issue with its floor and cell where known. When there is no game data, checkTower turns
 * the reader's problems into issues and returns. Otherwise it reports every unloaded floor and
 * stops if there is one, because later passes index any floor's code grid. The passes then run in
 * order: each cell's code, the cell sets that rule and scene actions change, each rule's own
 * cells, each action's target, scene-only monsters, reachability of monsters a link puts, the
 * merchant, the prologue floor and the teleport arrival cells.
 */
#include "check.h"

#include <set>
#include <utility>

#include "text/message.h"

namespace tower {

namespace {
// A wall the pickaxe breaks, by the game's own rule.
bool breakable(int code) {
  // tileOf reports whether the code maps to a tile at all, so a code it rejects counts as not
  // breakable and breakableWall never sees an unfilled tile.
  Tile t;
  return tileOf(code, t, MAX_MONSTERS) && breakableWall(t);
}
}  // namespace

// Builds the prefix from whichever parts are set. Floor 3 at (4,5) with text "t" gives "floor 3
// (4,5): t", and floor -1 with x -1 gives "t" alone. A cell without a floor starts with a space.
std::string Issue::str() const {
  std::string s;
  if (floor >= 0) s += "floor " + std::to_string(floor);
  if (x >= 0) s += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
  if (!s.empty()) s += ": ";
  return s + text;
}

namespace {

// The code the game would write back when saving this tile.
int savedCode(int code) {
  // Negative codes save as 0. Door kinds 5 to 10 save only their kind times 100, so when kindOf
  // gives 7, a code of 705 comes back as 700 and is reported. Every other code saves unchanged.
  if (code < 0) return 0;
  int k = kindOf(code);
  if (k >= 5 && k <= 10) return k * 100;
  return code;
}

// Highest variant with a picture or a meaning, per kind.
int maxVariant(int kind, int monsters, int items) {
  // Kinds not listed allow variant 0 only. Items and monsters allow up to their counts minus one.
  // Kind 97 is not bounded here; the caller checks it through person instead.
  switch (kind) {
    case 0: return 0;
    case 1: return 3;
    case 2: return 12;
    case 3: return 3;
    case 4: return 3;
    case 11: return 6;
    case 12: return 1;
    case 13: return 3;
    case 98: return items - 1;
    case 99: return monsters - 1;
    default: return 0;
  }
}

// A negative code never counts as a door.
bool isScriptDoor(int code) { return code >= 900 && (kindOf(code) == 9 || kindOf(code) == 10); }
bool isDoor(int code) { return code >= 500 && kindOf(code) >= 5 && kindOf(code) <= 10; }
bool isPickup(int code) {
  // A negative code is taken as kind 0, which is not a pickup kind.
  int k = code < 0 ? 0 : kindOf(code);
  return k == 2 || k == 3 || k == 4 || k == 98;
}

using Place = std::pair<int, std::pair<int, int>>;
// Pairs compare the floor first, then x, then y, which is the order the std::set members below
// keep.
Place placeOf(int f, int x, int y) { return {f, {x, y}}; }

// Every action of the tower's rules and scenes, each with what runs it.
struct ActionAt {
  // Points into the Tower's rules and sceneEffects vectors, so it stays valid only while those
  // vectors are not changed.
  const RuleAction* action;
  const Rule* rule;          // the rule it belongs to, or nullptr for a scene's
  const SceneEffect* scene;  // the scene it belongs to, or nullptr for a rule's
};

// Collects all rule actions first, then all scene actions, and the later passes see them in that
// order.
std::vector<ActionAt> actionsOf(const ::Tower& d) {
  std::vector<ActionAt> out;
  for (const Rule& r : d.rules)
    for (const RuleAction& a : r.actions) out.push_back({&a, &r, nullptr});
  for (const SceneEffect& e : d.sceneEffects)
    for (const RuleAction& a : e.actions) out.push_back({&a, nullptr, &e});
  return out;
}

}  // namespace

std::vector<Issue> checkTower(const Tower& t) {
  if (!t.data) {
    // The game itself would not start: its reader's problems are the issues.
    std::vector<Issue> issues;
    const text::Voice english("en");
    // Each reader problem becomes a tower-wide issue (floor, x and y all -1), prefixed with where
    // it arose.
    for (const TowerProblem& p : t.problems)
      issues.push_back(Issue{-1, -1, -1, p.where() + ": " + english(text::msgBoth(p.say, p.args))});
    return issues;
  }
  std::vector<Issue> out;
  auto bad = [&](int f, int x, int y, std::string text) { out.push_back({f, x, y, std::move(text)}); };
  // Every unloaded floor is reported before the early return below, so one run lists them all.
  for (int f = 0; f < int(t.floors.size()); ++f)
    if (!t.floors[f].loaded) bad(f, -1, -1, "map not loaded: " + t.floors[f].error);
  // Stops here because every later pass reads the code grids of arbitrary floors.
  for (int f = 0; f < int(t.floors.size()); ++f)
    if (!t.floors[f].loaded) return out;
  // Does no bounds check: the cells come from rule and action data, and at and desc index with
  // them directly.
  auto at = [&](int f, Cell c) { return t.floors[f].code[c.x][c.y]; };
  auto desc = [&](int f, Cell c) { return describe(at(f, c)); };

  // Names and the tile-code table.
  for (int f = 0; f < int(t.floors.size()); ++f) {
    const FloorData& fl = t.floors[f];
    if (fl.cn.empty()) bad(f, -1, -1, "Chinese name missing");
    if (fl.en.empty()) bad(f, -1, -1, "English name missing");
    for (int x = 0; x < SIZE; ++x)
      for (int y = 0; y < SIZE; ++y) {
        int c = fl.code[x][y];
        // An unknown code skips the remaining checks for that cell, since its kind and variant
        // would mean nothing.
        if (!knownCode(c)) {
          bad(f, x, y, "unknown tile code " + std::to_string(c));
          continue;
        }
        // Negative codes are treated as kind 0, variant 0.
        int k = c < 0 ? 0 : kindOf(c), v = c < 0 ? 0 : variantOf(c);
        if (k == 99 && v >= t.data->monsterCount()) {
          bad(f, x, y, "monster index " + std::to_string(v) + " outside 0-" + std::to_string(t.data->monsterCount() - 1));
          continue;
        }
        if (k == 98 && v >= int(t.data->items.size())) {
          bad(f, x, y, "item number " + std::to_string(v) + " outside 0-" + std::to_string(t.data->items.size() - 1));
          continue;
        }
        // The variant is judged only when the code already saves back as itself. Kind 97 variants
        // must name a person; other kinds must stay at or below maxVariant.
        if (savedCode(c) != c) bad(f, x, y, "code " + std::to_string(c) + " is not the code a save writes back");
        else if (k == 97 ? !t.data->person(v) : v > maxVariant(k, t.data->monsterCount(), int(t.data->items.size())))
          bad(f, x, y, "variant of code " + std::to_string(c) + " has no picture");
      }
  }

  // What the rules and the scenes do to cells: a cell they change may hold, before the change,
  // what the hero could not cross.
  const ::Tower& d = *t.data;
  const std::vector<ActionAt> actions = actionsOf(d);
  // Holds every cell whose contents something alters during play. Such a cell may start
  // impassable, and the link arrival check relies on that.
  std::set<Place> changed;
  std::set<Place> puts;  // cells where an action puts a stair
  for (const ActionAt& a : actions) {
    const RuleAction& x = *a.action;
    if (x.kind == RuleAction::Clear || x.kind == RuleAction::Open || x.kind == RuleAction::Put)
      changed.insert(placeOf(x.f, x.x, x.y));
    // Only Puts of kind 11 go into puts, the same kind the link check expects for a stair.
    if (x.kind == RuleAction::Put && x.code >= 0 && kindOf(x.code) == 11) puts.insert(placeOf(x.f, x.x, x.y));
  }
  std::set<Place> gateCells, sealDoors, placedMonsters;
  for (const Rule& r : d.rules) {
    if (r.kind == RuleKind::Gate || r.kind == RuleKind::GateEach) {
      for (Cell c : r.opens) gateCells.insert(placeOf(r.floor, c.x, c.y));
      for (Cell c : r.guards) changed.insert(placeOf(r.floor, c.x, c.y));  // fought before the way on opens
    }
    // Reads opens[0] without a size check, so a Seal rule is taken to list at least one cell.
    if (r.kind == RuleKind::Seal) sealDoors.insert(placeOf(r.floor, r.opens[0].x, r.opens[0].y));
    if (r.kind == RuleKind::Button && r.tf >= 0) changed.insert(placeOf(r.tf, r.tx, r.ty));
    if (r.kind == RuleKind::Place && r.placeCode >= 0 && isMonster(r.placeCode))
      placedMonsters.insert(placeOf(r.floor, r.placeCell.x, r.placeCell.y));
  }
  // Gate open cells count as changed too, next to the guards and the button targets already added.
  changed.insert(gateCells.begin(), gateCells.end());
  // A wall the hero can neither walk through nor break nor fight.
  auto solid = [&](int f, Cell c) {
    const int code = at(f, c);
    return storedId(code) != 0 && !walkable(code) && !breakable(code) && !isMonster(code) && !isPickup(code);
  };

  for (const Rule& r : d.rules) {
    int f = r.floor;
    switch (r.kind) {
      case RuleKind::Link: {
        // Either a Put builds the stair later, and then the cell must start closed, or the cell
        // must already hold a non-negative kind 11 code.
        Cell c = r.at[0];
        if (puts.count(placeOf(f, c.x, c.y))) {
          // A stair an action builds: closed until then.
          if (walkable(at(f, c)))
            bad(f, c.x, c.y, "stair that an action builds must be closed until then, holds " + desc(f, c));
        } else if (kindOf(at(f, c)) != 11 || at(f, c) < 0) {
          bad(f, c.x, c.y, "link cell holds " + desc(f, c) + ", expected a stair");
        }
        Cell to{r.tx, r.ty};
        // The arrival cell must be walkable unless some action, gate or button changes it.
        if (!walkable(at(r.tf, to)) && !changed.count(placeOf(r.tf, to.x, to.y)))
          bad(r.tf, to.x, to.y, "arrival cell of the link from floor " + std::to_string(f) + " holds " + desc(r.tf, to));
        break;
      }
      case RuleKind::Story:
        for (Cell c : r.at)
          if (!walkable(at(f, c))) bad(f, c.x, c.y, "story cell (" + r.story + ") holds " + desc(f, c));
        break;
      case RuleKind::Seal:
        // Both the seal cell and its door cell must start walkable.
        if (!walkable(at(f, r.at[0]))) bad(f, r.at[0].x, r.at[0].y, "seal cell holds " + desc(f, r.at[0]));
        if (!walkable(at(f, r.opens[0])))
          bad(f, r.opens[0].x, r.opens[0].y, "seal door cell must be open until the seal, holds " + desc(f, r.opens[0]));
        break;
      case RuleKind::Gate:
      case RuleKind::GateEach:
        for (Cell c : r.opens)
          if (!sealDoors.count(placeOf(f, c.x, c.y)) && !isScriptDoor(at(f, c)))
            bad(f, c.x, c.y, "gate cell holds " + desc(f, c) + ", expected a door no key opens");
        for (Cell c : r.guards) {
          // A guard that a Place rule brings in later need not be on the map; that cell must stay
          // solid meanwhile, and the monster check is skipped.
          if (placedMonsters.count(placeOf(f, c.x, c.y))) {
            // Its guard is put there by a place rule; until then the cell must stay filled.
            if (!solid(f, c))
              bad(f, c.x, c.y,
                  "a place rule puts this gate's guard here: it must hold an unbreakable wall, holds " + desc(f, c));
            continue;
          }
          if (!isMonster(at(f, c))) bad(f, c.x, c.y, "guard cell holds " + desc(f, c) + ", expected a monster");
        }
        break;
      case RuleKind::Button:
        // A button needs a non-negative kind 12 code. Its target must start closed: not walkable,
        // not a pickup and not a monster.
        if (kindOf(at(f, r.at[0])) != 12 || at(f, r.at[0]) < 0)
          bad(f, r.at[0].x, r.at[0].y, "button cell holds " + desc(f, r.at[0]));
        if (r.tf >= 0) {
          Cell c{r.tx, r.ty};
          if (walkable(at(r.tf, c)) || isPickup(at(r.tf, c)) || isMonster(at(r.tf, c)))
            bad(r.tf, c.x, c.y, "cell opened by the button on floor " + std::to_string(f) + " must be closed, holds " + desc(r.tf, c));
        }
        break;
      case RuleKind::Place: {
        for (Cell c : r.guards)
          if (storedId(at(f, c)) == 0) bad(f, c.x, c.y, "cell watched by a place rule is already empty");
        for (Cell c : r.full)
          if (!solid(f, c))
            bad(f, c.x, c.y, "cell that must stay filled holds " + desc(f, c) + ", expected an unbreakable wall");
        // The tile appears on empty floor, or out of a wall that nothing else opens.
        Cell p = r.placeCell;
        // Code 0 is the empty floor accepted here.
        if (at(f, p) != 0 && !solid(f, p))
          bad(f, p.x, p.y, "cell filled by a rule must be empty floor or an unbreakable wall, holds " + desc(f, p));
        break;
      }
      default:
        break;
    }
  }

  // What the actions build, open and move.
  std::set<int> putByScenes;  // monster codes that only the story puts
  for (const ActionAt& a : actions) {
    const RuleAction& x = *a.action;
    // Actions naming a floor outside the tower are skipped rather than indexed.
    if (x.f < 0 || x.f >= int(t.floors.size())) continue;
    const Cell c{x.x, x.y};
    if (x.kind == RuleAction::Open && !isDoor(at(x.f, c)))
      bad(x.f, c.x, c.y, "an action opens a door here, holds " + desc(x.f, c));
    if (x.kind != RuleAction::Put || x.code < 0) continue;
    const int k = kindOf(x.code);
    // A Put of a door or stair kind, 5 to 11, needs a cell that starts neither walkable nor a
    // pickup.
    if ((k >= 5 && k <= 11) && (walkable(at(x.f, c)) || isPickup(at(x.f, c))))
      bad(x.f, c.x, c.y,
          "an action builds " + describe(x.code) + " here, so it must be closed before, holds " + desc(x.f, c));
    // Monsters, kind 97 and pickups need empty floor, or the very same code already in place.
    if ((isMonster(x.code) || k == 97 || isPickup(x.code)) && at(x.f, c) != 0 && at(x.f, c) != x.code)
      bad(x.f, c.x, c.y,
          "an action puts " + describe(x.code) + " here, so it must be empty floor, holds " + desc(x.f, c));
    // Only scene Puts are collected; a monster code that a rule puts may still stand on a map.
    if (isMonster(x.code) && a.scene) putByScenes.insert(x.code);
  }
  for (int f = 0; f < int(t.floors.size()); ++f)
    for (int x = 0; x < SIZE; ++x)
      for (int y = 0; y < SIZE; ++y)
        if (putByScenes.count(t.floors[f].code[x][y]))
          bad(f, x, y, describe(t.floors[f].code[x][y]) + " belongs to a scene, which puts it: a map must not hold it");

  // A monster a link puts on its floor must be reachable from where the link sets the hero down,
  // through the floor, the other monsters and the cells the link clears.
  for (const Rule& r : d.rules) {
    // Links with a target floor outside the tower are skipped.
    if (r.kind != RuleKind::Link || r.tf < 0 || r.tf >= int(t.floors.size())) continue;
    std::set<std::pair<int, int>> cleared;
    for (const RuleAction& a : r.actions)
      if (a.kind == RuleAction::Clear && a.f == r.tf) cleared.insert({a.x, a.y});
    // Runs a breadth-first search from the link's arrival cell for each monster the link puts on
    // its target floor. Cleared cells, walkable cells and monsters other than this code all pass.
    // The target counts as reached when it is first touched, whatever it holds. For example, the
    // monster behind a wall the same link clears is reached through that cleared cell.
    for (const RuleAction& a : r.actions) {
      if (a.kind != RuleAction::Put || a.f != r.tf || !isMonster(a.code)) continue;
      bool seen[SIZE][SIZE] = {};
      std::vector<Cell> q{{r.tx, r.ty}};
      seen[r.tx][r.ty] = true;
      bool reached = false;
      const int dx[] = {0, -1, 0, 1}, dy[] = {-1, 0, 1, 0};
      for (size_t i = 0; i < q.size() && !reached; ++i)
        for (int dd = 0; dd < 4; ++dd) {
          int nx = q[i].x + dx[dd], ny = q[i].y + dy[dd];
          if (nx < 0 || nx >= SIZE || ny < 0 || ny >= SIZE || seen[nx][ny]) continue;
          if (nx == a.x && ny == a.y) reached = true;
          int c = t.floors[r.tf].code[nx][ny];
          if (cleared.count({nx, ny}) || walkable(c) || (isMonster(c) && c != a.code)) {
            seen[nx][ny] = true;
            q.push_back({nx, ny});
          }
        }
      if (!reached)
        bad(r.tf, a.x, a.y,
            "the hero cannot reach " + describe(a.code) + " from (" + std::to_string(r.tx) + "," +
                std::to_string(r.ty) + "), where the link from floor " + std::to_string(r.floor) + " sets him down");
    }
  }

  // The merchant: once on the maps, beside a walkable cell.
  const int merchant = d.merchantCode();
  int merchants = 0;
  for (int f = 0; f < int(t.floors.size()); ++f)
    for (int x = 0; x < SIZE; ++x)
      for (int y = 0; y < SIZE; ++y)
        if (merchant >= 0 && t.floors[f].code[x][y] == merchant) {
          ++merchants;
          bool open = false;
          const int dx[] = {0, -1, 0, 1}, dy[] = {-1, 0, 1, 0};
          // Looks at the four orthogonal neighbours that are on the board; one walkable neighbour
          // is enough.
          for (int dd = 0; dd < 4; ++dd) {
            int nx = x + dx[dd], ny = y + dy[dd];
            if (nx >= 0 && nx < SIZE && ny >= 0 && ny < SIZE && walkable(t.floors[f].code[nx][ny])) open = true;
          }
          if (!open) bad(f, x, y, "the merchant has no walkable cell beside her");
        }
  if (merchant >= 0 && merchants != 1)
    bad(-1, -1, -1,
        "the tower must hold exactly one merchant (" + describe(merchant) + "), holds " + std::to_string(merchants));

  // A prologue's floor: what the hero picks up there would outlive the prologue.
  const int start = d.hero.nowf;
  // Runs only when the tower has a first-fight flag and the hero's starting floor is in range.
  if (d.firstFightFlag >= 0 && start >= 0 && start < int(t.floors.size()))
    for (int x = 0; x < SIZE; ++x)
      for (int y = 0; y < SIZE; ++y) {
        int c = t.floors[start].code[x][y];
        if (isPickup(c) || kindOf(c) == 97)
          bad(start, x, y,
              "the prologue's floor must hold nothing to pick up (keys and tools outlive the prologue): " +
                  describe(c));
      }

  // Teleport arrival cells.
  for (int f = 0; f < int(t.floors.size()); ++f) {
    // Each floor's spx and spy arrival cell must be walkable and must not be the stair cell of any
    // of that floor's links.
    Cell c{t.data->floorInfo[size_t(f)].spx, t.data->floorInfo[size_t(f)].spy};
    if (!walkable(at(f, c))) bad(f, c.x, c.y, "teleport arrival cell holds " + desc(f, c));
    for (const Rule* r : t.data->rulesOf(f))
      if (r->kind == RuleKind::Link && r->at[0] == c)
        bad(f, c.x, c.y, "teleport arrival cell is a link cell");
  }
  return out;
}

}  // namespace tower
