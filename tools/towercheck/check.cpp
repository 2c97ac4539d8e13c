#include "check.h"

#include <set>
#include <utility>

namespace tower {

namespace {
// A wall the pickaxe breaks, by the game's own rule.
bool breakable(int code) {
  Tile t;
  return tileOf(code, t, MAX_MONSTERS) && breakableWall(t);
}
}  // namespace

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
  if (code < 0) return 0;
  int k = kindOf(code);
  if (k >= 5 && k <= 10) return k * 100;
  return code;
}

// Highest variant with a picture or a meaning, per kind.
int maxVariant(int kind, int monsters, int items) {
  switch (kind) {
    case 0: return 0;
    case 1: return 3;
    case 2: return 12;
    case 3: return 3;
    case 4: return 3;
    case 11: return 6;
    case 12: return 1;
    case 13: return 3;
    case 97: return 5;
    case 98: return items - 1;
    case 99: return monsters - 1;
    default: return 0;
  }
}

bool isScriptDoor(int code) { return code >= 900 && (kindOf(code) == 9 || kindOf(code) == 10); }
bool isPickup(int code) {
  int k = code < 0 ? 0 : kindOf(code);
  return k == 2 || k == 3 || k == 4 || k == 98;
}

// Arrival cells that legitimately hold something else on the fresh tower, because the
// script that clears them always runs before the link that lands there can be reached.
const std::set<std::pair<int, std::pair<int, int>>> CLEARED_BEFORE_ARRIVAL = {
    {6, {2, 4}},   // the door the merchant opens at her first meeting
    {7, {8, 11}},  // a gate guard: the pocket of floor 8 that links here lies behind it
    {26, {2, 6}},  // a gate: floor 27, whose stair lands here, lies behind it
    {1, {6, 1}},   // rune doors the buttons of floor 2 open: floors 3 and 4 lie behind them
    {1, {6, 11}},
    {11, {6, 1}},  // the same for floor 12's buttons and floors 13 and 14
    {11, {6, 11}},
    {1, {11, 6}},  // the red door the merchant builds; the hero opened it on the way down
};

}  // namespace

std::vector<Issue> checkTower(const Tower& t) {
  if (!t.data) {
    // The game itself would not start: its reader's problems are the issues.
    std::vector<Issue> issues;
    for (const TowerProblem& p : t.problems) issues.push_back(Issue{-1, -1, -1, p.text(0)});
    return issues;
  }
  std::vector<Issue> out;
  auto bad = [&](int f, int x, int y, std::string text) { out.push_back({f, x, y, std::move(text)}); };
  for (int f = 0; f < int(t.floors.size()); ++f)
    if (!t.floors[f].loaded) bad(f, -1, -1, "map not loaded: " + t.floors[f].error);
  for (int f = 0; f < int(t.floors.size()); ++f)
    if (!t.floors[f].loaded) return out;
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
        if (!knownCode(c)) {
          bad(f, x, y, "unknown tile code " + std::to_string(c));
          continue;
        }
        int k = c < 0 ? 0 : kindOf(c), v = c < 0 ? 0 : variantOf(c);
        if (k == 99 && v >= t.data->monsterCount()) {
          bad(f, x, y, "monster index " + std::to_string(v) + " outside 0-" + std::to_string(t.data->monsterCount() - 1));
          continue;
        }
        if (k == 98 && v >= int(t.data->items.size())) {
          bad(f, x, y, "item number " + std::to_string(v) + " outside 0-" + std::to_string(t.data->items.size() - 1));
          continue;
        }
        if (savedCode(c) != c) bad(f, x, y, "code " + std::to_string(c) + " is not the code a save writes back");
        else if (v > maxVariant(k, t.data->monsterCount(), int(t.data->items.size()))) bad(f, x, y, "variant of code " + std::to_string(c) + " has no picture");
        if (k == 97 && v != 4 && v != 5) bad(f, x, y, "NPC " + std::to_string(v) + " is drawn as the hero");
        if (k == 99 && (v == 1) ) bad(f, x, y, "the giant District Chief only appears in the prologue");
      }
  }

  // Floor scripts.
  std::set<std::pair<int, std::pair<int, int>>> gateCells;
  for (const Rule& r : t.data->rules)
    if (r.kind == RuleKind::Gate || r.kind == RuleKind::GateEach)
      for (Cell c : r.opens) gateCells.insert({r.floor, {c.x, c.y}});
  std::set<std::pair<int, std::pair<int, int>>> sealDoors;
  for (const Rule& r : t.data->rules)
    if (r.kind == RuleKind::Seal) sealDoors.insert({r.floor, {r.opens[0].x, r.opens[0].y}});

  for (const Rule& r : t.data->rules) {
    int f = r.floor;
    switch (r.kind) {
      case RuleKind::Link: {
        Cell c = r.at[0];
        bool builtByMerchant = f == 1 && c == Cell{12, 6};
        if (builtByMerchant) {
          if (walkable(at(f, c))) bad(f, c.x, c.y, "stair the merchant builds must be closed until then, holds " + desc(f, c));
        } else if (kindOf(at(f, c)) != 11 || at(f, c) < 0) {
          bad(f, c.x, c.y, "link cell holds " + desc(f, c) + ", expected a stair");
        }
        Cell to{r.tx, r.ty};
        if (r.kind == RuleKind::Link && !walkable(at(r.tf, to)) && !CLEARED_BEFORE_ARRIVAL.count({r.tf, {to.x, to.y}}))
          bad(r.tf, to.x, to.y, "arrival cell of the link from floor " + std::to_string(f) + " holds " + desc(r.tf, to));
        break;
      }
      case RuleKind::Story:
        for (Cell c : r.at)
          if (!walkable(at(f, c))) bad(f, c.x, c.y, "story cell (" + r.story + ") holds " + desc(f, c));
        break;
      case RuleKind::Seal:
        if (!walkable(at(f, r.at[0]))) bad(f, r.at[0].x, r.at[0].y, "seal cell holds " + desc(f, r.at[0]));
        if (!walkable(at(f, r.opens[0])))
          bad(f, r.opens[0].x, r.opens[0].y, "seal door cell must be open until the seal, holds " + desc(f, r.opens[0]));
        break;
      case RuleKind::Gate:
      case RuleKind::GateEach:
        for (Cell c : r.opens)
          if (!sealDoors.count({f, {c.x, c.y}}) && !isScriptDoor(at(f, c)))
            bad(f, c.x, c.y, "gate cell holds " + desc(f, c) + ", expected a door no key opens");
        for (Cell c : r.guards) {
          if (f == 20 && c == Cell{6, 6}) {
            // Its guard is put there by the bishop rule; until then the cell must stay filled.
            if (storedId(at(f, c)) == 0 || isMonster(at(f, c)) || breakable(at(f, c)))
              bad(f, c.x, c.y, "centre of the bishop room must hold an unbreakable wall, holds " + desc(f, c));
            continue;
          }
          if (!isMonster(at(f, c))) bad(f, c.x, c.y, "guard cell holds " + desc(f, c) + ", expected a monster");
        }
        break;
      case RuleKind::Button:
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
          if (storedId(at(f, c)) == 0 || breakable(at(f, c)) || isMonster(at(f, c)) ||
              isPickup(at(f, c)))
            bad(f, c.x, c.y, "cell that must stay filled holds " + desc(f, c) + ", expected an unbreakable wall");
        Cell p = r.placeCell;
        bool mayHoldWall = f == 20 || f == 27;
        if (!mayHoldWall && at(f, p) != 0) bad(f, p.x, p.y, "cell filled by a rule must be empty floor, holds " + desc(f, p));
        break;
      }
      default:
        break;
    }
  }

  // Cells the scripts and the merchant rebuild.
  auto expectClosed = [&](int f, Cell c, const char* why) {
    if (walkable(at(f, c)) || isPickup(at(f, c))) bad(f, c.x, c.y, std::string(why) + ", holds " + desc(f, c));
  };
  auto expectEmpty = [&](int f, Cell c, const char* why) {
    if (at(f, c) != 0) bad(f, c.x, c.y, std::string(why) + ", holds " + desc(f, c));
  };
  expectClosed(1, {11, 6}, "the merchant builds a red door here, so it must be closed before");
  expectClosed(1, {12, 6}, "the merchant builds a stair here, so it must be closed before");
  if (!isScriptDoor(at(6, {2, 4}))) bad(6, 2, 4, "the merchant opens a door here, holds " + desc(6, {2, 4}));
  expectEmpty(11, {3, 7}, "the merchant is moved here");
  expectEmpty(22, {10, 7}, "the merchant is moved here");
  expectClosed(10, {2, 6}, "the button of floor 20 opens this cell");

  // The merchant's first place: once, on the way up, beside a walkable cell.
  int merchants = 0;
  for (int f = 0; f < int(t.floors.size()); ++f)
    for (int x = 0; x < SIZE; ++x)
      for (int y = 0; y < SIZE; ++y)
        if (t.floors[f].code[x][y] == 9704) {
          ++merchants;
          if (f < 2 || f > 10) bad(f, x, y, "the merchant must first stand on floors 2-10, on the way up");
          bool open = false;
          const int dx[] = {0, -1, 0, 1}, dy[] = {-1, 0, 1, 0};
          for (int d = 0; d < 4; ++d) {
            int nx = x + dx[d], ny = y + dy[d];
            if (nx >= 0 && nx < SIZE && ny >= 0 && ny < SIZE && walkable(t.floors[f].code[nx][ny])) open = true;
          }
          if (!open) bad(f, x, y, "the merchant has no walkable cell beside her");
        }
  if (merchants != 1) bad(-1, -1, -1, "the tower must hold exactly one merchant (NPC 4), holds " + std::to_string(merchants));

  // Floor 0: the prologue and the final fight.
  if (!walkable(at(0, {8, 6}))) bad(0, 8, 6, "the prologue starts here, holds " + desc(0, {8, 6}));
  if (at(0, {3, 6}) != 9900 && at(0, {3, 6}) != 0) bad(0, 3, 6, "the Chief's seat must hold the Chief or floor, holds " + desc(0, {3, 6}));
  if (at(0, {3, 7}) != 0) bad(0, 3, 7, "the giant Chief appears here, holds " + desc(0, {3, 7}));
  for (int x = 0; x < SIZE; ++x)
    for (int y = 0; y < SIZE; ++y) {
      int c = t.floors[0].code[x][y];
      if (isPickup(c) || kindOf(c) == 97) bad(0, x, y, "floor 0 must hold nothing to pick up (keys and tools outlive the prologue): " + describe(c));
    }
  {
    // The hero must reach the Chief's seat from (9,6) after the return, through floor and monsters.
    bool seen[SIZE][SIZE] = {};
    std::vector<Cell> q{{9, 6}};
    seen[9][6] = true;
    bool reached = false;
    const int dx[] = {0, -1, 0, 1}, dy[] = {-1, 0, 1, 0};
    for (size_t i = 0; i < q.size(); ++i)
      for (int d = 0; d < 4; ++d) {
        int nx = q[i].x + dx[d], ny = q[i].y + dy[d];
        if (nx < 0 || nx >= SIZE || ny < 0 || ny >= SIZE || seen[nx][ny]) continue;
        if (nx == 3 && ny == 6) reached = true;
        int c = t.floors[0].code[nx][ny];
        if ((nx == 3 && ny == 7) || walkable(c) || (isMonster(c) && variantOf(c) != 0)) {
          seen[nx][ny] = true;
          q.push_back({nx, ny});
        }
      }
    if (!reached) bad(0, 3, 6, "the hero cannot reach the Chief's seat from (9,6)");
  }

  // Teleport arrival cells.
  for (int f = 0; f < int(t.floors.size()); ++f) {
    Cell c{t.data->floorInfo[size_t(f)].spx, t.data->floorInfo[size_t(f)].spy};
    if (!walkable(at(f, c))) bad(f, c.x, c.y, "teleport arrival cell holds " + desc(f, c));
    for (const Rule* r : t.data->rulesOf(f))
      if (r->kind == RuleKind::Link && r->at[0] == c)
        bad(f, c.x, c.y, "teleport arrival cell is a link cell");
  }
  return out;
}

}  // namespace tower
